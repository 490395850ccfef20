// Writes the fitted LTC tables as the committed C++ source, and the tables the
// program uploads as raw little-endian float32 files.
#pragma once

#include <string>

namespace ltcfit {

class TableWriter {
public:
    static constexpr int kTexels = 64 * 64;

    // Both tables hold kTexels × 4 floats in upload order. Returns false when the file cannot be written.
    static bool writeSource(const std::string& path, const float* matrixTable, const float* normFresnelTable,
                            const std::string& command);
    static bool writeRaw(const std::string& path, const float* table);

    // A float literal that reads back as exactly the same float.
    static std::string literal(float value);
};

} // namespace ltcfit
