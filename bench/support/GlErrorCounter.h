// Counts the GL errors the current (debug) context reports through KHR_debug
// while the counter lives, keeping the first message for the report.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>

namespace ev::bench {

class GlErrorCounter {
public:
    GlErrorCounter();
    ~GlErrorCounter();

    GlErrorCounter(const GlErrorCounter&) = delete;
    GlErrorCounter& operator=(const GlErrorCounter&) = delete;

    std::size_t count() const { return errors; }
    const std::string& first() const { return firstMessage; }

private:
    static void GLAPIENTRY onMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                     const GLchar* message, const void* self);

    std::size_t errors = 0;
    std::string firstMessage;
};

} // namespace ev::bench
