// Reading and printing the driver's info log of a shader or program object.
#include "graphics/InfoLog.h"

#include <algorithm>
#include <iostream>

namespace ev::graphics::infolog {

std::vector<char> read(GLuint object, GetParameter getParameter, GetLog getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0), '\0');
    GLsizei written = 0;
    getLog(object, length, &written, buffer.data());
    return buffer;
}

bool write(const std::vector<char>& log) {
    // GL counts the closing NUL in the log's length; it ends the text and is not part of it.
    const auto end = std::find(log.begin(), log.end(), '\0');
    for (auto c = log.begin(); c != end; ++c) {
        std::cout << *c;
    }
    std::cout.flush();
    return end != log.begin() && *(end - 1) != '\n';
}

} // namespace ev::graphics::infolog
