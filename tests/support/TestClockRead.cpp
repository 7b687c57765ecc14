// The device's clock of a program built for a test: the clock that the test
// set (TestClock.h), in place of the device's.

#include "platform/Clock.h"
#include "tests/support/TestClock.h"

SYSTEMTIME DeviceLocalTime()
{
    return TestClockTime();
}
