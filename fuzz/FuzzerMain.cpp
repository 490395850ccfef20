// The libFuzzer entry point of one fuzz target, chosen when it is compiled
// (EV_FUZZ_TARGET is the target's name).
#include "targets/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ev::fuzz::Target* target = [] {
        const ev::fuzz::Target* found = ev::fuzz::findTarget(EV_FUZZ_TARGET);
        if (found == nullptr) {
            std::fprintf(stderr, "no fuzz target named %s\n", EV_FUZZ_TARGET);
            std::abort();
        }
        return found;
    }();
    return target->run(data, size);
}
