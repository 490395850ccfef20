// A speed target as a figure line for the benchmarks' report.
#include "Target.h"

#include <cstdio>

namespace ev::bench {

void printTarget(const Target& target, const std::string& size, double value, int decimals) {
    std::printf("@target %s %s %.*f %s %g\n", size.c_str(), target.name, decimals, value, target.comparison,
                target.limit);
}

} // namespace ev::bench
