// How the end-to-end tests see a GL error in a program they ran: Mesa's own line, which it
// prints on standard error when MESA_DEBUG=1 is in the program's environment ("Mesa: User
// error: GL_INVALID_ENUM in glEnable(...)"), and the framework's guard line on standard
// output ("OpenGL error 00000500, at ..."). A test that expects no GL error expects no line.
#pragma once

#include <string>
#include <vector>

namespace ev::test {

// The lines of a program's output that report a GL error, standard error's first.
std::vector<std::string> glErrorLines(const std::string& standardError, const std::string& standardOutput);

} // namespace ev::test
