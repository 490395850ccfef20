// Small statistics of benchmark samples.
#include "Statistics.h"

#include <algorithm>

namespace ev::bench {

// Sorts its own copy, leaving the caller's order alone; {4, 1, 3, 2} gives 0.5 * (2 + 3) = 2.5.
double median(std::vector<double> samples) {
    if (samples.empty()) {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : 0.5 * (samples[middle - 1] + samples[middle]);
}

} // namespace ev::bench
