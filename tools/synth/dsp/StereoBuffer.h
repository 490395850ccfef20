// A stereo signal as two float channels of equal length, with the mixing helper
// every part of the renderer needs: add a scaled, panned copy at an offset.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ev::synth {

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    StereoBuffer() = default;
    explicit StereoBuffer(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}

    size_t frames() const { return left.size(); }
    void resize(size_t frames) {
        left.resize(frames, 0.0f);
        right.resize(frames, 0.0f);
    }

    // Adds `source` starting at frame `offset`, scaled by `gain` and placed with a
    // constant-power pan (-1 = left, 0 = centre, +1 = right); what falls past the end is dropped.
    void mixIn(const StereoBuffer& source, size_t offset, double gain, double pan = 0.0) {
        const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * 3.141592653589793;
        const float gl = static_cast<float>(gain * std::cos(angle) * 1.4142135623730951);
        const float gr = static_cast<float>(gain * std::sin(angle) * 1.4142135623730951);
        const size_t count = offset < frames() ? std::min(source.frames(), frames() - offset) : 0;
        for (size_t i = 0; i < count; ++i) {
            left[offset + i] += gl * source.left[i];
            right[offset + i] += gr * source.right[i];
        }
    }
};

} // namespace ev::synth
