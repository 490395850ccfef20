// Notices saved files by their modification time and size, looking where inotify says.
#include "FileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>

namespace ev::studio {

namespace {
// A write that ends (the editor closed the file), a copy renamed over it, a touch.
constexpr uint32_t kSaves = IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB | IN_CREATE;
} // namespace

// Non-blocking, because foldersWithEvents reads until nothing is left and would otherwise stall
// its caller.
FileWatcher::FileWatcher() : notify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatcher::~FileWatcher() {
    if (notify >= 0) {
        close(notify);
    }
}

FileWatcher::Stamp FileWatcher::stampOf(const std::string& path) {
    Stamp stamp;
    // With an error code a missing file gives an absent stamp instead of an exception.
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
    // The starting point for comparison: a file that is missing now is reported once it appears.
    files[path] = stampOf(path);
    if (notify < 0) {
        return;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The folder is watched, not the file, because a copy renamed over the file is a new inode
    // that a watch on the old one would miss.
    const int descriptor = inotify_add_watch(notify, folder.empty() ? "." : folder.c_str(), kSaves);
    if (descriptor >= 0) {
        // Kept empty for a bare file name, although "." is watched, because changed compares it
        // with the path's own parent.
        folders[descriptor] = folder;
    }
}

std::set<std::string> FileWatcher::foldersWithEvents() {
    std::set<std::string> out;
    alignas(inotify_event) std::array<char, 8192> buffer;
    for (;;) {
        const ssize_t got = read(notify, buffer.data(), buffer.size());
        if (got <= 0) {
            return out; // EAGAIN: nothing more for now
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // The kernel dropped events and cannot say whose, so every folder counts as touched.
            if (event->mask & IN_Q_OVERFLOW) {
                for (const auto& [descriptor, folder] : folders) {
                    out.insert(folder);
                }
            } else if (const auto found = folders.find(event->wd); found != folders.end()) {
                out.insert(found->second);
            }
            // Events vary in length: the header is followed by len bytes of name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

std::vector<std::string> FileWatcher::changed(bool everything) {
    // Read even for a full look, so that old events do not cause another look later.
    const std::set<std::string> touched = notify >= 0 ? foldersWithEvents() : std::set<std::string>{};
    std::vector<std::string> out;
    for (auto& [path, stamp] : files) {
        if (!everything && !touched.count(std::filesystem::path(path).parent_path().string())) {
            continue;
        }
        const Stamp now = stampOf(path);
        if (!now.present) {
            // The old stamp stays, so the file is compared with it when it is back.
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
