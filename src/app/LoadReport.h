// Collects the load failures (shaders, textures, models) reported while it lives, so
// that whoever builds many resources at once can tell afterwards what did not load.
// The resources keep logging as they always do; the report only adds a list to it.
#pragma once

#include <string>
#include <vector>

namespace ev::app {

class LoadReport {
public:
    // Becomes the current report of this thread until it is destroyed; reports nest,
    // and a failure goes to the innermost one only.
    LoadReport();
    ~LoadReport();
    LoadReport(const LoadReport&) = delete;
    LoadReport& operator=(const LoadReport&) = delete;

    // Adds a failure to the current report; without one, nobody is collecting and
    // the failure is only what its site logged.
    static void add(const std::string& failure);

    const std::vector<std::string>& failures() const { return list; }

private:
    LoadReport* previous;
    std::vector<std::string> list;
};

} // namespace ev::app
