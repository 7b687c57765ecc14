#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

namespace {

[[noreturn]] void TerminateWhileHandling()
{
    try {
        throw std::runtime_error("hostile");
    } catch (...) {
        std::terminate();
    }
}

// The program's own terminate handler says what the runtime's says and ends
// the process through abort(), whose exit code is 3.
TEST(TerminateTest, NamesTheExceptionAndAborts)
{
    const struct {
        void (*ending)();
        const char* message;
    } cases[] = {
        {TerminateWhileHandling,
         "terminate called after throwing an instance of 'St13runtime_error'"},
        {TerminateWhileHandling, "  what\\(\\):  hostile"},
        {[] { std::terminate(); }, "terminate called without an active exception"},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& ending : cases)
        EXPECT_EXIT(ending.ending(), testing::ExitedWithCode(3), ending.message);
}

} // namespace
