// The project's sound engine plays the generated soundtrack: SDL's disk audio
// driver writes what the engine mixes to a raw file (s16 stereo at 44.1 kHz, in
// real time), which must match the WAV's own samples.
#include "audio/SoundEngine.h"
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "dsp/WavFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const std::string kPath = EV_SOURCE_DIR "/assets/audio/ember_vale.wav";

// Index of the first frame where either channel is not zero, or the frame count.
size_t firstSound(const int16_t* samples, size_t frames) {
    size_t i = 0;
    while (i < frames && samples[2 * i] == 0 && samples[2 * i + 1] == 0) {
        ++i;
    }
    return i;
}

TEST(SoundtrackPlayback, SoundEnginePlaysTheFileSampleForSample) {
    std::string error;
    const std::optional<ev::synth::PcmAudio> wav = ev::synth::WavFile::read(kPath, error);
    ASSERT_TRUE(wav.has_value()) << error;
    const size_t compared = 66150; // 1.5 s
    const size_t wavStart = firstSound(wav->samples.data(), wav->frames());
    ASSERT_LT(wavStart + compared, wav->frames());

    const std::string dir = ev::tools::makeTempDir("ev-playback");
    const std::string raw = dir + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    ev::audio::SoundEngine* engine = ev::audio::SoundEngine::create();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->play2D(kPath.c_str()));
    // Playback runs in real time: wait until the device has written the stretch we compare.
    const size_t wantedBytes = (wavStart + compared) * 4 + 2 * 44100 * 4;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ev::tools::readFile(raw).size() < wantedBytes && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(engine->playingCount(), 1);
    EXPECT_TRUE(engine->drop());

    const std::string bytes = ev::tools::readFile(raw);
    std::vector<int16_t> played(bytes.size() / 2);
    std::memcpy(played.data(), bytes.data(), played.size() * 2);
    // The device may write silence before the sound starts; the file has its own lead-in.
    const size_t playedStart = firstSound(played.data(), played.size() / 2);
    ASSERT_LE((playedStart + compared) * 2, played.size()) << "the device wrote too little";
    size_t mismatches = 0;
    for (size_t i = 0; i < compared * 2; ++i) {
        mismatches += played[playedStart * 2 + i] != wav->samples[wavStart * 2 + i];
    }
    EXPECT_EQ(mismatches, 0u);
    std::remove(raw.c_str());
    std::remove(dir.c_str());
}

} // namespace
