// Programme loudness after ITU-R BS.1770-4 / EBU R 128, measured by libebur128:
// K-weighting, 400 ms blocks overlapping by 75 %, an absolute gate at -70 LUFS
// and a relative gate 10 LU below the absolutely gated level.
#pragma once

#include <cstddef>

namespace ev::synth {

class LoudnessMeter {
public:
    explicit LoudnessMeter(double sampleRate);

    // Gated integrated loudness of a stereo signal (left and right weighted 1) in
    // LUFS; -infinity when no block passes the absolute gate or the signal is
    // shorter than one block; NaN when the library cannot measure at this rate.
    double integrated(const float* left, const float* right, size_t frames) const;

private:
    double rate;
};

} // namespace ev::synth
