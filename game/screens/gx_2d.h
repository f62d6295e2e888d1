#pragma once
// The console graphics vocabulary the 2D code speaks (vertex attributes, TEV inputs, blend
// factors) and the small helpers every pane kind shares.
#include <cstdint>

#include "src/sysBrisel/maths/matrix4f.h"

namespace q2d {

// Vertex attributes and their formats.
constexpr std::uint32_t kAttrPosition = 9;
constexpr std::uint32_t kAttrColour = 11;
constexpr std::uint32_t kAttrTexCoord0 = 13;
constexpr std::uint32_t kNotSent = 0;
constexpr std::uint32_t kDirect = 1;
constexpr std::uint32_t kPositionXyz = 1;
constexpr std::uint32_t kColourRgba = 1;
constexpr std::uint32_t kTexCoordSt = 1;
constexpr std::uint32_t kFloat = 4;
constexpr std::uint32_t kRgba8 = 5;
constexpr std::int32_t kFormat0 = 0;

// Blending, depth and culling.
constexpr std::uint32_t kBlendNone = 0;
constexpr std::uint32_t kBlend = 1;
constexpr std::uint32_t kSourceAlpha = 4;
constexpr std::uint32_t kInvSourceAlpha = 5;
constexpr std::uint32_t kLogicClear = 0;
constexpr std::uint32_t kLessEqual = 3;
constexpr std::uint32_t kCullNone = 0;

// TEV stages.
constexpr std::uint32_t kNull = 255;    // no texture coordinate, map or channel
constexpr std::uint32_t kChannel0 = 4;  // colour and alpha of channel 0
constexpr std::uint32_t kPresetModulate = 0;
constexpr std::uint32_t kPresetReplace = 3;
constexpr std::uint32_t kPresetPassColour = 4;
constexpr std::uint32_t kCPrev = 0, kC0 = 2, kC1 = 4, kRasC = 10, kZeroC = 15;
constexpr std::uint32_t kAPrev = 0, kA0 = 1, kA1 = 2, kRasA = 5, kZeroA = 7;
constexpr std::uint32_t kTevAdd = 0, kNoBias = 0, kScale1 = 0, kPrevRegister = 0;
constexpr std::uint32_t kRegister0 = 1;  // TEV colour registers 0 and 1 (inputs C0/A0 and C1/A1)
constexpr std::uint32_t kRegister1 = 2;
// Channel control.
constexpr std::uint32_t kFromRegister = 0;
constexpr std::uint32_t kFromVertex = 1;
constexpr std::uint32_t kDiffuseNone = 0;
constexpr std::uint32_t kAttenNone = 2;
// Texture coordinates.
constexpr std::uint32_t kTexGen2x4 = 1;
constexpr std::uint32_t kSourceTexCoord0 = 4;
constexpr std::uint32_t kIdentityTexRow = 60;  // the graphics layer's identity texture matrix
constexpr std::uint32_t kTwoRowMatrix = 1;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kClearBlack{0, 0, 0, 0};

// The graphics layer's packing: red in the lowest byte, then green, blue and alpha.
constexpr std::uint32_t pack(const Rgba& c) {
    return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16) | (std::uint32_t(c.a) << 24);
}

// a x b over all sixteen elements.
Matrix4f product(const Matrix4f& a, const Matrix4f& b);
Matrix4f identity();

// The vertex layout of the following quads: positions, optionally colours and texture coordinates.
void setDirectFormat(bool colour, bool texCoord);
// One TEV stage left to the arithmetic its inputs set: add, no bias, scale 1, clamped, into prev.
void defaultStageOperations(std::uint32_t stage);
// Loads matrix as the position matrix (row 0) and makes it current.
void loadPosition(const Matrix4f& matrix);

}  // namespace q2d
