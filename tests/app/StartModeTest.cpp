#include "app/StartMode.h"

#include <gtest/gtest.h>

namespace {

struct StartModeCase {
    const wchar_t* arguments;
    StartMode mode;
};

TEST(StartModeTest, ArgumentStringsGiveTheirModes)
{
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
    };
    for (const StartModeCase& c : cases)
        EXPECT_EQ(ParseStartMode(c.arguments), c.mode) << "arguments \"" << testing::PrintToString(std::wstring(c.arguments)) << "\"";
}

} // namespace
