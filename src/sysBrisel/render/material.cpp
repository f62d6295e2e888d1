/*
 * Reads a model's materials and TEV infos from a BoundedReader and hands a material to the
 * renderer to be compiled. The records carry no field offsets, so the order of the reads is the
 * file layout: a read that is moved or dropped shifts everything behind it. Lists are stored as a
 * 32-bit count followed by their records, and the count goes through checkCount before the array
 * is allocated. Material::read calls MatTexture::read for its textures, while a TevInfo is read on
 * its own and materials refer to it by index.
 */
#include "src/sysBrisel/render/material.h"

#include <initializer_list>

#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/stream/bounded_reader.h"

namespace {

// Smallest file sizes of the records, for bounding their counts.
constexpr int kColourKeyBytes = 40;
// A 4-byte frame number and one 12-byte channel value; a colour key has three such values, 4 + 3 *
// 12 = 40.
constexpr int kAlphaKeyBytes = 16;
constexpr int kStageBytes = 32;
constexpr int kTexGenBytes = 4;
constexpr int kMatTextureBytes = 68;  // without keys
constexpr int kTransformKeyBytes = 40;
constexpr int kStageSkippedBytes = 2;  // between stage bytes 5 and 6
constexpr int kStageHeadBytes = 6;

// Channel values stored as a 16-bit value (TEV registers) or a byte (materials), padded to 4.
void readKeyValue(BoundedReader& in, MatKeyValue<std::int16_t>& out) {
    out.value = in.readShort();
    // Padding. A value takes 2 + 2 + 4 + 4 = 12 bytes here and 1 + 3 + 4 + 4 = 12 in the byte
    // version, which is why one set of key sizes serves both.
    in.readShort();
    out.inTangent = in.readFloat();
    out.outTangent = in.readFloat();
}

void readKeyValue(BoundedReader& in, MatKeyValue<std::uint8_t>& out) {
    out.value = in.readByte();
    in.skip(3);
    out.inTangent = in.readFloat();
    out.outTangent = in.readFloat();
}

template <typename V>
void readColourKeys(BoundedReader& in, CountedArray<ColourKey<V>>& keys) {
    const std::uint32_t count = in.readU32();
    // Checked while still unsigned, before the cast to int and the allocation use it.
    in.checkCount("colour key", count, kColourKeyBytes);
    keys.allocate(static_cast<int>(count));
    for (ColourKey<V>& key : keys) {
        key.frame = in.readInt();
        readKeyValue(in, key.r);
        readKeyValue(in, key.g);
        readKeyValue(in, key.b);
    }
}

template <typename V>
void readAlphaKeys(BoundedReader& in, CountedArray<AlphaKey<V>>& keys) {
    const std::uint32_t count = in.readU32();
    in.checkCount("alpha key", count, kAlphaKeyBytes);
    keys.allocate(static_cast<int>(count));
    for (AlphaKey<V>& key : keys) {
        key.frame = in.readInt();
        readKeyValue(in, key.a);
    }
}

void readTransformKeys(BoundedReader& in, CountedArray<TexTransformKey>& keys) {
    const std::uint32_t count = in.readU32();
    in.checkCount("texture transform key", count, kTransformKeyBytes);
    keys.allocate(static_cast<int>(count));
    for (TexTransformKey& key : keys) {
        key.frame = in.readInt();
        // Floats need no padding, so a key is 4 + 3 * 12 = 40 bytes.
        for (MatKeyValue<float>* v : {&key.x, &key.y, &key.z}) {
            v->value = in.readFloat();
            v->inTangent = in.readFloat();
            v->outTangent = in.readFloat();
        }
    }
}

}  // namespace

void TevInfo::read(BoundedReader& in) {
    for (TevColourTrack& track : registers) {
        for (std::int16_t& c : track.initial) c = in.readShort();
        track.frameCount = in.readInt();
        track.speed = in.readFloat();
        readColourKeys(in, track.colourKeys);
        readAlphaKeys(in, track.alphaKeys);
    }
    for (Colour& c : constColours) in.readColour(c);
    const std::uint32_t stageCount = in.readU32();
    in.checkCount("TEV stage", stageCount, kStageBytes);
    stages.allocate(static_cast<int>(stageCount));
    for (TevStage& stage : stages) {
        // The two skipped bytes leave no gap in memory: file byte 8 lands in bytes[6], which is
        // kColourInputs. The TevStage offsets from there on are therefore 2 less than the file's.
        in.read(stage.bytes, kStageHeadBytes);
        in.skip(kStageSkippedBytes);
        in.read(stage.bytes + kStageHeadBytes, TevStage::kSize - kStageHeadBytes);
    }
}

void MatTexture::read(BoundedReader& in) {
    texAttrIndex = in.readU32();
    shorts[0] = in.readShort();
    shorts[1] = in.readShort();
    for (std::uint8_t& b : bytes) b = in.readByte();
    // Stored as a full word of which only the low byte is kept, so 0xFFFFFFFF becomes 255,
    // kNoMatrix.
    matrixSlot = static_cast<std::uint8_t>(in.readU32());
    frameCount = in.readInt();
    speed = in.readFloat();
    for (float& v : transform) v = in.readFloat();
    // Each track has its own count, so an empty one still takes 4 bytes.
    readTransformKeys(in, scaleKeys);
    readTransformKeys(in, rotationKeys);
    readTransformKeys(in, translationKeys);
}

void Material::read(BoundedReader& in) {
    flags = in.readU32();
    texAttrIndex = in.readInt();
    in.readColour(colour);
    // A plain material's record ends here; the members below keep their defaults, such as lighting
    // 1 and lightingValue 50.
    if (!isExtended()) return;

    tevInfoIndex = static_cast<int>(in.readU32());
    // The extended part holds a colour of its own, which replaces the one read above. Both have to
    // be read to stay in step with the file.
    in.readColour(colour);
    colourAnimFrames = in.readU32();
    colourAnimSpeed = in.readFloat();
    readColourKeys(in, colourKeys);
    readAlphaKeys(in, alphaKeys);
    lighting = in.readU32();
    lightingValue = in.readFloat();
    pixelMode = in.readU32();
    alphaCompare = in.readU32();
    depthMode = in.readU32();
    blendMode = in.readU32();
    bumpSwitch = in.readU32();
    in.readVector(bumpVector);

    const std::uint32_t texGenCount = in.readU32();
    in.checkCount("texture generator", texGenCount, kTexGenBytes);
    texGens.allocate(static_cast<int>(texGenCount));
    for (MatTexGen& gen : texGens) {
        gen.destination = in.readByte();
        gen.type = in.readByte();
        gen.source = in.readByte();
        gen.matrix = in.readByte();
    }

    const std::uint32_t textureCount = in.readU32();
    in.checkCount("material texture", textureCount, kMatTextureBytes);
    textures.allocate(static_cast<int>(textureCount));
    for (MatTexture& texture : textures) {
        texture.read(in);
        // Added to and not reset, so read expects a newly made Material.
        if (texture.bytes[MatTexture::kModeByte] == MatTexture::kModeProjected) ++projectedTexCount;
    }
}

// The result of the compile is the amount the display list is advanced by, so the compile has to
// run first. Reached through MatobjInfo::attach.
void Material::attach(Graphics& gfx) { gfx.advanceDisplayList(gfx.compileMaterial(this, 0)); }
