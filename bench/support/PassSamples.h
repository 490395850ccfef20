// Wall times of the passes of many frames, per pass name in the order the passes
// first ran, with their medians.
#pragma once

#include <string>
#include <vector>

namespace ev::bench {

class PassSamples {
public:
    void add(const std::string& pass, double milliseconds);
    // The median of the pass's samples; 0 for a pass that never ran.
    double median(const std::string& pass) const;
    const std::vector<std::string>& passes() const { return names; }

private:
    std::vector<std::string> names;
    std::vector<std::vector<double>> samples;
};

} // namespace ev::bench
