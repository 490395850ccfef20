// The project's sound engine plays the generated soundtrack: SDL's disk audio
// driver writes what the engine mixes to a raw file (s16 stereo at 44.1 kHz, many
// times faster than real time), which must match the WAV's own samples.
#include "audio/SoundEngine.h"
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "dsp/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// What the disk device has written so far, read as it grows.
class PlayedSoFar {
public:
    explicit PlayedSoFar(std::string path) : path(std::move(path)) {}

    // True once `frames` frames follow the first one that is not silent.
    bool holds(size_t frames) {
        readNew();
        const size_t written = bytes.size() / 4;
        while (!soundFound && scanned < written) {
            soundFound = std::any_of(bytes.begin() + scanned * 4, bytes.begin() + scanned * 4 + 4,
                                     [](char b) { return b != 0; });
            scanned += soundFound ? 0 : 1;
        }
        return soundFound && written - scanned >= frames;
    }

private:
    void readNew() {
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(bytes.size()));
        char chunk[1 << 16];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            bytes.append(chunk, static_cast<size_t>(in.gcount()));
        }
    }

    std::string path;
    std::string bytes;
    size_t scanned = 0; // frames known to be silent
    bool soundFound = false;
};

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
    // No real-time pacing: the device waits 1 ms per buffer of 23 ms, so it gets through the
    // stretch compared in well under a second, and a loaded machine only makes it slower within
    // the generous deadline below. (Not 0: with no wait at all, a main thread held up by the load
    // would find gigabytes of silence written after the music's end.)
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    ev::audio::SoundEngine* engine = ev::audio::SoundEngine::create();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->play2D(kPath.c_str()));
    // Wait until the device has written the stretch we compare past the first sound. The device
    // starts writing silence as soon as it opens, and keeps at it while the file is decoded, so
    // the silence before the music is as long as the machine is slow.
    PlayedSoFar device(raw);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!device.holds(compared) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
