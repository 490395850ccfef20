// The Ember Vale soundtrack as data: its beat grid, patterns, sections and cues,
// and the settings of its mix.
#pragma once

#include "score/Score.h"
#include "score/Soundtrack.h"

namespace ev::synth {

class EmberValeScore {
public:
    static Score score();
    static MixSettings mix();
};

} // namespace ev::synth
