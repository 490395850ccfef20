// Rebuilds shader programs from their files when a file they use was saved. A rebuild
// that fails to compile or link leaves the program running its last good version and
// records the driver's log, located by file and line, until a later rebuild succeeds;
// a good rebuild takes over the old program's uniform values and its place.
#pragma once

#include "graphics/ShaderProgram.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ev::studio {

class ShaderReloader {
public:
    using Program = std::shared_ptr<graphics::ShaderProgram>;

    // Programs built from no file (or from a null path) are left alone.
    explicit ShaderReloader(std::vector<Program> programs);

    // Every stage file the programs were built from.
    std::set<std::string> files() const;
    // Rebuilds each program that uses one of `changedFiles`; returns how many were rebuilt well.
    int rebuild(const std::set<std::string>& changedFiles);

    // What failed, by program ("vertex file + fragment file"), as located log lines.
    const std::map<std::string, std::vector<std::string>>& getErrors() const { return errors; }

private:
    bool rebuildOne(graphics::ShaderProgram& program);
    static std::string labelOf(const graphics::ShaderProgram& program);

    std::vector<Program> programs;
    std::map<std::string, std::vector<std::string>> errors;
};

} // namespace ev::studio
