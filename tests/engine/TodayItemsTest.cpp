#include "engine/TodayItems.h"

#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

namespace {

const std::wstring kItems = L"Software\\Microsoft\\Today\\Items";

class TodayItemsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (ProfileList& list : g_barProfiles)
            list.clear();
    }
    RegistrySandbox m_registry;
};

TEST_F(TodayItemsTest, SwitchEnablesExactlyTheProfilesItems)
{
    for (const wchar_t* item : {L"Calendar", L"Tasks", L"Date"})
        SetDword(HKEY_LOCAL_MACHINE, kItems + L"\\" + item, L"Enabled", 1);
    g_barProfiles[1] = {L"Tasks", L"Missing"};
    SwitchToProfile(1);
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kItems + L"\\Calendar", L"Enabled").dword, 0u);
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kItems + L"\\Tasks", L"Enabled").dword, 1u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kItems + L"\\Missing"));
}

} // namespace
