// The framework's log lines in a program's output, as the end-to-end tests read them.
#pragma once

#include <string>
#include <vector>

namespace ev::test {

// The text of each "[Ember Vale][INFO]: TEXT" line, in order.
std::vector<std::string> infoLines(const std::string& output);

} // namespace ev::test
