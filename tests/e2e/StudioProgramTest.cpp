// Ember Vale Studio watched from outside on a private X server: the time and the drawing
// size in its title, the transport's keys, its frame against the capture's (also after
// playing at a smaller size), shader and settings edits in a copied asset tree, the
// soundtrack after a seek (SDL's disk driver into a pipe), its memory over twenty model
// reloads, and no GL error under MESA_DEBUG in any of it.
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "common/PrivateDisplay.h"
#include "support/CaptureTool.h"
#include "support/TestFiles.h"
#include "support/WindowGrab.h"

#include "dsp/WavFile.h"
#include "score/EmberValeScore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ev::tools::ChildProcess;
using ev::tools::runCommand;
using ev::tools::splitLines;
using TestImage = ev::tools::RgbImage;

constexpr double kStartTimeout = 240; // shaders, models and a first frame on a shared software GL
constexpr double kPatience = 120;     // generous: the machine is shared and often loaded
const std::string kStudio = EV_BINARY_DIR "/ember_vale_studio";
constexpr const char* kSoundtrack = "assets/audio/ember_vale.wav";
// What a reload's models take: a reload used to leave this much behind, every time.
constexpr long kOneReloadKilobytes = 8 * 1024;
// The error panel's title bar colour (the studio uses it for nothing else).
constexpr unsigned char kErrorTitle[3] = {200, 16, 32};
const std::regex kTitleFormat(
    R"(Ember Vale Studio \| t = ([0-9]+\.[0-9]{3}) s \| (playing|paused) \| ([0-9]+x[0-9]+(?: pinned)?))");

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

template <typename Predicate> bool pollUntil(Predicate done, double timeout) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        sleepSeconds(0.1);
    }
    return true;
}

// A repository-like root whose assets/ has its own copies of the shaders and the settings
// (the tests edit them) and links to the generated models, textures and soundtrack.
std::string makeEditableRoot(const std::string& parent) {
    const fs::path root = fs::path(parent) / "root";
    const fs::path source = fs::path(EV_SOURCE_DIR) / "assets";
    fs::create_directories(root / "assets");
    fs::copy(source / "shader", root / "assets" / "shader", fs::copy_options::recursive);
    fs::copy_file(source / "settings.ini", root / "assets" / "settings.ini");
    for (const char* linked : {"models", "audio"}) {
        fs::create_symlink(source / linked, root / "assets" / linked);
    }
    // The textures one by one, so that a test can replace one of them.
    fs::create_directories(root / "assets" / "textures");
    for (const fs::directory_entry& texture : fs::directory_iterator(source / "textures")) {
        fs::create_symlink(texture.path(), root / "assets" / "textures" / texture.path().filename());
    }
    return root.string();
}

double meanBrightness(const TestImage& image) {
    double sum = 0.0;
    for (unsigned char c : image.pixels) {
        sum += c;
    }
    return sum / static_cast<double>(image.pixels.size());
}

long pixelsOfColour(const TestImage& image, const unsigned char (&rgb)[3]) {
    long count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            count += std::memcmp(image.at(x, y), rgb, 3) == 0;
        }
    }
    return count;
}

class StudioProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.name().empty()) << x.error();
        root = makeEditableRoot(dir.path());
    }

    void TearDown() override {
        if (!studio) {
            return;
        }
        closeStudio();
        // Every GL call of the session was checked by Mesa.
        EXPECT_THAT(studio->standardError(), testing::Not(testing::HasSubstr("Mesa: User error")));
        EXPECT_THAT(studio->standardError(), testing::Not(testing::HasSubstr("GL_INVALID")));
        EXPECT_THAT(studio->standardOutput(), testing::Not(testing::HasSubstr("OpenGL error")));
    }

    void closeStudio() {
        if (studio && studio->running()) {
            runCommand({EV_BINARY_DIR "/ev_xclose", "Ember Vale Studio"}, 10, env);
            const std::optional<int> status = studio->wait(60);
            ASSERT_TRUE(status.has_value()) << "the studio did not end when its window was closed";
            EXPECT_EQ(*status, 0);
        }
    }

    void launch(std::vector<std::string> args,
                std::vector<std::string> extraEnv = {"SDL_AUDIODRIVER=dummy"}) {
        env = x.environment();
        env.push_back("MESA_DEBUG=1");
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        args.insert(args.begin(), kStudio);
        studio = std::make_unique<ChildProcess>(args, env, root);
        ASSERT_TRUE(
            pollUntil([&] { return !(id = windowId()).empty() || !studio->running(); }, kStartTimeout));
        ASSERT_FALSE(id.empty()) << "no window titled Ember Vale Studio\n"
                                 << studio->standardOutput() << studio->standardError();
        // The title carries the time from the first frame on, once the scene is loaded.
        ASSERT_TRUE(pollUntil([&] { return titleState().has_value() || !studio->running(); }, kStartTimeout))
            << title() << "\n"
            << studio->standardOutput() << studio->standardError();
        ASSERT_TRUE(titleState().has_value()) << title();
    }

    std::string windowId() {
        auto [status, out] = runCommand({"xdotool", "search", "--name", "^Ember Vale Studio"}, 10, env);
        return status == 0 && !out.empty() ? splitLines(out).front() : std::string();
    }

    std::string title() {
        const std::vector<std::string> out =
            splitLines(runCommand({"xdotool", "getwindowname", id}, 10, env).second);
        return out.empty() ? std::string() : out.front();
    }

    // The title's time and whether it says playing; nullopt when it does not read as it should.
    std::optional<std::pair<double, bool>> titleState() {
        std::smatch m;
        const std::string text = title();
        if (!std::regex_match(text, m, kTitleFormat)) {
            return std::nullopt;
        }
        return std::make_pair(std::stod(m[1].str()), m[2].str() == "playing");
    }

    // Until the title reads as it should and its time and play state are `wanted`.
    bool titleUntil(const std::function<bool(double time, bool playing)>& wanted) {
        return pollUntil(
            [&] {
                auto s = titleState();
                return s && wanted(s->first, s->second);
            },
            kPatience);
    }

    // The size the scene is drawn at, as the title gives it ("320x180", "320x180 pinned").
    std::string titleSize() {
        std::smatch m;
        const std::string text = title();
        return std::regex_match(text, m, kTitleFormat) ? m[3].str() : std::string();
    }

    long residentKilobytes() {
        std::ifstream status("/proc/" + std::to_string(studio->pid()) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0) {
                return std::atol(line.c_str() + 6);
            }
        }
        return -1;
    }

    static size_t occurrences(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    void key(const std::string& name) {
        ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, name}, 10, env).first, 0);
    }

    // F12, then the PNG the studio writes for time `name` ("45.000").
    TestImage screenshot(const std::string& name) {
        const std::string path = root + "/out/shots/" + name + ".png";
        fs::remove(path);
        key("F12");
        EXPECT_TRUE(pollUntil([&] { return fs::exists(path); }, kPatience)) << "no " << path;
        std::optional<TestImage> image = ev::tools::png::read(path);
        EXPECT_TRUE(image.has_value()) << path;
        return image ? *image : TestImage{};
    }

    std::optional<TestImage> grab() { return ev::test::grabXWindow(x.name(), std::stoul(id)); }

    // The pixels of `shot` that differ from the capture's still at `at` ("45", "47.133333333") and
    // the shot's size; -1 when the capture failed.
    long differingFromCapture(const TestImage& shot, const std::string& at) {
        const std::string stills = dir.file("stills");
        fs::remove_all(stills);
        const std::string size = std::to_string(shot.width) + "x" + std::to_string(shot.height);
        const ev::test::ToolRun capture = ev::test::runCaptureTool(
            {"--at", at, "--size", size, "--out", stills}, x.environment(), root, 600);
        EXPECT_EQ(capture.status, 0) << capture.err;
        std::optional<TestImage> still;
        for (const fs::directory_entry& file : fs::directory_iterator(stills)) {
            still = ev::tools::png::read(file.path().string()); // the one still
        }
        if (capture.status != 0 || !still || still->pixels.size() != shot.pixels.size()) {
            ADD_FAILURE() << "no still of " << size << " at " << at;
            return -1;
        }
        long differing = 0;
        for (size_t i = 0; i < shot.pixels.size(); i += 3) {
            differing += std::memcmp(&shot.pixels[i], &still->pixels[i], 3) != 0;
        }
        return differing;
    }

    ev::tools::PrivateDisplay x{800, 600};
    ev::test::TempDir dir{"ev-studio"};
    std::string root;
    std::vector<std::string> env;
    std::unique_ptr<ChildProcess> studio;
    std::string id;
};

TEST_F(StudioProgram, TitleShowsTheTimeAndTheTransportKeysMoveIt) {
    ASSERT_NO_FATAL_FAILURE(launch({"--size", "640x360"}));
    std::optional<std::pair<double, bool>> state = titleState();
    ASSERT_TRUE(state) << title();
    EXPECT_TRUE(state->second) << "plays from the start";
    const double first = state->first;
    ASSERT_TRUE(titleUntil([&](double time, bool /*playing*/) { return time > first; }))
        << "the time does not advance: " << title();

    key("space");
    ASSERT_TRUE(titleUntil([&](double /*time*/, bool playing) { return !playing; })) << title();
    const double stopped = titleState()->first;
    sleepSeconds(1.5);
    EXPECT_DOUBLE_EQ(titleState()->first, stopped) << "paused, the time stands";

    key("space");
    ASSERT_TRUE(titleUntil([&](double time, bool playing) { return playing && time > stopped; }))
        << "playing again, the time moves on: " << title();

    key("space");
    ASSERT_TRUE(titleUntil([&](double /*time*/, bool playing) { return !playing; }));
    const double from = titleState()->first;
    const ev::synth::Score score = ev::synth::EmberValeScore::score();
    const double nextBeat =
        score.beatTime(std::floor((from - score.firstBeatSeconds) / score.secondsPerBeat + 1e-6) + 1.0);
    key("Right");
    ASSERT_TRUE(titleUntil([&](double time, bool /*playing*/) { return time != from; }));
    const double onBeat = titleState()->first;
    EXPECT_NEAR(onBeat, nextBeat, 0.0011) << "Right goes to the next beat";
    key("Right");
    ASSERT_TRUE(titleUntil([&](double time, bool /*playing*/) { return time != onBeat; }));
    EXPECT_NEAR(titleState()->first - onBeat, score.secondsPerBeat, 0.0011) << "and from a beat, one beat on";
    const double beforeFrame = titleState()->first;
    key("shift+Left");
    ASSERT_TRUE(titleUntil([&](double time, bool /*playing*/) { return time != beforeFrame; }));
    EXPECT_NEAR(titleState()->first, std::ceil(beforeFrame * 30.0 - 1e-3) / 30.0 - 1.0 / 30.0, 0.0011)
        << "Shift+Left goes back one frame of the capture's clock";
}

// A folder that is not there ends the studio before it opens a window, saying which.
TEST_F(StudioProgram, AMissingAssetFolderIsNamedAndEndsIt) {
    ChildProcess missing({kStudio, "--assets", root + "/nowhere"}, x.environment(), root);
    const std::optional<int> status = missing.wait(kPatience);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_EQ(*status, 1);
    EXPECT_THAT(missing.standardError(), testing::HasSubstr("no asset folder at " + root + "/nowhere"));
}

// The studio's frame at a time is the capture's frame at that time, pixel for pixel.
TEST_F(StudioProgram, PausedFrameEqualsTheCapturesStill) {
    ASSERT_NO_FATAL_FAILURE(
        launch({"--size", "640x360", "--at", "45", "--paused", "--assets", root + "/assets"}));
    const TestImage shot = screenshot("45.000");
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 360);
    EXPECT_EQ(differingFromCapture(shot, "45"), 0) << "pixels that differ from the capture's still";
    EXPECT_GT(meanBrightness(shot), 5.0) << "a lit picture, not a black one";
    EXPECT_EQ(titleSize(), "640x360") << "paused, the full size";
}

// Playing, the scene is drawn at the pinned half size and stretched over the whole band;
// paused again, at the window's size, and the frame is the capture's after all.
TEST_F(StudioProgram, PlaysAtASmallerSizeAndPausedDrawsTheCapturesFrame) {
    ASSERT_NO_FATAL_FAILURE(launch({"--size", "640x360", "--at", "45", "--draw-scale", "1/2"}));
    ASSERT_TRUE(titleUntil([&](double time, bool playing) { return playing && time > 45.0; })) << title();
    EXPECT_EQ(titleSize(), "320x180 pinned") << "playing, half the window per axis";
    std::optional<TestImage> playing = grab();
    ASSERT_TRUE(playing.has_value());
    // The picture fills the band between the letterbox bars (36 pixels each), not a corner of it.
    const int band[2] = {36, 360 - 36};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const int x0 = quadrant % 2 * 320, y0 = band[0] + quadrant / 2 * (band[1] - band[0]) / 2;
        double sum = 0.0;
        int count = 0;
        for (int y = y0; y < y0 + (band[1] - band[0]) / 2; ++y) {
            for (int x = x0; x < x0 + 320; ++x) {
                const unsigned char* p = playing->at(x, y);
                sum += p[0] + p[1] + p[2];
                ++count;
            }
        }
        EXPECT_GT(sum / count, 3.0) << "a dark quarter of the band: " << quadrant;
    }

    key("space");
    ASSERT_TRUE(titleUntil([&](double /*time*/, bool playing) { return !playing; }));
    // Onto a step of the capture's clock, so that the time given to the capture names it.
    const double stopped = titleState()->first;
    key("shift+Right");
    ASSERT_TRUE(titleUntil([&](double time, bool /*playing*/) { return time != stopped; }));
    const double onStep = titleState()->first;
    EXPECT_EQ(titleSize(), "640x360 pinned") << "paused: the window's size, pinned or not";
    char name[32];
    std::snprintf(name, sizeof name, "%.3f", onStep);
    const TestImage shot = screenshot(name);
    ASSERT_EQ(shot.width, 640);
    char at[32];
    std::snprintf(at, sizeof at, "%.9f", std::round(onStep * 30.0) / 30.0);
    EXPECT_EQ(differingFromCapture(shot, at), 0) << "pixels that differ from the capture's still at " << at;
}

// Twenty reloads of the models and textures: the studio's memory after the twentieth is
// what it was after the first, give or take less than one reload's worth of models.
TEST_F(StudioProgram, TwentyModelReloadsDoNotGrowItsMemory) {
    ASSERT_NO_FATAL_FAILURE(launch({"--size", "640x360", "--at", "45", "--paused"}));
    long afterFirst = 0;
    for (size_t reload = 1; reload <= 20; ++reload) {
        key("F5");
        ASSERT_TRUE(pollUntil(
            [&] { return occurrences(studio->standardOutput(), "Models and textures reloaded") >= reload; },
            kPatience))
            << "reload " << reload << " did not happen";
        if (reload == 1) {
            sleepSeconds(1.0); // a frame or two drawn with the new models
            afterFirst = residentKilobytes();
        }
    }
    sleepSeconds(1.0);
#ifdef __SANITIZE_ADDRESS__
    // The reloads ran (and the leak check at exit still sees them), but AddressSanitizer holds
    // freed blocks in its quarantine: the resident size is not the studio's own.
    GTEST_SKIP() << "resident memory under AddressSanitizer says nothing of the studio's";
#endif
    const long afterTwentieth = residentKilobytes();
    ASSERT_GT(afterFirst, 0);
    EXPECT_LE(afterTwentieth - afterFirst, kOneReloadKilobytes)
        << "grew from " << afterFirst / 1024 << " MB to " << afterTwentieth / 1024 << " MB";
}

// A syntax error keeps the last good program running and shows the error panel; fixing
// the file clears it. A new exposure in the settings file changes the picture at once, and
// F5 shows textures that were rewritten (the texture cache keeps its entries).
TEST_F(StudioProgram, ShaderSettingsAndTextureEditsApplyWhileItRuns) {
    // Under a name of its own: the scene reads every file from the folder it is given.
    const std::string assets = root + "/edited";
    fs::rename(root + "/assets", assets);
    ASSERT_NO_FATAL_FAILURE(launch({"--size", "640x360", "--at", "45", "--paused", "--assets", assets}));
    const TestImage before = screenshot("45.000");
    const std::string shader = assets + "/shader/tonemap.frag";
    const std::string good = ev::tools::readFile(shader);
    ev::test::writeTextFile(shader, good + "\nthis is not GLSL;\n");
    ASSERT_TRUE(studio->waitForOutput("tonemap.frag:", kPatience)) << studio->standardOutput();
    const std::vector<std::string> lines = splitLines(studio->standardOutput());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return std::regex_search(line, std::regex(R"(^\[Ember Vale\]\[ERROR\]: .*tonemap\.frag:[0-9]+)"));
    })) << "the console names the file and the line";
    ASSERT_TRUE(pollUntil(
        [&] {
            auto g = grab();
            return g && pixelsOfColour(*g, kErrorTitle) > 300;
        },
        kPatience))
        << "no error panel on screen";
    const TestImage broken = screenshot("45.000");
    EXPECT_EQ(broken.pixels, before.pixels) << "the last good tone mapping still draws the frame";

    ev::test::writeTextFile(shader, good);
    ASSERT_TRUE(studio->waitForOutput("Shader reloaded: ", kPatience)) << studio->standardOutput();
    EXPECT_TRUE(pollUntil(
        [&] {
            auto g = grab();
            return g && pixelsOfColour(*g, kErrorTitle) == 0;
        },
        kPatience))
        << "the error panel stays after the fix";
    EXPECT_EQ(screenshot("45.000").pixels, before.pixels)
        << "the fixed tone mapping draws the frame as before";

    std::string settings = ev::tools::readFile(assets + "/settings.ini");
    settings = std::regex_replace(settings, std::regex("exposure = [0-9.]+"), "exposure = 10.0");
    ev::test::writeTextFile(assets + "/settings.ini", settings);
    ASSERT_TRUE(studio->waitForOutput("Settings reloaded", kPatience)) << studio->standardOutput();
    const TestImage darker = screenshot("45.000");
    EXPECT_LT(meanBrightness(darker), 0.8 * meanBrightness(before))
        << "a quarter of the exposure darkens the frame";

    const std::vector<unsigned char> black(4 * 4 * 3, 0);
    for (const fs::directory_entry& texture : fs::directory_iterator(assets + "/textures")) {
        if (texture.path().filename().string().find("_basecolor.png") != std::string::npos) {
            fs::remove(texture.path()); // the link, not the repository's file
            ev::test::writePng(texture.path().string(), 4, 4, 3, black);
        }
    }
    key("F5");
    ASSERT_TRUE(studio->waitForOutput("Models and textures reloaded", kPatience)) << studio->standardOutput();
    const TestImage unpainted = screenshot("45.000");
    EXPECT_LT(meanBrightness(unpainted), 0.8 * meanBrightness(darker)) << "black materials after F5";
}

// Paused is silent; after a seek and play the device receives the soundtrack from there.
TEST_F(StudioProgram, SoundtrackAfterASeekIsTheFileFromThere) {
    if (!fs::exists(kSoundtrack)) {
        GTEST_SKIP() << "no soundtrack at " << kSoundtrack << " (the build generates it)";
    }
    std::string error;
    const std::optional<ev::synth::PcmAudio> wav = ev::synth::WavFile::read(kSoundtrack, error);
    ASSERT_TRUE(wav.has_value()) << error;
    ASSERT_EQ(wav->channels, 2);
    ASSERT_EQ(wav->sampleRate, 44100u)
        << "the engine would convert it; sample-exact comparison needs 44.1 kHz";

    // The disk driver without pacing writes as fast as it is read: through a pipe, the test
    // drains it, counting the silence and keeping what follows it.
    const std::string pipe = dir.file("device.pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop{false};
    std::atomic<size_t> silentSamples{0};
    std::vector<int16_t> heard;
    std::mutex heardLock;
    const size_t wanted = 44100; // half a second of stereo frames, once the sound starts
    std::thread reader([&] {
        std::vector<int16_t> buffer(16384);
        while (!stop) {
            const ssize_t got = read(fd, buffer.data(), buffer.size() * 2);
            if (got <= 0) {
                sleepSeconds(0.005);
                continue;
            }
            std::lock_guard<std::mutex> hold(heardLock);
            for (ssize_t i = 0; i < got / 2; ++i) {
                if (heard.empty() && buffer[static_cast<size_t>(i)] == 0) {
                    ++silentSamples;
                } else if (heard.size() < wanted) {
                    heard.push_back(buffer[static_cast<size_t>(i)]);
                }
            }
            sleepSeconds(0.005);
        }
    });
    launch({"--size", "320x180", "--at", "45", "--paused"},
           {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + pipe, "SDL_DISKAUDIODELAY=0"});
    if (HasFatalFailure()) {
        stop = true; // the reader ends with the test, not with a studio that never came
        reader.join();
        close(fd);
        return;
    }
    const bool running = pollUntil([&] { return silentSamples > 44100 * 2; }, kPatience);
    // A few more buffers of 1024 stereo frames through the pipe (past the device's stdio
    // buffer), so that a sound that would start has had its chance to be heard.
    const size_t seen = silentSamples;
    const bool movedOn = pollUntil([&] { return silentSamples >= seen + BUFSIZ / 2 + 4 * 2048; }, kPatience);
    {
        std::lock_guard<std::mutex> hold(heardLock);
        EXPECT_TRUE(running && movedOn && heard.empty()) << "paused, the device hears only silence";
    }
    key("Right");
    ASSERT_TRUE(titleUntil([&](double time, bool /*playing*/) { return time > 45.0; }));
    key("space");
    const bool gotSound = pollUntil(
        [&] {
            std::lock_guard<std::mutex> hold(heardLock);
            return heard.size() >= wanted;
        },
        kPatience);
    // The pipe is drained until the studio has gone, so that its audio device never
    // finds the other end closed.
    closeStudio();
    stop = true;
    reader.join();
    close(fd);
    ASSERT_TRUE(gotSound) << "no sound after play";

    const ev::synth::Score score = ev::synth::EmberValeScore::score();
    const double seekTime =
        score.beatTime(std::floor((45.0 - score.firstBeatSeconds) / score.secondsPerBeat) + 1.0);
    size_t from = static_cast<size_t>(std::llround(seekTime * 44100.0)) * 2;
    while (from < wav->samples.size() && wav->samples[from] == 0) {
        ++from; // silence in the file itself cannot be told from the device's
    }
    ASSERT_LT(from + wanted, wav->samples.size());
    const size_t compared = wanted / 2; // a quarter second
    EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + static_cast<long>(compared),
                           wav->samples.begin() + static_cast<long>(from)))
        << "the device's sound after the seek is not the soundtrack from " << seekTime << " s";
}

} // namespace
