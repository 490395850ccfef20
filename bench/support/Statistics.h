// Small statistics of benchmark samples.
#pragma once

#include <vector>

namespace ev::bench {

// The median (the mean of the middle two for an even count); 0 for no samples.
double median(std::vector<double> samples);

} // namespace ev::bench
