// The camera's uniforms as the bound program receives them: projection at location 6,
// view at location 7 and "viewPosition" by name.
#include "graphics/PerspectiveCamera.h"
#include "support/GlTestContext.h"

#include <glm/gtc/type_ptr.hpp>

#include <string>

namespace {

// Links a small program, lets PerspectiveCamera write its uniforms while that program is in use,
// and reads the values back from the program object. The fixture owns the program, building it
// after the base SetUp and deleting it before the base TearDown. Each test sets animation
// defaults, calls update, binds the program and only then calls setUniforms, since uniform writes
// go to the bound program.
const char* const vertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 6) uniform mat4 projection;
layout(location = 7) uniform mat4 view;
uniform vec3 viewPosition;
out vec3 toCamera;
void main() {
    toCamera = viewPosition - position;
    gl_Position = projection * view * vec4(position, 1.0);
}
)";

// The output depends on toCamera so that viewPosition stays active; a linker may drop an unused
// uniform, and its location would be -1.
const char* const fragmentSource = R"(#version 450 core
in vec3 toCamera;
out vec4 color;
void main() { color = vec4(normalize(toCamera), 1.0); }
)";

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

class PerspectiveCameraGl : public ev::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be checked
        // for here before any GL call.
        if (HasFatalFailure()) {
            return; // no context
        }
        const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        // Attached shaders are only flagged here and go away with the program.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        // compile does not look at its result: a shader that failed to compile makes the link fail
        // and shows up here.
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked, GL_TRUE);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there may be no context. Unbinding first
        // matters because a program in use is not deleted at once.
        if (ev::test::glWindow().hasContext()) {
            glUseProgram(0);
            glDeleteProgram(program);
        }
        GlTest::TearDown();
    }

    glm::mat4 readMatrix(GLint location) const {
        glm::mat4 m(0.0f);
        glGetUniformfv(program, location, glm::value_ptr(m));
        return m;
    }

    GLuint program = 0;
};

TEST_F(PerspectiveCameraGl, SetUniformsFillsTheProgramInUse) {
    ev::graphics::PerspectiveCamera camera;
    camera.setPerspective(60, 320, 180, 10, 10000);
    camera.getPositionAnimation()->defaultValue = {0, 0, 10};
    camera.update(0.0);

    glUseProgram(program);
    camera.setUniforms();

    EXPECT_EQ(readMatrix(6), camera.getProjection());
    EXPECT_EQ(readMatrix(7), camera.getView());
    glm::vec3 viewPosition(-1.0f);
    glGetUniformfv(program, glGetUniformLocation(program, "viewPosition"), glm::value_ptr(viewPosition));
    EXPECT_EQ(viewPosition, glm::vec3(0, 0, 10));
}

TEST_F(PerspectiveCameraGl, ViewPositionFollowsATurnedCamera) {
    ev::graphics::PerspectiveCamera camera;
    camera.setPerspective(45, 256, 256, 10, 10000);
    camera.getPositionAnimation()->defaultValue = {-150, 50, -4527.847f};
    camera.getRotationAnimation()->defaultValue = {0, -40, 20};
    camera.update(0.0);

    glUseProgram(program);
    camera.setUniforms();

    glm::vec3 viewPosition(0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, "viewPosition"), glm::value_ptr(viewPosition));
    // Floats near 4528 lie about 0.0005 apart, so 0.01 allows some twenty steps of rounding.
    EXPECT_NEAR(viewPosition.x, -150.0f, 1e-2f);
    EXPECT_NEAR(viewPosition.y, 50.0f, 1e-2f);
    EXPECT_NEAR(viewPosition.z, -4527.847f, 1e-2f);
}

} // namespace
