/*
 * Times work on the steady clock, reduces rounds to a median and prints results.
 */
#include "bench/support/Bench.h"

#include <algorithm>
#include <cstdio>

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Milliseconds(const std::function<void()>& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return MillisecondsSince(start);
}

double Median(std::vector<double> values)
{
    // Sorts the by-value copy, which must not be empty; 9, 1, 4, 2 gives 3.
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool ReportResult(const char* measurement, double ratio, double target)
{
    std::printf("result|%s|%.3f|%.2f\n", measurement, ratio, target);
    std::fflush(stdout);
    // Compares the unrounded ratio: 1.5004 prints as 1.500 yet misses 1.5.
    return target == 0 || ratio <= target;
}
