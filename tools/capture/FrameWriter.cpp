// Hands captured frames to a sink on a thread of its own through a bounded queue.
#include "FrameWriter.h"

#include <chrono>

namespace ev::capture {

namespace {
using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}
} // namespace

// The thread starts during construction and uses the mutex, queue and flags at once, so `thread`
// has to stay the last member declared. A capacity of 0 would leave push() waiting forever, hence
// the minimum of 1.
FrameWriter::FrameWriter(FrameSink& sink, size_t capacity)
    : sink(sink), capacity(capacity < 1 ? 1 : capacity), thread(&FrameWriter::run, this) {}

FrameWriter::~FrameWriter() {
    stop(true);
}

bool FrameWriter::push(Frame frame) {
    std::unique_lock<std::mutex> lock(mutex);
    const auto start = Clock::now();
    // A sink failure also ends the wait, so the renderer can't hang on a writer that has given up.
    changed.wait(lock, [&] { return queue.size() < capacity || sinkFailed; });
    waiting += secondsSince(start);
    if (sinkFailed) {
        return false;
    }
    queue.push_back(std::move(frame));
    changed.notify_all();
    return true;
}

bool FrameWriter::drain() {
    stop(false);
    return !failed();
}

bool FrameWriter::failed() const {
    std::lock_guard<std::mutex> lock(mutex);
    return sinkFailed;
}

double FrameWriter::busySeconds() const {
    std::lock_guard<std::mutex> lock(mutex);
    return busy;
}

// Joins with the mutex released, because run() needs it to leave its loop. The joinable() check
// lets the destructor call this again after drain().
void FrameWriter::stop(bool dropQueued) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (dropQueued) {
            queue.clear();
        }
        closing = true;
        changed.notify_all();
    }
    if (thread.joinable()) {
        thread.join();
    }
}

void FrameWriter::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return !queue.empty() || closing; });
        // Closing alone doesn't end the loop: queued frames are still written first, which is what
        // drain() relies on.
        if (queue.empty() || sinkFailed) {
            return; // closing, and nothing (more) to write
        }
        Frame frame = std::move(queue.front());
        queue.pop_front();
        changed.notify_all(); // room for the renderer
        // The sink runs unlocked so that push() can queue more frames during a slow write.
        lock.unlock();
        const auto start = Clock::now();
        const bool ok = sink.write(frame);
        const double spent = secondsSince(start);
        lock.lock();
        busy += spent;
        if (!ok) {
            sinkFailed = true;
            queue.clear();
            changed.notify_all();
        }
    }
}

} // namespace ev::capture
