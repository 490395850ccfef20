// Counts the draw calls and triangles the framework issues.
#include "graphics/DrawStats.h"

namespace ev::graphics {

namespace {
// Keeps two running totals in namespace-level variables: count() adds one call and the triangles
// its mode yields, and reset() returns both to zero.
std::uint64_t calls = 0;
std::uint64_t triangleCount = 0;

std::uint64_t trianglesOf(GLenum mode, GLsizei vertices) {
    // Also keeps vertices - 2 below from going negative and wrapping to a huge unsigned value.
    if (vertices < 3) {
        return 0;
    }
    // Seven vertices make 2 triangles as a list but 5 as a strip or fan; other modes add none.
    switch (mode) {
    case GL_TRIANGLES:
        return static_cast<std::uint64_t>(vertices / 3);
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
        return static_cast<std::uint64_t>(vertices - 2);
    default:
        return 0;
    }
}
} // namespace

void DrawStats::count(GLenum mode, GLsizei vertices) {
    ++calls;
    triangleCount += trianglesOf(mode, vertices);
}

void DrawStats::reset() {
    calls = 0;
    triangleCount = 0;
}

std::uint64_t DrawStats::drawCalls() {
    return calls;
}

std::uint64_t DrawStats::triangles() {
    return triangleCount;
}

} // namespace ev::graphics
