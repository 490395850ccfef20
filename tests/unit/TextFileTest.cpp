// Shader source reading: every line ends in a line feed; a missing file is reported on stderr.
#include "graphics/TextFile.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

using ev::graphics::readTextFile;

TEST(ReadTextFile, EndsEveryLineWithALineFeed) {
    struct Case {
        const char* content;
        const char* expected;
    };
    const Case cases[] = {
        {"a\nb", "a\nb\n"},     // no final line feed: one is added
        {"a\nb\n", "a\nb\n\n"}, // a final line feed gives one extra empty line
        {"", "\n"},             // an empty file still reads one (empty) line
        {"\n\nx", "\n\nx\n"},   // empty lines are kept
        {"a\r\nb", "a\r\nb\n"}, // carriage returns are text
    };
    ev::test::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file("source.glsl");
        ev::test::writeTextFile(path, c.content);
        EXPECT_EQ(readTextFile(path.c_str()), c.expected) << "content: " << testing::PrintToString(c.content);
    }
}

TEST(ReadTextFile, MissingFileIsReportedOnStandardErrorAndGivesNothing) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::string text = readTextFile("assets/shader/no_such_file.vert");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, "");
    EXPECT_EQ(err, "Could not read file assets/shader/no_such_file.vert. File does not exist.\n");
    EXPECT_EQ(out, "");
}

} // namespace
