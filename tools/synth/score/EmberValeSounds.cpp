// The instruments of the Ember Vale soundtrack: a drum kit, a side-chained bass
// and pads, a pluck arpeggio, a saw lead for the hall and FM glass for the vale.
#include "score/EmberValeSounds.h"

namespace ev::synth {

namespace {
// Builds the soundtrack's instruments and registers each under the name that the score's parts and
// cues use. Each builder pairs a sound patch with its level, pan, effect sends and side-chain
// flags; the drums share one helper, which leaves the voicing alone, while the pitched instruments
// set it to tell the arranger how to read chord steps. A name that differs between here and the
// score is reported by the arranger as an unknown instrument.
Instrument drum(Instrument::Patch patch, double gainDb, double pan = 0.0, double reverb = 0.0) {
    Instrument i;
    i.patch = std::move(patch);
    i.gainDb = gainDb;
    i.pan = pan;
    i.reverbSend = reverb;
    return i;
}

Instrument kicks() {
    Instrument i = drum(KickPatch{150.0, 47.0, 0.04, 0.24, 1.1, 0.25, 1.8}, -8.5);
    // `ducks` is set on the kick and the boom, and its counterpart `ducked` on the bass and the
    // two pads.
    i.ducks = true;
    return i;
}

// The light-switch hit: a long, deep drop with a hall behind it.
Instrument boom() {
    // The centre pan is spelled out only to reach the reverb argument after it.
    Instrument i = drum(KickPatch{120.0, 38.0, 0.09, 0.6, 2.8, 0.35, 1.4}, -6.0, 0.0, 0.25);
    i.ducks = true;
    return i;
}

Instrument bass() {
    SynthPatch p;
    p.wave1 = Waveform::Saw;
    p.wave2 = Waveform::Pulse;
    p.pulseWidth = 0.3;
    p.osc2Level = 0.4;
    p.subLevel = 0.8;
    p.cutoff = 220.0;
    p.keyTrack = 0.3;
    // With the envelope fully open the corner rises from 220 Hz to about 1010 Hz (220 times 2 to
    // the power 2.2), before key tracking and brightness.
    p.envOctaves = 2.2;
    p.q = 1.0;
    p.amp = {0.003, 0.3, 0.8, 0.07};
    p.filter = {0.002, 0.22, 0.15, 0.1};
    p.drive = 1.3;
    Instrument i;
    i.patch = p;
    i.gainDb = -9.0;
    i.ducked = true;
    // Tone 0 follows the slash bass, so over Ab/C the bass plays C.
    i.voicing = {28, true, 0};
    return i;
}

// Both oscillators keep the default saw wave, the second an octave up and much quieter.
Instrument sawPad() {
    SynthPatch p;
    p.osc2Semitones = 12.0;
    p.osc2Level = 0.25;
    p.unison = 5;
    p.detuneCents = 24.0;
    p.width = 0.85;
    p.cutoff = 1000.0;
    p.keyTrack = 0.2;
    p.envOctaves = 1.2;
    p.q = 0.7;
    p.amp = {0.6, 1.0, 0.85, 1.4};
    p.filter = {1.2, 2.0, 0.5, 1.4};
    Instrument i;
    i.patch = p;
    i.gainDb = -14.0;
    i.reverbSend = 0.35;
    i.ducked = true;
    // One hit plays four chord tones. The root of an E chord sits exactly on 52; a limit of 53
    // would lift it to 64.
    i.voicing = {52, false, 4};
    return i;
}

Instrument airPad() {
    SynthPatch p;
    // Only the first oscillator becomes a triangle; the second stays a saw, an octave higher.
    p.wave1 = Waveform::Triangle;
    p.osc2Semitones = 12.0;
    p.osc2Level = 0.35;
    p.unison = 4;
    p.detuneCents = 14.0;
    p.width = 0.9;
    p.cutoff = 1800.0;
    p.keyTrack = 0.2;
    p.envOctaves = 0.8;
    p.q = 0.7;
    p.amp = {1.2, 1.0, 0.9, 2.0};
    p.filter = {2.0, 2.0, 0.6, 2.0};
    Instrument i;
    i.patch = p;
    i.gainDb = -14.0;
    i.reverbSend = 0.5;
    i.ducked = true;
    i.voicing = {53, false, 4};
    return i;
}

Instrument arp() {
    SynthPatch p;
    p.wave2 = Waveform::Pulse;
    p.osc2Semitones = 12.0;
    p.osc2Level = 0.35;
    p.unison = 2;
    p.detuneCents = 8.0;
    p.width = 0.5;
    p.cutoff = 450.0;
    p.keyTrack = 0.6;
    // A low corner with a deep sweep: 450 Hz opens to about 4100 Hz at the envelope's peak.
    p.envOctaves = 3.2;
    p.velocityOctaves = 0.5;
    p.q = 1.8;
    p.amp = {0.002, 0.35, 0.0, 0.1};
    p.filter = {0.001, 0.18, 0.0, 0.1};
    Instrument i;
    i.patch = p;
    i.gainDb = -6.5;
    i.delaySend = 0.3;
    i.reverbSend = 0.2;
    // Note 57 is A3, so tone 0 of an A minor chord falls right on the limit.
    i.voicing = {57, false, 0};
    return i;
}

Instrument lead() {
    SynthPatch p;
    p.osc2Semitones = -12.0;
    p.osc2Level = 0.5;
    p.unison = 3;
    p.detuneCents = 12.0;
    p.width = 0.35;
    p.cutoff = 1600.0;
    p.keyTrack = 0.4;
    p.envOctaves = 1.0;
    p.q = 0.9;
    p.amp = {0.015, 0.4, 0.75, 0.25};
    p.filter = {0.01, 0.5, 0.4, 0.3};
    p.vibratoCents = 15.0;
    p.vibratoHz = 5.3;
    // At this tempo a two-step note is gated for about 0.25 s, so it is released before the
    // vibrato starts; only longer notes get it.
    p.vibratoDelay = 0.3;
    p.drive = 0.8;
    Instrument i;
    i.patch = p;
    i.gainDb = -11.5;
    i.delaySend = 0.28;
    i.reverbSend = 0.3;
    // The lead's patterns name their notes outright, so this register would matter only for chord
    // tones or plain hits.
    i.voicing = {64, false, 0};
    return i;
}

Instrument bell() {
    Instrument i;
    i.patch = FmPatch{2.0, 2.2, 0.3, 0.15, 5.0, {0.002, 2.8, 0.0, 0.8}};
    i.gainDb = -12.0;
    i.pan = 0.15;
    i.delaySend = 0.25;
    i.reverbSend = 0.45;
    i.voicing = {72, false, 0};
    return i;
}

Instrument pluck() {
    Instrument i;
    i.patch = FmPatch{3.0, 1.6, 0.08, 0.05, 6.0, {0.001, 0.6, 0.0, 0.2}};
    i.gainDb = -9.0;
    // Mirrors the bell's pan, which puts the two FM sounds on opposite sides where they play
    // together.
    i.pan = -0.15;
    i.delaySend = 0.35;
    i.reverbSend = 0.3;
    // The pluck plays numbered chord tones, so here the register does set the pitch: a Db chord
    // starts at 61.
    i.voicing = {60, false, 0};
    return i;
}
} // namespace

Orchestra EmberValeSounds::orchestra(double sampleRate) {
    Orchestra o(sampleRate);
    o.add("kick", kicks());
    o.add("boom", boom());
    o.add("snare", drum(SnarePatch{}, -11.0, 0.0, 0.15));
    o.add("clap", drum(ClapPatch{}, -2.0, 0.0, 0.25));
    // The closed and open hats are panned equally far to opposite sides.
    o.add("hat", drum(CymbalPatch{0.04, 0.2, 7000.0, 10000.0, 0.35, 1.0, 0.3}, -1.0, 0.2));
    o.add("ohat", drum(CymbalPatch{0.16, 0.75, 6500.0, 9000.0, 0.45, 1.0, 0.4}, -6.0, -0.2));
    // The boom, crash and riser are played by cues, not by section parts.
    o.add("crash", drum(CymbalPatch{0.9, 4.2, 4500.0, 7000.0, 0.65, 1.35, 0.7}, -11.0, 0.0, 0.3));
    o.add("riser", drum(RiserPatch{300.0, 9000.0, 2.5, 2.0}, -16.0, 0.0, 0.35));
    o.add("bass", bass());
    o.add("pad", sawPad());
    o.add("airpad", airPad());
    o.add("arp", arp());
    o.add("lead", lead());
    o.add("bell", bell());
    o.add("pluck", pluck());
    return o;
}

} // namespace ev::synth
