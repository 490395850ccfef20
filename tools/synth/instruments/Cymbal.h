// Metallic percussion (closed and open hats, crash): six square waves at
// inharmonic ratios, as in the classic analogue drum machines, mixed with noise
// and band-limited to the top octaves; the patch sets the decay and the colour.
#pragma once

#include "dsp/StereoBuffer.h"
#include "instruments/NoteRequest.h"

namespace ev::synth {

struct CymbalPatch {
    double decay = 0.045; // time constant, seconds
    double length = 0.2;  // seconds rendered
    double highPassHz = 7000.0;
    double bandHz = 10000.0;
    double noiseMix = 0.35; // 0 = only the square bank, 1 = only noise
    double tune = 1.0;      // scales the square bank's frequencies
    double width = 0.3;     // stereo spread of the noise
};

class Cymbal {
public:
    Cymbal(double sampleRate, const CymbalPatch& patch) : rate(sampleRate), patch(patch) {}
    StereoBuffer render(const NoteRequest& note) const;

private:
    double rate;
    CymbalPatch patch;
};

} // namespace ev::synth
