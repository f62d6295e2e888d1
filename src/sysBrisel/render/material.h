#pragma once
// The materials of a model, with the texture-environment set-ups (TEV infos) they share.
// Material and colour-register animation keys are kept as read; material animation
// interprets them.
#include <cstdint>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/system/counted_array.h"

class BoundedReader;
class TexAttr;
struct Texture;

// One animated channel value of a key: the value and its tangents.
template <typename V>
struct MatKeyValue {
    V value{};
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

template <typename V>
struct ColourKey {
    int frame = 0;
    MatKeyValue<V> r, g, b;
};

template <typename V>
struct AlphaKey {
    int frame = 0;
    MatKeyValue<V> a;
};

// A colour register's animation: signed 16-bit channel values.
struct TevColourTrack {
    std::int16_t initial[4] = {};  // r, g, b, a of the register before animation
    int frameCount = 0;
    float speed = 0.0f;
    CountedArray<ColourKey<std::int16_t>> colourKeys;
    CountedArray<AlphaKey<std::int16_t>> alphaKeys;
    float currentFrame = 0.0f;  // of the animation; `initial` holds the register's current colour
};

// One TEV stage: the 30 bytes the file keeps of its 32.
struct TevStage {
    static constexpr int kTexCoord = 1;
    static constexpr int kTexMap = 2;
    static constexpr int kColourChannel = 3;
    static constexpr int kConstColourSelector = 4;
    static constexpr int kConstAlphaSelector = 5;
    static constexpr int kColourInputs = 6;      // a, b, c, d
    static constexpr int kColourOperation = 10;  // then bias, scale, clamp, output register
    static constexpr int kAlphaInputs = 18;      // a, b, c, d
    static constexpr int kAlphaOperation = 22;   // then bias, scale, clamp, output register
    static constexpr int kSize = 30;

    std::uint8_t bytes[kSize] = {};
};

struct TevInfo {
    static constexpr int kColourRegisters = 3;  // registers 1, 2 and 3
    static constexpr int kConstColours = 4;

    TevColourTrack registers[kColourRegisters];
    Colour constColours[kConstColours];
    CountedArray<TevStage> stages;

    void read(BoundedReader& in);
};

struct MatTexGen {
    static constexpr std::uint8_t kIdentityMatrix = 10;

    std::uint8_t destination = 0;  // texture coordinate
    std::uint8_t type = 0;
    std::uint8_t source = 0;
    std::uint8_t matrix = kIdentityMatrix;
};

// A key of a texture transform track: x, y and z values with their tangents.
struct TexTransformKey {
    int frame = 0;
    MatKeyValue<float> x, y, z;
};

// A texture of an extended material.
struct MatTexture {
    static constexpr int kModeByte = 1;
    static constexpr std::uint8_t kModeProjected = 2;
    static constexpr int kTransformValues = 7;
    static constexpr std::uint8_t kNoMatrix = 255;

    std::uint32_t texAttrIndex = 0;
    std::int16_t shorts[2] = {};
    std::uint8_t bytes[4] = {};           // byte 1 is the mode
    std::uint8_t matrixSlot = kNoMatrix;  // texture-matrix slot
    int frameCount = 0;
    float speed = 0.0f;
    float transform[kTransformValues] = {};
    CountedArray<TexTransformKey> scaleKeys;
    CountedArray<TexTransformKey> rotationKeys;
    CountedArray<TexTransformKey> translationKeys;
    TexAttr* texAttr = nullptr;  // set by the shape loader
    Texture* texture = nullptr;
    float currentFrame = 0.0f;  // of the transform animation
    bool matrixBuilt = false;   // the static transform has been built into textureMatrix
    float textureMatrix[4][4] = {};

    void read(BoundedReader& in);
};

class Graphics;

class Material : public CoreNode {
public:
    static constexpr std::uint32_t kExtended = 1u << 0;
    static constexpr std::uint32_t kPass0 = 1u << 8;  // draw passes: bits 8, 9 and 10
    static constexpr std::uint32_t kPass1 = 1u << 9;
    static constexpr std::uint32_t kPass2 = 1u << 10;
    static constexpr std::uint32_t kHidden = 1u << 16;
    static constexpr std::uint32_t kPixelModeOverride = 1u << 0;  // in pixelMode
    static constexpr float kDefaultLightingValue = 50.0f;

    Material() : CoreNode("material") {}

    // The record; an extended material (flags bit 0) carries everything after the colour.
    void read(BoundedReader& in);
    bool isExtended() const { return (flags & kExtended) != 0; }
    // When its graphics object is attached: the renderer compiles the material and reserves the
    // display-list space the compile asked for.
    void attach(Graphics& gfx);

    int index = 0;
    std::uint32_t flags = kPass0;
    int texAttrIndex = -1;  // -1: no texture
    TexAttr* texAttr = nullptr;
    Texture* texture = nullptr;
    Texture* secondTexture = nullptr;  // an environment texture, set outside the model reader
    Colour colour{255, 255, 255, 255};

    // Extended part, in file order.
    std::uint32_t colourAnimFrames = 0;
    float colourAnimSpeed = 0.0f;
    CountedArray<ColourKey<std::uint8_t>> colourKeys;
    CountedArray<AlphaKey<std::uint8_t>> alphaKeys;
    float colourAnimFrame = 0.0f;  // current frame of the colour animation
    std::uint32_t lighting = 1;
    std::uint32_t lightingUnused = 1;  // never read from the file
    float lightingValue = kDefaultLightingValue;
    std::uint32_t pixelMode = 0;
    std::uint32_t alphaCompare = 0;  // bits 0-3 compare 0, 4-11 reference 0, 16-19 op, 20-23 compare 1, 24-31 ref 1
    std::uint32_t depthMode = 0;     // bit 0 compare, bit 1 update, bits 8-15 function
    std::uint32_t blendMode = 0;     // bits 0-3 type, 4-7 source, 8-11 destination, 12-15 logic op
    std::uint32_t bumpSwitch = 0;
    Vector3f bumpVector;
    CountedArray<MatTexGen> texGens;
    CountedArray<MatTexture> textures;

    int projectedTexCount = 0;
    int tevInfoIndex = 0;
    TevInfo* tevInfo = nullptr;
    // The material's compiled display list, made by the renderer.
    int displayListSize = 0;
    void* displayList = nullptr;
};
