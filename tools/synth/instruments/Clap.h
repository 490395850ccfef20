// Hand clap: a few band-passed noise bursts a few milliseconds apart (several
// hands not quite together) followed by a short diffuse tail.
#pragma once

#include "dsp/StereoBuffer.h"
#include "instruments/NoteRequest.h"

namespace ev::synth {

struct ClapPatch {
    double bandHz = 1200.0;
    double q = 1.4;
    int bursts = 3;
    double spacing = 0.009; // seconds between bursts
    double tailDecay = 0.12;
    double length = 0.6;
};

class Clap {
public:
    Clap(double sampleRate, const ClapPatch& patch) : rate(sampleRate), patch(patch) {}
    StereoBuffer render(const NoteRequest& note) const;

private:
    double envelope(size_t sample) const;

    double rate;
    ClapPatch patch;
};

} // namespace ev::synth
