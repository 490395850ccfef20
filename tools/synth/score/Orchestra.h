// The named instruments a score can call on: each is a patch for one of the
// instrument models plus how it sits in the mix (level, pan, effect sends,
// side-chain role) and how it reads chords.
#pragma once

#include "dsp/StereoBuffer.h"
#include "instruments/Clap.h"
#include "instruments/Cymbal.h"
#include "instruments/FmVoice.h"
#include "instruments/Kick.h"
#include "instruments/Riser.h"
#include "instruments/Snare.h"
#include "instruments/SubtractiveVoice.h"
#include "score/Arranger.h"

#include <map>
#include <string>
#include <variant>

namespace ev::synth {

struct Instrument {
    using Patch =
        std::variant<KickPatch, SnarePatch, ClapPatch, CymbalPatch, RiserPatch, SynthPatch, FmPatch>;
    Patch patch;
    Voicing voicing;
    double gainDb = 0.0;
    double pan = 0.0; // -1 left .. +1 right
    double reverbSend = 0.0;
    double delaySend = 0.0;
    bool ducked = false; // pumped by the side-chain
    bool ducks = false;  // its hits drive the side-chain
};

class Orchestra {
public:
    explicit Orchestra(double sampleRate) : rate(sampleRate) {}

    void add(const std::string& name, const Instrument& instrument) { instruments[name] = instrument; }
    const Instrument* find(const std::string& name) const;
    std::map<std::string, Voicing> voicings() const;
    double sampleRate() const { return rate; }

    // The note rendered dry at unit gain; empty for an unknown instrument.
    StereoBuffer render(const NoteEvent& event) const;

private:
    double rate;
    std::map<std::string, Instrument> instruments;
};

} // namespace ev::synth
