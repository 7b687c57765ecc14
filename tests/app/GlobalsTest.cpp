#include "app/SwitcherApp.h"
#include "engine/Profiles.h"
#include "tests/support/HostPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(GlobalsTest, ProcessWideObjectsStartWithTheirValues)
{
    EXPECT_NE(dynamic_cast<CSwitcherApp*>(AfxGetApp()), nullptr);
    EXPECT_EQ(g_version, L"0.2");
    EXPECT_EQ(g_appKey, L"Software\\Quenlor\\Pivora");
    EXPECT_TRUE(g_itemCatalogue.empty());
    for (const ProfileList& list : g_barProfiles)
        EXPECT_TRUE(list.empty());
    for (const ProfileList& list : g_editProfiles)
        EXPECT_TRUE(list.empty());
}

// Objects of one translation unit are constructed in the order of their
// definitions and destroyed in the reverse order; the order is therefore the
// order in which the one file that defines them all names them.
TEST(GlobalsTest, ProcessWideObjectsAreDefinedTogetherInTheirOrder)
{
    std::ifstream file(std::filesystem::path(HostPath(PIVORA_SOURCE_DIR "/app/Globals.cpp")));
    ASSERT_TRUE(file) << "app/Globals.cpp not found";
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();

    const char* const order[] = {"CSwitcherApp theApp;",
                                 "ProfileSet g_barProfiles;",
                                 "const std::wstring g_version = L\"0.2\";",
                                 "const std::wstring g_appKey = L\"Software\\\\Quenlor\\\\Pivora\";",
                                 "ProfileList g_itemCatalogue;",
                                 "ProfileSet g_editProfiles;"};
    size_t previous = 0;
    for (const char* definition : order) {
        const size_t at = source.find(definition);
        ASSERT_NE(at, std::string::npos) << definition;
        EXPECT_GE(at, previous) << definition << " is out of order";
        previous = at;
    }
}

} // namespace
