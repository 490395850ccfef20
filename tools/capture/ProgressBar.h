// Progress of a capture on standard error: a bar with frames done, percentage, frames
// per second and time left, redrawn in place on a terminal; nothing but the final
// summary line when standard error is not a terminal (a log file, a pipe).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace ev::capture {

class ProgressBar {
public:
    ProgressBar(long total, bool terminal, std::FILE* out = stderr);

    // Starts the clock that the rate and the time left are measured on.
    void begin();
    // `done` frames of `total` are finished. Redraws at most a few times a second.
    void update(long done);
    // Clears the bar (on a terminal) and writes `summary` as one line.
    void finish(const std::string& summary);
    // Clears the bar, for an error message to take its place.
    void clear();

    // The bar's text for `done` frames after `seconds`, without the leading carriage return.
    static std::string render(long done, long total, double seconds);

private:
    long total;
    bool terminal;
    std::FILE* out;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDraw;
    bool drawn = false;
};

} // namespace ev::capture
