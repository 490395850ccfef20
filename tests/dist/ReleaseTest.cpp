// The release set that make dist writes (make test-dist makes one with a short film, then
// runs these): its files and checksums, a second make dist that makes nothing, the Debian
// package's fields and lintian's verdict, and the package installed on this machine with
// apt, run from directories of its user's, and removed without a trace.
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "common/PrivateDisplay.h"
#include "support/FrameBrightness.h"
#include "support/LogLines.h"
#include "support/TestFiles.h"
#include "support/WindowGrab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ev::test::infoLines;
using ev::tools::ChildProcess;
using ev::tools::runCommand;
using ev::tools::splitLines;

constexpr double kStartTimeout = 180; // shaders and models on a software GL, on a busy machine
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// An unset variable and an empty one both come back as "", so callers need no null check and a
// test for "1" is false for either.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Cuts line feeds and spaces from the end only. A command's output ends in a line feed, which
// would otherwise land in the middle of the package's file name built in SetUp.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// apt and dpkg as root: directly, or through sudo.
std::vector<std::string> asRoot(std::vector<std::string> argv) {
    // With -n, sudo fails at once when it would need a password, so an unattended run does not
    // hang at a prompt.
    if (geteuid() != 0) {
        argv.insert(argv.begin(), {"sudo", "-n"});
    }
    return argv;
}

// The command line of make without what the make that runs the tests passed down (its
// jobserver's descriptors are not ours).
std::vector<std::string> cleanMakeEnvironment() {
    // Bare names, unlike the NAME=value entries the other calls pass. MAKEFLAGS would hand the
    // outer make's options and command-line variables to the inner one.
    return {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEFILES"};
}

// Fixture that locates the release set and works out the names its files must have. SetUp runs
// before each test, and a skip or a failed assertion in it keeps the test's body from running, so
// the tests can rely on all four strings being filled.
class Release : public testing::Test {
protected:
    void SetUp() override {
        dir = environmentValue("EV_DIST_DIR");
        if (dir.empty()) {
            GTEST_SKIP() << "EV_DIST_DIR is not set (make test-dist sets it)";
        }
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        // Only the output is used here, not the exit status; a script that prints nothing is
        // caught by the next assertion.
        version = trimmed(runCommand({EV_SOURCE_DIR "/scripts/version.sh"}, 30).second);
        ASSERT_FALSE(version.empty());
        arch = trimmed(runCommand({"dpkg", "--print-architecture"}, 30).second);
        // Version 1.2 on amd64 gives ember-vale_1.2_amd64.deb. The package has a hyphen inside the
        // name and underscores between the fields; the zips and the film have it the other way
        // round, as in ember_vale-1.2.mp4.
        deb = dir + "/ember-vale_" + version + "_" + arch + ".deb";
        // The version comes from the checkout, so a directory holding only an older release stops
        // here instead of being tested as if it were current.
        ASSERT_TRUE(fs::exists(deb)) << "no package of this checkout's version " << version << " in " << dir;
    }

    std::set<std::string> expectedFiles() const {
        std::set<std::string> names{fs::path(deb).filename().string(),
                                    "ember_vale-" + version + "-windows.zip",
                                    "ember_vale-" + version + ".mp4",
                                    "contact-sheet.png",
                                    "README.txt",
                                    "SHA256SUMS"};
        // The same variable decides whether the README must mention WebGL 2 and what the second
        // make dist is asked for, so the three checks agree on whether there is a web build.
        if (environmentValue("EV_DIST_WEB") == "1") {
            names.insert("ember_vale-" + version + "-web.zip");
        }
        return names;
    }

    // Name -> (modification time, size, inode) of every file of the set.
    std::map<std::string, std::tuple<long long, uintmax_t, ino_t>> snapshot() const {
        // The inode shows a file that was replaced by a new one even if its size and time were
        // carried over.
        std::map<std::string, std::tuple<long long, uintmax_t, ino_t>> files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            struct stat info {};
            // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
            // function. If stat fails, the zeroed info is recorded.
            EXPECT_EQ(stat(entry.path().c_str(), &info), 0);
            // One number in nanoseconds: 2 s and 5 ns become 2000000005. The LL suffix makes the
            // product at least 64 bits wide.
            files[entry.path().filename().string()] = {
                info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec, entry.file_size(), info.st_ino};
        }
        return files;
    }

    std::string dir, version, arch, deb;
};

TEST_F(Release, HoldsEveryFileOfItsVersionWithTheirChecksums) {
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        present.insert(entry.path().filename().string());
    }
    const std::set<std::string> expected = expectedFiles();
    // Comparing whole sets fails on a missing file as well as on a stray one.
    EXPECT_EQ(present, expected);

    // SHA256SUMS names every other file once, and each checksum holds.
    std::set<std::string> summed;
    for (const std::string& line : splitLines(ev::tools::readFile(dir + "/SHA256SUMS"))) {
        // Fatal, because substr(66) below throws on a shorter line. 64 digits and two spaces put
        // the name at offset 66, and the ban on '/' keeps the list to plain names, valid wherever
        // the set is copied.
        ASSERT_THAT(line, testing::MatchesRegex("[0-9a-f]{64}  [^ /]+")) << line;
        EXPECT_TRUE(summed.insert(line.substr(66)).second) << "listed twice: " << line;
    }
    std::set<std::string> others = expected;
    others.erase("SHA256SUMS");
    EXPECT_EQ(summed, others);
    // Run inside the set's directory, since the listed names are relative. --strict makes a
    // malformed line fail the command too, not just a wrong checksum.
    const auto [status, out] = runCommand({"sha256sum", "--strict", "-c", "SHA256SUMS"}, 120, {}, dir);
    EXPECT_EQ(status, 0) << out;

    // The README speaks of each file and of what it needs.
    const std::string readme = ev::tools::readFile(dir + "/README.txt");
    for (const std::string& name : others) {
        if (name != "README.txt") {
            EXPECT_THAT(readme, testing::HasSubstr(name));
        }
    }
    EXPECT_THAT(readme, testing::HasSubstr("OpenGL 4.5 core-profile driver"));
    EXPECT_THAT(readme, testing::HasSubstr("llvmpipe"));
    // Both sides are booleans, so this fails when a web build goes unmentioned and also when one
    // is mentioned but not in the set.
    EXPECT_EQ(readme.find("WebGL 2") != std::string::npos, environmentValue("EV_DIST_WEB") == "1");
    EXPECT_EQ(readme.find('@'), std::string::npos) << "a placeholder is left:\n" << readme;
}

TEST_F(Release, FilmAndContactSheetHaveTheSizeAskedFor) {
    const std::string film = dir + "/ember_vale-" + version + ".mp4";
    const auto [status, streams] = runCommand(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,width,height", "-of", "csv=p=0", film},
        60);
    ASSERT_EQ(status, 0);
    // ffprobe prints one line for each stream, without section names. An audio stream has no width
    // or height, so its line is the bare type. The order counts: video first, then audio.
    EXPECT_EQ(splitLines(streams), (std::vector<std::string>{"video,640,360", "audio"}));
    const std::optional<ev::tools::RgbImage> sheet = ev::tools::png::read(dir + "/contact-sheet.png");
    ASSERT_TRUE(sheet.has_value());
    EXPECT_GT(sheet->width, 640) << "twelve moments side by side";
}

TEST_F(Release, ASecondMakeDistMakesNothing) {
    const auto before = snapshot();
    std::vector<std::string> env = cleanMakeEnvironment();
    // The film range and the web choice repeat what the environment says the set was made with;
    // other values would be a different request, and making files again would then be no error.
    const auto [status, out] =
        runCommand({"make", "-C", EV_SOURCE_DIR, "dist", "BUILD_DIR=" EV_BINARY_DIR, "DIST_DIR=" + dir,
                    "DIST_FILM_RANGE=" + environmentValue("EV_DIST_FILM_RANGE"),
                    "DIST_WEB=" + std::string(environmentValue("EV_DIST_WEB") == "1" ? "1" : "0")},
                   900, env);
    ASSERT_EQ(status, 0) << out;
    // Compares names, times, sizes and inodes at once, so an added or deleted file fails as well
    // as a rewritten one.
    EXPECT_EQ(snapshot(), before) << out;
    // The snapshot sees only the set's directory; looking for the steps in make's output also
    // catches one that ran and left those files untouched.
    for (const char* step : {"build-deb.sh", "ember_vale_capture --size", "contact-sheet.sh", "sha256sum"}) {
        EXPECT_THAT(out, testing::Not(testing::HasSubstr(step)));
    }
}

// The control fields, the files where Debian puts them, a copyright file that names every
// library the dependencies name, and no error from lintian (its warnings go to the log).
TEST_F(Release, PackageFollowsDebiansConventions) {
    const auto field = [&](const std::string& name) {
        return trimmed(runCommand({"dpkg-deb", "-f", deb, name}, 30).second);
    };
    EXPECT_EQ(field("Package"), "ember-vale");
    EXPECT_EQ(field("Version"), version);
    EXPECT_EQ(field("Architecture"), arch);
    EXPECT_EQ(field("Section"), "games");
    const std::string depends = field("Depends");
    // Substrings, because an entry may carry a version, as in "libc6 (>= 2.34)".
    for (const char* library : {"libc6", "libglfw3", "libglew2.2", "libassimp5", "libsdl2-2.0-0"}) {
        EXPECT_THAT(depends, testing::HasSubstr(library));
    }

    const std::string contents = runCommand({"dpkg-deb", "-c", deb}, 60).second;
    for (const char* path :
         {"./usr/games/ember-vale", "./usr/games/ember-vale-studio", "./usr/games/ember-vale-capture",
          "./usr/share/games/ember-vale/assets/settings.ini",
          "./usr/share/games/ember-vale/assets/audio/ember_vale.wav",
          "./usr/share/games/ember-vale/assets/models/test2.fbx",
          "./usr/share/applications/ember-vale.desktop",
          "./usr/share/icons/hicolor/256x256/apps/ember-vale.png", "./usr/share/doc/ember-vale/copyright",
          "./usr/share/man/man6/ember-vale.6.gz"}) {
        // The space before and the line feed after pin the whole path. Without them
        // "./usr/games/ember-vale" would be found inside "./usr/games/ember-vale-studio" even if
        // the demo itself were absent.
        EXPECT_THAT(contents, testing::HasSubstr(std::string(" ") + path + "\n"));
    }
    EXPECT_THAT(contents, testing::Not(testing::HasSubstr(" ./usr/local")));

    ev::test::TempDir unpacked("ev-deb");
    // Unpacks the files without installing them, so this test needs no root.
    ASSERT_EQ(runCommand({"dpkg-deb", "-x", deb, unpacked.path()}, 120).first, 0);
    const std::string copyright = ev::tools::readFile(unpacked.file("usr/share/doc/ember-vale/copyright"));
    EXPECT_THAT(copyright, testing::StartsWith("Format: "));
    std::istringstream packages(depends);
    // From "libc6 (>= 2.34), libglfw3 (>= 3.3)" the second item is " libglfw3 (>= 3.3)"; dropping
    // the leading space and cutting at the first space, bracket or bar leaves "libglfw3". Of
    // alternatives written "a | b" only the first is looked up.
    for (std::string item; std::getline(packages, item, ',');) {
        item.erase(0, item.find_first_not_of(' '));
        const std::string name = item.substr(0, item.find_first_of(" (|"));
        // The spaces around the name keep a short one from matching inside a longer one, such as
        // libc6 in libc6-dev.
        EXPECT_THAT(copyright, testing::HasSubstr("  " + name + " ")) << "not named: " << name;
    }
    // Checked by name, as the loop above covers only packages listed in Depends.
    for (const char* embedded : {"libimgui-dev", "libglm-dev"}) {
        EXPECT_THAT(copyright, testing::HasSubstr(embedded));
    }
    const std::optional<ev::tools::RgbImage> icon =
        ev::tools::png::read(unpacked.file("usr/share/icons/hicolor/256x256/apps/ember-vale.png"));
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 256);
    EXPECT_EQ(icon->height, 256);

    // A limit of 0 lifts lintian's cap on repeated tags, so the loop below sees each error line.
    const auto [status, report] = runCommand({"lintian", "--tag-display-limit", "0", deb}, 600);
    std::cout << "lintian:\n" << report;
    EXPECT_EQ(status, 0) << report;
    for (const std::string& line : splitLines(report)) {
        EXPECT_THAT(line, testing::Not(testing::StartsWith("E: "))) << line;
    }
}

// Installed on this machine: the demo from an empty directory of the user's, the capture
// from another, then removed with --purge.
class InstalledPackage : public Release {
protected:
    // Also runs when an assertion has ended the test early, so the package does not stay on the
    // machine. After a removal by the test itself the flag is false and nothing is done.
    void TearDown() override {
        if (installed) {
            runCommand(
                asRoot({"apt-get", "remove", "--purge", "-y", "-o", "DPkg::Lock::Timeout=600", "ember-vale"}),
                900);
        }
    }

    void install() {
        // apt-get takes an argument with a slash as a file and a bare word as a package to look
        // up, hence the absolute path. It waits up to 600 seconds for another process's dpkg lock,
        // within the 900 allowed for the command.
        const auto [status, out] =
            runCommand(asRoot({"apt-get", "install", "-y", "--no-install-recommends", "-o",
                               "DPkg::Lock::Timeout=600", fs::absolute(deb).string()}),
                       900, {"DEBIAN_FRONTEND=noninteractive"});
        ASSERT_EQ(status, 0) << out;
        installed = true;
        // Must be read now: once the package is purged, dpkg no longer knows its files, and the
        // check for leftovers needs this list.
        files = splitLines(runCommand({"dpkg", "-L", "ember-vale"}, 60).second);
        ASSERT_THAT(files, testing::Contains("/usr/games/ember-vale"));
    }

    bool installed = false;
    std::vector<std::string> files; // dpkg -L while installed
};

void runDemoFrom(const std::string& folder, const std::vector<std::string>& env) {
    ChildProcess demo({"/usr/games/ember-vale"}, env, folder);
    ASSERT_TRUE(demo.waitForOutput("Running Application!", kStartTimeout))
        << demo.standardOutput() << demo.standardError();
    const std::vector<std::string> info = infoLines(demo.standardOutput());
    // Fatal, since the comparison below takes the first three elements.
    ASSERT_GE(info.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(info.begin(), info.begin() + 3),
              (std::vector<std::string>{"Initializing Audio Engine...", "Creating Window...",
                                        "Settings User Callbacks..."}));
    EXPECT_THAT(demo.standardOutput(), testing::Not(testing::HasSubstr("[ERROR]")));

    const auto window = [&] {
        const std::vector<std::string> ids =
            splitLines(runCommand({"xdotool", "search", "--name", "^Ember Vale \\|"}, 10, env).second);
        return ids.empty() ? std::string() : ids.front();
    };
    const std::string id = window();
    ASSERT_FALSE(id.empty()) << "no window titled Ember Vale";
    // By six seconds the far tube and its neighbours light the hall.
    const auto seconds = [&] {
        const std::vector<std::string> title =
            splitLines(runCommand({"xdotool", "getwindowname", id}, 10, env).second);
        // The scene time is read from behind the last "| " of the title: one ending in "| 6.4"
        // gives 6.4. A title that cannot be read gives -1, which counts as not there yet.
        const size_t bar = title.empty() ? std::string::npos : title.front().rfind("| ");
        return bar == std::string::npos ? -1.0 : std::atof(title.front().c_str() + bar + 2);
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    // Ends when the scene reaches six seconds, after 180 seconds of real time, or as soon as the
    // demo exits; the assertion after it tells success from the other two.
    while (seconds() < 6.0 && std::chrono::steady_clock::now() < end && demo.running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_GE(seconds(), 6.0) << "the scene clock did not advance";
    // Relies on DISPLAY being the first entry of env: "DISPLAY=:99" is cut to ":99". Callers must
    // append their own variables after it.
    const std::optional<ev::tools::RgbImage> frame =
        ev::test::grabXWindow(env.front().substr(std::string("DISPLAY=").size()), std::stoul(id));
    ASSERT_TRUE(frame.has_value());
    const ev::test::Brightness brightness = ev::test::measureBrightness(*frame);
    EXPECT_GT(brightness.litShare, 0.25) << "the hall is dark";
    EXPECT_GT(brightness.peak, 128) << "no light source is seen";

    ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "Escape"}, 10, env).first, 0);
    const std::optional<int> status = demo.wait(60);
    ASSERT_TRUE(status.has_value()) << "the demo did not end on Escape";
    EXPECT_EQ(*status, 0);
}

TEST_F(InstalledPackage, RunsFromAnyDirectoryAndIsRemovedWithoutATrace) {
    // A fatal assertion inside a helper leaves only that helper; the macro makes it end this test
    // too.
    ASSERT_NO_FATAL_FAILURE(install());

    // The demo, from an empty directory, which it leaves empty.
    ev::tools::PrivateDisplay x(kScreenWidth, kScreenHeight);
    ASSERT_FALSE(x.name().empty()) << x.error();
    std::vector<std::string> env = x.environment();
    // SDL's dummy driver lets the demo open its audio without a sound device.
    env.push_back("SDL_AUDIODRIVER=dummy");
    ev::test::TempDir empty("ev-installed-demo");
    ASSERT_NO_FATAL_FAILURE(runDemoFrom(empty.path(), env));
    EXPECT_TRUE(fs::is_empty(empty.path())) << "the demo wrote into the directory it was run from";

    // The capture, from another directory: the installed assets by default, --out under it,
    // and the same still as the build tree's.
    ev::test::TempDir user("ev-installed-capture");
    const auto [status, out] =
        runCommand({"/usr/games/ember-vale-capture", "--at", "20", "--out", "stills"}, 600, env, user.path());
    ASSERT_EQ(status, 0) << out;
    ev::test::TempDir tree("ev-tree-capture");
    ASSERT_EQ(runCommand({EV_BINARY_DIR "/ember_vale_capture", "--at", "20", "--assets",
                          EV_SOURCE_DIR "/assets", "--out", tree.path()},
                         600, env)
                  .first,
              0);
    const std::optional<ev::tools::RgbImage> installedStill =
        ev::tools::png::read(user.file("stills/20.000.png"));
    const std::optional<ev::tools::RgbImage> treeStill = ev::tools::png::read(tree.file("20.000.png"));
    ASSERT_TRUE(installedStill.has_value()) << "no stills/20.000.png where the capture was run";
    ASSERT_TRUE(treeStill.has_value());
    EXPECT_EQ(installedStill->width, treeStill->width);
    EXPECT_EQ(installedStill->height, treeStill->height);
    // Exact equality, pixel for pixel. Comparing inside EXPECT_TRUE keeps the pixel data out of
    // the failure message.
    EXPECT_TRUE(installedStill->pixels == treeStill->pixels) << "the installed capture renders another frame";
    // An --assets given by the user wins over the installed folder.
    const auto [missing, refusal] =
        runCommand({"/usr/games/ember-vale-capture", "--at", "20", "--assets", "nowhere", "--out", "other"},
                   120, env, user.path());
    // If the installed folder were used in place of the missing one, the capture would succeed and
    // write its still; it must fail, and before it creates the output directory.
    EXPECT_EQ(missing, 1);
    EXPECT_FALSE(fs::exists(user.file("other")));
    EXPECT_EQ(runCommand({"/usr/games/ember-vale-capture", "--version"}, 30).second,
              "ember_vale_capture " + version + "\n");

    // Removed and purged: no file or directory of the package is left, except directories
    // that other packages own as well.
    const auto [removed, log] = runCommand(
        asRoot({"apt-get", "remove", "--purge", "-y", "-o", "DPkg::Lock::Timeout=600", "ember-vale"}), 900,
        {"DEBIAN_FRONTEND=noninteractive"});
    ASSERT_EQ(removed, 0) << log;
    // Only after the removal has succeeded; if it failed, TearDown tries once more.
    installed = false;
    EXPECT_NE(runCommand({"dpkg-query", "-W", "ember-vale"}, 30).first, 0);
    for (const std::string& path : files) {
        // dpkg lists the root directory as "/.". symlink_status looks at a link itself, so a
        // dangling link left behind still counts as existing, where a plain exists would follow it
        // and report nothing.
        if (path == "/." || !fs::exists(fs::symlink_status(path))) {
            continue;
        }
        // A directory such as /usr/games may stay if dpkg still finds an owner for it; a leftover
        // file or link to a file fails in either case.
        EXPECT_TRUE(fs::is_directory(path) && runCommand({"dpkg-query", "-S", path}, 30).first == 0)
            << path << " is left after the package was purged";
    }
    // Checked by name as well, although the loop has been through the package's own list.
    EXPECT_FALSE(fs::exists("/usr/share/games/ember-vale"));
    EXPECT_FALSE(fs::exists("/usr/lib/games/ember-vale"));
}

} // namespace
