// Renders a score with an orchestra into the finished 16-bit stereo file: notes
// into a dry bus, a side-chained bus and two effect sends; a tempo-synced
// ping-pong delay and a reverb; a DC-blocking high-pass, the master fade, gain
// to the target loudness, a look-ahead limiter under the ceiling, and rounding to 16 bits.
#pragma once

#include "dsp/Limiter.h"
#include "dsp/StereoBuffer.h"
#include "dsp/WavFile.h"
#include "score/Orchestra.h"
#include "score/Score.h"

#include <string>
#include <vector>

namespace ev::synth {

struct MixSettings {
    double delayBeats = 0.75; // dotted eighth
    double delayFeedback = 0.38;
    double delayDampingHz = 3500.0;
    double delayToReverb = 0.3;
    double reverbSeconds = 3.2;
    double reverbDampingHz = 5000.0;
    double reverbPreDelay = 0.02;
    double duckDepth = 0.5;    // gain removed from the side-chained bus at a hit
    double duckRelease = 0.16; // seconds (time constant of the recovery)
    double highPassHz = 20.0;
    double targetLufs = -14.0;
    double ceilingDb = -1.1; // leaves room for rounding under -1 dBFS
    double lookahead = 0.005;
    double limiterRelease = 0.08;
};

struct RenderResult {
    PcmAudio audio;
    double loudness = 0.0; // LUFS of the final float signal
    double peakDb = 0.0;   // sample peak of the 16-bit samples, dBFS
    double gainDb = 0.0;   // gain applied before the limiter
    LimiterReport limiter;
    size_t notes = 0;
    std::vector<std::string> errors;
};

class Soundtrack {
public:
    static RenderResult render(const Score& score, const Orchestra& orchestra, const MixSettings& mix);

private:
    struct Buses {
        StereoBuffer dry, ducked, reverb, delay;
    };
    static Buses renderNotes(const std::vector<NoteEvent>& events, const Orchestra& orchestra, size_t frames);
    static std::vector<float> sideChain(const std::vector<NoteEvent>& events, const Orchestra& orchestra,
                                        const MixSettings& mix, size_t frames);
    static StereoBuffer mixDown(Buses& buses, const std::vector<float>& duck, const Score& score,
                                const MixSettings& mix, double sampleRate);
    static void applyFade(StereoBuffer& master, const Score& score, double sampleRate);
    static void normaliseAndLimit(StereoBuffer& master, const MixSettings& mix, double sampleRate,
                                  RenderResult& result);
    static PcmAudio quantise(const StereoBuffer& master, double sampleRate);
};

} // namespace ev::synth
