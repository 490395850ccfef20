// A hidden OpenGL 4.5 core debug context shared by the GL tests of one process,
// with every GL error collected through KHR_debug so that a test fails on any
// error it did not expect.
#pragma once

#include "app/Window.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ev::test {

// The window (and its context) is created on first use and lives until the process ends.
app::Window& glWindow();
// The same window, for code that shares ownership of it (a scene keeps its window).
std::shared_ptr<app::Window> sharedGlWindow();

// GL errors reported since the last call, as "0x0502: <driver message>" lines.
std::vector<std::string> takeGlErrors();

class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Fails the test on any GL error that expectGlErrors() did not claim.
    void TearDown() override;

    // Claims the errors raised so far; returns how many there were.
    size_t expectGlErrors();
};

} // namespace ev::test
