// build/ember_vale_capture from outside: its arguments, its outputs (numbered PNGs on
// the fixed clock, H.264 video with the soundtrack), failing encoders, and the private
// X server it starts without a display and stops again, also when it is interrupted.
#include "support/CaptureTool.h"
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "common/PrivateDisplay.h"
#include "support/TestFiles.h"
#include "support/WindowGrab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using ev::test::kCaptureTool;
using ev::test::runCaptureTool;
using ev::test::TempDir;
using ev::test::ToolRun;
using ev::tools::runCommand;
using ev::tools::splitLines;
using testing::HasSubstr;

constexpr const char* kUsage = "usage: ember_vale_capture";

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Processes whose parent is `parent` and whose command name is `name` (from /proc).
std::vector<pid_t> childrenOf(pid_t parent, const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = ev::tools::readFile(entry.path().string() + "/stat");
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && stat.substr(open + 1, close - open - 1) == name) {
            found.push_back(static_cast<pid_t>(std::stol(pid)));
        }
    }
    return found;
}

bool processExists(pid_t pid) {
    return kill(pid, 0) == 0 || errno != ESRCH;
}

void writeScript(const std::string& path, const std::string& body) {
    ev::test::writeTextFile(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
}

// ffprobe's view of a media file: "codec_type=video", "pix_fmt=yuv420p", ... one per line.
std::string probe(const std::string& file) {
    return runCommand({"ffprobe", "-v", "error", "-show_entries",
                       "stream=codec_type,codec_name,width,height,pix_fmt,nb_frames,r_frame_rate,sample_rate,"
                       "channels",
                       "-of", "default=noprint_wrappers=1", file},
                      30)
        .second;
}

// Root mean square of the file's sound, decoded to 16-bit mono by ffmpeg.
double soundLevel(const std::string& file, const std::string& scratch) {
    const int status =
        runCommand({"ffmpeg", "-v", "error", "-y", "-i", file, "-ac", "1", "-f", "s16le", scratch}, 30).first;
    if (status != 0) {
        return -1.0;
    }
    const std::string raw = ev::tools::readFile(scratch);
    double sum = 0.0;
    const size_t count = raw.size() / 2;
    for (size_t i = 0; i < count; ++i) {
        int16_t s = 0;
        std::memcpy(&s, raw.data() + 2 * i, 2);
        sum += double(s) * s;
    }
    return count ? std::sqrt(sum / count) : 0.0;
}

TEST(CaptureToolArguments, BadArgumentsPrintUsageAndExitWithTwo) {
    TempDir dir("ev-capture-args");
    const std::string out = dir.file("out");
    const std::string video = dir.file("out.mp4");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{}, "--out is required"},
        {{"--out"}, "--out needs a value"},
        {{"--frobnicate", "--out", video}, "unknown argument '--frobnicate'"},
        {{"--size", "640", "--out", video}, "invalid value '640' for --size"},
        {{"--size", "0x360", "--out", video}, "for --size"},
        {{"--size", "640x-2", "--out", out}, "for --size"},
        {{"--size", "641x360", "--out", video}, "even width and height"},
        {{"--fps", "0", "--out", video}, "for --fps"},
        {{"--fps", "29.97", "--out", video}, "for --fps"},
        {{"--from", "-1", "--out", video}, "for --from"},
        {{"--to", "nan", "--out", video}, "for --to"},
        {{"--from", "10", "--to", "5", "--out", video}, "--to must be later than --from"},
        {{"--from", "1.01", "--to", "1.02", "--out", video}, "no frame of the 30 fps clock"},
        {{"--to", "1e12", "--out", video}, "for --to"},
        {{"--at", "20,,30", "--out", out}, "for --at"},
        {{"--at", "20", "--out", video}, "give --out a directory"},
        {{"--at", "20", "--from", "1", "--out", out}, "--at cannot be combined"},
        {{"--buffer", "depth", "--out", video}, "invalid value 'depth' for --buffer"},
        {{"--sheet", dir.file("sheet.png"), "--out", out}, "--sheet needs --at"},
        {{"--segments", "3", "--out", video}, "--segments needs one of --segment K, --join or --plan"},
        {{"--segments", "3", "--join", "--plan", "--out", video}, "--segments needs one of"},
        {{"--segment", "0", "--out", video}, "--segment, --join and --plan need --segments N"},
        {{"--join", "--out", video}, "need --segments N"},
        {{"--segments", "0", "--plan", "--out", video}, "invalid value '0' for --segments"},
        {{"--segments", "3", "--plan", "--out", out}, "give --out a .mp4 file"},
        {{"--to", "0.2", "--segments", "7", "--plan", "--out", video},
         "--segments 7 is more than the 6 frames"},
        {{"--segments", "3", "--segment", "3", "--out", video}, "--segment 3 does not exist"},
        {{"--at", "20", "--segments", "2", "--plan", "--out", out}, "not split into segments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ToolRun run = runCaptureTool(c.args, {"DISPLAY"}, EV_SOURCE_DIR, 30);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_THAT(run.err, HasSubstr(kUsage));
        EXPECT_EQ(run.out, "");
    }
    EXPECT_THAT(filesIn(dir.path()), testing::IsEmpty()) << "a rejected command wrote something";
}

TEST(CaptureToolArguments, HelpDocumentsTheDefaults) {
    const ToolRun run = runCaptureTool({"--help"}, {}, EV_SOURCE_DIR, 30);
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr(kUsage));
    for (const char* text : {"default 640x360", "default 30", "default 105", "CRF 18", "frame_00000.png",
                             "DIR/20.000.png", "private Xvfb"}) {
        EXPECT_THAT(run.out, HasSubstr(text));
    }
    EXPECT_EQ(run.err, "");
}

// What a command without size, rate or range renders: the whole demo at 640x360 and 30 fps,
// as the plan of a film in one segment lists it.
TEST(CaptureToolArguments, WithoutOptionsTheFilmIsTheWholeDemoAt640x360And30Fps) {
    TempDir dir("ev-capture-defaults");
    const std::string film = dir.file("film.mp4");
    const ToolRun run =
        runCaptureTool({"--segments", "1", "--plan", "--out", film}, {"DISPLAY"}, dir.path(), 30);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(splitLines(run.out),
              (std::vector<std::string>{"3150 frames (640x360, 30 fps) from 0.000 s, 1 segments in " +
                                            dir.file("film.segments") + "/",
                                        "segment 0: frames 0 to 3149 (0.000 s to 105.000 s): missing"}));
    EXPECT_EQ(run.err, "");
}

// Segments are runs of whole frames, as even in number as they can be, that together cover
// the range; listing them needs neither a display nor assets.
TEST(CaptureToolArguments, PlanListsTheSegmentsOfTheRange) {
    TempDir dir("ev-capture-plan");
    const std::string film = dir.file("film.mp4");
    const ToolRun run = runCaptureTool(
        {"--size", "160x90", "--from", "1", "--to", "2", "--segments", "4", "--plan", "--out", film},
        {"DISPLAY"}, dir.path(), 30);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(splitLines(run.out),
              (std::vector<std::string>{"30 frames (160x90, 30 fps) from 1.000 s, 4 segments in " +
                                            dir.file("film.segments") + "/",
                                        "segment 0: frames 0 to 6 (1.000 s to 1.233 s): missing",
                                        "segment 1: frames 7 to 14 (1.233 s to 1.500 s): missing",
                                        "segment 2: frames 15 to 21 (1.500 s to 1.733 s): missing",
                                        "segment 3: frames 22 to 29 (1.733 s to 2.000 s): missing"}));
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(filesIn(dir.path()), testing::IsEmpty());
}

class CaptureTool : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.name().empty()) << "could not start Xvfb";
        env = x.environment();
    }

    ToolRun capture(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                    const std::string& workingDirectory = EV_SOURCE_DIR) {
        std::vector<std::string> environment = env;
        environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
        return runCaptureTool(args, environment, workingDirectory);
    }

    ev::tools::PrivateDisplay x{640, 360};
    std::vector<std::string> env;
    TempDir dir{"ev-capture"};
};

// A range is stepped from 0 on the capture clock like any other capture: its frames are
// the very frames that stills of the same moments show.
TEST_F(CaptureTool, PngSequenceHoldsEveryFrameOfTheRange) {
    const std::string sequence = dir.file("sequence");
    const ToolRun run = capture({"--size", "160x90", "--from", "1", "--to", "1.2", "--out", sequence});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(filesIn(sequence),
              (std::vector<std::string>{"frame_00000.png", "frame_00001.png", "frame_00002.png",
                                        "frame_00003.png", "frame_00004.png", "frame_00005.png"}));
    // Standard error is not a terminal here: no bar, only the summary line.
    EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
    EXPECT_THAT(run.err, HasSubstr("6 frames (160x90, 30 fps)"));
    EXPECT_EQ(run.err.find('\r'), std::string::npos);

    const std::string stills = dir.file("stills");
    const std::string sheetPath = dir.file("sheet.png");
    ASSERT_EQ(capture({"--size", "160x90", "--at", "1.1", "--out", stills, "--sheet", sheetPath}).status, 0);
    const auto fromSequence = ev::tools::png::read(sequence + "/frame_00003.png");
    const auto still = ev::tools::png::read(stills + "/1.100.png");
    ASSERT_TRUE(fromSequence && still);
    EXPECT_EQ(fromSequence->width, 160);
    EXPECT_EQ(fromSequence->height, 90);
    EXPECT_TRUE(fromSequence->pixels == still->pixels)
        << "frame 3 of a range from 1 s is not the frame at 1.1 s";

    // One tile (a frame this small is not scaled down) in an 8-pixel margin, its label
    // "1.1 s" in white on black in the bottom-left corner, the picture untouched elsewhere.
    const auto sheet = ev::tools::png::read(sheetPath);
    ASSERT_TRUE(sheet.has_value());
    ASSERT_EQ(sheet->width, 160 + 2 * 8);
    ASSERT_EQ(sheet->height, 90 + 2 * 8);
    const int labelTop = 90 - 3 - 7 - 2, labelRight = 3 + 5 * 6 - 1 + 2; // "1.1 s": five 5x7 glyphs
    int white = 0, changed = 0;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 160; ++x) {
            const unsigned char* tile = sheet->at(8 + x, 8 + y);
            const bool inLabel = y >= labelTop && x <= labelRight;
            white += inLabel && tile[0] == 255 && tile[1] == 255 && tile[2] == 255;
            changed += !inLabel && !std::equal(tile, tile + 3, still->at(x, y));
        }
    }
    EXPECT_GT(white, 20) << "no label";
    EXPECT_EQ(changed, 0) << "the tile is not the still";
}

// Everything the scene reads comes from the folder --assets names: run from a directory
// without assets/, a copy of the assets gives the very frame the repository's own give.
TEST_F(CaptureTool, AnotherAssetFolderGivesTheSameFrame) {
    const std::string assets = ev::test::copyAssets(dir.path(), true);
    const std::string elsewhere = dir.file("elsewhere");
    fs::create_directories(elsewhere);
    const ToolRun copied = capture(
        {"--size", "160x90", "--at", "75", "--assets", assets, "--out", dir.file("copied")}, {}, elsewhere);
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_THAT(copied.out, HasSubstr("Loading Model from path: " + assets + "/models/test3.fbx"));
    EXPECT_THAT(copied.out, testing::Not(HasSubstr("[ERROR]")));
    EXPECT_THAT(copied.err, testing::Not(HasSubstr("Could not")));

    ASSERT_EQ(capture({"--size", "160x90", "--at", "75", "--out", dir.file("own")}).status, 0);
    const auto fromCopy = ev::tools::png::read(dir.file("copied") + "/75.000.png");
    const auto fromOwn = ev::tools::png::read(dir.file("own") + "/75.000.png");
    ASSERT_TRUE(fromCopy && fromOwn);
    EXPECT_TRUE(fromCopy->pixels == fromOwn->pixels);

    const ToolRun nowhere = capture({"--at", "75", "--assets", dir.file("nowhere"), "--out", dir.file("x")});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_THAT(nowhere.err, HasSubstr("no asset folder at " + dir.file("nowhere")));
}

// On a terminal the bar is redrawn in place (carriage returns) with the rate and the time left.
// The lighting pass leaves the lights that are dark in a frame out of its program. With a
// copy of the lighting shader that shades all five whatever it is built with, the frames
// of every set of lit lights (none, one, two, three, the four tubes, all five) are the same
// to the byte.
TEST_F(CaptureTool, LeavingOutTheDarkLightsChangesNoFrame) {
    const std::string assets = ev::test::copyAssets(dir.path());
    const std::string shader = assets + "/shader/area_light_ggx.frag";
    std::stringstream text;
    text << std::ifstream(shader).rdbuf();
    std::string source = text.str();
    const std::string choice = "#elif !defined(LIT_LIGHTS)\n#define LIT_LIGHTS 31\n#endif\n";
    const size_t at = source.find(choice);
    ASSERT_NE(at, std::string::npos) << "the lighting shader no longer chooses its lights this way";
    source.replace(at, choice.size(), "#else\n#undef LIT_LIGHTS\n#define LIT_LIGHTS 31\n#endif\n");
    ev::test::writeTextFile(shader, source);

    const std::string moments = "0.2,2,6,10,40,75";
    const ToolRun everyLight =
        capture({"--size", "320x180", "--at", moments, "--assets", assets, "--out", dir.file("all")});
    ASSERT_EQ(everyLight.status, 0) << everyLight.err;
    const ToolRun litOnly = capture({"--size", "320x180", "--at", moments, "--out", dir.file("lit")});
    ASSERT_EQ(litOnly.status, 0) << litOnly.err;
    for (const char* still : {"0.200", "2.000", "6.000", "10.000", "40.000", "75.000"}) {
        const auto all = ev::tools::png::read(dir.file("all") + "/" + still + ".png");
        const auto lit = ev::tools::png::read(dir.file("lit") + "/" + still + ".png");
        ASSERT_TRUE(all && lit) << still;
        EXPECT_TRUE(all->pixels == lit->pixels) << "the frame at " << still << " s changed";
    }
}

TEST_F(CaptureTool, ProgressIsRedrawnInPlaceOnATerminal) {
    std::string command = kCaptureTool + " --size 160x90 --to 1 --out " + dir.file("frames") + " >/dev/null";
    const auto [status, out] = runCommand({"script", "-qfec", command, "/dev/null"}, 300, env);
    ASSERT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("\r["));
    EXPECT_THAT(out, HasSubstr("30/30 frames 100.0 %"));
    EXPECT_THAT(out, HasSubstr("frames/s"));
    EXPECT_THAT(out, HasSubstr("left"));
    EXPECT_THAT(out, HasSubstr("ember_vale_capture: 30 frames (160x90, 30 fps)"));
}

// The soundtrack is cut at the start of the range: a file that is silent for its first
// second and sounds in its second gives a loud video from 1 s and a silent one from 0 s.
TEST_F(CaptureTool, VideoCarriesTheSoundtrackFromTheStartOfTheRange) {
    const std::string assets = ev::test::copyAssets(dir.path());
    ASSERT_EQ(runCommand({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                          "-af", "volume=enable='not(between(t,1,2))':volume=0", "-ar", "44100", "-ac", "2",
                          "-c:a", "pcm_s16le", assets + "/audio/ember_vale.wav"},
                         30)
                  .first,
              0);
    struct Case {
        const char* from;
        const char* to;
        bool loud;
    };
    for (const Case& c : {Case{"1", "1.5", true}, Case{"0", "0.5", false}}) {
        SCOPED_TRACE(std::string("from ") + c.from);
        const std::string video = dir.file(std::string("from") + c.from + ".mp4");
        const ToolRun run =
            capture({"--size", "160x90", "--from", c.from, "--to", c.to, "--assets", assets, "--out", video});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string streams = probe(video);
        for (const char* field : {"codec_type=video", "codec_name=h264", "pix_fmt=yuv420p", "width=160",
                                  "height=90", "r_frame_rate=30/1", "nb_frames=15", "codec_type=audio",
                                  "codec_name=aac", "sample_rate=44100", "channels=2"}) {
            EXPECT_THAT(streams, HasSubstr(field));
        }
        const double level = soundLevel(video, dir.file("sound.raw"));
        if (c.loud) {
            EXPECT_GT(level, 1000.0);
        } else {
            EXPECT_GE(level, 0.0);
            EXPECT_LT(level, 100.0);
        }
    }
    EXPECT_EQ(filesIn(dir.path()),
              (std::vector<std::string>{"assets", "from0.mp4", "from1.mp4", "sound.raw"}));
}

TEST_F(CaptureTool, MissingSoundtrackGivesASilentVideoAndOneWarning) {
    const std::string assets = ev::test::copyAssets(dir.path());
    const std::string video = dir.file("silent.mp4");
    const ToolRun run = capture({"--size", "160x90", "--to", "0.2", "--assets", assets, "--out", video});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string streams = probe(video);
    EXPECT_THAT(streams, HasSubstr("codec_type=video"));
    EXPECT_THAT(streams, testing::Not(HasSubstr("codec_type=audio")));
    std::vector<std::string> warnings;
    for (const std::string& line : splitLines(run.err)) {
        if (line.find("warning") != std::string::npos) {
            warnings.push_back(line);
        }
    }
    ASSERT_EQ(warnings.size(), 1u) << run.err;
    EXPECT_THAT(warnings.front(), HasSubstr("soundtrack"));
}

// Whatever way the encoder fails, the capture says so, ends non-zero and leaves neither
// the video nor its unfinished file behind.
TEST_F(CaptureTool, FailingEncoderLeavesNoFile) {
    struct Case {
        const char* what;
        const char* script; // stands in for ffmpeg; its last argument is the file it writes
        const char* says;
    };
    const Case cases[] = {
        {"fails at once", "for a; do last=$a; done\n: > \"$last\"\nexit 1\n", "ffmpeg"},
        {"stops reading", "for a; do last=$a; done\n: > \"$last\"\nhead -c 1000 > /dev/null\nexit 0\n",
         "broken pipe"},
        {"fails at the end", "for a; do last=$a; done\ncat > \"$last\"\nexit 3\n", "exit status 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bin = dir.file("bin");
        fs::create_directories(bin);
        writeScript(bin + "/ffmpeg", c.script);
        const std::string out = dir.file("out");
        fs::create_directories(out);
        const ToolRun run = capture({"--size", "160x90", "--to", "0.5", "--out", out + "/video.mp4"},
                                    {"PATH=" + bin + ":/usr/bin:/bin"});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("error"));
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_THAT(filesIn(out), testing::IsEmpty());
    }

    const std::string empty = dir.file("empty");
    fs::create_directories(empty);
    const ToolRun run = capture({"--out", dir.file("video.mp4")}, {"PATH=" + empty});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("ffmpeg program is not installed"));
    EXPECT_FALSE(fs::exists(dir.file("video.mp4")));
}

// Segments rendered by separate runs, in any order, join into the film a single run makes:
// each replays the steps before its first frame, is stored losslessly, and the join encodes
// once with the same encoder and cuts the sound at the range's start.
TEST_F(CaptureTool, SegmentsRenderedApartJoinIntoTheFilmOfASingleRun) {
    // Inside the stretch where the tubes shrink by a factor per frame.
    const std::vector<std::string> range = {"--size", "160x90", "--from", "60", "--to", "60.3"};
    const std::string film = dir.file("film.mp4");
    auto part = [&](std::vector<std::string> args) {
        std::vector<std::string> all = range;
        all.insert(all.end(), {"--segments", "2", "--out", film});
        all.insert(all.end(), args.begin(), args.end());
        return capture(all);
    };

    const ToolRun early = part({"--join"});
    EXPECT_EQ(early.status, 1);
    EXPECT_THAT(early.err, HasSubstr("segment 0 of 2 (frames 0 to 3) is not rendered"));
    EXPECT_FALSE(fs::exists(film));

    for (const char* segment : {"1", "0"}) {
        const ToolRun run = part({"--segment", segment});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.err,
                    HasSubstr(std::string("segment ") + segment + " of 2 in " + dir.file("film.segments")));
    }
    EXPECT_THAT(part({"--segment", "1"}).err, HasSubstr("segment 1 is already rendered"));
    EXPECT_EQ(filesIn(dir.file("film.segments")), (std::vector<std::string>{"segment_000", "segment_001"}));
    EXPECT_EQ(filesIn(dir.file("film.segments/segment_001")),
              (std::vector<std::string>{"frame_00000.png", "frame_00001.png", "frame_00002.png",
                                        "frame_00003.png", "frame_00004.png", "segment.txt"}));

    const ToolRun join = part({"--join"});
    ASSERT_EQ(join.status, 0) << join.err;
    EXPECT_THAT(join.err, HasSubstr("9 frames (160x90, 30 fps) of 2 segments"));
    EXPECT_THAT(part({"--plan"}).out, HasSubstr("segment 1: frames 4 to 8 (60.133 s to 60.300 s): rendered"));

    const std::string single = dir.file("single.mp4");
    std::vector<std::string> args = range;
    args.insert(args.end(), {"--out", single});
    ASSERT_EQ(capture(args).status, 0);
    auto decode = [&](const std::string& file) {
        return runCommand({"ffmpeg", "-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                          60)
            .second;
    };
    const std::string joined = decode(film);
    EXPECT_EQ(joined.size(), 9u * 160 * 90 * 3);
    EXPECT_TRUE(joined == decode(single)) << "the joined film's frames are not the single run's";
    EXPECT_TRUE(ev::tools::readFile(film) == ev::tools::readFile(single)) << "the files differ";

    // A frame replaced by an image that is not a PNG is named, and no decoder but PNG's sees it.
    const std::string replaced = dir.file("film.segments/segment_001/frame_00002.png");
    fs::copy_file(EV_SOURCE_DIR "/fuzz/corpus/image/huffman-overflow.jpg", replaced,
                  fs::copy_options::overwrite_existing);
    const ToolRun broken = part({"--join"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_THAT(broken.err, HasSubstr("cannot read " + replaced + ": not a PNG image"));

    // A segment of other frames under the same name (another size) is not taken for this one's.
    std::vector<std::string> other = {"--size",     "80x46", "--from",    "60", "--to",  "60.3",
                                      "--segments", "2",     "--segment", "0",  "--out", film};
    const ToolRun rerender = capture(other);
    ASSERT_EQ(rerender.status, 0) << rerender.err;
    EXPECT_THAT(rerender.err, HasSubstr("4 frames (80x46, 30 fps)"));
    EXPECT_THAT(part({"--join"}).err, HasSubstr("segment 0 of 2 (frames 0 to 3) is not rendered"));
}

TEST_F(CaptureTool, WithoutADisplayItRunsItsOwnXServerAndStopsIt) {
    const std::string out = dir.file("frames");
    ev::tools::ChildProcess tool({kCaptureTool, "--size", "160x90", "--to", "0.1", "--out", out},
                                 {"DISPLAY"});
    std::vector<pid_t> servers;
    while (tool.running() && servers.empty()) {
        servers = childrenOf(tool.pid(), "Xvfb");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::optional<int> status = tool.wait(300);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << tool.standardError();
    EXPECT_THAT(tool.standardError(), HasSubstr("on a private Xvfb"));
    EXPECT_EQ(filesIn(out),
              (std::vector<std::string>{"frame_00000.png", "frame_00001.png", "frame_00002.png"}));
    ASSERT_EQ(servers.size(), 1u) << "no Xvfb was started";
    EXPECT_FALSE(processExists(servers.front())) << "the private Xvfb outlived the capture";
}

TEST_F(CaptureTool, InterruptedCaptureLeavesNothingBehind) {
    const std::string video = dir.file("video.mp4");
    ev::tools::ChildProcess tool({kCaptureTool, "--size", "160x90", "--to", "100", "--out", video},
                                 {"DISPLAY"});
    // Wait until it is encoding: its X server and ffmpeg run and the unfinished file exists.
    std::vector<pid_t> helpers;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (tool.running() && std::chrono::steady_clock::now() < end &&
           !(helpers.size() == 2 && fs::exists(dir.file("video.partial.mp4")))) {
        helpers = childrenOf(tool.pid(), "Xvfb");
        for (pid_t pid : childrenOf(tool.pid(), "ffmpeg")) {
            helpers.push_back(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(helpers.size(), 2u) << tool.standardError();
    ASSERT_TRUE(fs::exists(dir.file("video.partial.mp4")));

    tool.kill(SIGTERM);
    const std::optional<int> status = tool.wait(60);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 128 + SIGTERM);
    EXPECT_THAT(filesIn(dir.path()), testing::IsEmpty());
    for (pid_t pid : helpers) {
        EXPECT_FALSE(processExists(pid)) << "helper " << pid << " outlived the capture";
    }
}

TEST_F(CaptureTool, NoDisplayAndNoXvfbIsAClearError) {
    const std::string out = dir.file("frames");
    const ToolRun run = capture({"--out", out}, {"DISPLAY", "PATH=" + dir.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("DISPLAY is not set and Xvfb is not installed"));
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
