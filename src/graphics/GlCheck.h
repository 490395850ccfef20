// A guard for single GL calls: reports the first pending GL error together with
// where the call stands and what it was.
#pragma once

namespace ev::graphics {

// Reads glGetError once; prints "OpenGL error %08x, at %s:%i - for %s\n" when an
// error is pending. GL keeps the oldest flag, so the error may predate the call.
void checkGlCall(const char* file, int line, const char* call);

} // namespace ev::graphics

// Runs `call`, then checks it; `file` is the name printed for the guard's place.
#define EV_CHECK_GL_CALL(file, call)                                                                         \
    do {                                                                                                     \
        call;                                                                                                \
        ::ev::graphics::checkGlCall(file, __LINE__, #call);                                                  \
    } while (false)
