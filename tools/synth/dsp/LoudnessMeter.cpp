// Stereo integrated loudness through libebur128 in its exact (non-histogram)
// gating mode, so the reading does not depend on a histogram's bin width.
#include "dsp/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace ev::synth {

namespace {
// Frames handed to the library at a time: the channels are interleaved through
// a small buffer instead of a copy of the whole signal.
constexpr size_t kChunkFrames = 4096;

struct StateDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using MeterState = std::unique_ptr<ebur128_state, StateDeleter>;
} // namespace

LoudnessMeter::LoudnessMeter(double sampleRate) : rate(sampleRate) {}

double LoudnessMeter::integrated(const float* left, const float* right, size_t frames) const {
    constexpr double kUnmeasurable = std::numeric_limits<double>::quiet_NaN();
    if (!(rate >= 1.0 && rate <= 1.0e7)) { // keeps the rounding below defined; the library checks the rest
        return kUnmeasurable;
    }
    // Two channels take the library's default map: left and right, each weighted 1.
    const MeterState state(ebur128_init(2, static_cast<unsigned long>(std::lround(rate)), EBUR128_MODE_I));
    if (!state) {
        return kUnmeasurable;
    }
    std::vector<float> interleaved(2 * kChunkFrames);
    for (size_t first = 0; first < frames; first += kChunkFrames) {
        const size_t count = std::min(kChunkFrames, frames - first);
        for (size_t i = 0; i < count; ++i) {
            interleaved[2 * i] = left[first + i];
            interleaved[2 * i + 1] = right[first + i];
        }
        if (ebur128_add_frames_float(state.get(), interleaved.data(), count) != EBUR128_SUCCESS) {
            return kUnmeasurable;
        }
    }
    double loudness = kUnmeasurable;
    if (ebur128_loudness_global(state.get(), &loudness) != EBUR128_SUCCESS) {
        return kUnmeasurable;
    }
    return loudness;
}

} // namespace ev::synth
