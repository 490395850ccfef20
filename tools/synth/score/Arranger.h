// Turns a score into a flat list of timed notes: resolves patterns, chord tones
// and cues against the beat grid, applies swing, level and brightness ramps, and
// gives every note its own noise seed.
#pragma once

#include "score/Score.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ev::synth {

// How an instrument reads chord steps.
struct Voicing {
    int lowest = 48;       // chord tone 0 is the lowest root at or above this note
    bool fromBass = false; // tone 0 is the slash bass (bass lines)
    int chordNotes = 0;    // notes a hit plays on a chord instrument; 0 = a drum (one hit)
};

struct NoteEvent {
    std::string instrument;
    double start = 0.0; // seconds
    double gate = 0.0;  // seconds
    double note = 69.0; // MIDI number
    double velocity = 1.0;
    double brightness = 1.0;
    double gainDb = 0.0;
    uint32_t seed = 1;
};

class Arranger {
public:
    // Notes sorted by start time. Problems in the score (unknown pattern,
    // instrument, chord or step) are appended to `errors`; the rest is still arranged.
    static std::vector<NoteEvent> arrange(const Score& score, const std::map<std::string, Voicing>& voicings,
                                          std::vector<std::string>& errors);

private:
    struct Step;
    static std::vector<Step> parseSteps(const std::string& pattern, std::string& error);
    static void arrangePart(const Score& score, const Section& section, size_t partIndex,
                            const Voicing& voicing, std::vector<NoteEvent>& out,
                            std::vector<std::string>& errors);
    static void arrangeCues(const Score& score, const std::map<std::string, Voicing>& voicings,
                            std::vector<NoteEvent>& out, std::vector<std::string>& errors);
};

} // namespace ev::synth
