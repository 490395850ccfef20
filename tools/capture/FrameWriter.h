// Hands captured frames to a sink on a thread of its own through a bounded queue, so
// that encoding and file writing overlap rendering while memory stays bounded.
#pragma once

#include "FrameSink.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ev::capture {

class FrameWriter {
public:
    FrameWriter(FrameSink& sink, size_t capacity);
    ~FrameWriter(); // stops the thread; frames still queued are dropped
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Queues a frame, waiting while the queue is full. False once the sink has failed.
    bool push(Frame frame);
    // Waits until every queued frame has been written, then stops the thread.
    // False when the sink failed on any of them.
    bool drain();
    bool failed() const;

    // Seconds push() spent waiting for room, and the thread spent inside the sink.
    double waitSeconds() const { return waiting; }
    double busySeconds() const;

private:
    void run();
    void stop(bool dropQueued);

    FrameSink& sink;
    size_t capacity;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Frame> queue;
    bool closing = false;
    bool sinkFailed = false;
    double waiting = 0.0;
    double busy = 0.0;
    std::thread thread;
};

} // namespace ev::capture
