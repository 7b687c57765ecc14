#pragma once
// What every benchmark shares: times, medians, and the result lines that
// bench/run.sh gathers into its table.

#include <chrono>
#include <functional>
#include <vector>

using Clock = std::chrono::steady_clock;

// The milliseconds from start until now.
double MillisecondsSince(Clock::time_point start);
// The milliseconds that work takes.
double Milliseconds(const std::function<void()>& work);

double Median(std::vector<double> values);

// Prints "result|measurement|ratio|target" for bench/run.sh and answers
// whether the ratio is within its target (at most `target`). A target of 0
// reports a ratio that has none, and is always met.
bool ReportResult(const char* measurement, double ratio, double target);
