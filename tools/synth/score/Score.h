// The score as data: a beat grid, named step patterns, sections that say which
// instrument plays which pattern over which chords, and one-off cues (hits,
// risers) placed on beats. The arranger turns it into notes.
//
// Pattern steps are sixteenth notes. A pattern without spaces has one character
// per step; otherwise steps are separated by spaces. A step is
//   .      rest
//   -      hold the previous note one more step
//   x X g  a hit: normal, accented, ghost (a drum, or the whole chord for chord instruments)
//   0..9   a chord tone counted up from the instrument's register (0 = root; past the
//          chord's size it continues an octave up), with ^ or _ after it for an octave up or down
//   A4 Bb3 an absolute note
// and a leading ! accents a note.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace ev::synth {

struct PartLine {
    std::string instrument;
    std::string pattern;     // name in Score::patterns
    std::string bars = "x";  // mask over the section's bars, repeated: x plays, . rests
    double levelDb = 0.0;    // at the start of the section
    double levelEndDb = NAN; // at its end (NAN: same as the start)
    double brightness = 1.0;
    double brightnessEnd = NAN;
};

struct Section {
    std::string name;
    int firstBar = 0;
    int bars = 1;
    std::string chords; // one chord symbol per bar, repeated over the section
    std::vector<PartLine> parts;
};

struct Cue {
    double beat = 0.0;
    std::string instrument;
    double levelDb = 0.0;
    double lengthBeats = 1.0; // gate (a riser's length)
    std::string note = "A2";
};

struct Score {
    double secondsPerBeat = 0.5;
    double firstBeatSeconds = 0.0; // time of beat 0
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    double swing = 0.0; // delay of every second step, as a fraction of a step
    double lengthSeconds = 60.0;
    double fadeStartBeat = 1e9; // the master fades out between these beats
    double fadeEndBeat = 1e9;
    std::map<std::string, std::string> patterns;
    std::vector<Section> sections;
    std::vector<Cue> cues;

    double beatTime(double beat) const { return firstBeatSeconds + beat * secondsPerBeat; }
};

} // namespace ev::synth
