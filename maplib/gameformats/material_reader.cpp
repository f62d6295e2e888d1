/*
 * Skims material and TEV records for the few values it keeps, stepping over animation keys and
 * render state. The lists inside vary in length, so each count has to be read in order to find
 * what follows it. A result is returned even when the data runs out, so callers must test in.ok
 * before relying on it.
 */
#include "maplib/gameformats/material_reader.h"

#include <algorithm>
#include <array>

namespace ambrel {

namespace {

// Sizes of the records a material or TEV record holds lists of.
constexpr std::size_t kCountedBytes = 4;
constexpr std::size_t kKeyBytes = 40;        // a colour or transform key
constexpr std::size_t kAlphaKeyBytes = 16;   // an alpha key
constexpr std::size_t kAnimHeaderBytes = 8;  // frame count and speed
constexpr std::size_t kPixelModeBytes = 8;
constexpr std::size_t kCompareBytes = 16;
constexpr std::size_t kBlendBytes = 16;
constexpr std::size_t kTextureBodyBytes = 48;
constexpr int kTextureTracks = 3;  // scale, rotation, translation
constexpr std::size_t kStageBytes = 32;
constexpr std::size_t kStageSelector = 4;  // constant-colour selector
constexpr std::size_t kStageInputs = 8;    // colour inputs a, b, c, d
constexpr int kColourRegisters = 3;
constexpr int kConstantColours = 4;
constexpr std::uint8_t kLitValue = 1;

// Colour-combiner inputs.
constexpr std::uint8_t kInputC0 = 2, kInputC1 = 4, kInputC2 = 6;
constexpr std::uint8_t kInputTexture = 8;
constexpr std::uint8_t kInputKonst = 14;
constexpr std::uint8_t kKonstColourSelectors = 11;  // selectors above this name K0..K3 by their low bits

void skipCounted(ByteReader& in, std::size_t elementSize) {
    const std::uint32_t n = in.readCount(kCountedBytes);
    // Widened before multiplying, so that with a 64-bit size_t a large count cannot wrap to a
    // small skip.
    in.skip(std::size_t{n} * elementSize);
}

// The stored registers are signed 16-bit and may lie outside the byte range: -5 gives 0 and 300
// gives 255.
std::uint8_t clampChannel(std::int16_t v) { return static_cast<std::uint8_t>(std::clamp<int>(v, 0, 255)); }

}  // namespace

// Reads the short form, or the extended one when its flag is set. Every offset noted is relative
// to the record's first byte and so also indexes raw.
ModelMaterial readMaterial(ByteReader& in) {
    ModelMaterial m;
    const std::size_t start = in.pos;
    m.flags = in.readU32();
    m.texAttrIndex = in.readS32();
    m.colour = in.readColour();
    if ((m.flags & ModelMaterial::kExtended) == 0) {
        // In the short form the texture index sits right after the flags word, at byte 4; a
        // negative index means there is no reference to record.
        if (m.texAttrIndex >= 0) m.texRefOffsets = {sizeof(std::uint32_t)};
    } else {
        m.extOffset = static_cast<std::int32_t>(in.pos - start);
        m.tevIndex = in.readS32();
        const Colour second = in.readColour();
        in.skip(kAnimHeaderBytes);
        skipCounted(in, kKeyBytes);
        skipCounted(in, kAlphaKeyBytes);
        in.skip(kPixelModeBytes + kCompareBytes + kBlendBytes);
        const std::uint32_t channels = in.readCount(kCountedBytes);
        for (std::uint32_t i = 0; i < channels && in.ok; ++i) {
            in.skip(2);
            const std::uint8_t value = in.readU8();
            in.skip(1);
            // Only the first channel decides whether the material is lit, but all of them must be
            // read to reach the textures.
            if (i == 0 && value == kLitValue) m.lit = 1;
        }
        // The extended form replaces the index from the head with that of its first texture, or
        // leaves -1 when it has none.
        m.texAttrIndex = -1;
        const std::uint32_t textures = in.readCount(kCountedBytes);
        for (std::uint32_t i = 0; i < textures && in.ok; ++i) {
            // Noted before the read, so the offset points at the attribute index itself.
            m.texRefOffsets.push_back(in.pos - start);
            const std::uint32_t attr = in.readU32();
            if (i == 0) m.texAttrIndex = static_cast<std::int32_t>(attr);
            in.skip(kTextureBodyBytes);
            for (int t = 0; t < kTextureTracks; ++t) skipCounted(in, kKeyBytes);
        }
        m.colour = second;
    }
    // Left unfilled when the record was cut short, so raw never holds a partial record.
    if (in.ok) m.raw.assign(in.data + start, in.data + in.pos);
    return m;
}

// Reduces the combiner stages to one representative colour and a texture flag. The registers and
// constants come first in the data and are kept because the stages refer to them by number.
TevSummary readTevInfo(ByteReader& in) {
    std::array<Colour, kColourRegisters> registers{};
    for (Colour& reg : registers) {
        std::uint8_t c[4];
        for (std::uint8_t& channel : c) channel = clampChannel(in.readS16());
        reg = makeColour(c[0], c[1], c[2], c[3]);
        in.skip(kAnimHeaderBytes);
        skipCounted(in, kKeyBytes);
        skipCounted(in, kAlphaKeyBytes);
    }
    std::array<Colour, kConstantColours> konst{};
    for (Colour& k : konst) k = in.readColour();

    TevSummary summary;
    bool coloured = false;
    const std::uint32_t stages = in.readCount(kStageBytes);
    for (std::uint32_t s = 0; s < stages && in.ok; ++s) {
        if (!in.has(kStageBytes)) {
            in.ok = false;
            break;
        }
        const std::uint8_t* stage = in.data + in.pos;
        in.skip(kStageBytes);
        const std::uint8_t selector = stage[kStageSelector];
        const std::uint8_t* inputs = stage + kStageInputs;  // a, b, c, d
        // The first source that is not black wins, going stage by stage and through a, b, c, d
        // within each. If there is none, the summary keeps its default colour.
        for (int i = 0; i < 4 && !coloured; ++i) {
            const std::uint8_t input = inputs[i];
            Colour source = 0;
            bool isSource = false;
            if (input == kInputC0 || input == kInputC1 || input == kInputC2) {
                // The inputs 2, 4 and 6 map to registers 0, 1 and 2.
                source = registers[(input - kInputC0) / 2];
                isSource = true;
            } else if (input == kInputKonst && selector > kKonstColourSelectors) {
                // Selector 14 picks konst[2], since 14 & 3 is 2; selectors of 11 or less are not
                // treated as a colour source.
                source = konst[selector & 3];
                isSource = true;
            }
            if (isSource && !rgbIsBlack(source)) {
                summary.colour = makeColour(colourByte(source, 0), colourByte(source, 1), colourByte(source, 2), 255);
                coloured = true;
            }
        }
        // Texture counts as input d, or as a unless c is texture too; in b or c alone it does not.
        // This is why the loop runs through all stages even after a colour is found.
        if (inputs[3] == kInputTexture || (inputs[0] == kInputTexture && inputs[2] != kInputTexture)) {
            summary.usesTexture = true;
        }
    }
    return summary;
}

}  // namespace ambrel
