// Ember Vale Studio driven from outside.
#include "support/StudioSession.h"

#include "common/ChildProcess.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "support/WindowGrab.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <thread>

namespace ev::test {

namespace {
namespace fs = std::filesystem;
using tools::runCommand;
using tools::splitLines;

// Both parts are string literals joined at compile time, so the program tested is the one in this
// build tree.
const std::string kStudio = EV_BINARY_DIR "/ember_vale_studio";

template <typename Predicate> bool pollUntil(Predicate done, double timeout) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}
} // namespace

StudioSession::StudioSession(const tools::PrivateDisplay& x, std::string workingDirectory)
    : display(x.name()), env(x.environment()), directory(std::move(workingDirectory)) {
    // Makes Mesa print GL errors on standard error, where glErrorLines() looks for them. The dummy
    // audio driver lets the studio run without a sound device.
    env.push_back("MESA_DEBUG=1");
    env.push_back("SDL_AUDIODRIVER=dummy");
}

StudioSession::~StudioSession() {
    close();
}

// Waits in two steps, first for the window and then for a title that shows a time, because the
// window can appear before the title is complete. Each wait ends early if the studio exits. An
// empty result means success; otherwise it is the reason, followed by the studio's output.
std::string StudioSession::launch(const std::vector<std::string>& args) {
    std::vector<std::string> argv = args;
    argv.insert(argv.begin(), kStudio);
    studio = std::make_unique<tools::ChildProcess>(argv, env, directory);
    const auto windowId = [this] {
        auto [status, out] = runCommand({"xdotool", "search", "--name", "^Ember Vale Studio"}, 10, env);
        // The first match is taken when several windows fit. This id is what the key, title and
        // grab calls address later.
        return status == 0 && !out.empty() ? splitLines(out).front() : std::string();
    };
    pollUntil([&] { return !(id = windowId()).empty() || !studio->running(); }, kStartTimeout);
    if (id.empty()) {
        return "no window titled Ember Vale Studio\n" + studio->standardOutput() + studio->standardError();
    }
    if (!pollUntil([&] { return titleState().has_value() || !studio->running(); }, kStartTimeout) ||
        !titleState()) {
        return "no time in the title: " + title() + "\n" + studio->standardOutput() + studio->standardError();
    }
    return {};
}

// Gives nothing if the studio was never launched, and asks for the result at once if it has
// already ended. That makes it fine for the destructor to call this after a test has closed the
// studio itself.
std::optional<int> StudioSession::close() {
    if (!studio || !studio->running()) {
        return studio ? studio->wait(0) : std::nullopt;
    }
    runCommand({EV_BINARY_DIR "/ev_xclose", "Ember Vale Studio"}, 10, env);
    return studio->wait(60);
}

std::string StudioSession::title() {
    const std::vector<std::string> out =
        splitLines(runCommand({"xdotool", "getwindowname", id}, 10, env).second);
    return out.empty() ? std::string() : out.front();
}

std::optional<std::pair<double, bool>> StudioSession::titleState() {
    // The title ends with the size the scene is drawn at ("| 640x360", "| 320x180 pinned").
    static const std::regex format(
        R"(Ember Vale Studio \| t = ([0-9]+\.[0-9]{3}) s \| (playing|paused) \| [0-9]+x[0-9]+(?: pinned)?)");
    std::smatch m;
    const std::string text = title();
    // The whole title has to match, so one without a time gives nothing. "Ember Vale Studio | t =
    // 1.500 s | playing | 640x360" gives 1.5 and true.
    if (!std::regex_match(text, m, format)) {
        return std::nullopt;
    }
    return std::make_pair(std::stod(m[1].str()), m[2].str() == "playing");
}

bool StudioSession::waitForTime(double time) {
    return pollUntil(
        [&] {
            const auto state = titleState();
            // The title shows whole milliseconds, so the tolerance allows one step either way plus
            // rounding: for 1.5, titles of 1.499 to 1.501 pass and 1.502 does not.
            return state && std::abs(state->first - time) < 0.0011;
        },
        kPatience);
}

size_t StudioSession::countInLog(const std::string& text) const {
    const std::string log = studio->standardOutput();
    size_t count = 0;
    // The search goes on behind each match, so overlapping matches are not counted twice.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

// The count covers all output since launch, so to wait for a new line, pass the earlier count plus
// one. It is checked again after the poll because the poll also ends when the studio exits,
// perhaps just after printing the line.
bool StudioSession::waitForLog(const std::string& text, size_t count) {
    return pollUntil([&] { return countInLog(text) >= count || !studio->running(); }, kPatience) &&
           countInLog(text) >= count;
}

bool StudioSession::key(const std::string& name) {
    return xdotool({"key", "--window", id, name});
}

bool StudioSession::xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return runCommand(args, 10, env).first == 0;
}

tools::RgbImage StudioSession::screenshot(const std::string& name) {
    const std::string path = directory + "/out/shots/" + name + ".png";
    // An earlier shot of the same name has to go first, or the wait below would end at once and
    // return the old picture.
    fs::remove(path);
    if (!key("F12") || !pollUntil([&] { return fs::exists(path); }, kPatience)) {
        return {};
    }
    // A file that cannot be decoded gives an empty image, the same result as a key that was not
    // sent or a file that did not appear.
    return tools::png::read(path).value_or(tools::RgbImage{});
}

std::optional<tools::RgbImage> StudioSession::grab() {
    // The id is the decimal text printed by xdotool. std::stoul throws on an empty string, so
    // launch() must have found the window first.
    return grabXWindow(display, std::stoul(id));
}

} // namespace ev::test
