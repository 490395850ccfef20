// The published LTC GGX tables (half-float DDS files kept as reference data
// outside the repository), read for comparison with the project's own fit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ev::test {

class ReferenceLtcTables {
public:
    // The reference data lives outside the repository, in shared/reference/ltc beside the
    // checkout. Empty when it is not there (the tests that need it skip).
    static std::string directory();

    // 64 × 64 × 4 floats in stored order, or nothing when the file is missing or malformed.
    static std::optional<std::vector<float>> load(const std::string& path);

    static float halfToFloat(unsigned short bits);
};

} // namespace ev::test
