#include "engine/ProfileStore.h"

#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

namespace {

const std::wstring kProfile1 = L"Software\\Quenlor\\Pivora\\Profile1";

class ProfileStoreTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ClearBarProfiles();
        for (ProfileList& list : g_editProfiles)
            list.clear();
    }
    RegistrySandbox m_registry;
};

TEST_F(ProfileStoreTest, SavedProfilesReadBackInOrder)
{
    g_editProfiles[0] = {L"Calendar", L"Tasks"};
    g_editProfiles[2] = {L"Date"};
    EXPECT_TRUE(SaveAllProfiles());
    LoadBarProfiles();
    EXPECT_EQ(g_barProfiles[0], (ProfileList{L"Calendar", L"Tasks"}));
    EXPECT_TRUE(g_barProfiles[1].empty());
    EXPECT_EQ(g_barProfiles[2], ProfileList{L"Date"});
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kProfile1, L"Today2").type, DWORD{REG_SZ});
}

} // namespace
