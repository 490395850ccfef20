// A driver's shader info log made readable: its line numbers refer to "source 0",
// so each line is given the file it came from instead ("tonemap.frag:12:5: error: ...").
#pragma once

#include <string>
#include <vector>

namespace ev::studio {

class DriverLog {
public:
    // The log's non-empty lines with `file` in place of the source number. Mesa writes
    // "0:12(5): error: ..." and others "0(12) : error ..."; other lines keep their text
    // behind the file name.
    static std::vector<std::string> locate(const std::string& file, const std::string& log);
};

} // namespace ev::studio
