#include "platform/Clock.h"

SYSTEMTIME DeviceLocalTime()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return now;
}
