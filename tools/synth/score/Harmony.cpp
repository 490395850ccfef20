// Note names and chord symbols.
#include "score/Harmony.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace ev::synth {

namespace {
// Turns note names and chord symbols into MIDI numbers and pitch classes, and places chord tones
// in a register. Both parsers read a letter through letterSemitones, which reports how many
// characters it used, so the caller decides what may follow. Input that does not parse yields
// nullopt.
int lowestAtOrAbove(int pitchClass, int lowest) {
    // The second modulo keeps the offset in 0..11 when the difference is negative: pitch class 0
    // with lowest 57 gives -9, then 3, so note 60.
    const int offset = ((pitchClass - lowest) % 12 + 12) % 12;
    return lowest + offset;
}

const std::map<std::string, std::vector<int>>& qualities() {
    static const std::map<std::string, std::vector<int>> table = {
        {"", {0, 4, 7}},
        {"m", {0, 3, 7}},
        {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},
        {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},
        {"add9", {0, 4, 7, 14}},
        {"m9", {0, 3, 7, 10, 14}},
        {"madd9", {0, 3, 7, 14}},
        {"maj9", {0, 4, 7, 11, 14}},
    };
    return table;
}
} // namespace

int Chord::tone(int index, int lowest, bool fromBass) const {
    const int size = static_cast<int>(intervals.size());
    // Division rounds down for negative indices too: with three tones, index -1 gives octave -1
    // and within 2, the top tone one octave lower. The intervals must not be empty, as size is the
    // divisor.
    const int octave = index >= 0 ? index / size : -((-index + size - 1) / size);
    const int within = index - octave * size;
    const int base = lowestAtOrAbove(root, lowest);
    if (fromBass && within == 0) {
        // The bass is placed from lowest independently of the root: for C/E above 40 it is 40,
        // while the root is 48.
        return lowestAtOrAbove(bass, lowest) + 12 * octave;
    }
    return base + intervals[static_cast<size_t>(within)] + 12 * octave;
}

// The letter and its accidental in semitones above C, not wrapped: "Cb" is -1, "B#" is 12.
std::optional<int> Harmony::letterSemitones(const std::string& text, size_t& length) {
    static const std::map<char, int> letters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                {'G', 7}, {'A', 9}, {'B', 11}};
    if (text.empty() || !letters.count(text[0])) {
        return std::nullopt;
    }
    int value = letters.at(text[0]);
    length = 1;
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b')) {
        value += text[1] == '#' ? 1 : -1;
        length = 2;
    }
    return value;
}

std::optional<int> Harmony::noteNumber(const std::string& name) {
    size_t length = 0;
    const std::optional<int> semitones = letterSemitones(name, length);
    const std::string octave = name.substr(std::min(length, name.size()));
    if (!semitones || octave.size() != 1 || !std::isdigit(static_cast<unsigned char>(octave[0]))) {
        return std::nullopt;
    }
    // "A4" gives 12 * 5 + 9 = 69; "B#3" gives 48 + 12 = 60, the same as "C4".
    return 12 * (octave[0] - '0' + 1) + *semitones;
}

std::optional<Chord> Harmony::chord(const std::string& symbol) {
    const size_t slash = symbol.find('/');
    const std::string main = symbol.substr(0, slash);
    size_t length = 0;
    const std::optional<int> root = letterSemitones(main, length);
    if (!root) {
        return std::nullopt;
    }
    // The whole remainder must be a known quality, so trailing characters fail the lookup.
    const auto quality = qualities().find(main.substr(length));
    if (quality == qualities().end()) {
        return std::nullopt;
    }
    // Adding 12 first wraps "Cb" from -1 to 11.
    const int rootClass = (*root + 12) % 12;
    Chord chord{rootClass, quality->second, rootClass};
    if (slash != std::string::npos) {
        size_t bassLength = 0;
        const std::optional<int> bass = letterSemitones(symbol.substr(slash + 1), bassLength);
        // The bass must be a bare note reaching the end of the symbol; "C/" and "C/E7" are both
        // rejected.
        if (!bass || slash + 1 + bassLength != symbol.size()) {
            return std::nullopt;
        }
        chord.bass = (*bass + 12) % 12;
    }
    return chord;
}

double Harmony::frequency(double noteNumber) {
    return 440.0 * std::pow(2.0, (noteNumber - 69.0) / 12.0);
}

} // namespace ev::synth
