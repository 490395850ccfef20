// The quad that every screen-space step draws, and the shared instance of it.
#include "graphics/FullscreenPass.h"
#include "graphics/DrawStats.h"

#include "graphics/Shader.h"

#include <array>

namespace ev::graphics {

namespace {
// Draws a textured quad as a four-vertex strip, with its own copy program or one the caller has
// made current. The constructor builds geometry and program; copies and assigned passes only
// borrow the GL names, so the owner must outlive them. Each render uploads the corners again, sets
// the colour on the current program, draws and records the draw.
constexpr GLsizei kStride = 5 * sizeof(float);
constexpr GLsizeiptr kQuadBytes = 4 * kStride;

// Position (x, y, z) and texture coordinate (u, v) of the four strip vertices,
// counter-clockwise towards the viewer.
std::array<float, 20> quadVertices(const glm::vec2& halfSize) {
    // A half size of 0.5 gives corners at -1 and 1, the full clip-space range; 0.25 gives -0.5 and
    // 0.5, a quad half as wide and high.
    const float ex = 2.0f * halfSize.x;
    const float ey = 2.0f * halfSize.y;
    return {-ex, ey,  0.0f, 0.0f, 1.0f, //
            -ex, -ey, 0.0f, 0.0f, 0.0f, //
            ex,  ey,  0.0f, 1.0f, 1.0f, //
            ex,  -ey, 0.0f, 1.0f, 0.0f};
}

// Asks GL for the current program, so it serves the pass's own program and a caller's alike. A
// program without the uniform yields location -1, which glUniform3f ignores.
void setColor(const glm::vec3& color) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0) {
        const GLint location = glGetUniformLocation(static_cast<GLuint>(program), "quadColor");
        glUniform3f(location, color.x, color.y, color.z);
    }
}
} // namespace

FullscreenPass::FullscreenPass(const app::AssetRoot& assets) {
    createGeometry();
    buildProgram(assets);
}

FullscreenPass::FullscreenPass(const FullscreenPass& other)
    : ShaderProgram(Borrowed{}, other.getId()), vao(other.vao), vbo(other.vbo), ownsGeometry(false) {}

FullscreenPass& FullscreenPass::operator=(const FullscreenPass& other) {
    if (this == &other) {
        return *this;
    }
    borrow(other.getId());
    // Equal names mean both passes already share this geometry; deleting it would destroy what is
    // about to be borrowed.
    if (vao != other.vao) {
        releaseGeometry();
    }
    vao = other.vao;
    vbo = other.vbo;
    ownsGeometry = false;
    return *this;
}

FullscreenPass::~FullscreenPass() {
    releaseGeometry();
}

FullscreenPass& FullscreenPass::shared(const app::AssetRoot& assets) {
    static FullscreenPass instance(assets);
    return instance;
}

void FullscreenPass::createGeometry() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    // Leaves vbo bound to GL_ARRAY_BUFFER, which the attribute pointers below record in the vertex
    // array; it has to come before them.
    uploadQuad({0.5f, 0.5f});
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
}

void FullscreenPass::buildProgram(const app::AssetRoot& assets) {
    // Both shader objects are locals that stay alive until link() has returned.
    Shader vertex(GL_VERTEX_SHADER, assets.path("shader/quadRender.vert").c_str());
    Shader fragment(GL_FRAGMENT_SHADER, assets.path("shader/quadRender.frag").c_str());
    attachShader(&vertex);
    attachShader(&fragment);
    link();
}

// Clearing the flag makes a second call harmless, and borrowers never delete anything.
void FullscreenPass::releaseGeometry() {
    if (ownsGeometry) {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        ownsGeometry = false;
    }
}

void FullscreenPass::uploadQuad(const glm::vec2& halfSize) const {
    const std::array<float, 20> vertices = quadVertices(halfSize);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, kQuadBytes, vertices.data(), GL_STATIC_DRAW);
}

void FullscreenPass::render(bool useOwnProgram, bool keepBlend, const FullscreenPassParams& params) {
    if (useOwnProgram) {
        use();
    }
    if (!keepBlend) {
        glDisable(GL_BLEND);
    }
    // Uploaded on every draw because passes borrowing this buffer may have left another size in
    // it.
    uploadQuad(params.halfSize);
    glBindVertexArray(vao);
    if (useOwnProgram) {
        setInt("inTex", 0);
    }
    // Must run while the program is current, hence before unuse().
    setColor(params.color);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    DrawStats::count(GL_TRIANGLE_STRIP, 4);
    glBindVertexArray(0);
    if (useOwnProgram) {
        unuse();
    }
    if (!keepBlend) {
        // Callers rely on blending being on after a quad, whatever it was before.
        glEnable(GL_BLEND);
    }
}

} // namespace ev::graphics
