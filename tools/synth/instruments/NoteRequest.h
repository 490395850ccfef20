// What an instrument is asked to play: one note, rendered on its own into a
// buffer that holds the note and its whole tail.
#pragma once

#include <cstdint>

namespace ev::synth {

struct NoteRequest {
    double frequency = 440.0; // Hz; drums may ignore it
    double velocity = 1.0;    // 0..1, scales level (and brightness where the patch says so)
    double gate = 0.25;       // seconds the key is held
    double brightness = 1.0;  // multiplies filter cut-offs: the arrangement's sweeps
    uint32_t seed = 1;        // for the noise sources, so every hit differs yet repeats exactly
};

} // namespace ev::synth
