// The benchmarks' child runs: a pipe from the child's standard output, read line by line.
#include "ChildRun.h"

#include <cstdio>

namespace ev::bench {

bool runChild(const std::string& command, const std::function<void(const char* line)>& readLine) {
    FILE* child = popen(command.c_str(), "r");
    if (!child) {
        return false;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, child)) {
        readLine(line);
    }
    return pclose(child) == 0;
}

} // namespace ev::bench
