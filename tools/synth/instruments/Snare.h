// Snare drum: two damped sine modes of the shell under high-passed noise for the wires.
#pragma once

#include "dsp/StereoBuffer.h"
#include "instruments/NoteRequest.h"

namespace ev::synth {

struct SnarePatch {
    double lowHz = 185.0;
    double highHz = 330.0;
    double toneDecay = 0.06;
    double noiseDecay = 0.16;
    double noiseHz = 1800.0; // high-pass corner of the wires
    double noiseLevel = 0.8;
    double length = 0.75;
};

class Snare {
public:
    Snare(double sampleRate, const SnarePatch& patch) : rate(sampleRate), patch(patch) {}
    StereoBuffer render(const NoteRequest& note) const;

private:
    double rate;
    SnarePatch patch;
};

} // namespace ev::synth
