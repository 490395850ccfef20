// Every instrument of the soundtrack's orchestra: a note sounds, is finite, and
// starts and ends at zero, so that no note boundary clicks.
#include "score/EmberValeSounds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ev::synth;

class OrchestraInstrument : public testing::TestWithParam<const char*> {};

TEST_P(OrchestraInstrument, NoteSoundsAndStartsAndEndsAtZero) {
    const Orchestra orchestra = EmberValeSounds::orchestra(44100.0);
    ASSERT_NE(orchestra.find(GetParam()), nullptr);
    NoteEvent event;
    event.instrument = GetParam();
    event.note = 57.0; // A3
    event.gate = 0.6;
    event.seed = 42;
    const StereoBuffer note = orchestra.render(event);
    ASSERT_GT(note.frames(), 441u);

    double peak = 0.0;
    for (size_t i = 0; i < note.frames(); ++i) {
        ASSERT_TRUE(std::isfinite(note.left[i]) && std::isfinite(note.right[i])) << i;
        peak = std::max({peak, std::abs(double(note.left[i])), std::abs(double(note.right[i]))});
    }
    EXPECT_GT(peak, 0.05);
    EXPECT_LT(peak, 4.0);
    // The first sample is (nearly) silent and the level grows from there...
    EXPECT_LT(std::abs(note.left[0]), 0.02 * peak);
    EXPECT_LT(std::abs(note.right[0]), 0.02 * peak);
    // ...and it fades to exactly zero rather than being cut off.
    EXPECT_EQ(note.left.back(), 0.0f);
    EXPECT_EQ(note.right.back(), 0.0f);
    for (size_t i = note.frames() - 44; i < note.frames(); ++i) {
        ASSERT_LT(std::abs(note.left[i]), 0.05 * peak) << i;
        ASSERT_LT(std::abs(note.right[i]), 0.05 * peak) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(EmberVale, OrchestraInstrument,
                         testing::Values("kick", "boom", "snare", "clap", "hat", "ohat", "crash", "riser",
                                         "bass", "pad", "airpad", "arp", "lead", "bell", "pluck"));

TEST(Orchestra, UnknownInstrumentRendersNothing) {
    NoteEvent event;
    event.instrument = "theremin";
    EXPECT_EQ(EmberValeSounds::orchestra(44100.0).render(event).frames(), 0u);
}

TEST(Orchestra, SameSeedSameNoteDifferentSeedDifferentNoise) {
    const Orchestra orchestra = EmberValeSounds::orchestra(44100.0);
    NoteEvent event;
    event.instrument = "snare";
    event.seed = 1;
    const StereoBuffer a = orchestra.render(event), b = orchestra.render(event);
    event.seed = 2;
    const StereoBuffer c = orchestra.render(event);
    EXPECT_EQ(a.left, b.left);
    EXPECT_NE(a.left, c.left);
}

} // namespace
