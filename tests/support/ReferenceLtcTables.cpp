// Reader of the 64 × 64 A16B16G16R16F DDS files of the published LTC tables.
#include "support/ReferenceLtcTables.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ev::test {

std::string ReferenceLtcTables::directory() {
    // The checkout path is fixed at build time, so the lookup does not depend on the directory the
    // tests run in.
    const std::string candidate = std::string(EV_SOURCE_DIR) + "/../shared/reference/ltc";
    return std::filesystem::is_directory(candidate) ? candidate : std::string();
}

// Splits the 16 bits into 1 sign, 5 exponent and 10 mantissa bits. For example 0x3C00 has exponent
// 15 and mantissa 0, which gives 1024 * 2^-10 = 1.
float ReferenceLtcTables::halfToFloat(unsigned short bits) {
    const int sign = bits >> 15, exponent = (bits >> 10) & 0x1f, mantissa = bits & 0x3ff;
    float magnitude = 0.0f;
    if (exponent == 0) {
        // Zero and subnormals have no implicit leading bit: bits 0x0001 give 2^-24.
        magnitude = std::ldexp(float(mantissa), -24);
    } else if (exponent == 31) {
        magnitude = mantissa ? NAN : INFINITY;
    } else {
        magnitude = std::ldexp(float(mantissa | 0x400), exponent - 25);
    }
    return sign ? -magnitude : magnitude;
}

std::optional<std::vector<float>> ReferenceLtcTables::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const size_t header = 128, texels = 64 * 64;
    // The size is checked first so that the header and texel reads below stay in range: at least
    // 128 + 4096 * 8 = 32896 bytes. A missing file reads as empty and is turned away here as well.
    if (data.size() < header + texels * 8 || std::memcmp(data.data(), "DDS ", 4) != 0) {
        return std::nullopt;
    }
    // Builds a little-endian word from its highest byte down, so the result does not depend on the
    // byte order of the host.
    auto word = [&](size_t offset) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) {
            v = (v << 8) | data[offset + i];
        }
        return v;
    };
    // height, width and the FourCC of four half floats per texel
    if (word(12) != 64 || word(16) != 64 || word(84) != 113) {
        return std::nullopt;
    }
    std::vector<float> values(texels * 4);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] =
            halfToFloat(static_cast<unsigned short>(data[header + 2 * i] | (data[header + 2 * i + 1] << 8)));
    }
    return values;
}

} // namespace ev::test
