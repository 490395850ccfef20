// Note names and chord symbols as the score writes them: "A4", "C#3", "Bb2";
// "Am", "Fmaj7", "Dm7", "Esus4", "Ab/C". MIDI note numbers, A4 = 69 = 440 Hz.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ev::synth {

struct Chord {
    int root = 0;               // pitch class, C = 0
    std::vector<int> intervals; // semitones above the root, ascending, starting with 0
    int bass = 0;               // pitch class of the lowest note (differs from root for slash chords)

    // Chord tone `index` counted upwards from the lowest root at or above `lowest`;
    // indices past the chord's size continue in the next octave. With `fromBass`
    // index 0 is the slash bass instead of the root.
    int tone(int index, int lowest, bool fromBass = false) const;
};

class Harmony {
public:
    static std::optional<int> noteNumber(const std::string& name);
    static std::optional<Chord> chord(const std::string& symbol);
    static double frequency(double noteNumber);

private:
    static std::optional<int> letterSemitones(const std::string& text, size_t& length);
};

} // namespace ev::synth
