// Runs build/ember_vale_capture out of process for tests.
#include "support/CaptureTool.h"

#include "common/ChildProcess.h"
#include "common/Files.h"

#include <filesystem>

namespace ev::test {

ToolRun runCaptureTool(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                       const std::string& workingDirectory, double timeoutSeconds) {
    std::vector<std::string> argv = {kCaptureTool};
    argv.insert(argv.end(), args.begin(), args.end());
    tools::ChildProcess tool(argv, environment, workingDirectory);
    const std::optional<int> status = tool.wait(timeoutSeconds);
    return {status ? *status : -1, tool.standardOutput(), tool.standardError()};
}

std::string copyAssets(const std::string& parent) {
    namespace fs = std::filesystem;
    const fs::path assets = fs::path(parent) / "assets";
    fs::create_directories(assets / "audio");
    for (const char* entry : {"shader", "models", "textures", "settings.ini"}) {
        fs::copy(fs::path(EV_SOURCE_DIR) / "assets" / entry, assets / entry, fs::copy_options::recursive);
    }
    return assets.string();
}

} // namespace ev::test
