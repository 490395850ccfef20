// Progress of a capture on standard error.
#include "ProgressBar.h"

#include <cmath>

namespace ev::capture {

namespace {
// Draws a one-line bar over itself, using a carriage return and the escape sequence that erases to
// the end of the line. begin() restarts the clock, update() redraws through render(), and finish()
// erases the bar before it prints the summary. When terminal is false, update() and clear() write
// nothing, so the summary is the only output.
constexpr int kBarWidth = 30;
constexpr double kRedrawInterval = 0.2; // seconds

// Rounds to whole seconds and has no hours: 125.4 gives 2:05 and 3725 gives 62:05.
std::string clock(double seconds) {
    const long s = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}
} // namespace

ProgressBar::ProgressBar(long total, bool terminal, std::FILE* out)
    : total(total), terminal(terminal), out(out), start(std::chrono::steady_clock::now()), lastDraw(start) {}

std::string ProgressBar::render(long done, long total, double seconds) {
    // A total of zero counts as complete, which avoids dividing by it. done must lie between 0 and
    // total, or one of the two string lengths below would be negative. With 75 of 300 frames after
    // 30 seconds, the fraction is 0.25, 7 of the 30 cells are filled, the rate is 2.5 and the time
    // left 1:30.
    const double fraction = total > 0 ? static_cast<double>(done) / total : 1.0;
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar = "[" + std::string(static_cast<size_t>(filled), '#') +
                      std::string(static_cast<size_t>(kBarWidth - filled), '.') + "]";
    const double rate = seconds > 0.0 ? done / seconds : 0.0;
    char text[160];
    std::snprintf(text, sizeof text, "%s %ld/%ld frames %5.1f %% %6.2f frames/s ", bar.c_str(), done, total,
                  100.0 * fraction, rate);
    std::string line = text;
    line += rate > 0.0 ? clock((total - done) / rate) + " left" : std::string("--:-- left");
    return line;
}

void ProgressBar::begin() {
    start = lastDraw = std::chrono::steady_clock::now();
}

void ProgressBar::update(long done) {
    if (!terminal) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The first draw and the last frame skip the interval, so the bar shows at once and ends at
    // 100 %.
    if (drawn && done < total && std::chrono::duration<double>(now - lastDraw).count() < kRedrawInterval) {
        return;
    }
    lastDraw = now;
    drawn = true;
    const double seconds = std::chrono::duration<double>(now - start).count();
    std::fprintf(out, "\r%s\x1b[K", render(done, total, seconds).c_str());
    std::fflush(out);
}

void ProgressBar::clear() {
    if (terminal && drawn) {
        std::fprintf(out, "\r\x1b[K");
        drawn = false;
    }
}

void ProgressBar::finish(const std::string& summary) {
    clear();
    std::fprintf(out, "%s\n", summary.c_str());
    std::fflush(out);
}

} // namespace ev::capture
