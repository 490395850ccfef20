// The beat grid and the cues that picture and music share: the grid is the one
// the score (tools/synth) is written on, and every cue's beat is the one the music
// marks the picture's moment with, in the picture's order.
#include "demo/Sync.h"
#include "score/EmberValeScore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

namespace picture = ev::sync;

struct NamedCue {
    const char* name;
    picture::Cue cue;
};
const NamedCue kCues[] = {
    {"light 3 on", picture::kLight3On},
    {"light 2 on", picture::kLight2On},
    {"light 1 on", picture::kLight1On},
    {"light 0 on", picture::kLight0On},
    {"cut to pan", picture::kCutToPan},
    {"cut to side", picture::kCutToSide},
    {"far end", picture::kCutToFarEnd},
    {"shrink", picture::kShrinkStart},
    {"set change", picture::kSetChange},
    {"cut to road", picture::kCutToRoad},
    {"fade", picture::kFade},
};

TEST(Sync, TheGridIs110Point26BeatsAMinuteFromTheFirstLight) {
    EXPECT_NEAR(60.0 / picture::kSecondsPerBeat, picture::kBeatsPerMinute, 0.005);
    EXPECT_EQ(picture::beatTime(0), picture::kLight3On.seconds) << "beat 0 is the first light";
}

// The soundtrack is rendered from the score, the picture reads Sync.h: every beat of the
// piece must fall at the same instant in both, or the cues drift apart over the film.
TEST(Sync, TheScoresBeatsFallWhereThePicturesDo) {
    const ev::synth::Score score = ev::synth::EmberValeScore::score();
    EXPECT_EQ(score.beatsPerBar, picture::kBeatsPerBar);
    const int beats =
        static_cast<int>(std::ceil((score.lengthSeconds - score.firstBeatSeconds) / score.secondsPerBeat));
    ASSERT_GT(beats, picture::kFade.beat) << "the piece lasts past the fade";
    for (int beat = 0; beat <= beats; ++beat) {
        ASSERT_DOUBLE_EQ(score.beatTime(beat), picture::beatTime(beat)) << "beat " << beat;
    }
    EXPECT_EQ(score.fadeStartBeat, picture::kFade.beat) << "the music fades with the picture";
}

TEST(Sync, CuesAreInOrderOnWholeBeatsNearTheirMoments) {
    const ev::synth::Score score = ev::synth::EmberValeScore::score();
    for (size_t i = 0; i < std::size(kCues); ++i) {
        const NamedCue& c = kCues[i];
        EXPECT_EQ(c.cue.beat, std::floor(c.cue.beat)) << c.name << " falls on a whole beat";
        // The music may anticipate a moment (the drums drop away ahead of the shrink) but stays
        // within two beats of it.
        EXPECT_NEAR(score.beatTime(c.cue.beat), c.cue.seconds, 2 * score.secondsPerBeat) << c.name;
        EXPECT_TRUE(std::any_of(score.cues.begin(), score.cues.end(),
                                [&](const ev::synth::Cue& sound) {
                                    return sound.beat == c.cue.beat && sound.instrument == "crash";
                                }))
            << c.name << ": the music marks it with a crash on its beat";
        if (i > 0) {
            EXPECT_GT(c.cue.seconds, kCues[i - 1].cue.seconds) << c.name;
            EXPECT_GT(c.cue.beat, kCues[i - 1].cue.beat) << c.name;
        }
    }
    EXPECT_EQ(picture::kSetChange.seconds, 70.0);
    EXPECT_EQ(picture::kFade.seconds, 95.0);
}

} // namespace
