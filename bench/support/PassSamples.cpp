// Wall times of the passes of many frames.
#include "PassSamples.h"

#include "Statistics.h"

#include <algorithm>

namespace ev::bench {

// Keeps two parallel vectors, names[i] labelling the times in samples[i]; add() extends both
// together, so an index found in one fits the other.
void PassSamples::add(const std::string& pass, double milliseconds) {
    auto found = std::find(names.begin(), names.end(), pass);
    if (found == names.end()) {
        names.push_back(pass);
        samples.emplace_back();
        // push_back may have moved the names, so the iterator is taken afresh.
        found = names.end() - 1;
    }
    samples[static_cast<std::size_t>(found - names.begin())].push_back(milliseconds);
}

double PassSamples::median(const std::string& pass) const {
    const auto found = std::find(names.begin(), names.end(), pass);
    return found == names.end() ? 0.0
                                : ev::bench::median(samples[static_cast<std::size_t>(found - names.begin())]);
}

} // namespace ev::bench
