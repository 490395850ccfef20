// Bass drum: a sine whose pitch falls exponentially (the membrane's pitch drop),
// soft-clipped for weight, with a short band-passed noise click for the beater.
#pragma once

#include "dsp/StereoBuffer.h"
#include "instruments/NoteRequest.h"

namespace ev::synth {

struct KickPatch {
    double startHz = 150.0;
    double endHz = 46.0;
    double pitchDecay = 0.04; // time constant of the pitch fall, seconds
    double decay = 0.28;      // time constant of the level, seconds
    double length = 1.1;      // seconds rendered
    double click = 0.25;
    double drive = 1.8; // tanh saturation amount; 0 keeps the pure sine
};

class Kick {
public:
    Kick(double sampleRate, const KickPatch& patch) : rate(sampleRate), patch(patch) {}
    StereoBuffer render(const NoteRequest& note) const;

private:
    double rate;
    KickPatch patch;
};

} // namespace ev::synth
