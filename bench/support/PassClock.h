// Wall time of each pass of a frame. Every lap waits for the GL to finish first,
// so that deferred work is charged to the pass that issued it. Nothing is
// allocated while timing: the frame benchmark counts the frame's heap use.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>

namespace ev::bench {

class PassClock {
public:
    struct Lap {
        const char* pass;
        double milliseconds;
    };
    static constexpr std::size_t kMaxLaps = 32;

    // Finishes the GL work issued so far and starts the first lap.
    void start();
    // Finishes the GL work of `pass` (a name that outlives the clock) and records its lap;
    // laps beyond kMaxLaps are dropped.
    void lap(const char* pass);

    std::size_t size() const { return count; }
    const Lap& operator[](std::size_t i) const { return laps[i]; }
    double total() const;

private:
    std::array<Lap, kMaxLaps> laps{};
    std::size_t count = 0;
    double last = 0.0; // milliseconds
};

} // namespace ev::bench
