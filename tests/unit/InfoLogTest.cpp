// The driver's info log reaches the console as it is, without its closing NUL, and the
// writer tells whether it left the console line open.
#include "graphics/InfoLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(InfoLog, WritesTheTextUpToItsNulAndSaysWhetherTheLineIsOpen) {
    struct Case {
        std::string log; // as GL hands it over, closing NUL included
        std::string printed;
        bool lineOpen;
    };
    const Case cases[] = {
        {std::string(), "", false},
        {std::string(1, '\0'), "", false},
        {std::string("error: no main\n\0", 16), "error: no main\n", false},
        {std::string("linking with uncompiled shader\0", 31), "linking with uncompiled shader", true},
        {std::string("two\nlines\0", 10), "two\nlines", true},
        {std::string("cut\n\0stale", 10), "cut\n", false},
        {std::string("no NUL at all"), "no NUL at all", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        const std::vector<char> log(c.log.begin(), c.log.end());
        testing::internal::CaptureStdout();
        const bool open = ev::graphics::infolog::write(log);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(open, c.lineOpen);
    }
}

} // namespace
