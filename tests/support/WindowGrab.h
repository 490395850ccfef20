// 8-bit RGB images for tests that look at rendered frames: loaded from PNG files or
// grabbed from a window on an X server.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ev::test {

struct TestImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // rows top-down, tightly packed

    const unsigned char* at(int x, int y) const {
        return rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    }
};

std::optional<TestImage> loadPng(const std::string& path);

// The current contents of an X window (by id, as xdotool prints it) on `display` (":N").
std::optional<TestImage> grabXWindow(const std::string& display, unsigned long window);

} // namespace ev::test
