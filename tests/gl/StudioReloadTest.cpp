// The studio's shader hot reload on a real context: a program rebuilt from edited files
// takes the old one's place for everybody who holds it and inherits its uniform values
// (samplers, constants, array elements, a double); a broken edit keeps the last good
// program running and reports the driver's log by file and line until a fix.
#include "ShaderReloader.h"
#include "UniformCopy.h"

#include "graphics/Shader.h"
#include "graphics/ShaderProgram.h"

#include "support/GlTestContext.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using ev::graphics::Shader;
using ev::graphics::ShaderProgram;

// The tests compare program state and draw nothing, so a constant position without vertex input is
// enough.
const char* kVertex = "#version 450 core\n"
                      "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
// Every uniform feeds the output, so none is optimised away.
const char* kFragment =
    "#version 450 core\n"
    "uniform sampler2D image;\n"
    "uniform float gain;\n"
    "uniform vec3 samples[3];\n"
    "uniform double radius;\n"
    "out vec4 color;\n"
    "void main() {\n"
    "    color = texture(image, vec2(0.5)) * gain + vec4(samples[0] + samples[1] + samples[2],\n"
    "                                                    float(radius));\n"
    "}\n";

class StudioReloadTest : public ev::test::GlTest {
protected:
    // Writes both files, links them and gives the uniforms values that differ from their default
    // of 0, so that a value lost in a rebuild shows. The stages end with this function; the
    // returned program alone must know its files.
    std::shared_ptr<ShaderProgram> build() {
        vertexPath = dir.file("pass.vert");
        fragmentPath = dir.file("pass.frag");
        ev::test::writeTextFile(vertexPath, kVertex);
        ev::test::writeTextFile(fragmentPath, kFragment);
        Shader vertex(GL_VERTEX_SHADER, vertexPath.c_str());
        Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str());
        auto program = std::make_shared<ShaderProgram>();
        program->attachShader(&vertex);
        program->attachShader(&fragment);
        EXPECT_TRUE(program->link());
        const GLuint id = program->getId();
        // These calls name the program directly, so nothing has to be bound.
        glProgramUniform1i(id, glGetUniformLocation(id, "image"), 7);
        glProgramUniform1f(id, glGetUniformLocation(id, "gain"), 2.5f);
        // Setting the last element and not the first shows whether a copy goes through the whole
        // array.
        glProgramUniform3f(id, glGetUniformLocation(id, "samples[2]"), 1.0f, 2.0f, 3.0f);
        // This value has no exact float representation, so a copy that went through a float would
        // miss the double comparison in expectUniforms.
        glProgramUniform1d(id, glGetUniformLocation(id, "radius"), 0.000001);
        return program;
    }

    // The uniform values a program holds, as the scene would find them.
    void expectUniforms(GLuint id) {
        // Locations are looked up again for the given program, since a relinked program may number
        // its uniforms differently.
        GLint unit = 0;
        glGetUniformiv(id, glGetUniformLocation(id, "image"), &unit);
        EXPECT_EQ(unit, 7);
        GLfloat gain = 0.0f;
        glGetUniformfv(id, glGetUniformLocation(id, "gain"), &gain);
        EXPECT_FLOAT_EQ(gain, 2.5f);
        GLfloat sample[3] = {};
        glGetUniformfv(id, glGetUniformLocation(id, "samples[2]"), sample);
        EXPECT_FLOAT_EQ(sample[2], 3.0f);
        GLdouble radius = 0.0;
        glGetUniformdv(id, glGetUniformLocation(id, "radius"), &radius);
        EXPECT_DOUBLE_EQ(radius, 0.000001);
    }

    ev::test::TempDir dir{"ev-reload"};
    // Filled in by build(), which therefore has to run before a test uses them.
    std::string vertexPath, fragmentPath;
};

TEST_F(StudioReloadTest, AGoodEditTakesThePlaceOfTheOldProgramWithItsUniforms) {
    const std::shared_ptr<ShaderProgram> program = build();
    const GLuint before = program->getId();
    // Gets only the program; the file names checked next come from the program's own stages.
    ev::studio::ShaderReloader reloader({program});
    EXPECT_EQ(reloader.files(), (std::set<std::string>{vertexPath, fragmentPath}));
    // An added comment changes the file but neither the uniforms nor their types, so all values
    // have to carry over.
    ev::test::writeTextFile(fragmentPath, std::string(kFragment) + "// edited\n");
    // The changed path is passed in by hand, so the test waits for no file watcher. The result is
    // the number of programs replaced.
    EXPECT_EQ(reloader.rebuild({fragmentPath}), 1);
    EXPECT_NE(program->getId(), before) << "the holder's object now names the rebuilt program";
    EXPECT_FALSE(glIsProgram(before)) << "the old program is deleted";
    EXPECT_TRUE(reloader.getErrors().empty());
    expectUniforms(program->getId());
    EXPECT_EQ(reloader.rebuild({dir.file("unrelated.frag")}), 0)
        << "only programs that use a file are rebuilt";
}

TEST_F(StudioReloadTest, ABrokenEditKeepsTheLastGoodProgramAndSaysWhereUntilFixed) {
    const std::shared_ptr<ShaderProgram> program = build();
    const GLuint good = program->getId();
    ev::studio::ShaderReloader reloader({program});
    ev::test::writeTextFile(fragmentPath, std::string(kFragment) + "this is not glsl;\n");
    testing::internal::CaptureStdout();
    // The file is known but its program could not be replaced, so it does not count.
    EXPECT_EQ(reloader.rebuild({fragmentPath}), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    expectGlErrors(); // the driver also reports the failed compile through KHR_debug
    EXPECT_EQ(program->getId(), good) << "the last good program keeps running";
    EXPECT_TRUE(glIsProgram(good));
    expectUniforms(good);
    ASSERT_EQ(reloader.getErrors().size(), 1u);
    // Refers into the reloader's own errors, which the successful rebuild below clears, so it is
    // read before that.
    const std::vector<std::string>& lines = reloader.getErrors().begin()->second;
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.front(), testing::StartsWith(fragmentPath + ":11:"))
        << "the file and the line of the error";
    EXPECT_THAT(out, testing::HasSubstr("[Ember Vale][ERROR]: Error duing shader compilation!"))
        << "the stage's own report stays as it is";
    EXPECT_THAT(out, testing::HasSubstr("[Ember Vale][ERROR]: " + lines.front()))
        << "and the console names the file";

    // Restores the original text. The rebuild starts from the program kept through the failure,
    // whose values must still arrive in the new one.
    ev::test::writeTextFile(fragmentPath, kFragment);
    EXPECT_EQ(reloader.rebuild({fragmentPath}), 1);
    EXPECT_TRUE(reloader.getErrors().empty()) << "a fix clears the error";
    expectUniforms(program->getId());
}

TEST_F(StudioReloadTest, UniformsWhoseTypeChangedStartFromTheirDefault) {
    const std::shared_ptr<ShaderProgram> program = build();
    // Keeps the name gain but makes it an int, and drops the other uniforms, so the copy also
    // meets names the new program lacks.
    ev::test::writeTextFile(fragmentPath, "#version 450 core\n"
                                          "uniform int gain;\n"
                                          "out vec4 color;\n"
                                          "void main() { color = vec4(float(gain)); }\n");
    Shader vertex(GL_VERTEX_SHADER, vertexPath.c_str());
    Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str());
    ShaderProgram rebuilt;
    rebuilt.attachShader(&vertex);
    rebuilt.attachShader(&fragment);
    ASSERT_TRUE(rebuilt.link());
    // Called directly, without the reloader, so that both programs exist side by side and the
    // result can be read from the new one.
    ev::studio::UniformCopy::copy(program->getId(), rebuilt.getId());
    // Starts at -1, so the 0 expected below must have been read from GL, which sets uniforms to 0
    // on linking.
    GLint gain = -1;
    glGetUniformiv(rebuilt.getId(), glGetUniformLocation(rebuilt.getId(), "gain"), &gain);
    EXPECT_EQ(gain, 0) << "a float 2.5 is not forced into an int";
}

} // namespace
