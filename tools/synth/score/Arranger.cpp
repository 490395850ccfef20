// Score to notes.
#include "score/Arranger.h"

#include "score/Harmony.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

namespace ev::synth {

// Expands a score into a flat list of timed notes. The sections are walked in order; each part is
// matched to its instrument's voicing, its pattern text becomes a list of steps, and each sounding
// step becomes one or more events placed on the beat grid. Cues join the same list afterwards, and
// the sort comes last because parts overlap in time. No state survives between calls: the output
// and error lists are passed down by reference, and a problem drops the part or cue it occurs in
// while the rest carries on.
struct Arranger::Step {
    enum class Kind { Rest, Hold, Hit, ChordTone, Note } kind = Kind::Rest;
    int value = 0;  // chord tone index or MIDI note
    int octave = 0; // octave shift of a chord tone
    double velocity = 0.8;
};

namespace {
constexpr double kNormal = 0.8;
constexpr double kAccent = 1.0;
constexpr double kGhost = 0.45;
constexpr double kGateFraction = 0.92; // notes release a little before the next step

// Folds one more value into a running hash. The result depends on the order of the calls, and the
// unsigned arithmetic wraps by definition, so the same inputs give the same seed on each run.
uint32_t mix(uint32_t h, uint32_t v) {
    h ^= v + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h;
}

// Splits on runs of whitespace, so the wider gaps between bars in long patterns add no empty
// steps.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

// Compact patterns have one character per step; spaced ones one word per step.
std::vector<std::string> tokens(const std::string& pattern) {
    // A single space anywhere selects the spaced form. Without one, "E5" would be read as two
    // steps, E and 5.
    if (pattern.find(' ') != std::string::npos) {
        return words(pattern);
    }
    std::vector<std::string> result;
    for (char c : pattern) {
        result.emplace_back(1, c);
    }
    return result;
}

// NaN as the end value means "no ramp" and has to be caught here, or it would spread into the
// level of the note.
double lerp(double from, double to, double x) {
    return std::isnan(to) ? from : from + (to - from) * x;
}
// Ramps by equal ratios instead of equal differences: 0.35 to 0.8 passes 0.53 at the halfway
// point. The start value must not be zero, since it is a divisor.
double expLerp(double from, double to, double x) {
    return std::isnan(to) ? from : from * std::pow(to / from, x);
}
} // namespace

// On a bad token the result is empty and `error` is set. `error` is not cleared here, so the
// caller has to pass in an empty string.
std::vector<Arranger::Step> Arranger::parseSteps(const std::string& pattern, std::string& error) {
    std::vector<Step> steps;
    for (std::string token : tokens(pattern)) {
        Step step;
        // The length test leaves a lone "!" intact, so the token still has a first character for
        // the tests below.
        if (token.size() > 1 && token[0] == '!') {
            step.velocity = kAccent;
            token.erase(0, 1);
        }
        if (token == ".") {
            step.kind = Step::Kind::Rest;
        } else if (token == "-") {
            step.kind = Step::Kind::Hold;
        } else if (token == "x" || token == "X" || token == "g") {
            step.kind = Step::Kind::Hit;
            // A plain x keeps the velocity set so far, which lets "!x" be an accent; X and g
            // replace it.
            step.velocity = token == "X" ? kAccent : token == "g" ? kGhost : step.velocity;
        } else if (std::isdigit(static_cast<unsigned char>(token[0]))) {
            // Separates the tone number from its octave marks: "0^" gives tone 0 one octave up,
            // "2__" tone 2 two octaves down.
            const size_t marks = token.find_first_not_of("0123456789");
            const std::string suffix = marks == std::string::npos ? "" : token.substr(marks);
            const size_t digits = marks == std::string::npos ? token.size() : marks;
            // The limit of two digits also keeps std::stoi below from overflowing.
            if (digits > 2 || suffix.find_first_not_of("^_") != std::string::npos) {
                error = "bad step '" + token + "'";
                return {};
            }
            step.kind = Step::Kind::ChordTone;
            step.value = std::stoi(token.substr(0, marks));
            for (char c : suffix) {
                step.octave += c == '^' ? 1 : -1;
            }
        } else if (const std::optional<int> note = Harmony::noteNumber(token)) {
            step.kind = Step::Kind::Note;
            step.value = *note;
        } else {
            error = "bad step '" + token + "'";
            return {};
        }
        steps.push_back(step);
    }
    // The caller takes positions modulo the number of steps, so an empty list must count as an
    // error.
    if (steps.empty()) {
        error = "empty pattern";
    }
    return steps;
}

// Does all its checks before the first note is added, so a part with an error contributes no notes
// at all.
void Arranger::arrangePart(const Score& score, const Section& section, size_t partIndex,
                           const Voicing& voicing, std::vector<NoteEvent>& out,
                           std::vector<std::string>& errors) {
    const PartLine& part = section.parts[partIndex];
    const std::string where = section.name + "/" + part.instrument + ": ";
    const auto found = score.patterns.find(part.pattern);
    if (found == score.patterns.end()) {
        errors.push_back(where + "no pattern '" + part.pattern + "'");
        return;
    }
    std::string error;
    const std::vector<Step> steps = parseSteps(found->second, error);
    if (!error.empty()) {
        errors.push_back(where + error);
        return;
    }
    std::vector<Chord> chords;
    for (const std::string& symbol : words(section.chords)) {
        if (const std::optional<Chord> chord = Harmony::chord(symbol)) {
            chords.push_back(*chord);
        } else {
            errors.push_back(where + "bad chord '" + symbol + "'");
            return;
        }
    }
    // Both lists are used as a modulus in the bar loop and must not be empty.
    if (chords.empty() || part.bars.empty()) {
        errors.push_back(where + "no chords or bars");
        return;
    }

    const int stepsPerBar = score.beatsPerBar * score.stepsPerBeat;
    const int sectionSteps = section.bars * stepsPerBar;
    const double stepSeconds = score.secondsPerBeat / score.stepsPerBeat;
    // Counts only the bars in which the part sounds. The pattern position follows this count, so a
    // part with the bars "....xxxxxxxx." starts its pattern from the first step in the fifth bar.
    int played = 0;
    for (int bar = 0; bar < section.bars; ++bar) {
        if (part.bars[static_cast<size_t>(bar) % part.bars.size()] != 'x') {
            continue;
        }
        // Picked by the bar of the section, not by `played`, so parts that rest still agree with
        // the others on the harmony.
        const Chord& chord = chords[static_cast<size_t>(bar) % chords.size()];
        for (int s = 0; s < stepsPerBar; ++s) {
            const size_t position = static_cast<size_t>(played * stepsPerBar + s);
            const Step& step = steps[position % steps.size()];
            if (step.kind == Step::Kind::Rest || step.kind == Step::Kind::Hold) {
                continue;
            }
            // Holds after the step lengthen it, across bar lines and the pattern's wrap if need
            // be, but not past the section's end. "x---------------" gives 16 steps.
            int length = 1;
            while (bar * stepsPerBar + s + length < sectionSteps &&
                   steps[(position + static_cast<size_t>(length)) % steps.size()].kind == Step::Kind::Hold) {
                ++length;
            }
            std::vector<double> notes;
            if (step.kind == Step::Kind::Note) {
                notes.push_back(step.value);
            } else if (step.kind == Step::Kind::ChordTone) {
                // The octave marks are added after the tone has been placed in the instrument's
                // register.
                notes.push_back(chord.tone(step.value, voicing.lowest, voicing.fromBass) + 12 * step.octave);
            } else if (voicing.chordNotes > 0) {
                // Only the lowest note may take the slash bass; the upper ones stay ordinary chord
                // tones.
                for (int i = 0; i < voicing.chordNotes; ++i) {
                    notes.push_back(chord.tone(i, voicing.lowest, voicing.fromBass && i == 0));
                }
            } else {
                notes.push_back(chord.tone(0, voicing.lowest, voicing.fromBass));
            }
            // Position within the section, from 0 up to but not including 1: with 6 bars of 16
            // steps the last step has 95/96, so a ramp stops just short of its end value.
            const double x = (bar * stepsPerBar + s) / static_cast<double>(sectionSteps);
            // Beats count from the start of the piece. With four beats to a bar and four steps to
            // a beat, step 6 of bar 8 is beat 33.5; the cast keeps the half beat from being
            // truncated.
            const double beat = (section.firstBar + bar) * score.beatsPerBar + s / double(score.stepsPerBeat);
            for (size_t n = 0; n < notes.size(); ++n) {
                NoteEvent e;
                e.instrument = part.instrument;
                // Swing delays the odd steps by a fraction of a step and leaves the gate length
                // alone.
                e.start = score.beatTime(beat) + (s % 2 == 1 ? score.swing * stepSeconds : 0.0);
                e.gate = length * stepSeconds * kGateFraction;
                e.note = notes[n];
                // Built from the note's place in the score, so moving a part within its section
                // changes its seeds. The seed also varies the velocity by up to 3 percent either
                // way: 0.8 lands between 0.776 and 0.824, and accents are clamped at 1.
                e.seed = mix(
                    mix(mix(mix(static_cast<uint32_t>(section.firstBar), static_cast<uint32_t>(partIndex)),
                            static_cast<uint32_t>(bar)),
                        static_cast<uint32_t>(s)),
                    static_cast<uint32_t>(n));
                // A little deterministic unevenness, as a player's hands would have.
                e.velocity =
                    std::clamp(step.velocity * (1.0 + 0.06 * ((e.seed % 1000) / 1000.0 - 0.5)), 0.0, 1.0);
                e.gainDb = lerp(part.levelDb, part.levelEndDb, x);
                e.brightness = expLerp(part.brightness, part.brightnessEnd, x);
                out.push_back(e);
            }
        }
        ++played;
    }
}

void Arranger::arrangeCues(const Score& score, const std::map<std::string, Voicing>& voicings,
                           std::vector<NoteEvent>& out, std::vector<std::string>& errors) {
    uint32_t index = 0;
    for (const Cue& cue : score.cues) {
        const std::optional<int> note = Harmony::noteNumber(cue.note);
        if (!voicings.count(cue.instrument) || !note) {
            errors.push_back("cue at beat " + std::to_string(cue.beat) + ": unknown instrument or note");
            continue;
        }
        NoteEvent e;
        e.instrument = cue.instrument;
        e.start = score.beatTime(cue.beat);
        // Cues last their full length, without the shortening that pattern notes get, so a riser
        // reaches the beat it leads into.
        e.gate = cue.lengthBeats * score.secondsPerBeat;
        e.note = *note;
        e.gainDb = cue.levelDb;
        // The index grows only for accepted cues, so each seed depends on the valid cues before
        // it.
        e.seed = mix(0xC0E5u, ++index);
        out.push_back(e);
    }
}

std::vector<NoteEvent> Arranger::arrange(const Score& score, const std::map<std::string, Voicing>& voicings,
                                         std::vector<std::string>& errors) {
    std::vector<NoteEvent> out;
    // The first section may start at any bar; only the later ones are checked against their
    // predecessor.
    int expectedBar = score.sections.empty() ? 0 : score.sections.front().firstBar;
    for (const Section& section : score.sections) {
        if (section.firstBar != expectedBar) {
            errors.push_back(section.name + ": starts at bar " + std::to_string(section.firstBar) +
                             ", the previous section ends at bar " + std::to_string(expectedBar));
        }
        // Continues from where this section really starts, so one misplaced section is not
        // reported again for each one after it.
        expectedBar = section.firstBar + section.bars;
        for (size_t p = 0; p < section.parts.size(); ++p) {
            const auto voicing = voicings.find(section.parts[p].instrument);
            if (voicing == voicings.end()) {
                errors.push_back(section.name + ": unknown instrument '" + section.parts[p].instrument + "'");
                continue;
            }
            arrangePart(score, section, p, voicing->second, out, errors);
        }
    }
    arrangeCues(score, voicings, out, errors);
    // Stable, so notes with equal start times keep the order of parts and cues and the list is
    // fully determined by the score.
    std::stable_sort(out.begin(), out.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    return out;
}

} // namespace ev::synth
