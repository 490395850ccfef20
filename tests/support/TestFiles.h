// Files that tests write at run time: a self-removing temporary directory, text
// files and PNG images (written with stb_image_write).
#pragma once

#include <string>
#include <vector>

namespace ev::test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "ev-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    // root + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string root;
};

void writeTextFile(const std::string& path, const std::string& text);

// Pixels are rows of width × channels bytes, tightly packed, first row on top.
std::vector<unsigned char> encodePng(int width, int height, int channels,
                                     const std::vector<unsigned char>& pixels);
void writePng(const std::string& path, int width, int height, int channels,
              const std::vector<unsigned char>& pixels);

} // namespace ev::test
