// The sound engine on SDL's audio drivers: what is played reaches the device
// unchanged, and a machine without a device runs silently.
#include "audio/SoundEngine.h"
#include "common/ChildProcess.h"
#include "common/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using ev::audio::SoundEngine;

// Runs SoundEngine on SDL's disk driver, which writes the mixed output to a raw file, so the tests
// can compare what the device received sample by sample. A test writes a WAV file, creates the
// engine, plays and waits, drops the engine, and only then reads the device file, because its tail
// may sit in a buffer until the device closes. The fixture sets the driver's environment variables
// before any engine exists. The writer below emits a 44-byte header and 16-bit PCM, in the host's
// byte order, which suits WAV on little-endian machines.
void writeWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) {
        out.write(reinterpret_cast<const char*>(&v), 4);
    };
    auto u16 = [&](uint16_t v) {
        out.write(reinterpret_cast<const char*>(&v), 2);
    };
    // Samples are interleaved, so the vector's size already counts all channels: 100 stereo frames
    // are 200 samples and 400 bytes.
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36. With 400 data bytes the field is 436.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// Left and right differ, and no sample is zero, so the start of the sound is unambiguous in the output.
std::vector<int16_t> testSignal(size_t frames) {
    // Holds two values per frame, left then right. Both sines start at 0, so the first frame is
    // 1000, -1000, and the peaks stay within -8000 and 10000, far from the 16-bit limits.
    std::vector<int16_t> s;
    for (size_t i = 0; i < frames; ++i) {
        s.push_back(static_cast<int16_t>(1000 + 9000 * std::sin(i * 0.05)));
        s.push_back(static_cast<int16_t>(-1000 - 7000 * std::sin(i * 0.031)));
    }
    return s;
}

std::vector<int16_t> readRaw(const std::string& path) {
    const std::string bytes = ev::tools::readFile(path);
    // Reads the file as 16-bit samples in the host's byte order; the division drops an odd last
    // byte.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Polls until no sound is left and returns false when time runs out. Sounds still count as playing
// while the engine is paused, so waiting then would only use up the time.
bool waitUntilSilent(SoundEngine& engine, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (engine.playingCount() > 0) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Waits until the device has taken `buffers` more buffers of 1024 stereo frames since the call, so
// that whatever would move while they were mixed has had its chance. SDL's disk driver writes
// through a stdio buffer: the file may lag behind the device by that buffer, never lead it.
bool waitForDeviceBuffers(const std::string& output, int buffers, double seconds = 20) {
    // 1024 frames of two channels at two bytes each: 4096 bytes.
    constexpr std::uintmax_t kBufferBytes = 1024 * 2 * 2;
    constexpr std::uintmax_t kStdioLag = BUFSIZ;
    const auto written = [&] {
        // With an error code, file_size reports a missing file instead of throwing. The device may
        // not have created it yet, which counts as nothing written.
        std::error_code missing;
        const std::uintmax_t bytes = std::filesystem::file_size(output, missing);
        return missing ? std::uintmax_t{0} : bytes;
    };
    // Bytes mixed before this call may still be in the stdio buffer and reach the file later, so
    // that amount is added to the goal. With a BUFSIZ of 8192, four buffers mean waiting for 8192
    // + 4 * 4096 = 24576 more bytes.
    const std::uintmax_t wanted = written() + kStdioLag + kBufferBytes * static_cast<std::uintmax_t>(buffers);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (written() < wanted) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class DiskAudio : public testing::Test {
protected:
    void SetUp() override {
        dir = ev::tools::makeTempDir("ev-sound");
        output = dir + "/device.raw";
        // SDL reads these variables when its audio starts, so they must be set before
        // SoundEngine::create(). They outlast the test, and a later test that needs another driver
        // has to set its own.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1); // no real-time pacing: the test need not wait for the music
    }
    std::string dir, output;
};

TEST_F(DiskAudio, PlaysAWavOnceAndUnchanged) {
    const std::vector<int16_t> signal = testSignal(22050);
    writeWav(dir + "/tone.wav", signal, 44100, 2);

    SoundEngine* engine = SoundEngine::create();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(
        engine->play2D((dir + "/tone.wav").c_str(), false, false, false, ev::audio::ESM_AUTO_DETECT, false));
    ASSERT_TRUE(waitUntilSilent(*engine, 20));
    // Gives the device time to write past the end of the sound. Without it, the silence check at
    // the end could have nothing to look at.
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a few buffers of silence after the end
    // A result of true means that the last reference is gone.
    EXPECT_TRUE(engine->drop());

    const std::vector<int16_t> device = readRaw(output);
    size_t start = 0;
    // The device writes silence until the sound begins. No sample of the signal is zero, so the
    // first non-zero value is its first left sample, and an odd index would mean swapped channels.
    while (start < device.size() && device[start] == 0) {
        ++start;
    }
    ASSERT_LE(start + signal.size(), device.size()) << "the whole sound reached the device";
    EXPECT_EQ(start % 2, 0u) << "channels stay in place";
    EXPECT_TRUE(std::equal(signal.begin(), signal.end(), device.begin() + static_cast<long>(start)));
    for (size_t i = start + signal.size(); i < device.size(); ++i) {
        ASSERT_EQ(device[i], 0) << "played once, then silence (sample " << i << ")";
    }
}

TEST_F(DiskAudio, ConvertsOtherRatesAndLayoutsToTheDeviceFormat) {
    std::vector<int16_t> mono(11025, 12000); // 0.5 s of a constant at 22.05 kHz, mono
    writeWav(dir + "/mono.wav", mono, 22050, 1);
    SoundEngine* engine = SoundEngine::create();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->play2D((dir + "/mono.wav").c_str()));
    ASSERT_TRUE(waitUntilSilent(*engine, 20));
    engine->drop();

    const std::vector<int16_t> device = readRaw(output);
    size_t loud = 0;
    for (int16_t s : device) {
        // Counts samples between 11801 and 12199. The margin allows for small errors from
        // resampling and leaves out silence and the ramps at either end.
        loud += std::abs(s - 12000) < 200;
    }
    // Resampled to 44.1 kHz stereo: about twice the frames, on both channels.
    EXPECT_NEAR(static_cast<double>(loud), 11025.0 * 4, 11025.0 * 0.2);
}

// A tracked sound is silent while paused, plays from where it was moved to, reports its
// position and length, and stays with the engine after its end so that it can be replayed.
TEST_F(DiskAudio, TrackedSoundPausesSeeksAndResumes) {
    const std::vector<int16_t> signal = testSignal(44100);
    writeWav(dir + "/tone.wav", signal, 44100, 2);
    SoundEngine* engine = SoundEngine::create();
    ASSERT_NE(engine, nullptr);
    const ev::audio::SoundId sound = engine->playTracked((dir + "/tone.wav").c_str(), true);
    ASSERT_NE(sound, 0u);
    EXPECT_TRUE(engine->isPaused(sound));
    EXPECT_DOUBLE_EQ(engine->getPlayLength(sound), 1.0);
    // Without this wait, a position of 0 would prove nothing, since the device might not have
    // asked for any sound yet.
    ASSERT_TRUE(waitForDeviceBuffers(output, 4)) << "the device runs on in silence";
    EXPECT_DOUBLE_EQ(engine->getPlayPosition(sound), 0.0) << "a paused sound does not move";

    // The seek happens while the sound is paused, so the first sample heard afterwards is exactly
    // the one at 0.25 s.
    engine->setPlayPosition(sound, 0.25);
    EXPECT_DOUBLE_EQ(engine->getPlayPosition(sound), 0.25);
    engine->setPaused(sound, false);
    EXPECT_FALSE(engine->isPaused(sound));
    ASSERT_TRUE(waitUntilSilent(*engine, 20));
    EXPECT_DOUBLE_EQ(engine->getPlayPosition(sound), 1.0) << "played to its end";
    engine->setPlayPosition(sound, 7.0);
    EXPECT_DOUBLE_EQ(engine->getPlayPosition(sound), 1.0) << "seeking past the end stops at it";
    engine->setPlayPosition(sound, 0.0);
    // Moving back to 0 is enough to make the finished sound count as playing, because it was never
    // paused after its end.
    EXPECT_EQ(engine->playingCount(), 1) << "a tracked sound can be played again after its end";
    // The device may already have mixed some of the replay, so the check below compares only the
    // stretch from the seek to the end and does not ask for silence after it.
    engine->setPaused(sound, true);
    EXPECT_TRUE(engine->drop());

    const std::vector<int16_t> device = readRaw(output);
    size_t start = 0;
    while (start < device.size() && device[start] == 0) {
        ++start;
    }
    // 0.25 s at 44100 Hz is 11025 frames, hence 22050 interleaved samples to skip; 66150 remain to
    // be matched.
    const auto from = signal.begin() + 11025 * 2; // 0.25 s in
    ASSERT_LE(start + static_cast<size_t>(signal.end() - from), device.size());
    EXPECT_TRUE(std::equal(from, signal.end(), device.begin() + static_cast<long>(start)))
        << "the device hears the sound from the seek on, after silence while it was paused";
}

TEST_F(DiskAudio, EngineWidePauseSilencesEverythingAndStopEndsIt) {
    const std::vector<int16_t> signal = testSignal(4410);
    writeWav(dir + "/tone.wav", signal, 44100, 2);
    SoundEngine* engine = SoundEngine::create();
    ASSERT_NE(engine, nullptr);
    // Pausing comes before both play calls, so no buffer can pick up a sample in between.
    engine->setAllSoundsPaused(true);
    EXPECT_TRUE(engine->play2D((dir + "/tone.wav").c_str()));
    const ev::audio::SoundId tracked = engine->playTracked((dir + "/tone.wav").c_str(), false);
    ASSERT_TRUE(waitForDeviceBuffers(output, 4));
    EXPECT_EQ(engine->playingCount(), 2) << "nothing moves while the engine is paused";
    EXPECT_DOUBLE_EQ(engine->getPlayPosition(tracked), 0.0);
    engine->stopAllSounds();
    EXPECT_EQ(engine->playingCount(), 0);
    // isPaused() also returns true for an id that the engine no longer knows, so true does not
    // prove that a sound still exists.
    EXPECT_TRUE(engine->isPaused(tracked)) << "a stopped sound is gone";
    // The pause is lifted and more buffers are awaited so that a sound that had survived
    // stopAllSounds() would be heard. The waits also guarantee that the file is not empty; all_of
    // would accept an empty one.
    engine->setAllSoundsPaused(false);
    ASSERT_TRUE(waitForDeviceBuffers(output, 4));
    EXPECT_TRUE(engine->drop());
    const std::vector<int16_t> device = readRaw(output);
    EXPECT_TRUE(std::all_of(device.begin(), device.end(), [](int16_t s) { return s == 0; }))
        << "no sample of either sound reached the device";
}

TEST_F(DiskAudio, UnreadableFilesAreReportedAndPlayNothing) {
    writeWav(dir + "/ok.wav", testSignal(10), 44100, 2);
    std::ofstream(dir + "/broken.wav") << "RIFF nonsense";
    SoundEngine* engine = SoundEngine::create();
    ASSERT_NE(engine, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(engine->play2D((dir + "/missing.wav").c_str()));
    EXPECT_FALSE(engine->play2D((dir + "/broken.wav").c_str()));
    EXPECT_FALSE(engine->play2D(nullptr));
    const std::string lying = EV_SOURCE_DIR "/fuzz/corpus/wav/data-claims-2gb.wav";
    EXPECT_FALSE(engine->play2D(lying.c_str()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::HasSubstr("[Ember Vale][WARN]: Could not play sound " + dir + "/missing.wav"));
    EXPECT_THAT(out, testing::HasSubstr("broken.wav"));
    EXPECT_THAT(out,
                testing::HasSubstr("[Ember Vale][WARN]: Could not play sound " + lying +
                                   ": its \"data\" chunk claims 2399141968 bytes where the file holds 39\n"));
    // The four lines belong to the missing file, the broken one, the null name and the file whose
    // data chunk claims more than it holds. A null name is thus reported as well, not ignored.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << "one line per refused sound\n" << out;
    EXPECT_EQ(engine->playingCount(), 0);
    engine->drop();
}

TEST_F(DiskAudio, ReferenceCountingKeepsTheEngineUntilTheLastDrop) {
    writeWav(dir + "/tone.wav", testSignal(100), 44100, 2);
    SoundEngine* engine = SoundEngine::create();
    ASSERT_NE(engine, nullptr);
    // create() hands over one reference and grab() adds a second. The first drop() returns false
    // and leaves the engine usable; the one that returns true ends it, and the pointer must not be
    // used afterwards.
    engine->grab();
    EXPECT_FALSE(engine->drop());
    EXPECT_TRUE(engine->play2D((dir + "/tone.wav").c_str())) << "still alive after the first drop";
    EXPECT_TRUE(engine->drop());
}

TEST(NoAudioDevice, EngineIsNotCreatedAndSaysSoOnce) {
    // SDL has no driver of this name, so its audio cannot start on any machine, with or without a
    // sound card. create() must then return null after a single line of output, and there is
    // nothing to drop.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStdout();
    SoundEngine* engine = SoundEngine::create();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine, nullptr);
    EXPECT_THAT(out, testing::StartsWith("[Ember Vale][WARN]: No audio"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

} // namespace
