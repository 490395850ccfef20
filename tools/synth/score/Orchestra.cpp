// The named instruments of a score.
#include "score/Orchestra.h"

#include "score/Harmony.h"

namespace ev::synth {

namespace {
// Looks instruments up by name and turns a note event into audio, with the type held in the patch
// variant choosing the instrument model. Mix settings such as gain, pan and sends are not applied
// here; callers read them from the found instrument.
template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;
} // namespace

// The pointer refers into the map, so it must not outlive the orchestra.
const Instrument* Orchestra::find(const std::string& name) const {
    const auto found = instruments.find(name);
    return found == instruments.end() ? nullptr : &found->second;
}

std::map<std::string, Voicing> Orchestra::voicings() const {
    std::map<std::string, Voicing> result;
    for (const auto& [name, instrument] : instruments) {
        result[name] = instrument.voicing;
    }
    return result;
}

StereoBuffer Orchestra::render(const NoteEvent& event) const {
    const Instrument* instrument = find(event.instrument);
    if (!instrument) {
        return {};
    }
    NoteRequest note;
    note.frequency = Harmony::frequency(event.note);
    note.velocity = event.velocity;
    note.gate = event.gate;
    note.brightness = event.brightness;
    note.seed = event.seed;
    // The visitor must accept every alternative of Instrument::Patch, or this does not compile; a
    // new patch type needs a handler here. Each note gets a newly built voice, so no voice object
    // is reused between notes.
    return std::visit(Overloaded{[&](const KickPatch& p) { return Kick(rate, p).render(note); },
                                 [&](const SnarePatch& p) { return Snare(rate, p).render(note); },
                                 [&](const ClapPatch& p) { return Clap(rate, p).render(note); },
                                 [&](const CymbalPatch& p) { return Cymbal(rate, p).render(note); },
                                 [&](const RiserPatch& p) { return Riser(rate, p).render(note); },
                                 [&](const SynthPatch& p) { return SubtractiveVoice(rate, p).render(note); },
                                 [&](const FmPatch& p) {
                                     return FmVoice(rate, p).render(note);
                                 }},
                      instrument->patch);
}

} // namespace ev::synth
