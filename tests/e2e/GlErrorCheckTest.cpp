// The check the end-to-end tests make for GL errors (glErrorLines on a program's output, with
// MESA_DEBUG=1 in its environment), run on a program that makes one on purpose: it must find
// Mesa's line and the framework's guard line, and nothing when the same call is valid. So an
// empty result from a real program's run means that no GL call of it failed.
#include "common/ChildProcess.h"
#include "common/PrivateDisplay.h"
#include "support/GlErrorLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

struct ToolRun {
    int status = -1;
    std::vector<std::string> errorLines;
    std::string log;
};

class GlErrorCheck : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(x.name().empty()) << x.error(); }

    ToolRun glErrorTool(const std::string& call, bool mesaDebug) {
        std::vector<std::string> env = x.environment();
        env.push_back(mesaDebug ? "MESA_DEBUG=1" : "MESA_DEBUG");
        ev::tools::ChildProcess tool({EV_BINARY_DIR "/ev_gl_error", call}, env);
        ToolRun run;
        run.status = tool.wait(60).value_or(-1);
        run.errorLines = ev::test::glErrorLines(tool.standardError(), tool.standardOutput());
        run.log = tool.standardError() + tool.standardOutput();
        return run;
    }

    ev::tools::PrivateDisplay x{320, 240};
};

TEST_F(GlErrorCheck, FindsMesasLineAndTheGuardsLineOfADeliberateError) {
    const ToolRun run = glErrorTool("invalid", true);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_THAT(run.errorLines,
                ElementsAre(AllOf(StartsWith("Mesa: User error: GL_INVALID_ENUM"), HasSubstr("glEnable")),
                            StartsWith("OpenGL error 00000500, at ev_gl_error:")))
        << run.log;
}

TEST_F(GlErrorCheck, FindsNothingWhenTheSameCallIsValid) {
    const ToolRun run = glErrorTool("valid", true);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_THAT(run.errorLines, IsEmpty()) << run.log;
}

// Mesa keeps quiet without MESA_DEBUG: a test that forgets it sees only the guard's lines.
TEST_F(GlErrorCheck, MesaSaysNothingWithoutMesaDebug) {
    const ToolRun run = glErrorTool("invalid", false);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_THAT(run.errorLines, ElementsAre(StartsWith("OpenGL error 00000500"))) << run.log;
}

} // namespace
