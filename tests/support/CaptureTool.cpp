// Runs build/ember_vale_capture out of process for tests.
#include "support/CaptureTool.h"

#include "support/ChildProcess.h"

#include <filesystem>

namespace ev::test {

ToolRun runCaptureTool(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                       const std::string& workingDirectory, double timeoutSeconds) {
    std::vector<std::string> argv = {kCaptureTool};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess tool(argv, environment, workingDirectory);
    const std::optional<int> status = tool.wait(timeoutSeconds);
    return {status ? *status : -1, tool.standardOutput(), tool.standardError()};
}

std::string makeAssetRoot(const std::string& parent) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(parent) / "root";
    fs::create_directories(root / "assets" / "audio");
    for (const char* entry : {"shader", "models", "textures", "settings.ini"}) {
        fs::create_symlink(fs::path(EV_SOURCE_DIR) / "assets" / entry, root / "assets" / entry);
    }
    return root.string();
}

} // namespace ev::test
