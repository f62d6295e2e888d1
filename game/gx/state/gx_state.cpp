/*
 * Records GX-style calls in the State of the current context and converts their arguments to the
 * form the draw path reads: packed colours to floats, row-major matrices to column-major ones.
 * Setters of batch state call state_touched, which moves the generation on so that a state key
 * cached under the old one no longer matches; they do so before checking their arguments, so a
 * rejected call moves it too. Vertex descriptors, vertex formats, the clear colour and the vertex
 * tint do not move it. An index out of range or a null pointer leaves the recorded values alone.
 * Matrix and light loads also raise a version counter for the slot they fill.
 */
#include "game/gx/state/gx_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/gx/state/colour_bytes.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/readable_memory.h"

namespace ambrel::gx {

namespace {

constexpr float kByteScale = 255.0f;
// Also the index of the last row in the preset tables, which therefore have kPresetCount + 1 rows.
constexpr std::uint32_t kPresetCount = 4;        // presets 4 and above pass the rasterised colour
constexpr float kSpecularDistance = 1048576.0f;  // puts a specular light "at infinity" along its direction
// Below this length the half-angle vector is treated as zero and not divided by.
constexpr float kMinHalfAngleLength = 0.000001f;

// Index 0 is the lowest byte, which holds red: 0xFF804020 gives red 0x20, green 0x40, blue 0x80
// and alpha 0xFF.
std::uint8_t byteOf(std::uint32_t rgba, int index) { return static_cast<std::uint8_t>((rgba >> (8 * index)) & 0xFF); }

Color colorFromBytes(std::uint32_t rgba) {
    return {unitOfByte(byteOf(rgba, 0)), unitOfByte(byteOf(rgba, 1)), unitOfByte(byteOf(rgba, 2)),
            unitOfByte(byteOf(rgba, 3))};
}

// Fills the colour or the alpha half of a channel. The ambient source comes before the material
// source, and both are plain integers here, so the compiler would not notice them swapped.
void writeHalf(ChannelControl& half, std::uint8_t enable, std::uint32_t ambientSource, std::uint32_t materialSource,
               std::uint32_t lightMask, std::uint32_t diffuseFunction, std::uint32_t attenuationFunction) {
    // Only the lowest bit counts: 1 and 3 enable the half, 0 and 2 disable it.
    half.enable = enable & 1;
    half.materialSource = materialSource;
    half.ambientSource = ambientSource;
    half.lightMask = lightMask;
    half.diffuseFunction = diffuseFunction;
    half.attenuationFunction = attenuationFunction;
}

// Three rows of four floats into a column-major 4x4 whose fourth row is (0, 0, 0, 1).
void storeAffine(float* out, const float (*m)[4]) {
    // The element at row r, column c goes to out[c * 4 + r]: the x translation m[0][3] lands in
    // out[12], and the last column ends with the 1 in out[15].
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) out[c * 4 + r] = m[r][c];
        out[c * 4 + 3] = (c == 3) ? 1.0f : 0.0f;
    }
}

}  // namespace

void setTevStageCount(std::uint8_t count) {
    state_touched();
    // A count that is too large is cut to the limit, whereas the per-stage setters ignore a stage
    // number that is too large.
    gx::context().state.tevStageCount = count > kMaxTevStages ? kMaxTevStages : count;
}

void setTevStageSources(std::uint32_t stage, std::uint32_t texCoord, std::uint32_t texMap, ChannelId channel) {
    state_touched();
    if (stage >= kMaxTevStages) return;
    TevStage& s = gx::context().state.tevStages[stage];
    s.texMap = texMap;
    // A coordinate number of kTexCoordGenerators or a little above, such as kTexCoordNull, is
    // replaced by 0. Whether the stage samples a texture is told by the textured flag, which
    // depends on the map alone.
    s.texCoord = static_cast<std::int32_t>(texCoord) < kTexCoordGenerators ? texCoord : 0;
    s.textured = texMap < kTextureMaps ? 1 : 0;
    constexpr std::uint32_t kColorNull = 255;  // no rasterised colour
    constexpr std::uint32_t kColorZero = 6;    // the zero colour: none as well
    // The channel id is reduced to the lighting channel whose result the stage reads: -1 for none,
    // 1 for ids 1, 3 and 5 (colour, alpha or both of channel 1), and 0 for everything else.
    if (channel == kColorNull || channel == kColorZero) {
        s.channel = -1;
    } else if (channel == 1 || channel == 3 || channel == 5) {
        s.channel = 1;
    } else {
        s.channel = 0;
    }
}

namespace {

// Per preset: stage 0's inputs, then those of a later stage combining with the previous result.
struct PresetInputs {
    std::uint32_t color[4], alpha[4];
};
// Shared by setTevStagePreset and tevStageHasPreset, so that setting a preset and recognising it
// rest on the same numbers. The numbers are TevColorInput and TevAlphaInput values in the order a,
// b, c, d.
const PresetInputs& presetInputs(std::uint32_t stage, TevPreset preset) {
    // With the plain add operation a stage yields d + (1 - c) * a + c * b. In the first row a and
    // d are zero (15), b is the texture (8) and c the rasterised colour (10), which leaves texture
    // times rasterised colour.
    static constexpr PresetInputs kFirst[kPresetCount + 1] = {
        {{15, 8, 10, 15}, {7, 4, 5, 7}},    // texture x rasterised colour
        {{9, 8, 10, 9}, {7, 7, 7, 4}},      // no caller
        {{15, 8, 14, 15}, {7, 4, 6, 7}},    // texture x konstant
        {{15, 15, 15, 8}, {7, 7, 7, 4}},    // texture
        {{15, 15, 15, 10}, {7, 7, 7, 5}}};  // rasterised colour
    // The last two rows equal those of kFirst: replace and pass-colour take nothing from the
    // previous stage, wherever they stand.
    static constexpr PresetInputs kLater[kPresetCount + 1] = {{{0, 8, 10, 15}, {0, 4, 5, 7}},
                                                              {{9, 8, 10, 0}, {7, 7, 7, 0}},
                                                              {{0, 8, 14, 15}, {0, 4, 6, 7}},
                                                              {{15, 15, 15, 8}, {7, 7, 7, 4}},
                                                              {{15, 15, 15, 10}, {7, 7, 7, 5}}};
    // Any preset above kTevPassColor reads the last row too, so the index stays inside the tables.
    const std::uint32_t p = preset > kPresetCount ? kPresetCount : preset;
    return stage == 0 ? kFirst[p] : kLater[p];
}

}  // namespace

// Has no stage check of its own: for a stage out of range presetInputs still returns a valid row,
// and each of the four setters below then drops the call. The result goes to the previous-stage
// register, where a following stage can pick it up.
void setTevStagePreset(std::uint32_t stage, TevPreset preset) {
    const PresetInputs& in = presetInputs(stage, preset);
    setTevColorInputs(stage, static_cast<gx::TevColorInput>(in.color[0]), static_cast<gx::TevColorInput>(in.color[1]),
                      static_cast<gx::TevColorInput>(in.color[2]), static_cast<gx::TevColorInput>(in.color[3]));
    setTevAlphaInputs(stage, static_cast<gx::TevAlphaInput>(in.alpha[0]), static_cast<gx::TevAlphaInput>(in.alpha[1]),
                      static_cast<gx::TevAlphaInput>(in.alpha[2]), static_cast<gx::TevAlphaInput>(in.alpha[3]));
    setTevColorOperation(stage, gx::kTevAdd, gx::kTevBiasZero, gx::kTevScale1, true, gx::kTevPrevious);
    setTevAlphaOperation(stage, gx::kTevAdd, gx::kTevBiasZero, gx::kTevScale1, true, gx::kTevPrevious);
}

// Compares the recorded values and not the call that made them, so a stage set up input by input
// matches as well. The texture map, coordinate, channel, konstant selectors and swap tables are
// not looked at. It changes nothing and leaves the generation alone.
bool tevStageHasPreset(std::uint32_t stage, TevPreset preset) {
    if (stage >= kMaxTevStages) return false;
    const PresetInputs& in = presetInputs(stage, preset);
    const TevStage& s = gx::context().state.tevStages[stage];
    // Must describe the same operation that setTevStagePreset records. If one changes without the
    // other, a stage that was just given a preset is no longer recognised.
    const auto plainOperation = [](std::uint32_t op, std::uint32_t bias, std::uint32_t scale, std::uint8_t clamp,
                                   std::uint32_t out) {
        return op == kTevAdd && bias == kTevBiasZero && scale == kTevScale1 && clamp != 0 && out == kTevPrevious;
    };
    return std::equal(s.colorIn, s.colorIn + 4, in.color) && std::equal(s.alphaIn, s.alphaIn + 4, in.alpha) &&
           plainOperation(s.colorOp, s.colorBias, s.colorScale, s.colorClamp, s.colorOut) &&
           plainOperation(s.alphaOp, s.alphaBias, s.alphaScale, s.alphaClamp, s.alphaOut);
}

void setTevColorInputs(std::uint32_t stage, TevColorInput a, TevColorInput b, TevColorInput c, TevColorInput d) {
    state_touched();
    if (stage >= kMaxTevStages) return;
    std::uint32_t* in = gx::context().state.tevStages[stage].colorIn;
    in[0] = a;
    in[1] = b;
    in[2] = c;
    in[3] = d;
}

void setTevAlphaInputs(std::uint32_t stage, TevAlphaInput a, TevAlphaInput b, TevAlphaInput c, TevAlphaInput d) {
    state_touched();
    if (stage >= kMaxTevStages) return;
    std::uint32_t* in = gx::context().state.tevStages[stage].alphaIn;
    in[0] = a;
    in[1] = b;
    in[2] = c;
    in[3] = d;
}

void setTevColorOperation(std::uint32_t stage, TevOp op, TevBias bias, TevScale scale, bool clamp, TevRegister out) {
    state_touched();
    if (stage >= kMaxTevStages) return;
    TevStage& s = gx::context().state.tevStages[stage];
    s.colorOp = op;
    s.colorBias = bias;
    s.colorScale = scale;
    s.colorClamp = clamp ? 1 : 0;
    s.colorOut = out;
}

void setTevAlphaOperation(std::uint32_t stage, TevOp op, TevBias bias, TevScale scale, bool clamp, TevRegister out) {
    state_touched();
    if (stage >= kMaxTevStages) return;
    TevStage& s = gx::context().state.tevStages[stage];
    s.alphaOp = op;
    s.alphaBias = bias;
    s.alphaScale = scale;
    s.alphaClamp = clamp ? 1 : 0;
    s.alphaOut = out;
}

void setTevColor(std::uint32_t reg, std::uint32_t rgba) {
    state_touched();
    if (reg >= kTevRegisters) return;
    gx::context().state.tevColors[reg] = colorFromBytes(rgba);
}

// Writes the same registers as setTevColor, but the values are not limited to 0..1: -255 is stored
// as -1.0 and 510 as 2.0.
void setTevColorSigned(std::uint32_t reg, std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t a) {
    state_touched();
    if (reg >= kTevRegisters) return;
    gx::context().state.tevColors[reg] = {r / kByteScale, g / kByteScale, b / kByteScale, a / kByteScale};
}

void setTevKonstColor(std::uint32_t index, std::uint32_t rgba) {
    state_touched();
    if (index >= kKonstColors) return;
    gx::context().state.konstColors[index] = colorFromBytes(rgba);
}

// The selectors feed the per-batch constant of every stage, so they count as key state.
void setTevKonstColorSelect(std::uint32_t stage, std::uint32_t selector) {
    state_touched();
    if (stage >= kMaxTevStages) return;
    gx::context().state.konstColorSelect[stage] = selector;
}

void setTevKonstAlphaSelect(std::uint32_t stage, std::uint32_t selector) {
    state_touched();
    if (stage >= kMaxTevStages) return;
    gx::context().state.konstAlphaSelect[stage] = selector;
}

void setTevSwapSelect(std::uint32_t stage, std::uint32_t rasTable, std::uint32_t texTable) {
    state_touched();
    if (stage >= kMaxTevStages) return;
    gx::context().state.rasSwapSelect[stage] = rasTable;
    gx::context().state.texSwapSelect[stage] = texTable;
}

// Stages refer to a table by number through setTevSwapSelect, so rewriting a table concerns every
// stage that selects it.
void setTevSwapTable(std::uint32_t table, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    state_touched();
    if (table >= kSwapTables) return;
    std::uint32_t* t = gx::context().state.swapTables[table];
    t[0] = r;
    t[1] = g;
    t[2] = b;
    t[3] = a;
}

// The references are stored on the 0..1 scale: a reference of 128 becomes 128 / 255, about 0.502.
void setAlphaCompare(CompareFunction comp0, std::uint8_t ref0, AlphaOp op, CompareFunction comp1, std::uint8_t ref1) {
    state_touched();
    gx::context().state.alphaComp0 = comp0;
    gx::context().state.alphaRef0 = unitOfByte(ref0);
    gx::context().state.alphaOp = op;
    gx::context().state.alphaComp1 = comp1;
    gx::context().state.alphaRef1 = unitOfByte(ref1);
}

// Ids 0 to 3 write one half of a channel and leave its other half as it was; ids 4 and 5 write the
// same settings to both halves. Any other id, kChannelNull included, writes nothing.
void setChannelControl(ChannelId channelId, std::uint8_t enable, ColorSource ambientSource, ColorSource materialSource,
                       std::uint32_t lightMask, DiffuseFunction diffuseFunction,
                       AttenuationFunction attenuationFunction) {
    state_touched();
    enum : std::uint32_t { kColor0, kColor1, kAlpha0, kAlpha1, kColorAlpha0, kColorAlpha1 };
    auto write = [&](ChannelControl& half) {
        writeHalf(half, enable, ambientSource, materialSource, lightMask, diffuseFunction, attenuationFunction);
    };
    switch (channelId) {
        case kColor0:
            write(gx::context().state.channels[0].color);
            break;
        case kColor1:
            write(gx::context().state.channels[1].color);
            break;
        case kAlpha0:
            write(gx::context().state.channels[0].alpha);
            break;
        case kAlpha1:
            write(gx::context().state.channels[1].alpha);
            break;
        case kColorAlpha0:
            write(gx::context().state.channels[0].color);
            write(gx::context().state.channels[0].alpha);
            break;
        case kColorAlpha1:
            write(gx::context().state.channels[1].color);
            write(gx::context().state.channels[1].alpha);
            break;
        default:
            break;
    }
}

void setChannelMaterialColor(std::uint32_t channelId, std::uint32_t rgba) {
    state_touched();
    std::uint32_t r = byteOf(rgba, 0), g = byteOf(rgba, 1), b = byteOf(rgba, 2);
    const std::uint32_t a = byteOf(rgba, 3);
    // The tint is multiplied in when the colour is set, so it has to be set before this call, and
    // clearing it later does not undo a colour already stored. Integer division drops the
    // fraction: 200 under a tint of 128 gives 25600 / 255 = 100. Alpha is not tinted.
    if (gx::context().state.vertexTint.active) {
        r = r * gx::context().state.vertexTint.r / 255;
        g = g * gx::context().state.vertexTint.g / 255;
        b = b * gx::context().state.vertexTint.b / 255;
    }
    // The id only chooses the channel here, not a half: kChannelAlpha1 replaces all four
    // components of channel 1, as kChannelColor1 does.
    const bool second = channelId == 1 || channelId == 3 || channelId == 5;
    // Tinted channels stay bytes: a byte times a byte over 255.
    gx::context().state.channels[second ? 1 : 0].materialColor = {
        unitOfByte(std::uint8_t(r)), unitOfByte(std::uint8_t(g)), unitOfByte(std::uint8_t(b)),
        unitOfByte(std::uint8_t(a))};
}

// Takes no channel id: the colour always goes to channel 0.
void setChannelAmbientColor(std::uint32_t rgba) {
    state_touched();
    gx::context().state.channels[0].ambientColor = colorFromBytes(rgba);
}

// The initLight functions and initSpecularDirection only fill the caller's object. Nothing reaches
// the GX state until loadLightObjects copies it into a slot.
void initLightPosition(LightObject* light, float x, float y, float z) {
    if (!light) return;
    light->position[0] = x;
    light->position[1] = y;
    light->position[2] = z;
}

void initLightDirection(LightObject* light, float x, float y, float z) {
    if (!light) return;
    light->direction[0] = x;
    light->direction[1] = y;
    light->direction[2] = z;
}

void initLightAttenuation(LightObject* light, float a0, float a1, float a2, float k0, float k1, float k2) {
    if (!light) return;
    light->angleAttenuation[0] = a0;
    light->angleAttenuation[1] = a1;
    light->angleAttenuation[2] = a2;
    light->distanceAttenuation[0] = k0;
    light->distanceAttenuation[1] = k1;
    light->distanceAttenuation[2] = k2;
}

// The object keeps bytes; they become 0..1 floats when the light is loaded.
void initLightColor(LightObject* light, std::uint32_t rgba) {
    if (!light) return;
    for (int i = 0; i < 4; ++i) light->color[i] = byteOf(rgba, i);
}

// Overwrites both the position and the direction of the object, so a later initLightPosition or
// initLightDirection replaces half of the set-up. The position is the reversed direction scaled
// far out, and the direction field receives the half-angle vector instead of the light's own
// direction.
void initSpecularDirection(LightObject* light, float x, float y, float z) {
    if (!light) return;
    light->position[0] = -x * kSpecularDistance;
    light->position[1] = -y * kSpecularDistance;
    light->position[2] = -z * kSpecularDistance;
    // The reversed direction plus the axis (0, 0, 1), then normalised; this is the half angle only
    // if the input has unit length. For (-1, 0, 0) the sum is (1, 0, 1), its length about 1.414
    // and the result about (0.707, 0, 0.707).
    const float hx = -x, hy = -y, hz = 1.0f - z;
    const float d = std::sqrt(hx * hx + hy * hy + hz * hz);
    if (d > kMinHalfAngleLength) {
        light->direction[0] = hx / d;
        light->direction[1] = hy / d;
        light->direction[2] = hz / d;
    } else {
        // Reached when the input is about (0, 0, 1): the sum vanishes and has no direction, so the
        // axis itself is used instead of dividing by zero.
        light->direction[0] = 0;
        light->direction[1] = 0;
        light->direction[2] = 1;
    }
}

// Each set bit of the mask names a slot to fill: 0x5 loads the same light into slots 0 and 2. The
// values are copied, so a later change to the object needs another load.
void loadLightObjects(const LightObject* light, std::uint32_t slotMask) {
    state_touched();
    if (!light) return;
    for (int i = 0; i < kLightSlots; ++i) {
        if (!(slotMask & (1u << i))) continue;
        LightSlot& slot = gx::context().state.lights[i];
        for (int j = 0; j < 3; ++j) {
            slot.position[j] = light->position[j];
            slot.direction[j] = light->direction[j];
            slot.a[j] = light->angleAttenuation[j];
            slot.k[j] = light->distanceAttenuation[j];
        }
        slot.color = {unitOfByte(light->color[0]), unitOfByte(light->color[1]), unitOfByte(light->color[2]),
                      unitOfByte(light->color[3])};
        slot.loaded = 1;
        // Raised on every load, even if the values are the same as before.
        ++gx::context().state.lightVersions[i];
    }
}

void setTexCoordGenerator(std::uint32_t texCoord, TexGenType function, TexGenSource source, std::uint32_t matrix) {
    state_touched();
    if (texCoord >= kTexCoordGenerators) return;
    TexGen& g = gx::context().state.texGens[texCoord];
    g.set = 1;
    g.function = function;
    g.source = source;
    g.matrix = matrix;
}

void loadPositionMatrix(const float (*matrix)[4], std::uint32_t row) {
    state_touched();
    // Each row number has an entry of its own: a load at row 3 fills entry 3 and leaves entries 0
    // to 2 alone.
    if (!matrix || row >= kMatrixRows) return;
    storeAffine(gx::context().state.positionMatrices[row], matrix);
    ++gx::context().state.positionMatrixVersions[row];
}

void loadNormalMatrix(const float (*matrix)[4], std::uint32_t row) {
    state_touched();
    if (!matrix || row >= kMatrixRows) return;
    float* out = gx::context().state.normalMatrices[row];
    // Keeps the left 3x3 part as nine column-major floats and ignores the fourth column:
    // matrix[0][2] lands in out[6].
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = matrix[r][c];
    }
    ++gx::context().state.normalMatrixVersions[row];
}

// The kind is ignored and three rows are always read, so the caller's array needs three rows even
// for a 2x4 matrix.
void loadTextureMatrix(const float (*matrix)[4], std::uint32_t row, std::uint32_t /*kind*/) {
    state_touched();
    if (!matrix || row >= kMatrixRows) return;
    storeAffine(gx::context().state.textureMatrices[row], matrix);
    ++gx::context().state.textureMatrixVersions[row];
}

void setCurrentMatrix(std::uint32_t row) {
    state_touched();
    if (row >= kMatrixRows) return;
    gx::context().state.currentMatrix = row;
}

void clearVertexDescriptors() {
    for (auto& d : gx::context().state.vertexDescriptors) d = 0;
    recordDescriptorCall(0, 0, true);
}

void setVertexDescriptor(Attribute attribute, Descriptor type) {
    // An attribute number out of range is not stored, but the call is still passed to
    // recordDescriptorCall.
    if (attribute < kVertexAttributes) gx::context().state.vertexDescriptors[attribute] = type;
    recordDescriptorCall(static_cast<std::int32_t>(attribute), static_cast<std::int32_t>(type), false);
}

// Replaces the whole descriptor set: attributes missing from the list end up as 0, and a null list
// leaves everything cleared. The list has to end with a kListEnd entry, since nothing else stops
// the loop.
void setVertexDescriptorList(const VertexDescriptor* list) {
    clearVertexDescriptors();
    if (!list) return;
    for (; list->attribute != kListEnd; ++list)
        setVertexDescriptor(static_cast<gx::Attribute>(list->attribute), static_cast<gx::Descriptor>(list->type));
}

void setVertexAttributeFormat(std::uint32_t format, Attribute attribute, ComponentCount count, ComponentType type,
                              std::uint8_t fraction) {
    if (format >= kVertexFormats || attribute >= kVertexAttributes) return;
    gx::context().state.attributeFormats[format][attribute] = {count, type, fraction};
}

// Nothing is cleared first, unlike with the descriptor list: attributes that are not listed keep
// their format. This list needs its kListEnd entry as well.
void setVertexAttributeFormatList(std::uint32_t format, const VertexAttributeFormatEntry* list) {
    if (!list) return;
    for (; list->attribute != kListEnd; ++list) {
        setVertexAttributeFormat(format, static_cast<gx::Attribute>(list->attribute),
                                 static_cast<gx::ComponentCount>(list->count),
                                 static_cast<gx::ComponentType>(list->type), list->fraction);
    }
}

// Fog reaches the shaders through the per-batch uniforms, so it counts as key state.
void setFog(std::uint32_t type, float startZ, float endZ, float nearZ, float farZ, std::uint32_t rgba) {
    state_touched();
    // Fog counts as active only with a non-zero type and non-empty ranges: a start equal to the
    // end, or a far plane not beyond the near one, turns it off. The type itself is not kept, and
    // the other values are stored even while fog is off.
    gx::context().state.fogActive = (type != 0 && !(startZ == endZ) && farZ > nearZ) ? 1 : 0;
    gx::context().state.fogStart = startZ;
    gx::context().state.fogEnd = endZ;
    gx::context().state.fogNear = nearZ;
    gx::context().state.fogFar = farZ;
    for (int i = 0; i < 3; ++i) gx::context().state.fogColor[i] = unitOfByte(byteOf(rgba, i));
    if (gx::context().state.fogActive && !gx::context().fogMessagePrinted) {
        gx::context().fogMessagePrinted = true;
        std::printf("[PC Port] Fog active: %.0f..%.0f (view %.0f..%.0f) colour %d,%d,%d\n", startZ, endZ, nearZ, farZ,
                    byteOf(rgba, 0), byteOf(rgba, 1), byteOf(rgba, 2));
        std::fflush(stdout);
    }
}

// Sets the clear values and their recorded copies together, so the two agree after this call. The
// depth is always reset to 1.0, the far end.
void setClearColor(std::uint32_t rgba) {
    gx::context().state.clearColor = colorFromBytes(rgba);
    gx::context().state.clearDepth = 1.0f;
    gx::context().state.recordedClearColor = gx::context().state.clearColor;
    gx::context().state.recordedClearDepth = 1.0f;
}

// Stays as bytes because setChannelMaterialColor multiplies it with the bytes of the material
// colour; colours stored earlier are not changed.
void setVertexTint(std::uint32_t rgba) {
    gx::context().state.vertexTint = {true, byteOf(rgba, 0), byteOf(rgba, 1), byteOf(rgba, 2), byteOf(rgba, 3)};
}

void clearVertexTint() { gx::context().state.vertexTint.active = false; }

// Kept beside the ambient colours and not multiplied into them here, so clearing it brings back
// the unboosted state without setting those colours again. The alpha byte is dropped.
void setAmbientBoost(std::uint32_t rgba) {
    state_touched();
    gx::context().state.ambientBoost = {true, unitOfByte(byteOf(rgba, 0)), unitOfByte(byteOf(rgba, 1)),
                                        unitOfByte(byteOf(rgba, 2))};
}

void clearAmbientBoost() {
    state_touched();
    gx::context().state.ambientBoost.active = false;
}

void setOutputTint(float r, float g, float b) {
    float* t = gx::context().state.outputTint;
    // Setting the same tint again must not move the generation or the epoch, or every repeated
    // call would make cached state stale for nothing.
    if (t[0] == r && t[1] == g && t[2] == b) return;
    t[0] = r;
    t[1] = g;
    t[2] = b;
    state_touched();
    ++gl::stateEpoch();
}

// Goes through setOutputTint, so resetting a tint that is already 1, 1, 1 changes nothing.
void resetOutputTint() { setOutputTint(1.0f, 1.0f, 1.0f); }

}  // namespace ambrel::gx
