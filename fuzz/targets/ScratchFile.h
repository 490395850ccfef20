// A file in the temporary directory, private to this process, rewritten for every
// input: the readers under test read paths, not memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ev::fuzz {

class ScratchFile {
public:
    explicit ScratchFile(const std::string& name);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Replaces the contents; returns the path.
    const std::string& write(const std::uint8_t* data, std::size_t size);

private:
    std::string path;
};

} // namespace ev::fuzz
