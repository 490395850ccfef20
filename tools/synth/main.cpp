// Renders the Ember Vale soundtrack into a WAV file:
//   synth <output.wav>
//   synth --version
// The result is the same, byte for byte, on every run.
#include "dsp/WavFile.h"
#include "score/EmberValeScore.h"
#include "score/EmberValeSounds.h"
#include "score/Soundtrack.h"

#include "Version.h"

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace ev::synth;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav> | --version\n", argv[0]);
        return 2;
    }
    if (std::string(argv[1]) == "--version") {
        std::puts("synth " EV_VERSION);
        return 0;
    }
    // Timing is only reported; nothing in the render reads the clock.
    const auto began = std::chrono::steady_clock::now();
    const RenderResult result = Soundtrack::render(
        EmberValeScore::score(), EmberValeSounds::orchestra(44100.0), EmberValeScore::mix());
    for (const std::string& error : result.errors) {
        std::fprintf(stderr, "synth: %s\n", error.c_str());
    }
    if (!result.errors.empty()) {
        return 1;
    }
    std::string error;
    if (!WavFile::write(argv[1], result.audio, error)) {
        std::fprintf(stderr, "synth: %s\n", error.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("synth: %zu notes, %.1f s of audio in %.2f s; %.2f LUFS, peak %.2f dBFS, gain %+.1f dB, "
                "limiter down to %.1f dB\n",
                result.notes, static_cast<double>(result.audio.frames()) / result.audio.sampleRate, seconds,
                result.loudness, result.peakDb, result.gainDb, result.limiter.maxReductionDb);
    return 0;
}
