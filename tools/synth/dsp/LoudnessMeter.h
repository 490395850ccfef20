// Programme loudness after ITU-R BS.1770-4: K-weighting (a high shelf and a
// high-pass), mean square over 400 ms blocks overlapping by 75 %, an absolute
// gate at -70 LUFS and a relative gate 10 LU below the absolutely gated level.
#pragma once

#include "dsp/Biquad.h"

#include <cstddef>
#include <vector>

namespace ev::synth {

class LoudnessMeter {
public:
    explicit LoudnessMeter(double sampleRate);

    // The two K-weighting stages at this meter's sample rate.
    static BiquadCoefficients shelfStage(double sampleRate);
    static BiquadCoefficients highPassStage(double sampleRate);

    // Gated integrated loudness of a stereo signal (left and right weighted 1) in
    // LUFS; -infinity when no block passes the absolute gate or the signal is shorter than one block.
    double integrated(const float* left, const float* right, size_t frames) const;

    // Ungated loudness of every 400 ms block, one every 100 ms, in LUFS.
    std::vector<double> blocks(const float* left, const float* right, size_t frames) const;

private:
    std::vector<double> blockPowers(const float* left, const float* right, size_t frames) const;

    double rate;
};

} // namespace ev::synth
