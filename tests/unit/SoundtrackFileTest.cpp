// The rendered soundtrack, assets/audio/ember_vale.wav, as the demo will play it:
// format, length, level, and that the music follows the picture's beat grid.
// The file is rendered by the build; one test renders it again to check that
// the synthesiser repeats itself byte for byte.
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "demo/Sync.h"
#include "dsp/Fft.h"
#include "dsp/LoudnessMeter.h"
#include "dsp/WavFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ev::synth;

// Measures the finished soundtrack rather than the code that makes it. The file is read once for
// the suite and split into two float channels, which the tests share and only read. They check the
// header, peaks, loudness, timing of low-frequency hits against the cues in ev::sync, silence at
// both ends, levels by section and the notes present before and after the set change. The last
// test runs the synthesiser program and compares its file with this one.
const std::string kPath = EV_SOURCE_DIR "/assets/audio/ember_vale.wav";
constexpr double kRate = 44100.0;
// The picture's beat grid.
constexpr double kFirstBeat = ev::sync::kFirstDownbeat;
using ev::sync::beatTime;

class SoundtrackFile : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        std::optional<PcmAudio> read = WavFile::read(kPath, error);
        ASSERT_TRUE(read.has_value()) << error;
        audio = new PcmAudio(std::move(*read));
        left = new std::vector<float>(audio->frames());
        right = new std::vector<float>(audio->frames());
        // Dividing by 32768 maps the lowest 16-bit value to exactly -1, while the highest, 32767,
        // stays just under 1.
        for (size_t i = 0; i < audio->frames(); ++i) {
            (*left)[i] = audio->samples[2 * i] / 32768.0f;
            (*right)[i] = audio->samples[2 * i + 1] / 32768.0f;
        }
    }
    static void TearDownTestSuite() {
        delete audio;
        delete left;
        delete right;
    }

    // Converts seconds to a frame index, clamped to the length, so a time past the end means the
    // end. That is how 1000.0 can stand for the whole file.
    static size_t frame(double seconds) {
        return std::min(static_cast<size_t>(seconds * kRate), left->size());
    }
    // The end must not lie before the start: the frame count is unsigned and would wrap to a huge
    // number.
    static double loudness(double from, double to) {
        const size_t a = frame(from);
        return LoudnessMeter(kRate).integrated(left->data() + a, right->data() + a, frame(to) - a);
    }

    static PcmAudio* audio;
    static std::vector<float>* left;
    static std::vector<float>* right;
};

PcmAudio* SoundtrackFile::audio = nullptr;
std::vector<float>* SoundtrackFile::left = nullptr;
std::vector<float>* SoundtrackFile::right = nullptr;

TEST_F(SoundtrackFile, IsSixteenBitStereoPcmAt44kHzOfAboutAHundredSeconds) {
    const std::string bytes = ev::tools::readFile(kPath);
    // The header bytes at 20 and 34 are read by position below, which needs at least these 44
    // bytes.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes[20], 1); // PCM
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->sampleRate, 44100u);
    EXPECT_EQ(bytes[34], 16); // bits per sample
    const double seconds = static_cast<double>(audio->frames()) / kRate;
    EXPECT_GE(seconds, 100.0);
    EXPECT_LE(seconds, 115.0);
}

TEST_F(SoundtrackFile, PeaksStayUnderMinusOneDbfsWithoutDcOffset) {
    int peak = 0;
    double sum[2] = {0.0, 0.0};
    for (size_t i = 0; i < audio->samples.size(); ++i) {
        // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(audio->samples[i])));
        sum[i % 2] += audio->samples[i];
    }
    // On the 16-bit scale, -1 dBFS is a peak of about 29204 and -3 dBFS about 23198, so the
    // highest sample has to fall between the two.
    EXPECT_LE(20.0 * std::log10(peak / 32768.0), -1.0);
    EXPECT_GT(20.0 * std::log10(peak / 32768.0), -3.0); // and the limiter is actually working near it
    for (double s : sum) {
        EXPECT_LT(std::abs(s / static_cast<double>(audio->frames()) / 32768.0), 1e-4); // under -80 dBFS
    }
}

TEST_F(SoundtrackFile, IntegratedLoudnessIsMinus14Lufs) {
    // The synthesiser aims within 0.05 LU of the target; rounding to 16 bits moves it by far less.
    EXPECT_NEAR(loudness(0.0, 1000.0), -14.0, 0.2);
}

// Energy onsets below 150 Hz (the kick and the hits): the half-way point of the
// rise of a peak-hold envelope, searched within ±100 ms of each expected beat.
TEST_F(SoundtrackFile, HitsLandOnTheLightSwitchesCutsSetChangeAndFade) {
    std::vector<double> envelope(left->size());
    // The coefficient of a one-pole low-pass at 150 Hz, about 0.021 at this rate. Two of them in
    // series below make the cut steeper, so that higher sounds do not hide the hits.
    const double smoothing = 1.0 - std::exp(-6.283185307179586 * 150.0 / kRate);
    // The held peak decays to about 37 percent in 50 ms, or 2205 frames. That bridges the gaps
    // between the peaks of a low tone, so its single cycles do not look like separate hits.
    const double release = std::exp(-1.0 / (0.05 * kRate));
    double low1 = 0.0, low2 = 0.0, held = 0.0;
    for (size_t i = 0; i < left->size(); ++i) {
        low1 += smoothing * (0.5 * ((*left)[i] + (*right)[i]) - low1);
        low2 += smoothing * (low1 - low2);
        // A louder sample raises the envelope at once, and only the fall is slowed, so the release
        // does not delay an onset.
        held = std::max(std::abs(low2), held * release);
        envelope[i] = held;
    }
    namespace picture = ev::sync;
    for (const picture::Cue& cue :
         {picture::kLight3On, picture::kLight2On, picture::kLight1On, picture::kLight0On, picture::kCutToPan,
          picture::kCutToSide, picture::kSetChange, picture::kFade}) {
        const double beat = cue.beat;
        const double expected = beatTime(beat);
        const size_t a = frame(expected - 0.1), b = frame(expected + 0.1);
        size_t quietest = a;
        double top = 0.0;
        for (size_t i = a; i < b; ++i) {
            // The quiet reference is taken only from before the expected beat; a lull after the
            // hit would put the start of the search behind the onset.
            quietest = (i < frame(expected) && envelope[i] < envelope[quietest]) ? i : quietest;
            top = std::max(top, envelope[i]);
        }
        // For example, a low of 0.02 and a peak of 0.30 put the threshold at 0.16. Starting the
        // climb from the quietest frame keeps the decay of an earlier hit from being taken for the
        // onset.
        const double threshold = 0.5 * (envelope[quietest] + top);
        size_t onset = quietest;
        while (onset < b && envelope[onset] < threshold) {
            ++onset;
        }
        EXPECT_GT(top, 4.0 * envelope[quietest]) << "beat " << beat << ": no clear hit";
        // 10 ms is 441 frames either way, much narrower than the 100 ms searched, so a hit can be
        // found and still be too early or late.
        EXPECT_NEAR(static_cast<double>(onset) / kRate, expected, 0.010) << "beat " << beat;
    }
}

TEST_F(SoundtrackFile, SilentBeforeTheFirstBeatAndAfterTheFade) {
    for (size_t i = 0; i < frame(kFirstBeat); ++i) {
        // The lead-in must be digital zero, not merely quiet. A fatal check stops at the first bad
        // frame instead of reporting thousands.
        ASSERT_EQ(audio->samples[2 * i], 0) << i;
        ASSERT_EQ(audio->samples[2 * i + 1], 0) << i;
    }
    float tail = 0.0f;
    for (size_t i = frame(106.0); i < left->size(); ++i) {
        tail = std::max({tail, std::abs((*left)[i]), std::abs((*right)[i])});
    }
    EXPECT_LT(tail, 0.001f); // under -60 dBFS
}

TEST_F(SoundtrackFile, SectionsHaveTheirOwnLevels) {
    const double intro = loudness(0.3, 13.3);
    const double groove = loudness(32.0, 58.0);
    const double breakdown = loudness(60.0, 66.0);
    const double finale = loudness(87.5, 94.5);
    const double fading = loudness(100.0, 104.0);
    // Loudness is logarithmic, so differences are ratios: 3 LU lower is about half the power, and
    // 10 LU lower a tenth.
    EXPECT_LT(intro, groove - 3.0);
    EXPECT_LT(breakdown, groove - 3.0);
    EXPECT_GT(finale, breakdown + 3.0);
    EXPECT_LT(fading, finale - 10.0);
    EXPECT_LT(loudness(97.0, 100.0), finale - 2.0);
}

// Pitch-class profile between 80 Hz and 2 kHz over a stretch of the mix.
std::array<double, 12> pitchClasses(const std::vector<float>& mono, double from, double to) {
    constexpr size_t kSize = 16384;
    std::array<double, 12> profile{};
    // Windows of 16384 frames last about 0.37 s and overlap by half. Their bins are about 2.7 Hz
    // apart, fine enough for 80 Hz, where neighbouring semitones differ by nearly 5 Hz. A window
    // that would run past the end of the stretch is left out.
    for (size_t start = static_cast<size_t>(from * kRate); start + kSize < to * kRate; start += kSize / 2) {
        const std::vector<double> m = Fft::magnitudes(mono.data(), mono.size(), start, kSize);
        // Bin 0 is the constant part and has no pitch.
        for (size_t k = 1; k < m.size(); ++k) {
            const double hz = static_cast<double>(k) * kRate / kSize;
            if (hz >= 80.0 && hz <= 2000.0) {
                // 440 Hz gives 0 + 9 = 9, which is A; 261.6 Hz gives -9 + 9 = 0, which is C.
                const long semitone = std::lround(12.0 * std::log2(hz / 440.0)) + 9; // C = 0
                // The remainder is negative for low notes in C++, so 12 is added before the second
                // one. 80 Hz gives -30 + 9 = -21, then -9, and finally class 3. Squaring the
                // magnitude sums energy, so strong partials outweigh weak noise.
                profile[static_cast<size_t>(((semitone % 12) + 12) % 12)] += m[k] * m[k];
            }
        }
    }
    return profile;
}

TEST_F(SoundtrackFile, KeyChangesFromAMinorToDFlatMajorAtTheSetChange) {
    std::vector<float> mono(left->size());
    for (size_t i = 0; i < mono.size(); ++i) {
        mono[i] = 0.5f * ((*left)[i] + (*right)[i]);
    }
    enum { C = 0, Db = 1, E = 4, F = 5, Ab = 8, A = 9 };
    // Both stretches keep clear of the set change, so neither profile mixes notes from the two
    // keys.
    const std::array<double, 12> hall = pitchClasses(mono, 31.0, 59.0);
    const std::array<double, 12> vale = pitchClasses(mono, 70.5, 87.0);
    // A minor has A and E and no D flat or A flat; D flat major the other way round.
    EXPECT_GT(hall[A] + hall[E], 4.0 * (hall[Db] + hall[Ab]));
    EXPECT_GT(vale[Db] + vale[Ab], 4.0 * (vale[A] + vale[E]));
    // C and F belong to both keys.
    EXPECT_GT(hall[C] + hall[F], hall[Db] + hall[Ab]);
    EXPECT_GT(vale[C] + vale[F], vale[A] + vale[E]);
}

TEST_F(SoundtrackFile, RenderingAgainGivesTheSameBytes) {
    const std::string dir = ev::tools::makeTempDir("ev-synth");
    ASSERT_FALSE(dir.empty());
    const std::string again = dir + "/ember_vale.wav";
    // The program gets up to 240 seconds, and its output is shown if it fails.
    const auto [status, output] = ev::tools::runCommand({EV_BINARY_DIR "/synth", again}, 240.0);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("LUFS"), std::string::npos) << output;
    const std::string first = ev::tools::readFile(kPath);
    const std::string second = ev::tools::readFile(again);
    EXPECT_EQ(first.size(), second.size());
    // Compared as a plain bool so that a mismatch prints a short message instead of megabytes of
    // audio.
    EXPECT_TRUE(first == second) << "the renders differ";
    // The file has to go first, because std::remove deletes a directory only when it is empty.
    std::remove(again.c_str());
    std::remove(dir.c_str());
}

} // namespace
