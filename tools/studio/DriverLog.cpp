// A driver's shader info log with file names in place of source numbers.
#include "DriverLog.h"

#include <regex>
#include <sstream>

namespace ev::studio {

// A log line that is not blank is tried against Mesa's form first, then the other, and one that
// fits neither is still kept. With the file a.frag, "0:12(5): error: x" becomes "a.frag:12:5:
// error: x".
std::vector<std::string> DriverLog::locate(const std::string& file, const std::string& log) {
    static const std::regex mesa(R"(^\s*\d+:(\d+)\((\d+)\):\s*(.*)$)");
    static const std::regex other(R"(^\s*\d+\((\d+)\)\s*:\s*(.*)$)");
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // A carriage return left at the end would defeat both patterns, since a dot does not match
        // it.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == '\0')) {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        std::smatch m;
        if (std::regex_match(line, m, mesa)) {
            lines.push_back(file + ":" + m[1].str() + ":" + m[2].str() + ": " + m[3].str());
        } else if (std::regex_match(line, m, other)) {
            lines.push_back(file + ":" + m[1].str() + ": " + m[2].str());
        } else {
            lines.push_back(file + ": " + line);
        }
    }
    return lines;
}

} // namespace ev::studio
