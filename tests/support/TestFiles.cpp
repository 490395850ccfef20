// Files that tests write at run time.
#include "support/TestFiles.h"

#include "common/Files.h"

#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

namespace ev::test {

TempDir::TempDir(const std::string& prefix) : root(tools::makeTempDir(prefix)) {}

// Deletes the whole tree. The error_code overload reports failure through its argument instead of
// throwing, which matters because an exception leaving a destructor would end the test program.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string TempDir::file(const std::string& name) const {
    return root + "/" + name;
}

void writeTextFile(const std::string& path, const std::string& text) {
    // Binary mode keeps "\n" as one byte on every platform; an existing file is truncated first.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<unsigned char> encodePng(int width, int height, int channels,
                                     const std::vector<unsigned char>& pixels) {
    std::vector<unsigned char> bytes;
    // The encoder takes a plain function pointer, so the lambda captures nothing and reaches the
    // vector through the context argument.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        const auto* begin = static_cast<const unsigned char*>(data);
        out->insert(out->end(), begin, begin + size);
    };
    // The last argument is the row stride in bytes: 64 pixels of 3 channels give 192, with no
    // padding between rows.
    stbi_write_png_to_func(append, &bytes, width, height, channels, pixels.data(), width * channels);
    return bytes;
}

void writePng(const std::string& path, int width, int height, int channels,
              const std::vector<unsigned char>& pixels) {
    const std::vector<unsigned char> bytes = encodePng(width, height, channels, pixels);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace ev::test
