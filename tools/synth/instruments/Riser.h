// Noise riser: stereo noise through a resonant band-pass whose centre climbs
// exponentially while the level swells, ending on the beat it leads into.
#pragma once

#include "dsp/StereoBuffer.h"
#include "instruments/NoteRequest.h"

namespace ev::synth {

struct RiserPatch {
    double startHz = 300.0;
    double endHz = 9000.0;
    double q = 2.5;
    double curve = 2.0; // exponent of the level swell
};

class Riser {
public:
    Riser(double sampleRate, const RiserPatch& patch) : rate(sampleRate), patch(patch) {}
    // The note's gate is the riser's length.
    StereoBuffer render(const NoteRequest& note) const;

private:
    double rate;
    RiserPatch patch;
};

} // namespace ev::synth
