// A speed target the benchmarks report on: a figure's name, the comparison it must pass
// and its bound. Whether it holds is decided where the figures meet, in
// scripts/bench-report.sh, so that the report shows every target in one place.
#pragma once

#include <string>

namespace ev::bench {

struct Target {
    const char* name;       // one word, e.g. "frame/floor"
    const char* comparison; // "<=", "<" or ">="
    double limit;
};

// Prints "@target SIZE NAME VALUE COMPARISON LIMIT", the value with `decimals` decimals: the
// report compares the value as printed, which is the value a reader sees.
void printTarget(const Target& target, const std::string& size, double value, int decimals);

} // namespace ev::bench
