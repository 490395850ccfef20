// Small file helpers of the tools, tests and benchmarks: a fresh temporary
// directory, a whole file as text, and the lines of a text. Linux only.
#pragma once

#include <string>
#include <vector>

namespace ev::tools {

// A fresh, empty directory in the system's temporary directory ($TMPDIR); empty when it
// could not be made.
std::string makeTempDir(const std::string& prefix);
// The file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);
// The lines of a text, without their line ends.
std::vector<std::string> splitLines(const std::string& text);

} // namespace ev::tools
