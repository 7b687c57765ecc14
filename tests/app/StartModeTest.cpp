/*
 * Checks how the start mode is read from the arguments and what it then makes the program do. The
 * first table runs argument strings through ParseStartMode(), which answers -1 for those it does
 * not accept. The second takes mode values, among them some far outside the parsed range, and puts
 * each to five predicates. Together they show that a mistyped argument ends at the bar, just as an
 * empty one does.
 */
#include "app/StartMode.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct StartModeCase {
    const wchar_t* arguments;
    StartMode mode;
};

TEST(StartModeTest, ArgumentStringsGiveTheirModes)
{
    // Blanks and tabs around the argument are dropped, but the rest has to match as a whole:
    // "-p11" is not read as mode 1, nor "-planned" as the plan.
    const StartModeCase cases[] = {
        {L"-p0", 0},
        {L"-p1", 1},
        {L"-p2", 2},
        {L"-p3", 3},
        {L"  -p3  ", 3},
        {L"\t-p3\t", 3},
        {L" \t-p1 \t ", 1},
        {L"-P2", 2},  // names compare without regard to case throughout the program
        {L"", -1},
        {L"   ", -1},
        {L"-p4", -1},
        {L"-p9", -1},
        {L"-p", -1},
        {L"p1", -1},
        {L"/p1", -1},
        {L"-p11", -1},
        {L"-p12", -1},
        {L"-p1 -p2", -1},
        {L"-p1 extra", -1},
        {L"- p1", -1},
        {L"-q1", -1},
        {L"-plan", kStartModePlan},
        {L" -PLAN\t", kStartModePlan},
        {L"-plan -p1", -1},
        {L"-planned", -1},
        {L"plan", -1},
    };
    for (const StartModeCase& c : cases)
        EXPECT_EQ(ParseStartMode(c.arguments), c.mode) << "arguments \"" << testing::PrintToString(std::wstring(c.arguments)) << "\"";
}

// Each start mode asks for exactly one thing: Settings, a switch, a plan of
// the automatic switches or the bar. Values that no command line gives show
// the bar, as -1 does.
TEST(StartModeTest, EachModeMeansOneThing)
{
    // In each row exactly one of settings, profile, plan and bar is true, and window is true just
    // when settings or bar is.
    const struct {
        StartMode mode;
        bool settings;
        bool profile;
        bool plan;
        bool bar;
        bool window;
    } cases[] = {
        {kStartModeNone, false, false, false, true, true},
        {0, true, false, false, false, true},
        {1, false, true, false, false, false},
        {2, false, true, false, false, false},
        {3, false, true, false, false, false},
        {kStartModePlan, false, false, true, false, false},
        {5, false, false, false, true, true},
        {7, false, false, false, true, true},
        {-2, false, false, false, true, true},
        {INT_MIN, false, false, false, true, true},
        {INT_MAX, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        EXPECT_EQ(OpensSettings(c.mode), c.settings);
        EXPECT_EQ(SwitchesProfile(c.mode), c.profile);
        EXPECT_EQ(PlansOnly(c.mode), c.plan);
        EXPECT_EQ(ShowsBar(c.mode), c.bar);
        EXPECT_EQ(ShowsWindow(c.mode), c.window);
    }
}

} // namespace
