// Windowing and magnitudes around FFTW's real-to-complex transform. Plans are
// made with FFTW_ESTIMATE: it picks an algorithm without timing candidates, so
// the same input gives the same bits on every run, whatever the machine's load.
// FFTW's planner is not thread-safe: call this from one thread at a time.
#include "dsp/Fft.h"

#include <fftw3.h>

#include <climits>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace ev::synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;

struct FftwFree {
    void operator()(void* memory) const { fftw_free(memory); }
};
struct PlanDestroy {
    void operator()(fftw_plan_s* plan) const { fftw_destroy_plan(plan); }
};
} // namespace

std::vector<double> Fft::magnitudes(const float* samples, size_t available, size_t first, size_t size) {
    const size_t bins = size / 2 + 1;
    if (size < 2) {
        return std::vector<double>(bins, 0.0); // a Hann window that short is all zero
    }
    const std::unique_ptr<double, FftwFree> in(fftw_alloc_real(size));
    const std::unique_ptr<fftw_complex, FftwFree> out(fftw_alloc_complex(bins));
    if (!in || !out || size > INT_MAX) {
        throw std::runtime_error("FFTW cannot transform " + std::to_string(size) + " samples");
    }
    const std::unique_ptr<fftw_plan_s, PlanDestroy> plan(
        fftw_plan_dft_r2c_1d(static_cast<int>(size), in.get(), out.get(), FFTW_ESTIMATE));
    if (!plan) {
        throw std::runtime_error("FFTW has no plan for " + std::to_string(size) + " samples");
    }
    for (size_t i = 0; i < size; ++i) {
        const double window =
            0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(size));
        const size_t index = first + i;
        in.get()[i] = index < available ? samples[index] * window : 0.0;
    }
    fftw_execute(plan.get());
    std::vector<double> result(bins);
    for (size_t k = 0; k < bins; ++k) {
        result[k] = std::hypot(out.get()[k][0], out.get()[k][1]);
    }
    return result;
}

} // namespace ev::synth
