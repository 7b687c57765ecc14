#pragma once
// What every benchmark shares: medians, and the result lines that
// bench/run.sh gathers into its table.

#include <vector>

double Median(std::vector<double> values);

// Prints "result|measurement|ratio|target" for bench/run.sh and answers
// whether the ratio is within its target (at most `target`).
bool ReportResult(const char* measurement, double ratio, double target);
