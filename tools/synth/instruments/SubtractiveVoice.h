// Subtractive synthesiser voice (bass, pads, leads, plucks): detuned unison
// oscillators spread across the stereo field, a sub oscillator, a resonant
// state-variable low-pass swept by its own envelope, optional drive, and an
// amplitude envelope that ends the note at zero.
#pragma once

#include "dsp/Adsr.h"
#include "dsp/Oscillator.h"
#include "dsp/StereoBuffer.h"
#include "instruments/NoteRequest.h"

namespace ev::synth {

struct SynthPatch {
    Waveform wave1 = Waveform::Saw;
    Waveform wave2 = Waveform::Saw;
    double osc2Semitones = 0.0;
    double osc2Level = 0.0;
    double subLevel = 0.0; // sine one octave below
    double pulseWidth = 0.5;
    int unison = 1;           // voices per oscillator
    double detuneCents = 0.0; // spread between the outermost unison voices
    double width = 0.0;       // stereo spread of the unison voices, 0..1
    double cutoff = 2000.0;   // low-pass corner in Hz at brightness 1, before the envelope
    double keyTrack = 0.0;    // 0..1: how far the corner follows the pitch (relative to A3)
    double envOctaves = 0.0;  // filter envelope depth
    double velocityOctaves = 0.0;
    double q = 0.8;
    AdsrParams amp;
    AdsrParams filter;
    double vibratoCents = 0.0;
    double vibratoHz = 5.0;
    double vibratoDelay = 0.3; // seconds before the vibrato fades in
    double drive = 0.0;        // tanh saturation after the filter; 0 = clean
};

class SubtractiveVoice {
public:
    SubtractiveVoice(double sampleRate, const SynthPatch& patch) : rate(sampleRate), patch(patch) {}
    StereoBuffer render(const NoteRequest& note) const;

private:
    double rate;
    SynthPatch patch;
};

} // namespace ev::synth
