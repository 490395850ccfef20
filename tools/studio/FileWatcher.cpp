// Notices saved files by their modification time and size.
#include "FileWatcher.h"

namespace ev::studio {

FileWatcher::Stamp FileWatcher::stampOf(const std::string& path) {
    Stamp stamp;
    std::error_code error;
    stamp.time = std::filesystem::last_write_time(path, error);
    if (error) {
        return Stamp{};
    }
    stamp.size = std::filesystem::file_size(path, error);
    stamp.present = !error;
    return stamp;
}

void FileWatcher::watch(const std::string& path) {
    files[path] = stampOf(path);
}

std::vector<std::string> FileWatcher::changed() {
    std::vector<std::string> out;
    for (auto& [path, stamp] : files) {
        const Stamp now = stampOf(path);
        if (!now.present) {
            continue; // being replaced: look again next time
        }
        if (now != stamp) {
            stamp = now;
            out.push_back(path);
        }
    }
    return out;
}

} // namespace ev::studio
