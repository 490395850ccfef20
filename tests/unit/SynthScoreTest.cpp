// Reading the score: note names, chord symbols, and the arranger's placement of
// steps, ties, chord tones, swing, bar masks, ramps and cues on the beat grid.
#include "score/Arranger.h"
#include "score/Harmony.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ev::synth;

// Checks how score text becomes note numbers and timed events. The Harmony tests call the parsers
// directly. The arranger tests share a fixture with a tempo, a start offset and four voicings;
// each adds patterns with sections, or cues, then calls arrange(), which passes the fixture's
// error list along, so errors mean something only after that call. Expected start times are the
// first beat's offset plus beats times 0.5 seconds.
TEST(Harmony, NoteNamesBecomeMidiNumbers) {
    // The octave digit belongs to the letter, before the accidental applies: Cb4 is 60 - 1 = 59
    // and B#3 is 59 + 1 = 60.
    const std::vector<std::pair<std::string, int>> cases = {{"A4", 69},  {"C4", 60}, {"C#4", 61}, {"Db4", 61},
                                                            {"Bb2", 46}, {"A1", 33}, {"Cb4", 59}, {"B#3", 60},
                                                            {"E5", 76},  {"C0", 12}, {"G9", 127}};
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(Harmony::noteNumber(name), number) << name;
    }
    // A name needs a capital letter from A to G, at most one accidental and a single octave digit,
    // with nothing after it.
    for (const char* bad : {"", "H2", "A", "A#", "Ab10", "a4", "A4x", "Cbb4"}) {
        EXPECT_FALSE(Harmony::noteNumber(bad).has_value()) << bad;
    }
    EXPECT_DOUBLE_EQ(Harmony::frequency(69), 440.0);
    // Note 33 is 36 semitones below A4, three octaves, so 440 / 8 = 55.
    EXPECT_NEAR(Harmony::frequency(33), 55.0, 1e-9);
    EXPECT_NEAR(Harmony::frequency(60), 261.6255653, 1e-6);
}

TEST(Harmony, ChordSymbolsSpellTheirTones) {
    struct Case {
        const char* symbol;
        std::vector<int> tones; // from the lowest root at or above C3 (48)
        int bassFrom48;
    };
    const std::vector<Case> cases = {
        {"C", {48, 52, 55}, 48},         {"Am", {57, 60, 64}, 57},
        {"Fmaj7", {53, 57, 60, 64}, 53}, {"Dm7", {50, 53, 57, 60}, 50},
        {"G7", {55, 59, 62, 65}, 55},    {"Esus4", {52, 57, 59}, 52},
        {"Ab/C", {56, 60, 63}, 48},      {"Bbm", {58, 61, 65}, 58},
        {"Db", {49, 53, 56}, 49},        {"F#m9", {54, 57, 61, 64, 68}, 54},
    };
    for (const Case& c : cases) {
        const std::optional<Chord> chord = Harmony::chord(c.symbol);
        ASSERT_TRUE(chord.has_value()) << c.symbol;
        for (size_t i = 0; i < c.tones.size(); ++i) {
            EXPECT_EQ(chord->tone(static_cast<int>(i), 48), c.tones[i]) << c.symbol << " tone " << i;
        }
        // The third argument asks for the slash bass in place of the root: Ab/C gives 48 here, but
        // 56 without it. A chord with no slash gives its root either way.
        EXPECT_EQ(chord->tone(0, 48, true), c.bassFrom48) << c.symbol;
        // Past the chord's size the tones continue an octave up; below zero, an octave down.
        EXPECT_EQ(chord->tone(static_cast<int>(c.tones.size()), 48), c.tones[0] + 12) << c.symbol;
        // For C, tone(3, 48) is 60 and tone(-1, 48) is 55 - 12 = 43.
        EXPECT_EQ(chord->tone(-1, 48), c.tones.back() - 12) << c.symbol;
    }
    for (const char* bad : {"", "X", "Cmaj6", "Am/", "Am/Q", "C/Ebb"}) {
        EXPECT_FALSE(Harmony::chord(bad).has_value()) << bad;
    }
}

class ArrangerTest : public testing::Test {
protected:
    ArrangerTest() {
        score.secondsPerBeat = 0.5;
        score.firstBeatSeconds = 1.0;
        // An empty voicing still makes the instrument known; a name absent from this map is
        // reported as an error.
        voicings["drum"] = {};
        // The values are the lowest note a chord root may take, whether tone 0 follows a slash
        // bass, and how many chord tones an "x" step plays.
        voicings["bass"] = {28, true, 0};
        voicings["pad"] = {52, false, 3};
        voicings["lead"] = {60, false, 0};
    }
    std::vector<NoteEvent> arrange() { return Arranger::arrange(score, voicings, errors); }

    Score score;
    std::map<std::string, Voicing> voicings;
    std::vector<std::string> errors;
    const double step = 0.125; // a sixteenth at 120 BPM
};

TEST_F(ArrangerTest, DrumStepsLandOnTheGridWithVelocitiesAndMasks) {
    score.patterns["beat"] = "x...X...g.......";
    // Bars count from zero, so the section starts at beat 8, and the mask has one character per
    // bar.
    score.sections = {{"a", 2, 3, "C", {{"drum", "beat", "x.x"}}}};
    const std::vector<NoteEvent> notes = arrange();
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(notes.size(), 6u); // bars 2 and 4 play, bar 3 rests
    EXPECT_DOUBLE_EQ(notes[0].start, 1.0 + 8 * 0.5);
    EXPECT_DOUBLE_EQ(notes[1].start, 1.0 + 9 * 0.5);
    EXPECT_DOUBLE_EQ(notes[2].start, 1.0 + 10 * 0.5);
    EXPECT_DOUBLE_EQ(notes[3].start, 1.0 + 16 * 0.5);
    EXPECT_NEAR(notes[0].velocity, 0.8, 0.03);
    EXPECT_NEAR(notes[1].velocity, 1.0, 0.03);
    EXPECT_NEAR(notes[2].velocity, 0.45, 0.03);
    // The same step in another bar gets another seed.
    EXPECT_NE(notes[0].seed, notes[3].seed);
}

TEST_F(ArrangerTest, TiesLengthenNotesAndChordTonesFollowTheChords) {
    // A digit picks a chord tone, "-" extends the note before it, "." rests, and "^" or "_" shifts
    // the tone an octave up or down.
    score.patterns["line"] = "0 - - . 2 . 1^ - 0_ . . . . . . .";
    // The chord symbols are spread over the section, here one per bar.
    score.sections = {{"a", 0, 2, "Am Ab/C", {{"bass", "line"}, {"lead", "line"}}}};
    const std::vector<NoteEvent> notes = arrange();
    ASSERT_TRUE(errors.empty());
    std::vector<double> bass, lead;
    for (const NoteEvent& n : notes) {
        (n.instrument == "bass" ? bass : lead).push_back(n.note);
    }
    // Am from A1 (33): root, fifth, third an octave up, root an octave down;
    // then Ab/C, where the bass's tone 0 is the slash bass C.
    EXPECT_EQ(bass, (std::vector<double>{33, 40, 48, 21, 36, 39, 48, 24}));
    // The lead ignores the slash bass, so the second bar opens on Ab (68) rather than C.
    EXPECT_EQ(lead, (std::vector<double>{69, 76, 84, 57, 68, 75, 84, 56}));
    EXPECT_NEAR(notes[0].gate, 3 * step, 0.1 * 3 * step);
    // Events from both tracks are merged by start time: the first two share step 0, so index 2 is
    // the untied "2" at step 4.
    EXPECT_NEAR(notes[2].gate, step, 0.1 * step);
}

TEST_F(ArrangerTest, ChordHitsPlayTheWholeVoicingAndAbsoluteNotesStay) {
    // Without spaces each character is a step; with spaces, as in the tune below, each word is
    // one.
    score.patterns["hit"] = "x---------------";
    score.patterns["tune"] = "E5 - D5 - !C5 - . .";
    score.sections = {{"a", 0, 1, "Fmaj7", {{"pad", "hit"}, {"lead", "tune"}}}};
    const std::vector<NoteEvent> notes = arrange();
    ASSERT_TRUE(errors.empty());
    std::vector<double> pad, lead;
    for (const NoteEvent& n : notes) {
        (n.instrument == "pad" ? pad : lead).push_back(n.note);
        if (n.instrument == "lead" && n.note == 72) {
            EXPECT_NEAR(n.velocity, 1.0, 0.03); // the accent mark
        }
    }
    // The pad's voicing asks for three tones, so the seventh of Fmaj7 (64) is left out.
    EXPECT_EQ(pad, (std::vector<double>{53, 57, 60}));
    EXPECT_EQ(lead, (std::vector<double>{76, 74, 72, 76, 74, 72})); // an 8-step pattern repeats in the bar
    EXPECT_NEAR(notes[0].gate, 16 * step, 0.1 * 16 * step);
}

TEST_F(ArrangerTest, SwingDelaysEverySecondSixteenthAndRampsSpanTheSection) {
    score.swing = 0.2;
    score.patterns["all"] = "xxxxxxxxxxxxxxxx";
    // The four numbers are gain in decibels from start to end, then brightness from start to end.
    // The one-character mask covers both bars, hence 32 notes.
    score.sections = {{"a", 0, 2, "C", {{"drum", "all", "x", -12.0, 0.0, 0.5, 2.0}}}};
    const std::vector<NoteEvent> notes = arrange();
    ASSERT_EQ(notes.size(), 32u);
    EXPECT_DOUBLE_EQ(notes[0].start, 1.0);
    // Swing is a fraction of a step and moves odd steps only: 0.125 * 1.2 puts this one at 1.15 s,
    // while step 2 stays on the grid.
    EXPECT_DOUBLE_EQ(notes[1].start, 1.0 + step * 1.2);
    EXPECT_DOUBLE_EQ(notes[2].start, 1.0 + step * 2.0);
    EXPECT_DOUBLE_EQ(notes[0].gainDb, -12.0);
    EXPECT_DOUBLE_EQ(notes[16].gainDb, -6.0);
    EXPECT_DOUBLE_EQ(notes[0].brightness, 0.5);
    // Step 16 of 32 is halfway: 0.5 * (2.0 / 0.5)^0.5 = 1.0, where a linear ramp would give 1.25.
    // Gain is linear in decibels, hence -6.
    EXPECT_NEAR(notes[16].brightness, 1.0, 1e-12); // brightness ramps geometrically
}

TEST_F(ArrangerTest, CuesArePlacedOnTheirBeats) {
    // A cue holds beat, instrument, gain, length in beats and note. Two beats last 1.0 s, and the
    // later cue is listed first to exercise the sorting.
    score.cues = {{8.0, "drum", -3.0}, {4.0, "lead", 0.0, 2.0, "C5"}};
    const std::vector<NoteEvent> notes = arrange();
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_DOUBLE_EQ(notes[0].start, 3.0); // sorted by time
    EXPECT_DOUBLE_EQ(notes[0].gate, 1.0);
    EXPECT_EQ(notes[0].note, 72);
    EXPECT_DOUBLE_EQ(notes[1].start, 5.0);
    EXPECT_DOUBLE_EQ(notes[1].gainDb, -3.0);
}

TEST_F(ArrangerTest, MistakesInTheScoreAreReportedAndTheRestStillPlays) {
    score.patterns["ok"] = "x...............";
    score.patterns["broken"] = "x . 123456789012 .";
    score.patterns["typo"] = "x . Q9 .";
    // Only the first track can sound. The bad chord silences all of section b, even its drum, and
    // one bad step drops its whole pattern, including the valid "x" before it.
    score.sections = {{"a", 0, 1, "C", {{"drum", "ok"}, {"drum", "missing"}, {"nobody", "ok"}}},
                      {"b", 3, 1, "Cmaj13", {{"drum", "ok"}}},
                      {"c", 4, 1, "C", {{"drum", "broken"}, {"drum", "typo"}}}};
    score.cues = {{0.0, "nobody"}};
    const std::vector<NoteEvent> notes = arrange();
    EXPECT_EQ(notes.size(), 1u);
    // Missing pattern, unknown instrument, gap before b, bad chord, two bad steps, bad cue.
    EXPECT_EQ(errors.size(), 7u);
}

} // namespace
