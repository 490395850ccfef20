// The instruments of the Ember Vale soundtrack and how they sit in the mix.
#pragma once

#include "score/Orchestra.h"

namespace ev::synth {

class EmberValeSounds {
public:
    static Orchestra orchestra(double sampleRate);
};

} // namespace ev::synth
