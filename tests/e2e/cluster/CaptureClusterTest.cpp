// scripts/capture-cluster.sh on a real one-node Slurm cluster brought up by the test: the
// film rendered in three segments equals a single run's film frame by frame and in its
// sound, a failed segment leaves no film and a re-run renders only what is missing, and bad
// input is refused before anything is submitted.
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "support/CaptureTool.h"
#include "support/SlurmCluster.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>

namespace {

namespace fs = std::filesystem;
using ev::test::SlurmCluster;
using ev::test::TempDir;
using ev::test::ToolRun;
using ev::tools::runCommand;
using testing::HasSubstr;

// EV_SOURCE_DIR has to be a string literal for this concatenation to compile; the path then does
// not depend on the directory the test is started in.
const std::string kScript = EV_SOURCE_DIR "/scripts/capture-cluster.sh";
// One second from the moment the tubes start to shrink by a factor per frame: a segment
// that did not replay every step before its first frame would show them at another size.
const std::vector<std::string> kRange = {"--size", "160x90", "--from", "60", "--to", "61"};
// One second at 30 frames a second. Split in three it gives frames 0 to 9, 10 to 19 and 20 to 29,
// the numbers the tests below look for.
constexpr long kFrames = 30;
constexpr double kFilmSeconds = 1800; // the whole film on a loaded two-core machine, generously

// Appends to its own copy of the first list, so the shared kRange stays as it is on whichever side
// it is passed.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Raw rgb24 frames or 16-bit samples of a media file, decoded by ffmpeg.
std::string decode(const std::string& file, const std::vector<std::string>& format) {
    // With -nostdin ffmpeg leaves the test's input alone, and the closing "-" sends the raw bytes
    // to standard output, from where runCommand hands them back.
    std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-nostdin", "-i", file};
    argv.insert(argv.end(), format.begin(), format.end());
    argv.push_back("-");
    // A failed decode is reported only as an empty string. Two failed decodes would therefore
    // compare equal, which is why expectSameFilm also checks the size of the reference before it
    // trusts a match.
    const auto [status, raw] = runCommand(argv, 120);
    return status == 0 ? raw : std::string();
}
std::string pictures(const std::string& file) {
    return decode(file, {"-map", "0:v:0", "-f", "rawvideo", "-pix_fmt", "rgb24"});
}
// No rate or channel count is asked for, so the samples keep the file's own and a difference in
// either shows up as different bytes.
std::string sound(const std::string& file) {
    return decode(file, {"-map", "0:a:0", "-f", "s16le"});
}

// The first frame in which two rgb24 streams of 160x90 frames differ, or -1.
long firstDifferentFrame(const std::string& a, const std::string& b) {
    const size_t frameBytes = 160 * 90 * 3;
    // Runs to the end of the longer stream, so a missing tail counts as a difference: 30 frames
    // against 29 give 29. The offset cannot pass the end of the shorter string, where compare
    // would throw, because the frame at which that string ends already differs and returns.
    for (size_t i = 0; i * frameBytes < std::max(a.size(), b.size()); ++i) {
        if (a.compare(i * frameBytes, frameBytes, b, i * frameBytes, frameBytes) != 0) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Returns the first capture group, not the whole match, so the pattern needs parentheses around
// the wanted part. No match gives an empty string.
std::string firstMatch(const std::string& text, const std::string& pattern) {
    std::smatch found;
    return std::regex_search(text, found, std::regex(pattern)) ? found[1].str() : std::string();
}

class CaptureCluster : public testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to submit
    // jobs to a cluster that did not come up.
    void SetUp() override { ASSERT_TRUE(cluster.ready()) << cluster.problem(); }

    ToolRun script(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                   double timeoutSeconds = kFilmSeconds) {
        std::vector<std::string> argv = {kScript};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> environment = cluster.environment();
        // The extra entries come after the cluster's own. The refusal cases rely on this to put
        // another PATH or SLURM_CONF in force for one run.
        environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
        ev::tools::ChildProcess run(argv, environment);
        // A wait that yields no exit status becomes -1, which no check here expects, so such a run
        // fails its status check with the output gathered so far.
        const std::optional<int> status = run.wait(timeoutSeconds);
        return {status ? *status : -1, run.standardOutput(), run.standardError()};
    }

    // The same range in one run of the capture tool, on a private X server like the segments.
    std::string singleRun() {
        const std::string film = dir.file("single.mp4");
        const auto start = std::chrono::steady_clock::now();
        const ToolRun run =
            ev::test::runCaptureTool(with(kRange, {"--out", film}), {"DISPLAY"}, EV_SOURCE_DIR, kFilmSeconds);
        std::cout << "one run: "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s"
                  << std::endl;
        // ASSERT_EQ cannot be used in a function that returns a value. After a failed run the path
        // is still returned, and the frame count check in expectSameFilm stops the comparison.
        EXPECT_EQ(run.status, 0) << run.err;
        return film;
    }

    void expectSameFilm(const std::string& film, const std::string& single) {
        const std::string joined = pictures(film), reference = pictures(single);
        // 30 frames of 43,200 bytes make 1,296,000. Checking the reference first rules out a match
        // between two empty or equally cut films; the assertion leaves only this function, not the
        // calling test.
        ASSERT_EQ(reference.size(), size_t(kFrames) * 160 * 90 * 3)
            << "the single run's film is not " << kFrames << " frames of 160x90";
        EXPECT_EQ(joined.size(), reference.size());
        EXPECT_EQ(firstDifferentFrame(joined, reference), -1) << "the first frame that differs";
        const std::string joinedSound = sound(film), referenceSound = sound(single);
        EXPECT_GT(referenceSound.size(), 0u);
        // Compared inside EXPECT_TRUE so that a failure prints the two lengths instead of the raw
        // samples.
        EXPECT_TRUE(joinedSound == referenceSound)
            << "the sound differs: " << joinedSound.size() << " bytes against " << referenceSound.size();
    }

    // GoogleTest builds a new fixture object for each test, so the jobs and files a test looks at
    // are not those of the test before it.
    SlurmCluster cluster;
    TempDir dir{"ev-cluster"};
};

TEST_F(CaptureCluster, ThreeSegmentsJoinIntoTheFilmOfASingleRun) {
    // The films directory does not exist yet; creating it is left to the script.
    const std::string film = dir.file("films/ember.mp4");
    const auto start = std::chrono::steady_clock::now();
    // With --wait the script has to stay until the join is over, so the checks below read job
    // states and files at once, without polling.
    const ToolRun run = script(with({"--segments", "3", "--out", film, "--wait"}, kRange));
    std::cout << "three segments on the cluster: "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s"
              << std::endl;
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, testing::ContainsRegex("segments: job [0-9]+, 3 tasks"));
    EXPECT_THAT(run.out, testing::ContainsRegex("join: job [0-9]+"));
    EXPECT_THAT(run.out, HasSubstr("film: " + film + "\n"));
    EXPECT_THAT(run.out, HasSubstr("made: " + film + "\n"));

    // The array ran on the cluster as three tasks, and the join after them.
    const std::string array = firstMatch(run.out, "segments: job ([0-9]+)");
    // Slurm forgets finished jobs after a while, so they are listed here, before the long single
    // run, and not at the end of the test.
    const std::string jobs = cluster.client({"scontrol", "show", "job", "-o"}).second;
    for (int task = 0; task < 3; ++task) {
        // One line per job; gtest's POSIX regex lets `.` match a newline, so the state is
        // looked for only up to the end of the task's own line.
        EXPECT_THAT(jobs, testing::ContainsRegex("ArrayJobId=" + array + " ArrayTaskId=" +
                                                 std::to_string(task) + " [^\n]*JobState=COMPLETED"));
    }
    const std::string segments = dir.file("films/ember.segments");
    for (const char* segment : {"segment_000", "segment_001", "segment_002"}) {
        // Frame numbers start again at zero in each segment: 30 frames over 3 segments are 10
        // each, so 00009 is the last picture and 00010 must not exist.
        EXPECT_TRUE(fs::exists(segments + "/" + segment + "/frame_00009.png")) << segment;
        EXPECT_FALSE(fs::exists(segments + "/" + segment + "/frame_00010.png")) << segment;
    }

    const std::string single = singleRun();
    expectSameFilm(film, single);
    // Stricter than the decoded comparison, since the container and the encoded streams must match
    // too. It comes second so that a differing picture is first reported by its frame number.
    EXPECT_TRUE(ev::tools::readFile(film) == ev::tools::readFile(single))
        << "same frames and sound, but not the same file";
}

TEST_F(CaptureCluster, FailedSegmentLeavesNoFilmAndARerunRendersOnlyIt) {
    // A build whose capture tool fails on segment 1 only, as a broken node would.
    const std::string build = dir.file("broken-build");
    fs::create_directories(build);
    // Slurm sets SLURM_ARRAY_TASK_ID for each array task, and the :- form gives an empty value
    // elsewhere. exec replaces the shell with the real tool, so the other segments keep their
    // arguments and exit status unchanged.
    ev::test::writeTextFile(build + "/ember_vale_capture",
                            "#!/bin/sh\n"
                            "if [ \"${SLURM_ARRAY_TASK_ID:-}\" = 1 ]; then\n"
                            "    echo 'ember_vale_capture: error: no OpenGL here' >&2\n"
                            "    exit 1\n"
                            "fi\n"
                            "exec " EV_BINARY_DIR "/ember_vale_capture \"$@\"\n");
    fs::permissions(build + "/ember_vale_capture", fs::perms::owner_all);
    const std::string films = dir.file("films");
    const std::string film = films + "/ember.mp4";
    const std::string segments = films + "/ember.segments";

    const ToolRun failed =
        script(with({"--segments", "3", "--build", build, "--out", film, "--wait"}, kRange));
    EXPECT_EQ(failed.status, 1);
    EXPECT_THAT(failed.err, HasSubstr("the film was not made, because segment(s) 1 failed"));
    EXPECT_THAT(failed.err, HasSubstr("ember_vale_capture: error: no OpenGL here"));
    // Times follow from the frame numbers at 30 fps: 60 + 10/30 = 60.333 and 60 + 20/30 = 60.667.
    // The end time is that of the frame after the last one.
    EXPECT_THAT(failed.err, HasSubstr("segment 1: frames 10 to 19 (60.333 s to 60.667 s): missing"));
    EXPECT_THAT(failed.err, HasSubstr("segment 0: frames 0 to 9 (60.000 s to 60.333 s): rendered"));
    EXPECT_THAT(ev::tools::readFile(segments + "/segment_1.log"), HasSubstr("no OpenGL here"));
    std::vector<std::string> left;
    // Lists the whole directory instead of asking for one name, so a partly written film is
    // noticed whatever it is called.
    for (const auto& entry : fs::directory_iterator(films)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"ember.segments"}) << "a film or part of one was left";
    // Must be fatal: last_write_time below throws when the file is missing.
    ASSERT_TRUE(fs::exists(segments + "/segment_000/frame_00000.png"));
    EXPECT_FALSE(fs::exists(segments + "/segment_001"));
    const auto firstRendered = fs::last_write_time(segments + "/segment_000/frame_00000.png");

    // Without --build the working capture tool is used. Segment count and range stay the same, so
    // the frames already on disk still belong to the same segments.
    const ToolRun rerun = script(with({"--segments", "3", "--out", film, "--wait"}, kRange));
    ASSERT_EQ(rerun.status, 0) << rerun.out << rerun.err;
    for (const char* kept : {"segment_0.log", "segment_2.log"}) {
        EXPECT_THAT(ev::tools::readFile(segments + "/" + kept), HasSubstr("is already rendered")) << kept;
    }
    EXPECT_THAT(ev::tools::readFile(segments + "/segment_1.log"), HasSubstr("10 frames (160x90, 30 fps)"));
    // The log only says that the segment was skipped; the unchanged write time shows that its
    // first picture was not rendered again.
    EXPECT_EQ(fs::last_write_time(segments + "/segment_000/frame_00000.png"), firstRendered);
    expectSameFilm(film, singleRun());
}

// A PATH with every program of the current one except sbatch.
std::string pathWithoutSbatch(const std::string& bin) {
    fs::create_directories(bin);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    // The <= lets an empty last entry through, as after a closing colon; substr accepts a start
    // equal to the length. With "a:b" the starts are 0, 2 and then 4, which ends the loop.
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find(':', start), path.size());
        std::error_code failure;
        // With an error code, a PATH entry that is missing or unreadable gives an empty listing
        // instead of an exception.
        for (const auto& entry : fs::directory_iterator(path.substr(start, end - start), failure)) {
            const fs::path link = fs::path(bin) / entry.path().filename();
            // The first directory that holds a name wins, as in a normal PATH search.
            // symlink_status looks at the link itself, so a dangling link counts as taken too.
            if (entry.path().filename() != "sbatch" && !fs::exists(fs::symlink_status(link))) {
                fs::create_symlink(entry.path(), link, failure);
            }
        }
        start = end + 1;
    }
    return bin;
}

TEST_F(CaptureCluster, BadInputIsRefusedBeforeAnythingIsSubmitted) {
    const std::string film = dir.file("films/ember.mp4");
    // The status tells two kinds of refusal apart: 2 for a command line that is wrong in itself, 1
    // for surroundings in which the job cannot run.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
        std::string says;
    };
    // 31 is the smallest count that exceeds the 30 frames. The directory of links for the sbatch
    // case is made once, here, outside films, so it does not disturb the check that nothing was
    // written.
    const Case cases[] = {
        {"more segments than frames",
         with({"--segments", "31", "--out", film}, kRange),
         {},
         2,
         "--segments 31 is more than the 30 frames"},
        {"no segment count", with({"--out", film}, kRange), {}, 2, "--segments N is required"},
        {"no film",
         with({"--segments", "3", "--out", dir.file("films")}, kRange),
         {},
         2,
         "give --out a .mp4 file"},
        {"an unknown option",
         with({"--segments", "3", "--nodes", "4", "--out", film}, kRange),
         {},
         2,
         "unknown argument '--nodes'"},
        {"no sbatch",
         with({"--segments", "3", "--out", film}, kRange),
         {"PATH=" + pathWithoutSbatch(dir.file("bin"))},
         1,
         "sbatch is not on PATH"},
        {"an unreachable scheduler",
         with({"--segments", "3", "--out", film}, kRange),
         {"SLURM_CONF=" + cluster.unreachableConfig()},
         1,
         "the Slurm scheduler is not reachable"},
        {"a film directory the nodes cannot see",
         with({"--segments", "3", "--partition", SlurmCluster::kRemotePartition, "--out", film}, kRange),
         {},
         1,
         "is on a local file system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = script(c.args, c.env, 120);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.says));
        // The job and film lines go to standard output, so an empty one means that the script
        // announced no submission.
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.file("films"))) << "something was written";
    }
    EXPECT_THAT(cluster.jobs(), testing::IsEmpty()) << "a job was submitted";
}

} // namespace
