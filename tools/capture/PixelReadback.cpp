// Asynchronous read-back of the window's image through pixel-pack buffers.
#include "PixelReadback.h"

#include <chrono>
#include <cstring>

namespace ev::capture {

namespace {
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

PixelReadback::PixelReadback(int width, int height, int depth) : width(width), height(height) {
    slots.resize(static_cast<size_t>(depth < 1 ? 1 : depth));
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(width) * height * 3;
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
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1); // RGB rows of any width, tightly packed
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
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
    const size_t row = static_cast<size_t>(width) * 3;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    const auto* pixels = static_cast<const std::uint8_t*>(
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(row * height), GL_MAP_READ_BIT));
    if (pixels) {
        // GL rows run bottom-up; images are stored top-down.
        for (int y = 0; y < height; ++y) {
            std::memcpy(frame.image.at(0, height - 1 - y), pixels + row * y, row);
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
