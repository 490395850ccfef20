// A per-process scratch file for readers that take paths.
#include "targets/ScratchFile.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ev::fuzz {

// Names its file by process id and `name`, so fuzzers running in parallel keep apart; the
// destructor deletes it and ignores a failure.
ScratchFile::ScratchFile(const std::string& name)
    : path((std::filesystem::temp_directory_path() / ("ev-fuzz-" + std::to_string(getpid()) + "-" + name))
               .string()) {}

ScratchFile::~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

const std::string& ScratchFile::write(const std::uint8_t* data, std::size_t size) {
    // The stream is local, so it is closed before the caller can open the returned path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace ev::fuzz
