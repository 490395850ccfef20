// The soundtrack's outline for the timeline strip: the lowest and highest sample
// of each of a fixed number of slices of the file, in -1..1.
#pragma once

#include <string>
#include <vector>

namespace ev::studio {

class Waveform {
public:
    static constexpr int kSlices = 4096;

    // Empty (and `error` set) when the file cannot be read.
    static Waveform load(const std::string& path, std::string& error);

    bool empty() const { return low.empty(); }
    double getSeconds() const { return seconds; }
    // The slice that covers scene time `time`, clamped to the file.
    int sliceAt(double time) const;
    float getLow(int slice) const { return low[static_cast<size_t>(slice)]; }
    float getHigh(int slice) const { return high[static_cast<size_t>(slice)]; }

private:
    std::vector<float> low;
    std::vector<float> high;
    double seconds = 0.0;
};

} // namespace ev::studio
