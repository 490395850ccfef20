// The studio's file watcher between its full looks: a save that the kernel reports
// (written and closed, or renamed over the file) is seen by the next cheap look, in
// whichever watched folder it happened.
#include "FileWatcher.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ev::studio::FileWatcher;

TEST(StudioFileWatcher, ACheapLookSeesSavesTheKernelReports) {
    ev::test::TempDir dir("ev-notify");
    std::filesystem::create_directories(dir.file("shader"));
    const std::string a = dir.file("shader/a.frag");
    const std::string b = dir.file("settings.ini");
    ev::test::writeTextFile(a, "one");
    ev::test::writeTextFile(b, "one");
    FileWatcher watcher;
    watcher.watch(a);
    watcher.watch(b);
    EXPECT_TRUE(watcher.changed(false).empty());

    ev::test::writeTextFile(a, "two, longer");
    EXPECT_EQ(watcher.changed(false), std::vector<std::string>{a});
    EXPECT_TRUE(watcher.changed(false).empty()) << "reported once";

    // An editor's save: a new copy renamed over the file.
    ev::test::writeTextFile(dir.file("b.tmp"), "three!");
    std::filesystem::rename(dir.file("b.tmp"), b);
    EXPECT_EQ(watcher.changed(false), std::vector<std::string>{b});
    EXPECT_TRUE(watcher.changed(true).empty()) << "and the full look agrees";
}

} // namespace
