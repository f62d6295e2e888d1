#pragma once
// The dew hollow's stored terrain and decorations, written by scripts/gen-dew-hollow.py: heights as
// base64 pieces of little-endian 16-bit values, water and materials as base64 run lists.
#include <cstdint>
#include <span>

namespace am {

struct DewDecoration {
    const char* name;  // a model path, or "piece:" and a cut-out id
    std::int32_t x, y, z;
    std::int32_t yaw;  // degrees
    float scale;
    std::uint8_t collide;
};

extern const std::span<const char* const> dewHeightText;
extern const char* const dewWaterRuns;
extern const std::span<const char* const> dewMaterialRuns;
extern const std::span<const DewDecoration> dewDecorations;

}  // namespace am
