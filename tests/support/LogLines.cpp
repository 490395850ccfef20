// The framework's log lines in a program's output.
#include "support/LogLines.h"

#include "common/Files.h"

namespace ev::test {

std::vector<std::string> infoLines(const std::string& output) {
    static const std::string kTag = "[Ember Vale][INFO]: ";
    std::vector<std::string> out;
    for (const std::string& line : ev::tools::splitLines(output)) {
        if (line.rfind(kTag, 0) == 0) {
            out.push_back(line.substr(kTag.size()));
        }
    }
    return out;
}

} // namespace ev::test
