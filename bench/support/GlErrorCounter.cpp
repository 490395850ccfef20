// Counts the GL errors reported through KHR_debug.
#include "GlErrorCounter.h"

namespace ev::bench {

// Makes itself the context's debug callback until the destructor clears it; synchronous output
// runs the callback inside the GL call that caused the message.
GlErrorCounter::GlErrorCounter() {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(onMessage, this);
}

GlErrorCounter::~GlErrorCounter() {
    glDebugMessageCallback(nullptr, nullptr);
}

void GLAPIENTRY GlErrorCounter::onMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                                          const void* self) {
    if (type != GL_DEBUG_TYPE_ERROR) {
        return;
    }
    auto* counter = const_cast<GlErrorCounter*>(static_cast<const GlErrorCounter*>(self));
    // The test sees the count before this error, so only the first message is stored.
    if (counter->errors++ == 0) {
        counter->firstMessage = message;
    }
}

} // namespace ev::bench
