// Notices when files are saved: each watched file's modification time and size are
// compared with what they were at the last look. A file that is missing for a moment
// (an editor that saves by writing a copy and renaming it) counts once it is back.
// The kernel (inotify) says which folders had a file written, closed or renamed into
// them, so that a look can be taken every frame at no cost and a save is seen at once;
// a full look at every file (for a file reached through a link into another folder,
// or where inotify is missing) is left to the caller's pace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ev::studio {

class FileWatcher {
public:
    FileWatcher();
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    void watch(const std::string& path);
    // The watched files that changed since the last call (or since they were watched): of
    // every watched file with `everything`, else of those in folders the kernel named.
    std::vector<std::string> changed(bool everything = true);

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
    // The folders (by watch descriptor's folder) that had events since the last read.
    std::set<std::string> foldersWithEvents();

    std::map<std::string, Stamp> files;
    int notify = -1;                    // the inotify descriptor, -1 without one
    std::map<int, std::string> folders; // watch descriptor to folder
};

} // namespace ev::studio
