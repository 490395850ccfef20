// The mix stage's refusals: a render it cannot bring to the target loudness
// reports why instead of writing a file at an arbitrary level.
#include "score/Soundtrack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace ev::synth;
using testing::ElementsAre;

TEST(SynthSoundtrack, AMixItCannotMeasureIsAnErrorThatSaysWhy) {
    struct Case {
        double rate;
        const char* error;
    };
    // Nothing to play gives silence; 8 Hz is below any rate the loudness meter measures at.
    for (const Case& c : {Case{44100.0, "the mix is silent"}, Case{8.0, "cannot measure loudness at 8 Hz"}}) {
        Score score;
        score.lengthSeconds = 1.0;
        const RenderResult result = Soundtrack::render(score, Orchestra(c.rate), MixSettings{});
        EXPECT_THAT(result.errors, ElementsAre(c.error)) << c.rate << " Hz";
    }
}

} // namespace
