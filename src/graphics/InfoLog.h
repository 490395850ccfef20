// Reading and printing the driver's info log of a shader or program object.
#pragma once

#include "PlatformGl.h"

#include <vector>

namespace ev::graphics::infolog {

using GetParameter = void(GLAPIENTRY*)(GLuint, GLenum, GLint*);
using GetLog = void(GLAPIENTRY*)(GLuint, GLsizei, GLsizei*, GLchar*);

// The whole log as GL reports its length (terminating NUL included); e.g.
// read(id, glGetShaderiv, glGetShaderInfoLog).
std::vector<char> read(GLuint object, GetParameter getParameter, GetLog getLog);

// The log's text (up to its closing NUL) to standard output, untagged, as the driver wrote it.
// True when that text leaves the console line open: it has characters and no final line feed.
bool write(const std::vector<char>& log);

} // namespace ev::graphics::infolog
