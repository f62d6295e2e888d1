#pragma once
// The names of the console graphics vocabulary (game/gx/state/gx_enums.h) the 2D code speaks and the
// small helpers every pane kind shares.
#include <cstdint>

#include "game/gx/state/gx_enums.h"
#include "src/sysBrisel/maths/matrix4f.h"

namespace q2d {

// Vertex attributes and their formats.
constexpr ambrel::gx::Attribute kAttrPosition = ambrel::gx::kAttrPosition;
constexpr ambrel::gx::Attribute kAttrColour = ambrel::gx::kAttrColor0;
constexpr ambrel::gx::Attribute kAttrTexCoord0 = ambrel::gx::kAttrTexCoord0;
constexpr ambrel::gx::Descriptor kNotSent = ambrel::gx::kDescNone;
constexpr ambrel::gx::Descriptor kDirect = ambrel::gx::kDescDirect;
constexpr ambrel::gx::ComponentCount kPositionXyz = ambrel::gx::kPositionXyz;
constexpr ambrel::gx::ComponentCount kColourRgba = ambrel::gx::kColorRgba;
constexpr ambrel::gx::ComponentCount kTexCoordSt = ambrel::gx::kTexCoordSt;
constexpr ambrel::gx::ComponentType kFloat = ambrel::gx::kF32;
constexpr ambrel::gx::ComponentType kRgba8 = ambrel::gx::kRgba8;
constexpr std::int32_t kFormat0 = 0;

// Blending, depth and culling.
constexpr ambrel::gx::BlendMode kBlendNone = ambrel::gx::kBlendNone;
constexpr ambrel::gx::BlendMode kBlend = ambrel::gx::kBlendBlend;
constexpr ambrel::gx::BlendFactor kSourceAlpha = ambrel::gx::kFactorSourceAlpha;
constexpr ambrel::gx::BlendFactor kInvSourceAlpha = ambrel::gx::kFactorInverseSourceAlpha;
constexpr ambrel::gx::LogicOp kLogicClear = ambrel::gx::kLogicClear;
constexpr ambrel::gx::CompareFunction kLessEqual = ambrel::gx::kLessEqual;
constexpr ambrel::gx::CullMode kCullNone = ambrel::gx::kCullNone;

// TEV stages.
constexpr std::uint32_t kNull = 255;  // no texture coordinate, map or channel
constexpr ambrel::gx::ChannelId kChannel0 = ambrel::gx::kChannelColor0Alpha0;
constexpr ambrel::gx::TevPreset kPresetModulate = ambrel::gx::kTevModulate;
constexpr ambrel::gx::TevPreset kPresetReplace = ambrel::gx::kTevReplace;
constexpr ambrel::gx::TevPreset kPresetPassColour = ambrel::gx::kTevPassColor;
constexpr ambrel::gx::TevColorInput kCPrev = ambrel::gx::kColorInPrevious;
constexpr ambrel::gx::TevColorInput kC0 = ambrel::gx::kColorIn0;
constexpr ambrel::gx::TevColorInput kC1 = ambrel::gx::kColorIn1;
constexpr ambrel::gx::TevColorInput kRasC = ambrel::gx::kColorInRaster;
constexpr ambrel::gx::TevColorInput kZeroC = ambrel::gx::kColorInZero;
constexpr ambrel::gx::TevAlphaInput kAPrev = ambrel::gx::kAlphaInPrevious;
constexpr ambrel::gx::TevAlphaInput kA0 = ambrel::gx::kAlphaIn0;
constexpr ambrel::gx::TevAlphaInput kA1 = ambrel::gx::kAlphaIn1;
constexpr ambrel::gx::TevAlphaInput kRasA = ambrel::gx::kAlphaInRaster;
constexpr ambrel::gx::TevAlphaInput kZeroA = ambrel::gx::kAlphaInZero;
constexpr ambrel::gx::TevOp kTevAdd = ambrel::gx::kTevAdd;
constexpr ambrel::gx::TevBias kNoBias = ambrel::gx::kTevBiasZero;
constexpr ambrel::gx::TevScale kScale1 = ambrel::gx::kTevScale1;
constexpr ambrel::gx::TevRegister kPrevRegister = ambrel::gx::kTevPrevious;
constexpr std::uint32_t kRegister0 = 1;  // TEV colour registers 0 and 1 (inputs C0/A0 and C1/A1)
constexpr std::uint32_t kRegister1 = 2;
// Channel control.
constexpr ambrel::gx::ColorSource kFromRegister = ambrel::gx::kSourceRegister;
constexpr ambrel::gx::ColorSource kFromVertex = ambrel::gx::kSourceVertex;
constexpr ambrel::gx::DiffuseFunction kDiffuseNone = ambrel::gx::kDiffuseNone;
constexpr ambrel::gx::AttenuationFunction kAttenNone = ambrel::gx::kAttenuationNone;
// Texture coordinates.
constexpr ambrel::gx::TexGenType kTexGen2x4 = ambrel::gx::kTexGenMatrix2x4;
constexpr ambrel::gx::TexGenSource kSourceTexCoord0 = ambrel::gx::kTexGenTexCoord0;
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
