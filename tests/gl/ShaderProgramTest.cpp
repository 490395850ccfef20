// Building programs from source files: what is printed where on failure, what
// stays attached, and the uniform setters.
#include "graphics/ShaderProgram.h"
#include "graphics/Shader.h"

#include "support/GlReadback.h"
#include "support/GlTestContext.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ev::graphics::Shader;
using ev::graphics::ShaderProgram;

// Has no output besides gl_Position, so it links with kFragment and with the array shader of the
// last test, neither of which reads an input.
const char* kVertex = "#version 450 core\n"
                      "layout(location = 0) in vec3 position;\n"
                      "void main() { gl_Position = vec4(position, 1.0); }\n";
// All three uniforms feed color, so the linker keeps them active. A uniform that did not affect
// the output could be dropped and get location -1, and the setter test could not read it back.
const char* kFragment = "#version 450 core\n"
                        "uniform int count;\n"
                        "uniform float scale;\n"
                        "uniform vec2 offset;\n"
                        "out vec4 color;\n"
                        "void main() { color = vec4(offset * scale, float(count), 1.0); }\n";
// The version line is valid, so the compile error comes from the body of main.
const char* kBroken = "#version 450 core\nvoid main() { this is not glsl; }\n";
// Compared byte for byte, spelling included, so this text has to change together with the one the
// shader code prints.
const std::string kTaggedCompileError = "[Ember Vale][ERROR]: Error duing shader compilation!\n";

class ShaderProgramTest : public ev::test::GlTest {
protected:
    // Returns the full path because the tests need it twice: to build the stage and to compare it
    // with the path in the printed messages.
    std::string write(const std::string& name, const char* source) {
        const std::string path = dir.file(name);
        ev::test::writeTextFile(path, source);
        return path;
    }

    // The driver's own info log of a shader or a program, without the terminating NUL,
    // which is not printed.
    template <typename GetParameter, typename GetLog>
    static std::string infoLog(GLuint name, GetParameter getParameter, GetLog getLog) {
        // GL_INFO_LOG_LENGTH counts the closing NUL, while the written count leaves it out. A log
        // "abc" gives length 4 and written 3, and the string shrinks to 3 characters. Without a
        // log the length is 0 and the result is empty.
        GLint length = 0;
        getParameter(name, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(length), '\0');
        GLsizei written = 0;
        getLog(name, length, &written, log.data());
        log.resize(static_cast<size_t>(written));
        return log;
    }
    // The shader and program queries have the same signatures, so one template serves both and
    // only the pair of GL functions differs.
    static std::string shaderLog(GLuint shader) { return infoLog(shader, glGetShaderiv, glGetShaderInfoLog); }
    static std::string programLog(GLuint program) {
        return infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    }

    static std::vector<GLuint> attached(GLuint program) {
        // Room for eight names; GL would cut a longer list off without an error. The largest
        // program here has three stages. The count GL returns, not the array size, sets the length
        // of the result, so a program without stages gives an empty vector.
        GLuint names[8] = {};
        GLsizei count = 0;
        glGetAttachedShaders(program, 8, &count, names);
        return {names, names + count};
    }

    // Google Test builds a new fixture object for each test, so names such as ok.frag can be used
    // again in several tests.
    ev::test::TempDir dir;
};

// The driver's log, without its closing NUL, then the tagged line, then a line that names the file.
TEST_F(ShaderProgramTest, CompileErrorPrintsTheDriverLogAboveTheTaggedLinesNamingTheFile) {
    const std::string path = write("broken.frag", kBroken);
    // Capturing starts before the stage is built because the constructor itself compiles and
    // prints.
    testing::internal::CaptureStdout();
    Shader stage(GL_FRAGMENT_SHADER, path.c_str());
    const std::string out = testing::internal::GetCapturedStdout();

    expectGlErrors(); // Mesa also reports compile errors through KHR_debug
    const std::string driverLog = shaderLog(stage.getId());
    // An empty log or a lone line feed would let the comparison below pass without showing that
    // the driver's text was printed.
    ASSERT_GT(driverLog.size(), 1u);
    // The whole output is compared, so a message printed twice or an additional line fails as
    // well.
    EXPECT_EQ(out, driverLog + kTaggedCompileError +
                       "[Ember Vale][ERROR]: Could not compile fragment shader " + path + "\n");
    EXPECT_EQ(out.find('\0'), std::string::npos) << "the log's closing NUL reached the console";
    EXPECT_EQ(stage.getType(), GLenum(GL_FRAGMENT_SHADER));
    EXPECT_EQ(stage.getPath(), path);
    EXPECT_FALSE(stage.isCompiled());
}

TEST_F(ShaderProgramTest, MissingVertexFileFailsCompileAndLinkButLeavesAnInertProgram) {
    // Only the path is made here; unlike the fragment file, nothing is written to it.
    const std::string missing = dir.file("missing.vert");
    const std::string fragmentPath = write("ok.frag", kFragment);

    testing::internal::CaptureStdout();
    // Both streams are captured because the file reader reports on stderr, while the shader and
    // program messages go to stdout.
    testing::internal::CaptureStderr();
    // Starts as true so that the check after the block can pass only if link() really returned
    // false.
    bool linked = true;
    GLuint program = 0;
    std::string driverLinkLog;
    {
        Shader vertex(GL_VERTEX_SHADER, missing.c_str());
        Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str());
        // Declared after the stages and therefore destroyed before them at the end of the block.
        // The program goes away while both stages still exist.
        auto p = std::make_shared<ShaderProgram>();
        p->attachShader(&vertex);
        p->attachShader(&fragment);
        linked = p->link();
        program = p->getId();
        // The log has to be fetched inside the block, since the program's name is gone once the
        // last shared pointer is.
        driverLinkLog = programLog(program);
        // Taken here so that the compiler's messages are not counted in the single error expected
        // from use().
        expectGlErrors(); // the compiler's messages
        p->use();
        EXPECT_EQ(expectGlErrors(), 1u) << "binding a program that failed to link only raises a GL error";
        ShaderProgram::unuse();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(linked);
    // The first line; a Mesa debug build (MESA_DEBUG) adds its own lines after it.
    EXPECT_EQ(err.substr(0, err.find('\n') + 1),
              "Could not read file " + missing + ". File does not exist.\n");
    const std::string compileError =
        kTaggedCompileError + "[Ember Vale][ERROR]: Could not compile vertex shader " + missing + "\n";
    // Searched for rather than expected at the start, because the driver's own compile log may
    // come first.
    const size_t tagged = out.find(compileError);
    ASSERT_NE(tagged, std::string::npos) << out;
    const std::string linkError =
        "[Ember Vale][ERROR]: Could not link the program of " + missing + " and " + fragmentPath + "\n";
    // Guarantees that both messages fit without overlapping. The lengths are unsigned, so the
    // subtraction below would otherwise wrap round to a huge count.
    ASSERT_GE(out.size(), tagged + compileError.size() + linkError.size()) << out;
    EXPECT_EQ(out.substr(out.size() - linkError.size()), linkError) << "the last line names both files";
    // Cuts out what lies between the two known messages. With the compile message at 10 and 100
    // characters long, a link message of 90 and an output of 230, the log starts at 110 and has
    // 230 - 90 - 10 - 100 = 30 characters.
    const std::string linkLog = out.substr(tagged + compileError.size(),
                                           out.size() - linkError.size() - tagged - compileError.size());
    // back() below needs at least one character.
    ASSERT_FALSE(driverLinkLog.empty());
    // Mesa's log here ("linking with uncompiled/unspecialized shader") has no final line feed: one is
    // added between it and our line, and only then.
    const std::string feed = driverLinkLog.back() == '\n' ? "" : "\n";
    EXPECT_EQ(linkLog, driverLinkLog + feed) << "the driver's link log, then our line on a line of its own";
    EXPECT_EQ(out.find('\0'), std::string::npos) << "a log's closing NUL reached the console";
    EXPECT_FALSE(glIsProgram(program)) << "the destroyed program deleted its name";
    // Deleting a program name that GL no longer knows raises GL_INVALID_VALUE, so a second
    // deletion would be counted here.
    EXPECT_EQ(expectGlErrors(), 0u) << "no name was deleted twice";
}

TEST_F(ShaderProgramTest, NullInputsAreLoggedAndIgnored) {
    testing::internal::CaptureStdout();
    // With the null path the constructor logs its line and still creates the GL object. The
    // program's constructor prints nothing, so the two expected lines come from this stage and
    // from attachShader.
    Shader stage(GL_VERTEX_SHADER, nullptr);
    ShaderProgram program;
    program.attachShader(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(out, "[Ember Vale][ERROR]: Error: Given Filepath is null!\n"
                   "[Ember Vale][ERROR]: Given Shader is null!\n");
    EXPECT_TRUE(glIsShader(stage.getId())) << "the stage exists, it just has no source";
    EXPECT_TRUE(attached(program.getId()).empty());
    // -1 is also what GL returns for an unknown name, and glUniform calls ignore that location.
    EXPECT_EQ(program.getUniformLocation(nullptr), -1);
}

TEST_F(ShaderProgramTest, SuccessfulLinkDetachesTheRememberedStages) {
    const std::string vertexPath = write("ok.vert", kVertex);
    const std::string fragmentPath = write("ok.frag", kFragment);
    GLuint vertexId = 0;
    // Declared outside the block so that it outlives its stages. GL keeps a deleted shader's name
    // as long as a program has it attached, so a stage left attached by link() would still be a
    // shader after the block.
    ShaderProgram program;
    {
        Shader vertex(GL_VERTEX_SHADER, vertexPath.c_str());
        Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str());
        vertexId = vertex.getId();
        program.attachShader(&vertex);
        program.attachShader(&fragment);
        EXPECT_EQ(attached(program.getId()).size(), 2u);
        // A successful link must print nothing, not even an empty driver log or a line feed.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(program.link());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(attached(program.getId()).empty());
    }
    EXPECT_FALSE(glIsShader(vertexId)) << "detached stages are deleted for real by their owners";
}

TEST_F(ShaderProgramTest, SecondStageOfATypeReplacesTheRememberedOneButBothAreAttached) {
    // The first vertex stage only provides a function; linking needs both.
    const std::string helperPath = write("helper.vert", "#version 450 core\n"
                                                        "vec4 place(vec3 p) { return vec4(p, 1.0); }\n");
    // Declares place() without a body, so linking succeeds only if the helper stage is still
    // attached.
    const std::string mainPath = write("main.vert", "#version 450 core\n"
                                                    "layout(location = 0) in vec3 position;\n"
                                                    "vec4 place(vec3 p);\n"
                                                    "void main() { gl_Position = place(position); }\n");
    const std::string fragmentPath = write("ok.frag", kFragment);
    Shader helper(GL_VERTEX_SHADER, helperPath.c_str());
    Shader main(GL_VERTEX_SHADER, mainPath.c_str());
    Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str());
    ShaderProgram program;
    // The order decides which stage is left over. The main stage takes the helper's place as the
    // remembered vertex stage, so of three attached stages link() detaches main and fragment, and
    // the helper stays. With the first two calls swapped, main would stay instead.
    program.attachShader(&helper);
    program.attachShader(&main);
    program.attachShader(&fragment);
    EXPECT_EQ(attached(program.getId()).size(), 3u);
    ASSERT_TRUE(program.link());
    EXPECT_EQ(attached(program.getId()), std::vector<GLuint>{helper.getId()})
        << "only remembered stages detach";
}

TEST_F(ShaderProgramTest, SettersWriteTheNamedUniformsOfTheBoundProgram) {
    const std::string vertexPath = write("ok.vert", kVertex);
    const std::string fragmentPath = write("ok.frag", kFragment);
    Shader vertex(GL_VERTEX_SHADER, vertexPath.c_str());
    Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str());
    ShaderProgram program;
    program.attachShader(&vertex);
    program.attachShader(&fragment);
    ASSERT_TRUE(program.link());

    // The setters write to whichever program is bound, so use() has to come first.
    program.use();
    program.setInt("count", 7);
    program.setFloat("scale", 2.5f);
    program.setVec2("offset", {0.25f, -4.0f});
    program.setFloat("notDeclared", 1.0f); // location -1: ignored silently
    ShaderProgram::unuse();
    EXPECT_EQ(ev::test::getInteger(GL_CURRENT_PROGRAM), 0);

    // The results start at 0 and the expected values are not 0, so a query that writes nothing
    // cannot pass. Reading takes the program's name and works after unuse().
    GLint count = 0;
    GLfloat scale = 0, offset[2] = {};
    glGetUniformiv(program.getId(), program.getUniformLocation("count"), &count);
    glGetUniformfv(program.getId(), program.getUniformLocation("scale"), &scale);
    glGetUniformfv(program.getId(), program.getUniformLocation("offset"), offset);
    EXPECT_EQ(count, 7);
    // Exact comparison is fine because 2.5, 0.25 and -4 have exact float representations.
    EXPECT_EQ(scale, 2.5f);
    EXPECT_EQ(offset[0], 0.25f);
    EXPECT_EQ(offset[1], -4.0f);
    EXPECT_EQ(program.getUniformLocation("notDeclared"), -1);
}

// Defines go after the #version line wherever that is, and the driver's log still points at
// the file's own line numbers.
struct DefinesCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* source; // compiles only with WANTED defined, and then fails on the line of "error"
    int errorLine;
};
const DefinesCase kDefinesCases[] = {
    {"VersionFirst",
     "#version 450 core\n#ifndef WANTED\n#error WANTED is missing\n#endif\nout vec4 c;\n"
     "void main() { c = vec4(WANTED); error; }\n",
     6},
    {"CommentBeforeVersion",
     "// a banner\n// of two lines\n#version 450 core\n#ifndef WANTED\n#error WANTED is missing\n#endif\n"
     "out vec4 c;\nvoid main() { c = vec4(WANTED); error; }\n",
     8},
    {"NoNewlineAfterTheLastLine", "#version 450 core\nout vec4 c;\nvoid main() { c = vec4(WANTED); error; }",
     3},
};

// Derives from the other fixture for write() and shaderLog(); the tests of that fixture are not
// run again for each case.
class ShaderDefinesTest : public ShaderProgramTest, public testing::WithParamInterface<DefinesCase> {};

TEST_P(ShaderDefinesTest, DefinesFollowTheVersionLineAndLogLinesStayTheFilesLines) {
    const DefinesCase& c = GetParam();
    const std::string path = write("defines.frag", c.source);
    testing::internal::CaptureStdout();
    Shader stage(GL_FRAGMENT_SHADER, path.c_str(), "#define WANTED 0.5\n#define UNUSED 1\n");
    testing::internal::GetCapturedStdout();
    expectGlErrors();
    const std::string log = shaderLog(stage.getId());
    EXPECT_FALSE(stage.isCompiled());
    // The name shows up in the log either through the #error line or, in the case without that
    // block, as an undeclared identifier.
    EXPECT_EQ(log.find("WANTED"), std::string::npos) << "the define did not arrive:\n" << log;
    // Mesa writes source string, line and column as "0:6(12)". The opening bracket ends the line
    // number, so 6 does not match 61.
    EXPECT_NE(log.find("0:" + std::to_string(c.errorLine) + "("), std::string::npos)
        << "expected the error on line " << c.errorLine << ":\n"
        << log;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShaderDefinesTest, testing::ValuesIn(kDefinesCases),
                         [](const testing::TestParamInfo<DefinesCase>& info) { return info.param.name; });

// The defined value shows as the length of a uniform array.
TEST_F(ShaderProgramTest, ADefinedValueReachesTheProgramAndNoDefinesCompileTheFileAsItIs) {
    // Reading the last element keeps the array at its full length; a linker may shorten an array
    // to the highest index used.
    const char* source =
        "#version 450 core\n#ifndef COUNT\n#define COUNT 2\n#endif\n"
        "uniform float weights[COUNT];\nout vec4 c;\nvoid main() { c = vec4(weights[COUNT - 1]); }\n";
    const std::string fragmentPath = write("count.frag", source);
    const std::string vertexPath = write("count.vert", kVertex);
    // The first entry spells out std::pair to fix the element type of the list. The second defines
    // COUNT before the #ifndef, so the file's own 2 is skipped and the array has 5 elements.
    for (const auto& [defines, expected] : {std::pair{"", 2}, {"#define COUNT 5\n", 5}}) {
        Shader vertex(GL_VERTEX_SHADER, vertexPath.c_str());
        Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str(), defines);
        ASSERT_TRUE(fragment.isCompiled()) << defines;
        ShaderProgram program;
        program.attachShader(&vertex);
        program.attachShader(&fragment);
        ASSERT_TRUE(program.link());
        // The size query takes a uniform index, which is not the same as a location. GL lists an
        // array under the name of its first element, hence "weights[0]".
        const GLuint index = [&] {
            const char* name = "weights[0]";
            GLuint found = GL_INVALID_INDEX;
            glGetUniformIndices(program.getId(), 1, &name, &found);
            return found;
        }();
        ASSERT_NE(index, GL_INVALID_INDEX);
        GLint size = 0;
        glGetActiveUniformsiv(program.getId(), 1, &index, GL_UNIFORM_SIZE, &size);
        EXPECT_EQ(size, expected) << "defines: " << defines;
    }
}

} // namespace
