// Two-operator frequency-modulation voice (J. Chowning, "The Synthesis of Complex
// Audio Spectra by Means of Frequency Modulation", 1973) for bells and glassy
// keys: the modulation index falls from its strike value to a sustain fraction,
// so the tone starts bright and mellows; two slightly detuned pairs give width.
#pragma once

#include "dsp/Adsr.h"
#include "dsp/StereoBuffer.h"
#include "instruments/NoteRequest.h"

namespace ev::synth {

struct FmPatch {
    double ratio = 2.0;        // modulator frequency / carrier frequency
    double index = 3.0;        // modulation index at the strike
    double indexDecay = 0.3;   // time constant of the index fall, seconds
    double indexSustain = 0.2; // fraction of the index that remains
    double detuneCents = 4.0;  // between the left and the right pair
    AdsrParams amp;
};

class FmVoice {
public:
    FmVoice(double sampleRate, const FmPatch& patch) : rate(sampleRate), patch(patch) {}
    StereoBuffer render(const NoteRequest& note) const;

private:
    double rate;
    FmPatch patch;
};

} // namespace ev::synth
