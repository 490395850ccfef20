// Notices when files are saved: each watched file's modification time and size are
// compared with what they were at the last look. A file that is missing for a moment
// (an editor that saves by writing a copy and renaming it) counts once it is back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ev::studio {

class FileWatcher {
public:
    void watch(const std::string& path);
    // The watched files that changed since the last call (or since they were watched).
    std::vector<std::string> changed();

private:
    struct Stamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool present = false;
        bool operator!=(const Stamp& other) const {
            return time != other.time || size != other.size || present != other.present;
        }
    };
    static Stamp stampOf(const std::string& path);

    std::map<std::string, Stamp> files;
};

} // namespace ev::studio
