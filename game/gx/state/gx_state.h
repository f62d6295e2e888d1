#pragma once
// The emulated console graphics state: one record in the current context (gx_context.h) that the
// GX-style setters fill and the draw path, the uniform upload and display lists read. The recording setters never call
// OpenGL; they store values and run state_touched() so that the draw path's cached state key is
// recomputed. Main thread (or the loading-screen thread while it owns the drawing); no locks.
#include <cstdint>

#include "game/gx/state/gx_enums.h"

namespace ambrel::gx {

inline constexpr int kMaxTevStages = 16;
inline constexpr int kTevRegisters = 4;  // previous-stage register and registers 0-2
inline constexpr int kKonstColors = 4;
inline constexpr int kSwapTables = 4;
inline constexpr int kColorChannels = 2;
inline constexpr int kLightSlots = 8;
inline constexpr int kTexCoordGenerators = 8;
inline constexpr int kMatrixRows = 64;
inline constexpr int kVertexAttributes = 26;
inline constexpr int kVertexFormats = 8;
inline constexpr int kTextureMaps = 8;
inline constexpr std::uint32_t kListEnd = kAttrNull;  // ends a descriptor or format list

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

// One TEV combiner stage. The record's bytes (padding included) are hashed by the state key,
// so the padding is spelled out and always zero.
struct TevStage {
    std::uint32_t colorIn[4] = {kColorInZero, kColorInZero, kColorInZero, kColorInRaster};
    std::uint32_t alphaIn[4] = {kAlphaInZero, kAlphaInZero, kAlphaInZero, kAlphaInRaster};
    std::uint32_t colorOp = kTevAdd;
    std::uint32_t colorBias = kTevBiasZero;
    std::uint32_t colorScale = kTevScale1;
    std::uint8_t colorClamp = 1;
    std::uint8_t colorPadding[3] = {};
    std::uint32_t colorOut = kTevPrevious;
    std::uint32_t alphaOp = kTevAdd;
    std::uint32_t alphaBias = kTevBiasZero;
    std::uint32_t alphaScale = kTevScale1;
    std::uint8_t alphaClamp = 1;
    std::uint8_t alphaPadding[3] = {};
    std::uint32_t alphaOut = kTevPrevious;
    std::uint32_t texMap = 255;    // 8 or more: no texture
    std::uint32_t texCoord = 255;  // set values of 8 or more are stored as 0
    std::uint8_t textured = 0;     // texMap is 0-7
    std::uint8_t texturePadding[3] = {};
    std::int32_t channel = 0;  // rasterised colour: -1 none, 0 channel 0, 1 channel 1
};
static_assert(sizeof(TevStage) == 88, "the state key hashes the stage record as 64 bytes and three words");

// One half (colour or alpha) of a lighting channel.
struct ChannelControl {
    std::uint8_t enable = 0;
    std::uint8_t padding[3] = {};
    std::uint32_t materialSource = kSourceVertex;
    std::uint32_t ambientSource = kSourceRegister;
    std::uint32_t lightMask = 0;  // bit i = light slot i
    std::uint32_t diffuseFunction = kDiffuseNone;
    std::uint32_t attenuationFunction = kAttenuationNone;
};

struct Channel {
    ChannelControl color;
    ChannelControl alpha;
    Color materialColor = {1, 1, 1, 1};
    Color ambientColor = {0, 0, 0, 0};
};
static_assert(sizeof(Channel) * kColorChannels == 160, "the state key hashes both channels as 160 bytes");

// The game's own 64-byte light description, filled by the init calls and copied into slots.
struct LightObject {
    std::uint8_t unused[12];
    std::uint8_t color[4];         // r, g, b, a
    float angleAttenuation[3];     // a0, a1, a2
    float distanceAttenuation[3];  // k0, k1, k2
    float position[3];
    float direction[3];
};
static_assert(sizeof(LightObject) == 64, "the light object is the game's 64-byte record");

struct LightSlot {
    float position[3] = {};
    float direction[3] = {};
    float a[3] = {};  // angle attenuation a0-a2
    Color color;
    float k[3] = {};  // distance attenuation k0-k2
    std::uint8_t loaded = 0;
};

struct TexGen {
    std::uint8_t set = 0;  // 1 after any write
    std::uint8_t padding[3] = {};
    std::uint32_t function = kTexGenMatrix2x4;
    std::uint32_t source = kTexGenTexCoord0;
    std::uint32_t matrix = 0;  // texture-matrix row
};
static_assert(sizeof(TexGen) == 16, "the state key hashes a generator as two words");

struct AttributeFormat {
    std::uint32_t count = 0;
    std::uint32_t type = kF32;
    std::uint8_t fraction = 0;
};

// The raster state last asked for; one block so that callers can save and restore it whole.
struct RasterState {
    std::uint8_t depthEnable = 1;
    std::uint32_t depthFunction = kLessEqual;
    std::uint8_t depthUpdate = 1;
    std::uint32_t blendMode = kBlendNone;
    std::uint32_t blendSource = kFactorOne;
    std::uint32_t blendDestination = kFactorZero;
    std::uint32_t logicOp = kLogicCopy;
    std::uint32_t cullMode = kCullBack;
};

struct VertexTint {
    bool active = false;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct AmbientBoost {
    bool active = false;
    float r = 0, g = 0, b = 0;
};

struct State {
    std::uint32_t generation = 1;  // counts changes of what the state key reads; only equality matters

    std::uint8_t tevStageCount = 1;
    TevStage tevStages[kMaxTevStages];
    std::uint32_t konstColorSelect[kMaxTevStages] = {};
    std::uint32_t konstAlphaSelect[kMaxTevStages] = {};
    std::uint32_t rasSwapSelect[kMaxTevStages] = {};
    std::uint32_t texSwapSelect[kMaxTevStages] = {};
    // Per table the source channel (0 red, 1 green, 2 blue, 3 alpha) of output r, g, b, a.
    std::uint32_t swapTables[kSwapTables][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    Color tevColors[kTevRegisters] = {};  // 0 previous-stage register, 1-3 registers 0-2
    Color konstColors[kKonstColors] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};

    std::uint32_t alphaComp0 = kAlways;
    float alphaRef0 = 0;  // reference / 255
    std::uint32_t alphaOp = kAlphaAnd;
    std::uint32_t alphaComp1 = kAlways;
    float alphaRef1 = 0;

    Channel channels[kColorChannels];
    LightSlot lights[kLightSlots];
    std::uint32_t lightVersions[kLightSlots] = {};

    TexGen texGens[kTexCoordGenerators];

    // Column-major; rows are the game's matrix identifiers 0-63.
    float positionMatrices[kMatrixRows][16] = {};
    float normalMatrices[kMatrixRows][9] = {};
    float textureMatrices[kMatrixRows][16] = {};
    std::uint32_t positionMatrixVersions[kMatrixRows] = {};
    std::uint32_t normalMatrixVersions[kMatrixRows] = {};
    std::uint32_t textureMatrixVersions[kMatrixRows] = {};
    std::uint32_t currentMatrix = 0;

    std::uint32_t vertexDescriptors[kVertexAttributes] = {};  // Descriptor values, all kNone
    AttributeFormat attributeFormats[kVertexFormats][kVertexAttributes];

    RasterState raster;
    std::uint8_t colorUpdate = 1;
    std::uint8_t alphaUpdate = 1;

    std::uint8_t fogActive = 0;
    float fogStart = 0, fogEnd = 0, fogNear = 0, fogFar = 0;
    float fogColor[3] = {};  // r, g, b / 255

    Color clearColor = {0.1f, 0.1f, 0.15f, 1.0f};
    float clearDepth = 1.0f;
    Color recordedClearColor = {0.1f, 0.1f, 0.15f, 1.0f};  // the frame recorder's copy
    float recordedClearDepth = 1.0f;

    VertexTint vertexTint;
    AmbientBoost ambientBoost;
    float outputTint[3] = {1, 1, 1};
};

// Every change of a field that the state key reads runs this (on the current context's state).
void state_touched();

// Attribute lists the game passes in place.
struct VertexDescriptor {
    std::uint32_t attribute;  // kListEnd ends the list
    std::uint32_t type;
};
struct VertexAttributeFormatEntry {
    std::uint32_t attribute;  // kListEnd ends the list
    std::uint32_t count;
    std::uint32_t type;
    std::uint8_t fraction;
    std::uint8_t padding[3];
};
static_assert(sizeof(VertexAttributeFormatEntry) == 16, "format list entries are 16 bytes");

// Colours given as bytes arrive packed in one value, lowest byte red, then green, blue, alpha.
void setTevStageCount(std::uint8_t count);
void setTevStageSources(std::uint32_t stage, std::uint32_t texCoord, std::uint32_t texMap, ChannelId channel);
void setTevStagePreset(std::uint32_t stage, TevPreset preset);
// Whether the stage's inputs and operations are still those setTevStagePreset gives it.
bool tevStageHasPreset(std::uint32_t stage, TevPreset preset);
void setTevColorInputs(std::uint32_t stage, TevColorInput a, TevColorInput b, TevColorInput c, TevColorInput d);
void setTevAlphaInputs(std::uint32_t stage, TevAlphaInput a, TevAlphaInput b, TevAlphaInput c, TevAlphaInput d);
void setTevColorOperation(std::uint32_t stage, TevOp op, TevBias bias, TevScale scale, bool clamp, TevRegister out);
void setTevAlphaOperation(std::uint32_t stage, TevOp op, TevBias bias, TevScale scale, bool clamp, TevRegister out);
void setTevColor(std::uint32_t reg, std::uint32_t rgba);
void setTevColorSigned(std::uint32_t reg, std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t a);
void setTevKonstColor(std::uint32_t index, std::uint32_t rgba);
void setTevKonstColorSelect(std::uint32_t stage, std::uint32_t selector);
void setTevKonstAlphaSelect(std::uint32_t stage, std::uint32_t selector);
void setTevSwapSelect(std::uint32_t stage, std::uint32_t rasTable, std::uint32_t texTable);
void setTevSwapTable(std::uint32_t table, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a);
void setAlphaCompare(CompareFunction comp0, std::uint8_t ref0, AlphaOp op, CompareFunction comp1, std::uint8_t ref1);

// Channel ids: 0/1 colour half of channel 0/1, 2/3 alpha half of channel 0/1, 4/5 both halves.
void setChannelControl(ChannelId channelId, std::uint8_t enable, ColorSource ambientSource, ColorSource materialSource,
                       std::uint32_t lightMask, DiffuseFunction diffuseFunction,
                       AttenuationFunction attenuationFunction);
void setChannelMaterialColor(std::uint32_t channelId, std::uint32_t rgba);
void setChannelAmbientColor(std::uint32_t rgba);

void initLightPosition(LightObject* light, float x, float y, float z);
void initLightDirection(LightObject* light, float x, float y, float z);
void initLightAttenuation(LightObject* light, float a0, float a1, float a2, float k0, float k1, float k2);
void initLightColor(LightObject* light, std::uint32_t rgba);
void initSpecularDirection(LightObject* light, float x, float y, float z);
void loadLightObjects(const LightObject* light, std::uint32_t slotMask);

void setTexCoordGenerator(std::uint32_t texCoord, TexGenType function, TexGenSource source, std::uint32_t matrix);

// Matrices arrive as three rows of four floats.
void loadPositionMatrix(const float (*matrix)[4], std::uint32_t row);
void loadNormalMatrix(const float (*matrix)[4], std::uint32_t row);
// kind (0 three rows, 1 two rows) is not read: three rows are always taken.
void loadTextureMatrix(const float (*matrix)[4], std::uint32_t row, std::uint32_t kind);
void setCurrentMatrix(std::uint32_t row);

void clearVertexDescriptors();
void setVertexDescriptor(Attribute attribute, Descriptor type);
void setVertexDescriptorList(const VertexDescriptor* list);
void setVertexAttributeFormat(std::uint32_t format, Attribute attribute, ComponentCount count, ComponentType type,
                              std::uint8_t fraction);
void setVertexAttributeFormatList(std::uint32_t format, const VertexAttributeFormatEntry* list);

void setFog(std::uint32_t type, float startZ, float endZ, float nearZ, float farZ, std::uint32_t rgba);
void setClearColor(std::uint32_t rgba);
void setVertexTint(std::uint32_t rgba);
void clearVertexTint();
void setAmbientBoost(std::uint32_t rgba);
void clearAmbientBoost();
void setOutputTint(float r, float g, float b);
void resetOutputTint();

}  // namespace ambrel::gx

namespace ambrel::gl {

// Counts GL state changes made outside the GX appliers (and view-mapping changes); the appliers
// trust their caches of applied GL state only while it has not moved.
std::uint32_t& stateEpoch();

}  // namespace ambrel::gl
