// Asynchronous read-back of the window's image through pixel-pack buffers.
#include "PixelReadback.h"

#include <chrono>
#include <cstring>

namespace ev::capture {

namespace {
// The window's pixels are read in their own layout (blue, green, red, alpha in memory on
// the X servers and drivers here): a read into RGB makes the driver convert every pixel
// on the rendering thread, where this one is a plain copy and the reordering is a cheap
// loop of ours.
constexpr GLenum kReadFormat = GL_BGRA;
constexpr int kReadDepth = 4;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
// One row of blue-green-red-alpha pixels as red-green-blue.
void copyRow(const std::uint8_t* bgra, std::uint8_t* rgb, int width) {
    for (int x = 0; x < width; ++x, bgra += kReadDepth, rgb += 3) {
        rgb[0] = bgra[2];
        rgb[1] = bgra[1];
        rgb[2] = bgra[0];
    }
}

} // namespace

PixelReadback::PixelReadback(int width, int height, int depth) : width(width), height(height) {
    slots.resize(static_cast<size_t>(depth < 1 ? 1 : depth));
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(width) * height * kReadDepth;
    for (Slot& slot : slots) {
        glGenBuffers(1, &slot.buffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

PixelReadback::~PixelReadback() {
    for (Slot& slot : slots) {
        if (slot.fence) {
            glDeleteSync(slot.fence);
        }
        glDeleteBuffers(1, &slot.buffer);
    }
}

std::optional<Frame> PixelReadback::capture(long step, long ordinal) {
    std::optional<Frame> done;
    if (inFlight.size() == slots.size()) {
        done = finishOldest();
    }
    Slot& slot = slots[next];
    next = (next + 1) % slots.size();
    slot.step = step;
    slot.ordinal = ordinal;

    const auto start = std::chrono::steady_clock::now();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    // Rows of four-byte pixels are tightly packed under any pack alignment.
    glReadPixels(0, 0, width, height, kReadFormat, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush(); // the fence must reach the GL before anyone waits on it
    inFlight.push_back(&slot - slots.data());
    issue += secondsSince(start);
    return done;
}

std::optional<Frame> PixelReadback::finishOldest() {
    if (inFlight.empty()) {
        return std::nullopt;
    }
    Slot& slot = slots[inFlight.front()];
    inFlight.pop_front();

    auto start = std::chrono::steady_clock::now();
    const GLuint64 kSecond = 1000000000;
    while (glClientWaitSync(slot.fence, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond) == GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(slot.fence);
    slot.fence = nullptr;
    renderWait += secondsSince(start);

    start = std::chrono::steady_clock::now();
    Frame frame;
    frame.step = slot.step;
    frame.ordinal = slot.ordinal;
    frame.image = tools::RgbImage(width, height);
    const size_t row = static_cast<size_t>(width) * kReadDepth;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    const auto* pixels = static_cast<const std::uint8_t*>(
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(row * height), GL_MAP_READ_BIT));
    if (pixels) {
        // GL rows run bottom-up; images are stored top-down.
        for (int y = 0; y < height; ++y) {
            copyRow(pixels + row * y, frame.image.at(0, height - 1 - y), width);
        }
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    } else {
        mapFailed = true;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    copy += secondsSince(start);
    return frame;
}

} // namespace ev::capture
