// Any scene buffer drawn as a viewable picture.
#include "BufferPreview.h"

#include "app/Log.h"

namespace ev::studio {

namespace {

// A full-viewport triangle from the vertex index alone: no buffers.
const char* kVertex = R"(#version 450 core
out vec2 uv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Depth is shown as stored, without linearising it. Alpha is forced to 1, so a buffer's own alpha
// does not affect how its thumbnail is shown.
const char* kFragment = R"(#version 450 core
in vec2 uv;
out vec4 color;
uniform sampler2D image;
uniform bool depth;
void main() {
    vec4 texel = texture(image, uv);
    color = depth ? vec4(vec3(texel.r), 1.0) : vec4(clamp(texel.rgb, 0.0, 1.0), 1.0);
}
)";

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    // glCompileShader returns no result, so the status has to be asked for.
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log::error("The studio's buffer preview shader does not compile");
    }
    return shader;
}

} // namespace

// Needs a current GL context.
BufferPreview::BufferPreview() {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertex);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragment);
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and go away together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // Set once, because draw binds its texture to unit 0.
    glProgramUniform1i(program, glGetUniformLocation(program, "image"), 0);
    // It stays without attributes, but a core profile refuses to draw with no vertex array bound.
    glGenVertexArrays(1, &vao);
}

BufferPreview::~BufferPreview() {
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

void BufferPreview::draw(GLuint texture, bool depth) const {
    glUseProgram(program);
    glProgramUniform1i(program, glGetUniformLocation(program, "depth"), depth ? 1 : 0);
    // Blending would mix the picture with what is already there and the depth test could reject
    // it, so both go off and are restored below. The viewport and framebuffer remain the caller's.
    GLboolean blend = glIsEnabled(GL_BLEND);
    GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vao);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), so one triangle covers the
    // viewport and the rest is clipped.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    if (blend) {
        glEnable(GL_BLEND);
    }
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    }
}

} // namespace ev::studio
