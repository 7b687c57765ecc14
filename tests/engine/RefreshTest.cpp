#include "engine/TodayItems.h"
#include "engine/TodayRefresh.h"

#include "tests/support/Device.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/TestWindows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RefreshTest : public ::testing::Test {
protected:
    void TearDown() override { g_barProfiles[0].clear(); }
    RegistrySandbox m_registry;
};

TEST_F(RefreshTest, TheTodayScreenHearsOneReloadPerRefreshAfterTheSwitch)
{
    SeedDevice({{{L"Calendar", 0}, {L"Tasks", 1}}});
    TodayScreenWindow screen({L"Calendar", L"Tasks"});

    g_barProfiles[0] = {L"Calendar"};
    SwitchToProfile(0);
    RefreshTodayScreen();
    g_barProfiles[0] = {L"Tasks"};
    SwitchToProfile(0);
    RefreshTodayScreen();
    RefreshTodayScreen();

    // The pairs are Calendar and Tasks, in the order given to the window; the third refresh has no
    // switch before it and repeats {0, 1}.
    const std::vector<Reload> expected = {
        {0xF2, 0, {1, 0}}, {0xF2, 0, {0, 1}}, {0xF2, 0, {0, 1}}};
    EXPECT_EQ(screen.Reloads(), expected);
}

TEST_F(RefreshTest, ARefreshGivesUpOnAHungWindowAndStillReachesTheOthers)
{
    const HungWindow hung;
    TodayScreenWindow screen({});

    RefreshTodayScreen();

    EXPECT_EQ(screen.Reloads(), (std::vector<Reload>{{0xF2, 0, {}}}));
}

} // namespace
