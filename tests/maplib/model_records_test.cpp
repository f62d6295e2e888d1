// The bounded reader, display-list decoding (beside the game's own primitive expansion), material
// and texture-environment records.
#include <gtest/gtest.h>

#include <vector>

#include "game/gx/draw/draw_path.h"
#include "game/gx/state/immediate_vertices.h"
#include "maplib/gameformats/byte_reader.h"
#include "maplib/gameformats/display_list_decoder.h"
#include "maplib/gameformats/material_reader.h"
#include "tests/support/be_writer.h"

namespace ambrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A draw command of `count` vertices with position indices first, first + 1, ...; vertex format 0
// (position and normal indices only), normal index 0.
void drawCommand(test::BeWriter& w, std::uint8_t command, std::uint16_t count, std::uint16_t first = 0) {
    // A command takes 3 bytes and each vertex 4, so five vertices make 23 bytes. No end command is
    // written, which lets callers put several commands in a row or cut the bytes short.
    w.u8(command).u16(count);
    for (std::uint16_t i = 0; i < count; ++i) w.u16(static_cast<std::uint16_t>(first + i)).u16(0);
}

// Keeps the order of the corners, so a comparison also catches a triangle that is wound the wrong
// way.
std::vector<std::array<int, 3>> positionsOf(const std::vector<ModelTriangle>& tris) {
    std::vector<std::array<int, 3>> out;
    for (const auto& t : tris) out.push_back({t.corners[0].position, t.corners[1].position, t.corners[2].position});
    return out;
}

TEST(ByteReader, ReadsBigEndianAndStaysDownAfterAnUnderrun) {
    // Seven bytes: four for the first read, two for the second, and one that is too short for the
    // third.
    const Bytes bytes = {0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD, 0x01};
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_EQ(in.readU32(), 0x12345678u);
    EXPECT_EQ(in.readU16(), 0xABCDu);
    EXPECT_EQ(in.readU16(), 0u);  // one byte left
    EXPECT_FALSE(in.ok);
    // The failed read returned 0 and consumed nothing, so pos still tells where the data ran out.
    EXPECT_EQ(in.pos, 6u);
    EXPECT_EQ(in.readU8(), 0u);  // down for good, though a byte is there
    EXPECT_EQ(in.pos, 6u);
}

TEST(ByteReader, RefusesCountsTheBytesCannotHold) {
    struct Case {
        std::uint32_t count;
        std::size_t elementSize;
        std::size_t after;  // bytes after the count
        bool accepted;
    };
    // The check is a bound and not an exact fit: with 12 bytes left, four elements of 4 bytes pass
    // and five do not, and one element of 12 bytes passes with nothing left. An accepted count
    // therefore does not prove that the elements are there; the reads that follow must still be
    // checked.
    for (const Case c : {Case{3, 4, 12, true}, Case{4, 4, 12, true}, Case{5, 4, 12, false},
                         Case{0x80000000u, 1, 16, false}, Case{1, 12, 0, true}, Case{0, 60, 0, true}}) {
        test::BeWriter w;
        w.u32(c.count).zeros(c.after);
        ByteReader in(w.data().data(), w.size());
        const std::uint32_t n = in.readCount(c.elementSize);
        EXPECT_EQ(in.ok, c.accepted) << c.count;
        // A refused count comes back as 0, so a loop over it does nothing.
        EXPECT_EQ(n, c.accepted ? c.count : 0u);
    }
}

TEST(ByteReader, AlignsFromTheBlockStartAndNotBeyondIt) {
    const Bytes bytes(40, 0);
    ByteReader in(bytes.data(), bytes.size());
    // From 5 the next boundary is 32, counted from the start of the block whatever its address in
    // memory.
    in.skip(5);
    in.alignTo32();
    EXPECT_TRUE(in.ok);
    EXPECT_EQ(in.pos, 32u);
    in.skip(1);
    in.alignTo32();  // 64 is past the 40 bytes
    EXPECT_FALSE(in.ok);
    // The failed alignment leaves pos at 33, as a failed read does.
    EXPECT_EQ(in.pos, 33u);
}

TEST(DisplayList, FiveVertexStripGivesThreeTrianglesTheMiddleOneSwapped) {
    test::BeWriter w;
    drawCommand(w, kPrimTriangleStrip, 5);
    std::vector<ModelTriangle> tris;
    ASSERT_TRUE(decodeDisplayList(w.data().data(), w.size(), 0, tris));
    // Plain windows over the strip would be (0, 1, 2), (1, 2, 3), (2, 3, 4). The odd one has its
    // first two corners swapped to (2, 1, 3) so that all three face the same way.
    EXPECT_EQ(positionsOf(tris), (std::vector<std::array<int, 3>>{{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}));
}

TEST(DisplayList, PrimitivesAndSkippedCommands) {
    struct Case {
        std::uint8_t command;
        std::uint16_t count;
        std::vector<std::array<int, 3>> expected;
    };
    // Left-over vertices are dropped: the seventh of a triangle list, the last two of six for
    // quads. Lines, points and 0x88 give no triangles, yet their vertices still have to be stepped
    // over.
    const std::vector<Case> cases = {
        {kPrimTriangles, 7, {{0, 1, 2}, {3, 4, 5}}},
        {kPrimTriangleFan, 5, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        {kPrimQuads, 6, {{0, 1, 2}, {0, 2, 3}}},
        {kPrimQuads | 0x3, 4, {{0, 1, 2}, {0, 2, 3}}},  // the low bits name a vertex format slot
        {kPrimTriangleStrip, 2, {}},
        {kPrimQuads, 3, {}},
        {kPrimLines, 4, {}},
        {kPrimPoints, 3, {}},
        {0x88, 3, {}},
    };
    for (const Case& c : cases) {
        test::BeWriter w;
        drawCommand(w, c.command, c.count);
        // Starting at 100 makes these corners easy to tell apart. They come out right only if the
        // command before was skipped by its exact length.
        drawCommand(w, kPrimTriangles, 3, 100);  // still decoded after the command
        w.u8(kListEnd).zeros(5);
        std::vector<ModelTriangle> tris;
        ASSERT_TRUE(decodeDisplayList(w.data().data(), w.size(), 0, tris)) << int(c.command);
        auto expected = c.expected;
        expected.push_back({100, 101, 102});
        EXPECT_EQ(positionsOf(tris), expected) << int(c.command);
    }
}

TEST(DisplayList, EmptyEndedAndTruncatedLists) {
    std::vector<ModelTriangle> tris;
    // A null pointer is accepted together with a size of 0, and gives no triangles.
    EXPECT_TRUE(decodeDisplayList(nullptr, 0, 0, tris));
    // The end command comes first, so the truncated triangle command behind it is never read and
    // causes no failure.
    const Bytes ended = {0x00, 0x90, 0x00, 0x03};
    EXPECT_TRUE(decodeDisplayList(ended.data(), ended.size(), 0, tris));
    EXPECT_TRUE(tris.empty());

    test::BeWriter w;
    drawCommand(w, kPrimTriangles, 3);
    drawCommand(w, kPrimTriangles, 3);
    // Without the last byte the second command has 11 of its 12 vertex bytes.
    const Bytes cut(w.data().begin(), w.data().end() - 1);
    EXPECT_FALSE(decodeDisplayList(cut.data(), cut.size(), 0, tris));
    EXPECT_EQ(tris.size(), 1u);  // the first command's triangle stays
    // The command byte is followed by one byte of its two-byte count.
    const Bytes header = {0x90, 0x00};
    EXPECT_FALSE(decodeDisplayList(header.data(), header.size(), 0, tris));
}

TEST(DisplayList, VertexFormatBitsSayWhatEachVertexCarries) {
    // Matrix byte, texture-matrix byte, colour, texture-coordinate sets 0 and 2.
    const std::uint32_t format = kVtxMatrixByte | kVtxTexMatrixByte | kVtxColour | (1u << (kVtxTexCoordShift + 0)) |
                                 (1u << (kVtxTexCoordShift + 2));
    // Two single bytes and five 16-bit indices: colour, two coordinate sets, and the position and
    // normal that are there without a flag. With no flags those two alone make the 4 bytes below.
    EXPECT_EQ(displayListVertexSize(format), 12u);
    EXPECT_EQ(displayListVertexSize(0), 4u);
    test::BeWriter w;
    w.u8(kPrimTriangles).u16(3);
    for (int v = 0; v < 3; ++v)
        w.u8(static_cast<std::uint8_t>(3 * v + 2)).u8(9).u16(10 + v).u16(20 + v).u16(30 + v).u16(40 + v).u16(50 + v);
    std::vector<ModelTriangle> tris;
    ASSERT_TRUE(decodeDisplayList(w.data().data(), w.size(), format, tris));
    ASSERT_EQ(tris.size(), 1u);
    // The last vertex written, v = 2: its matrix byte is 3 * 2 + 2 = 8 and its indices are 12, 22,
    // 32, 42 and 52.
    const TriCorner& c = tris[0].corners[2];
    EXPECT_EQ(c.matrixSlot, 2);  // (3 x 2 + 2) / 3
    EXPECT_EQ(c.position, 12);
    EXPECT_EQ(c.normal, 22);
    EXPECT_EQ(c.colour, 32);
    EXPECT_EQ(c.uv[0], 42);
    // Set 1 is not in the format, so it takes no bytes and stays at -1; the value after set 0
    // belongs to set 2.
    EXPECT_EQ(c.uv[1], -1);
    EXPECT_EQ(c.uv[2], 52);
}

TEST(DisplayList, StopsAtTheTriangleLimitBeforeAppending) {
    test::BeWriter w;
    // Six vertices give 2 triangles and the strip of twelve gives 10, together 12.
    drawCommand(w, kPrimTriangles, 6);
    drawCommand(w, kPrimTriangleStrip, 12);
    std::vector<ModelTriangle> tris;
    bool over = false;
    // With a limit of 11 the strip is refused as a whole, since 2 + 10 is 12, and the 2 triangles
    // of the first command stay. The flag tells this refusal from that of a broken list.
    EXPECT_FALSE(decodeDisplayList(w.data().data(), w.size(), 0, tris, 11, &over));
    EXPECT_TRUE(over);
    EXPECT_EQ(tris.size(), 2u);
    tris.clear();
    EXPECT_TRUE(decodeDisplayList(w.data().data(), w.size(), 0, tris, 12, &over));
    // The flag was still true from the first call, so a successful decode has to set it back to
    // false.
    EXPECT_FALSE(over);
    EXPECT_EQ(tris.size(), 12u);
}

// The game's graphics layer turns the same primitives into triangle lists for drawing; both must
// name the same commands and give the same corners in the same order.
TEST(DisplayList, AgreesWithTheGameGraphicsLayer) {
    const std::pair<std::uint32_t, std::uint32_t> same[] = {{kPrimQuads, gx::kQuads},
                                                            {kPrimTriangles, gx::kTriangles},
                                                            {kPrimTriangleStrip, gx::kTriangleStrip},
                                                            {kPrimTriangleFan, gx::kTriangleFan},
                                                            {kPrimLines, gx::kLines},
                                                            {kPrimLineStrip, gx::kLineStrip},
                                                            {kPrimPoints, gx::kPoints}};
    for (const auto& [ours, game] : same) EXPECT_EQ(ours, game);
    for (const std::uint8_t primitive : {kPrimQuads, kPrimTriangles, kPrimTriangleStrip, kPrimTriangleFan}) {
        // Counts from 0 to 10 cover lists too short for any primitive and each possible remainder
        // of a triangle or a quad.
        for (std::uint16_t n = 0; n <= 10; ++n) {
            std::vector<gx::ImmediateVertex> source(n), list;
            // The x coordinate carries the vertex number, so the expanded vertices can be compared
            // with position indices. Numbers this small are exact as floats.
            for (std::uint16_t i = 0; i < n; ++i) source[i].position[0] = static_cast<float>(i);
            gl::appendAsList(source, primitive, list);
            test::BeWriter w;
            drawCommand(w, primitive, n);
            std::vector<ModelTriangle> tris;
            ASSERT_TRUE(decodeDisplayList(w.data().data(), w.size(), 0, tris));
            // GL draws whole triangles of a list only; a remainder of a triangle list is dropped there.
            ASSERT_EQ(list.size() / 3, tris.size()) << int(primitive) << " " << n;
            // Runs over the decoder's corners and not over the whole list, which may end in one or
            // two vertices without a triangle.
            for (std::size_t k = 0; k < tris.size() * 3; ++k) {
                EXPECT_EQ(static_cast<int>(list[k].position[0]), tris[k / 3].corners[k % 3].position);
            }
        }
    }
}

// A material record: plain with the given texture-attribute index, or extended with the given
// texture entries and first channel value.
Bytes plainMaterial(std::int32_t texAttr) {
    // Twelve bytes: a zero word, the texture index at offset 4 and the colour at 8. An extended
    // record starts with the same three fields.
    test::BeWriter w;
    w.u32(0).s32(texAttr).u8(1).u8(2).u8(3).u8(4);
    return w.data();
}

Bytes extendedMaterial(const std::vector<std::uint32_t>& textures, std::uint8_t channel, std::uint32_t tev = 2) {
    test::BeWriter w;
    // Index 7 and colour 1, 2, 3, 4 are decoys: an extended record takes its texture index from
    // its first texture entry and its colour from the extended part.
    w.u32(1).s32(7).u8(1).u8(2).u8(3).u8(4);
    w.u32(tev).u8(9).u8(8).u8(7).u8(6).zeros(8);
    // The key lists vary in length, so a reader has to use both counts, 40 bytes for a colour key
    // and 16 for an alpha key, to find the fields behind them.
    w.u32(1).zeros(40);  // one colour key
    w.u32(2).zeros(32);  // two alpha keys
    w.zeros(40);
    w.u32(2).u8(0).u8(0).u8(channel).u8(0).u8(0).u8(0).u8(1).u8(0);
    w.u32(static_cast<std::uint32_t>(textures.size()));
    // Each texture entry is 104 bytes here, with the texture index in its first word.
    for (const std::uint32_t t : textures) w.u32(t).zeros(48).u32(1).zeros(40).u32(0).u32(0);
    return w.data();
}

TEST(MaterialReader, PlainMaterials) {
    for (const auto& [index, offsets] :
         {std::pair{-1, std::vector<std::uint64_t>{}}, std::pair{3, std::vector<std::uint64_t>{4}}}) {
        const Bytes b = plainMaterial(index);
        ByteReader in(b.data(), b.size());
        const ModelMaterial m = readMaterial(in);
        EXPECT_TRUE(in.ok);
        EXPECT_EQ(m.texAttrIndex, index);
        EXPECT_EQ(m.texRefOffsets, offsets);
        EXPECT_EQ(m.colour, makeColour(1, 2, 3, 4));
        EXPECT_EQ(m.tevIndex, -1);
        EXPECT_EQ(m.extOffset, -1);
        EXPECT_EQ(m.raw, b);
    }
}

TEST(MaterialReader, ExtendedMaterials) {
    const Bytes withTextures = extendedMaterial({5, 6}, 1);
    ByteReader in(withTextures.data(), withTextures.size());
    const ModelMaterial m = readMaterial(in);
    ASSERT_TRUE(in.ok);
    // The whole record has to be used up, since the next one in a file is read from where this one
    // stops.
    EXPECT_EQ(in.pos, withTextures.size());
    EXPECT_EQ(m.raw, withTextures);
    EXPECT_EQ(m.extOffset, 12);
    EXPECT_EQ(m.tevIndex, 2);
    EXPECT_EQ(m.colour, makeColour(9, 8, 7, 6));  // the extended part's colour
    EXPECT_EQ(m.lit, 1);
    EXPECT_EQ(m.texAttrIndex, 5);
    ASSERT_EQ(m.texRefOffsets.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::uint64_t at = m.texRefOffsets[i];
        // The offset points at the big-endian index inside the record, so its low byte, three
        // further on, is 5 for the first entry and 6 for the second.
        EXPECT_EQ(withTextures[at + 3], 5 + i);
    }

    const Bytes none = extendedMaterial({}, 0);
    ByteReader in2(none.data(), none.size());
    const ModelMaterial bare = readMaterial(in2);
    EXPECT_TRUE(in2.ok);
    // No texture entries means no texture: the index 7 in the plain part is not used instead.
    EXPECT_EQ(bare.texAttrIndex, -1);
    EXPECT_EQ(bare.lit, 0);
    EXPECT_TRUE(bare.texRefOffsets.empty());

    const Bytes cut(withTextures.begin(), withTextures.end() - 1);
    ByteReader in3(cut.data(), cut.size());
    // One missing byte at the very end empties raw, so a partly read record does not pass for a
    // whole one.
    EXPECT_TRUE(readMaterial(in3).raw.empty());
    EXPECT_FALSE(in3.ok);
}

// An input of 15 adds neither a colour nor a texture in the cases below, so each case sets just
// the inputs it tests.
struct Stage {
    std::uint8_t selector = 0;
    std::uint8_t a = 15, b = 15, c = 15, d = 15;
};

Bytes tevRecord(const std::array<std::array<std::int16_t, 4>, 3>& registers,
                const std::array<std::array<std::uint8_t, 4>, 4>& konst, const std::vector<Stage>& stages) {
    test::BeWriter w;
    for (const auto& reg : registers) {
        // The cast keeps the bit pattern, so -5 is stored as 0xFFFB and has to be read back as a
        // signed value.
        for (const std::int16_t v : reg) w.u16(static_cast<std::uint16_t>(v));
        w.zeros(8).u32(0).u32(0);
    }
    for (const auto& k : konst) w.bytes(k.data(), 4);
    w.u32(static_cast<std::uint32_t>(stages.size()));
    for (const Stage& s : stages) {
        // A stage is 32 bytes, all zero except the selector at 4 and the four inputs at 8 to 11.
        std::uint8_t bytes[32] = {};
        bytes[4] = s.selector;
        bytes[8] = s.a;
        bytes[9] = s.b;
        bytes[10] = s.c;
        bytes[11] = s.d;
        w.bytes(bytes, sizeof bytes);
    }
    return w.data();
}

TEST(TevReader, SummaryColourAndTextureUse) {
    // Inputs 2, 4 and 6 read these three rows in that order. The first two are black and get
    // passed over; the third gives (10, 20, 30). Its alpha of 40 is not taken over: the summary
    // colour is always opaque here.
    const std::array<std::array<std::int16_t, 4>, 3> regs = {{{0, 0, 0, 255}, {0, 0, 0, 9}, {10, 20, 30, 40}}};
    const std::array<std::array<std::uint8_t, 4>, 4> konst = {
        {{50, 60, 70, 80}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}};
    struct Case {
        std::vector<Stage> stages;
        Colour colour;
        bool usesTexture;
    };
    const std::vector<Case> cases = {
        {{Stage{12, 4, 14, 15, 15}}, makeColour(50, 60, 70, 255), false},  // C1 is black; K0 by selector 12
        {{Stage{5, 4, 14, 15, 15}}, kOpaqueWhite, false},                  // selector 5 names no constant
        {{Stage{0, 2, 15, 15, 15}, Stage{0, 6, 15, 15, 15}, Stage{13, 14, 15, 15, 15}},
         makeColour(10, 20, 30, 255),
         false},  // the first non-black source
        {{Stage{0, 8, 15, 8, 15}}, kOpaqueWhite, false},
        {{Stage{0, 15, 8, 15, 15}}, kOpaqueWhite, false},
        {{Stage{0, 15, 15, 15, 8}}, kOpaqueWhite, true},
        {{Stage{0, 8, 15, 15, 15}}, kOpaqueWhite, true},
    };
    // Input value 8 reads the texture. It counts as d, or as a while c is 15, but not as b while c
    // is 15, nor as a when c is the texture too.
    for (const Case& c : cases) {
        const Bytes b = tevRecord(regs, konst, c.stages);
        ByteReader in(b.data(), b.size());
        const TevSummary s = readTevInfo(in);
        EXPECT_TRUE(in.ok);
        EXPECT_EQ(in.pos, b.size());
        EXPECT_EQ(s.colour, c.colour);
        EXPECT_EQ(s.usesTexture, c.usesTexture);
    }
}

TEST(TevReader, RegistersAreClampedToBytes) {
    const Bytes b = tevRecord({{{300, -5, 7, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}, {}, {Stage{0, 2, 15, 15, 15}});
    ByteReader in(b.data(), b.size());
    // Register values are signed 16-bit and may leave the byte range: 300 becomes 255 and -5
    // becomes 0. The alpha of 0 is replaced by 255.
    EXPECT_EQ(readTevInfo(in).colour, makeColour(255, 0, 7, 255));
    // The last byte belongs to the end of the stage, which carries no input, yet the record still
    // counts as incomplete.
    const Bytes cut(b.begin(), b.end() - 1);
    ByteReader in2(cut.data(), cut.size());
    readTevInfo(in2);
    EXPECT_FALSE(in2.ok);
}

}  // namespace
}  // namespace ambrel
