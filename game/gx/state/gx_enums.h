#pragma once
// The vocabulary of the console graphics interface in its own terms: the values the GX-style
// calls take and the GX state records. The numbers are the console's encodings, the same that
// display lists carry in their register loads. Each enum is a type of its own (a setter taking one
// takes no bare number) whose values still serve as numbers where the encoding is computed.
#include <cstdint>

namespace ambrel::gx {

// Vertex attribute numbers (0-25); kAttrNull ends a descriptor or format list.
enum Attribute : std::uint32_t {
    kAttrPositionMatrixIndex = 0,
    kAttrTexMatrix0Index = 1,
    kAttrTexMatrix1Index = 2,
    kAttrTexMatrix7Index = 8,
    kAttrPosition = 9,
    kAttrNormal = 10,
    kAttrColor0 = 11,
    kAttrColor1 = 12,
    kAttrTexCoord0 = 13,
    kAttrTexCoord3 = 16,
    kAttrTexCoord7 = 20,
    kAttrPositionMatrixArray = 21,  // arrays 21-24 feed the indexed matrix and light loads
    kAttrNormalMatrixArray = 22,
    kAttrTextureMatrixArray = 23,
    kAttrLightArray = 24,
    kAttrNbt = 25,  // normal, binormal and tangent
    kAttrNull = 255,
};

// How an attribute arrives in the vertex stream.
enum Descriptor : std::uint32_t { kDescNone = 0, kDescDirect = 1, kDescIndex8 = 2, kDescIndex16 = 3 };

// Component types of position, normal and texture-coordinate data; colours use their own values
// in the same field (kRgba8: four bytes).
enum ComponentType : std::uint32_t {
    kU8 = 0,
    kS8 = 1,
    kU16 = 2,
    kS16 = 3,
    kF32 = 4,
    kRgba8 = 5,
};

// Component counts of the attribute formats.
enum ComponentCount : std::uint32_t {
    kPositionXy = 0,
    kPositionXyz = 1,
    kNormalXyz = 0,
    kNormalNbt = 1,
    kColorRgb = 0,
    kColorRgba = 1,
    kTexCoordS = 0,
    kTexCoordSt = 1,
};

enum CompareFunction : std::uint32_t {
    kNever = 0,
    kLess = 1,
    kEqual = 2,
    kLessEqual = 3,
    kGreater = 4,
    kNotEqual = 5,
    kGreaterEqual = 6,
    kAlways = 7,
};

// How the two alpha comparisons combine.
enum AlphaOp : std::uint32_t { kAlphaAnd = 0, kAlphaOr = 1, kAlphaXor = 2, kAlphaXnor = 3 };

enum BlendMode : std::uint32_t { kBlendNone = 0, kBlendBlend = 1, kBlendLogic = 2, kBlendSubtract = 3 };

enum BlendFactor : std::uint32_t {
    kFactorZero = 0,
    kFactorOne = 1,
    kFactorSourceColor = 2,
    kFactorInverseSourceColor = 3,
    kFactorSourceAlpha = 4,
    kFactorInverseSourceAlpha = 5,
    kFactorDestinationAlpha = 6,
    kFactorInverseDestinationAlpha = 7,
};

enum LogicOp : std::uint32_t {
    kLogicClear = 0,
    kLogicAnd = 1,
    kLogicReverseAnd = 2,
    kLogicCopy = 3,
    kLogicInverseAnd = 4,
    kLogicNoOp = 5,
    kLogicXor = 6,
    kLogicOr = 7,
    kLogicNor = 8,
    kLogicEquivalent = 9,
    kLogicInvert = 10,
    kLogicReverseOr = 11,
    kLogicInverseCopy = 12,
    kLogicInverseOr = 13,
    kLogicNand = 14,
    kLogicSet = 15,
};

enum CullMode : std::uint32_t { kCullNone = 0, kCullFront = 1, kCullBack = 2, kCullAll = 3 };

// Inputs a, b, c and d of a TEV colour combiner.
enum TevColorInput : std::uint32_t {
    kColorInPrevious = 0,
    kColorInPreviousAlpha = 1,
    kColorIn0 = 2,
    kColorInAlpha0 = 3,
    kColorIn1 = 4,
    kColorInAlpha1 = 5,
    kColorIn2 = 6,
    kColorInAlpha2 = 7,
    kColorInTexture = 8,
    kColorInTextureAlpha = 9,
    kColorInRaster = 10,
    kColorInRasterAlpha = 11,
    kColorInOne = 12,
    kColorInHalf = 13,
    kColorInKonst = 14,
    kColorInZero = 15,
};

// Inputs a, b, c and d of a TEV alpha combiner.
enum TevAlphaInput : std::uint32_t {
    kAlphaInPrevious = 0,
    kAlphaIn0 = 1,
    kAlphaIn1 = 2,
    kAlphaIn2 = 3,
    kAlphaInTexture = 4,
    kAlphaInRaster = 5,
    kAlphaInKonst = 6,
    kAlphaInZero = 7,
};

// Combiner operations: 0-1 blend, 8-13 compare packed values, 14-15 compare per component.
enum TevOp : std::uint32_t {
    kTevAdd = 0,
    kTevSubtract = 1,
    kTevLastBlendOp = 7,
    kTevCompareR8Greater = 8,
    kTevCompareR8Equal = 9,
    kTevCompareGr16Greater = 10,
    kTevCompareGr16Equal = 11,
    kTevCompareBgr24Greater = 12,
    kTevCompareBgr24Equal = 13,
    kTevCompareRgb8Greater = 14,
    kTevCompareRgb8Equal = 15,
};

enum TevBias : std::uint32_t { kTevBiasZero = 0, kTevBiasAddHalf = 1, kTevBiasSubtractHalf = 2 };
enum TevScale : std::uint32_t { kTevScale1 = 0, kTevScale2 = 1, kTevScale4 = 2, kTevScaleHalf = 3 };

// Combiner output registers: the previous-stage register and registers 0-2.
enum TevRegister : std::uint32_t { kTevPrevious = 0, kTevRegister0 = 1, kTevRegister1 = 2, kTevRegister2 = 3 };

// Texture-coordinate generation: the matrix form, and the source it transforms.
enum TexGenType : std::uint32_t { kTexGenMatrix3x4 = 0, kTexGenMatrix2x4 = 1 };
enum TexGenSource : std::uint32_t {
    kTexGenPosition = 0,
    kTexGenNormal = 1,
    kTexGenBinormal = 2,
    kTexGenTangent = 3,
    kTexGenTexCoord0 = 4,
    kTexGenTexCoord1 = 5,
    kTexGenTexCoord7 = 11,
};

// Colour sources of a lighting channel's material and ambient colours.
enum ColorSource : std::uint32_t { kSourceRegister = 0, kSourceVertex = 1 };

enum DiffuseFunction : std::uint32_t { kDiffuseNone = 0, kDiffuseSigned = 1, kDiffuseClamp = 2 };
enum AttenuationFunction : std::uint32_t { kAttenuationSpecular = 0, kAttenuationSpot = 1, kAttenuationNone = 2 };

// Lighting channel ids of the channel setters (colour or alpha half, or both) and of the TEV order.
enum ChannelId : std::uint32_t {
    kChannelColor0 = 0,
    kChannelColor1 = 1,
    kChannelAlpha0 = 2,
    kChannelAlpha1 = 3,
    kChannelColor0Alpha0 = 4,
    kChannelColor1Alpha1 = 5,
    kChannelNull = 255,
};
// A TEV stage without texture coordinate or texture map.
inline constexpr std::uint32_t kTexCoordNull = 255;
inline constexpr std::uint32_t kTexMapNull = 255;

// The combiner presets of a TEV stage.
enum TevPreset : std::uint32_t { kTevModulate = 0, kTevDecal = 1, kTevBlend = 2, kTevReplace = 3, kTevPassColor = 4 };

// GX primitive opcodes.
enum Primitive : std::uint32_t {
    kQuads = 0x80,
    kTriangles = 0x90,
    kTriangleStrip = 0x98,
    kTriangleFan = 0xA0,
    kLines = 0xA8,
    kLineStrip = 0xB0,
    kPoints = 0xB8,
};

}  // namespace ambrel::gx
