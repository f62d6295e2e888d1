// Display lists on a real context: decoding and drawing, strips joined across draws, the resident
// mesh cache, malformed and short lists, register and transform loads.
#include "game/gx/draw/display_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/draw/mesh_cache.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_resources.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/readable_memory.h"
#include "platform/memory_query.h"
#include "platform/virtual_memory.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/display_list_writer.h"
#include "tests/support/output_capture.h"

namespace ambrel::gx::test {
namespace {

using ambrel::test::DisplayListWriter;
using ambrel::test::nearColor;

// Vertex format slot shared by the draw commands below and by the attribute formats set in SetUp.
// The two must agree, or the lists would be decoded with a layout they were not written in.
constexpr std::uint8_t kFormat = 0;
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

// Vertices of format 0: position x, y, z as floats, then colour 0 as four bytes.
DisplayListWriter& vertex(DisplayListWriter& w, float x, float y, Rgba c) {
    // Twelve bytes of position and four of colour make 16 bytes a vertex. The order must match the
    // descriptors enabled in SetUp; a test that adds a matrix index writes that byte before
    // calling this.
    return w.floats({x, y, 0}).raw({c.r, c.g, c.b, c.a});
}

// An axis-aligned quad drawn as a strip (clockwise on screen, so front-facing).
DisplayListWriter& strip(DisplayListWriter& w, float x0, float x1, Rgba c) {
    // The corners zigzag: left bottom, left top, right bottom, right top.
    w.draw(kTriangleStrip, kFormat, 4);
    vertex(w, x0, -0.5f, c);
    vertex(w, x0, 0.5f, c);
    vertex(w, x1, -0.5f, c);
    return vertex(w, x1, 0.5f, c);
}

// Takes the same corners as strip() but walks round the perimeter, so the last two vertices come
// in the opposite order.
DisplayListWriter& quad(DisplayListWriter& w, float x0, float x1, Rgba c) {
    w.draw(kQuads, kFormat, 4);
    vertex(w, x0, -0.5f, c);
    vertex(w, x0, 0.5f, c);
    vertex(w, x1, 0.5f, c);
    return vertex(w, x1, -0.5f, c);
}

// Fixture whose lists hold direct position and colour unless a test changes a descriptor. The
// statistics it reads are running totals, so the tests take a value beforehand and compare
// differences.
class DisplayListTest : public GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this function by itself, and the
        // calls below must not run without the context the base prepares.
        if (IsSkipped() || HasFatalFailure()) return;
        // Meshes are looked up by the address of their list. A writer's buffer may be allocated
        // where an earlier test's list lay, so entries must not survive from one test to the next.
        gl::resetMeshCache();
        setVertexDescriptor(gx::kAttrPosition, gx::kDescDirect);
        setVertexDescriptor(gx::kAttrColor0, gx::kDescDirect);
        setVertexAttributeFormat(kFormat, gx::kAttrPosition, gx::kPositionXyz, gx::kF32, 0);  // xyz floats
        setVertexAttributeFormat(kFormat, gx::kAttrColor0, gx::kColorRgba, gx::kRgba8, 0);    // RGBA8
    }
    void TearDown() override {
        gl::resetMeshCache();
        GxGlTest::TearDown();
    }
    static void run(const DisplayListWriter& w) { gl::runDisplayList(w.bytes().data(), w.size()); }
    // Flushes first, so that geometry still waiting in a batch is wiped with the rest. Left
    // pending, it would be drawn after the clear and could satisfy a later pixel check.
    static void clear() {
        gl::flushBatch();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

TEST_F(DisplayListTest, AnEqualListRunTwiceIsDrawnFromTheArenaTheSecondTime) {
    DisplayListWriter w;
    quad(w, -0.5f, 0.5f, kGreen);
    const std::uint64_t lists = gl::displayListTotals().lists, built = gl::meshCacheTotals().built,
                        resident = gl::meshCacheTotals().residentDraws;
    run(w);
    gl::flushBatch();
    EXPECT_TRUE(nearColor(pixelAt(0, 0), kGreen)) << pixelAt(0, 0);
    EXPECT_EQ(gl::meshCacheTotals().built, built + 1);
    ASSERT_NE(gl::findMesh(reinterpret_cast<std::uintptr_t>(w.bytes().data())), nullptr);

    // Wipes the first run's green, so the pixel checked at the end can only come from the second
    // run.
    clear();
    const std::uint64_t submitted = gl::drawStats().drawsSubmitted;
    run(w);
    EXPECT_EQ(gl::meshCacheTotals().residentDraws, resident + 1);
    EXPECT_EQ(gl::displayListTotals().lists, lists + 1);  // not decoded again
    // The resident draw does not pass through the batch path that counts submitted draws, so this
    // total stays where it was.
    EXPECT_EQ(gl::drawStats().drawsSubmitted, submitted);
    EXPECT_TRUE(nearColor(pixelAt(0, 0), kGreen)) << pixelAt(0, 0);
    EXPECT_TRUE(nearColor(pixelAt(0.8f, 0), kBlack)) << pixelAt(0.8f, 0);
}

TEST_F(DisplayListTest, AListCutInsideAVertexIsReportedOnceAndDrawsNothingOfIt) {
    DisplayListWriter w;
    quad(w, -0.9f, -0.1f, kRed);
    strip(w, 0.1f, 0.9f, kBlue);
    DisplayListWriter cut;
    // A vertex has 16 bytes, so the last one keeps 10: x, y and half of z, with no colour. Adding
    // 6 to the index rather than subtracting it from the size keeps the unsigned comparison from
    // wrapping on a short list.
    for (std::size_t i = 0; i + 6 < w.bytes().size(); ++i) cut.u8(w.bytes()[i]);  // the last vertex loses 6 bytes
    const std::uint64_t desyncs = gl::displayListTotals().desyncs;
    ambrel::test::StderrCapture err;
    // Both runs decode the list, because a malformed list leaves no mesh behind. The desync total
    // therefore rises by two, while the message is printed once.
    run(cut);
    run(cut);
    const std::string text = err.take();
    gl::flushBatch();
    EXPECT_TRUE(nearColor(pixelAt(-0.5f, 0), kRed)) << pixelAt(-0.5f, 0);
    // The strip is dropped as a whole, including the triangle whose three vertices are complete.
    EXPECT_TRUE(nearColor(pixelAt(0.5f, 0), kBlack)) << pixelAt(0.5f, 0);
    EXPECT_EQ(gl::displayListTotals().desyncs, desyncs + 2);
    const std::string message = "[PC GX] Malformed vertex stream at byte";
    ASSERT_NE(text.find(message), std::string::npos) << text;
    // The first and last occurrence being at the same place proves that the text holds the message
    // once.
    EXPECT_EQ(text.find(message), text.rfind(message)) << text;
    EXPECT_NE(text.find("[PC GX] DESYNC #"), std::string::npos) << text;
    EXPECT_EQ(gl::findMesh(reinterpret_cast<std::uintptr_t>(cut.bytes().data())), nullptr);
}

TEST_F(DisplayListTest, StripsThatFollowEachOtherJoinWithTheirWindingKept) {
    setCullMode(gx::kCullBack);  // back faces: a strip whose winding flipped would vanish
    DisplayListWriter w;
    // With two repeated vertices between them, the second strip starts at position 6 of the joined
    // one. An even start keeps its triangles' winding; an odd one would flip them, and culling
    // would remove the blue quad.
    strip(w, -0.9f, -0.1f, kRed);
    strip(w, 0.1f, 0.9f, kBlue);
    const std::uint64_t submitted = gl::drawStats().drawsSubmitted;
    run(w);
    gl::flushBatch();
    EXPECT_EQ(gl::drawStats().drawsSubmitted, submitted + 1);  // one strip of 4 + 2 repeats + 4
    EXPECT_TRUE(nearColor(pixelAt(-0.5f, 0), kRed)) << pixelAt(-0.5f, 0);
    EXPECT_TRUE(nearColor(pixelAt(0.5f, 0), kBlue)) << pixelAt(0.5f, 0);
    EXPECT_TRUE(nearColor(pixelAt(0, 0), kBlack)) << "the joining triangles are degenerate";
    const gl::MeshCacheEntry* mesh = gl::findMesh(reinterpret_cast<std::uintptr_t>(w.bytes().data()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->count, 8 * 3);  // ten strip vertices are eight triangles in list form
    setCullMode(gx::kCullNone);
}

TEST_F(DisplayListTest, ListsWithLinesOrBadMatrixIndicesAreNeverCached) {
    DisplayListWriter lines;
    quad(lines, -0.5f, 0.5f, kGreen);
    // One line primitive is enough to keep the whole list out of the cache, even though the quad
    // before it could be cached alone.
    lines.draw(kLines, kFormat, 2);
    vertex(lines, -1, -1, kRed);
    vertex(lines, 1, 1, kRed);
    run(lines);
    EXPECT_EQ(gl::findMesh(reinterpret_cast<std::uintptr_t>(lines.bytes().data())), nullptr);

    // A matrix index of 64 and more is counted and transforms by row 0.
    clear();
    // Moves x by 5, far outside the picture. If index 64 were clamped to 63 instead of falling
    // back to row 0, the blue quad would miss the centre pixel.
    const float shifted[3][4] = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    loadPositionMatrix(shifted, 63);
    // From here on a vertex begins with one matrix index byte, which is why the loop writes 64
    // ahead of the position.
    setVertexDescriptor(gx::kAttrPositionMatrixIndex, gx::kDescDirect);
    DisplayListWriter bad;
    bad.draw(kQuads, kFormat, 4);
    const float corners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    for (const auto& c : corners) {
        bad.u8(64);
        vertex(bad, c[0], c[1], kBlue);
    }
    const std::uint64_t badIndices = gl::displayListTotals().badMatrixIndices;
    ambrel::test::StderrCapture err;
    run(bad);
    run(bad);
    const std::string text = err.take();
    gl::flushBatch();
    // Four vertices in each of two runs give eight. The second run counts again because the list
    // was not cached.
    EXPECT_EQ(gl::displayListTotals().badMatrixIndices, badIndices + 8);
    EXPECT_EQ(text.find("Invalid PNMTXIDX"), text.rfind("Invalid PNMTXIDX")) << text;
    EXPECT_EQ(gl::findMesh(reinterpret_cast<std::uintptr_t>(bad.bytes().data())), nullptr);
    EXPECT_TRUE(nearColor(pixelAt(0, 0), kBlue)) << pixelAt(0, 0);
    EXPECT_NE(gl::perfCounters().pnMtxMax, 0);
}

TEST_F(DisplayListTest, ChangingTheStrideOfAnIndexedArrayRebuildsTheMesh) {
    // Positions from array 9 by 8-bit index; the element layout: x, y, z floats and a spare float.
    // Room for the wider stride below, so that every element stays inside the array.
    const float positions[8][4] = {{-0.5f, -0.5f, 0, 0}, {-0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}, {0.5f, -0.5f, 0, 0}};
    // Only the position becomes indexed. Colour stays direct, so a vertex in this list is one
    // index byte followed by four colour bytes.
    setVertexDescriptor(gx::kAttrPosition, gx::kDescIndex8);
    setVertexArray(9, positions, 16);
    DisplayListWriter w;
    w.draw(kQuads, kFormat, 4);
    for (std::uint8_t i = 0; i < 4; ++i) w.u8(i).raw({255, 255, 0, 255});
    const std::uint64_t lists = gl::displayListTotals().lists;
    run(w);
    run(w);
    // The first run decodes the list and the second draws the resident mesh, so the total rises by
    // one.
    EXPECT_EQ(gl::displayListTotals().lists, lists + 1);
    // The list bytes are unchanged, but index i now reads row 2 * i of the array. Index 3 starts
    // at byte 96 and ends within the 128 bytes. A mesh kept from stride 16 would hold the wrong
    // positions.
    setVertexArray(9, positions, 32);
    run(w);
    EXPECT_EQ(gl::displayListTotals().lists, lists + 2);
    gl::flushBatch();
    // The array is a local, so its address is taken out of the GX state before it goes out of
    // scope.
    setVertexArray(9, nullptr, 0);
}

TEST_F(DisplayListTest, AFlushedRangeDropsTheMeshesBuiltFromIt) {
    DisplayListWriter w;
    quad(w, -0.5f, 0.5f, kGreen);
    run(w);
    const auto key = reinterpret_cast<std::uintptr_t>(w.bytes().data());
    ASSERT_NE(gl::findMesh(key), nullptr);
    gl::invalidateRegion(w.bytes().data() + 200, 4);  // past the list
    EXPECT_NE(gl::findMesh(key), nullptr);
    // A single byte inside the list is enough: any overlap with the source range makes the mesh
    // stale.
    gl::invalidateRegion(w.bytes().data() + 3, 1);
    EXPECT_EQ(gl::findMesh(key), nullptr);
    gl::flushBatch();
}

TEST_F(DisplayListTest, AListDeclaredPastReadableMemoryRunsOnlyItsReadableBytes) {
    DisplayListWriter w;
    quad(w, -0.5f, 0.5f, kGreen);
    const std::size_t page = platform::pageSize();
    auto* block = static_cast<std::uint8_t*>(platform::mapMemory(2 * page));
    ASSERT_NE(block, nullptr);
    // The list is placed so that its last byte lies directly before the guard page. Reading even
    // one of the 64 extra declared bytes would fault instead of passing unnoticed.
    ASSERT_TRUE(platform::protectAsGuard(block + page, page));
    clearReadableRegions();
    std::uint8_t* list = block + page - w.size();
    std::copy(w.bytes().begin(), w.bytes().end(), list);
    ambrel::test::StderrCapture err;
    gl::runDisplayList(list, w.size() + 64);
    const std::string text = err.take();
    gl::flushBatch();
    EXPECT_NE(text.find(std::to_string(w.size() + 64) + " bytes declared, " + std::to_string(w.size()) + " readable"),
              std::string::npos)
        << text;
    EXPECT_TRUE(nearColor(pixelAt(0, 0), kGreen)) << pixelAt(0, 0);
    // Must come before the unmapping: the cache could otherwise keep an entry for an address that
    // a later mapping may reuse.
    gl::resetMeshCache();
    clearReadableRegions();
    platform::unmapMemory(block, 2 * page);
}

TEST_F(DisplayListTest, ATransformLoadKeepsLaterImmediateDrawsOutOfTheOldBatch) {
    drawQuad(-0.9f, -0.5f, -0.5f, 0.5f, kRed);  // a batch opens under row 0 as it is
    // Shifts x by 1.2, so the quad from -0.9 to -0.5 lands at 0.3 to 0.7, with its centre near the
    // 0.5 sampled below.
    const float right[3][4] = {{1, 0, 0, 1.2f}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    DisplayListWriter w;
    // The list holds only the load and no draw, so the load alone has to end the open batch.
    // Otherwise both quads would share one batch and one matrix.
    w.loadPositionMatrix(0, right);
    run(w);
    drawQuad(-0.9f, -0.5f, -0.5f, 0.5f, kBlue);  // the same coordinates under the new row 0
    const std::uint64_t batches = batchesAfterFlush();
    EXPECT_EQ(batches, 2u);
    EXPECT_TRUE(nearColor(pixelAt(-0.7f, 0), kRed)) << pixelAt(-0.7f, 0);
    EXPECT_TRUE(nearColor(pixelAt(0.5f, 0), kBlue)) << pixelAt(0.5f, 0);
}

TEST_F(DisplayListTest, AColourWriteLoadIsAppliedAfterOtherCodeForcedTheMasksOn) {
    setColorUpdate(false);
    ++gl::stateEpoch();  // as post-processing does when it restores the masks behind the setters' back
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    DisplayListWriter w;
    // The list asks for the colour setting that the GX state already holds. Code that skipped the
    // load as unchanged would leave the GL masks forced on, and the green quad would show.
    w.loadBp(0x41, (1u << 4) | (1u << 8));  // no blending; alpha writes on, colour writes off
    quad(w, -0.5f, 0.5f, kGreen);
    run(w);
    gl::flushBatch();
    EXPECT_TRUE(nearColor(pixelAt(0, 0), kBlack)) << pixelAt(0, 0);
    setColorUpdate(true);
}

TEST_F(DisplayListTest, RegisterAndTransformLoadsSetTheGxState) {
    // The words are the bit patterns of floats, forming a row-major 3 by 3 matrix with 1, 2 and 3
    // on its diagonal. Elements 4 and 8 are checked below.
    const std::uint32_t normalWords[9] = {0x3F800000, 0, 0, 0, 0x40000000, 0, 0, 0, 0x40400000};  // 1, 2, 3
    setVertexArray(21, normalWords, 36);
    DisplayListWriter w;
    // The field holds the stage count less one, so 2 stands for three stages.
    w.loadBp(0xFE, 2u << 10)                                   // three stages
        .loadBp(0x80, (1u << 6) | (2u << 3) | 5u | (7u << 7))  // stage 0: map 5, coordinate 2, no colour
        .loadBp(0xE0, (1u << 23) | 0x10 | (0x20u << 12))       // konst 0: red 16, alpha 32
        .loadBp(0xE1, (0x30u << 12) | 0x40)                    // green 48, blue 64
        .loadBp(0xF3, (2u << 16) | (4u << 19) | (1u << 22) | 0x80 | (0xFFu << 8))
        .loadBp(0xC0, (3u << 16) | (1u << 18) | (2u << 20) | (1u << 22) | (8u << 12))  // a comparison
        .loadXf(0x100C, {0x11223344})                                                  // material colour of channel 0
        .loadXf(0x100E, {(1u << 1) | (1u << 2) | (1u << 11) | (1u << 10)})
        .loadIndexed(0, 0, 9, 0x400);  // normal row 0 from array 21
    run(w);
    const State& s = gx::context().state;
    EXPECT_EQ(s.tevStageCount, 3);
    EXPECT_EQ(s.tevStages[0].texMap, 5u);
    EXPECT_EQ(s.tevStages[0].texCoord, 2u);
    EXPECT_EQ(s.tevStages[0].textured, 1);
    // Channel value 7 in the register means no colour and is stored as -1.
    EXPECT_EQ(s.tevStages[0].channel, -1);
    EXPECT_FLOAT_EQ(s.konstColors[0].r, 16 / 255.0f);
    EXPECT_FLOAT_EQ(s.konstColors[0].g, 48 / 255.0f);
    EXPECT_FLOAT_EQ(s.konstColors[0].b, 64 / 255.0f);
    EXPECT_FLOAT_EQ(s.konstColors[0].a, 32 / 255.0f);
    EXPECT_EQ(s.alphaComp0, 2u);
    EXPECT_EQ(s.alphaComp1, 4u);
    EXPECT_EQ(s.alphaOp, 1u);
    EXPECT_FLOAT_EQ(s.alphaRef0, 128 / 255.0f);
    EXPECT_FLOAT_EQ(s.alphaRef1, 1.0f);
    // A bias field of 3 marks a comparison. The operation is then 8, plus twice the scale field of
    // 2, plus the subtract bit of 1, which makes 13; the bias itself is stored as 0.
    EXPECT_EQ(s.tevStages[0].colorOp, 8u + 2 * 2 + 1);
    EXPECT_EQ(s.tevStages[0].colorBias, 0u);
    EXPECT_EQ(s.tevStages[0].colorIn[0], 8u);
    EXPECT_EQ(s.tevStages[0].colorOut, 1u);
    EXPECT_FLOAT_EQ(s.channels[0].materialColor.r, 0x11 / 255.0f);
    EXPECT_FLOAT_EQ(s.channels[0].materialColor.a, 0x44 / 255.0f);
    EXPECT_EQ(s.channels[0].color.enable, 1);
    // Bit 2 of the control word selects light 0 and bit 11 selects light 4, giving mask 0x01 |
    // 0x10.
    EXPECT_EQ(s.channels[0].color.lightMask, 0x11u);  // lights 0 and 4
    EXPECT_EQ(s.channels[0].color.attenuationFunction, 0u);
    EXPECT_FLOAT_EQ(s.normalMatrices[0][4], 2.0f);
    EXPECT_FLOAT_EQ(s.normalMatrices[0][8], 3.0f);
    setVertexArray(21, nullptr, 0);
}

TEST_F(DisplayListTest, ACalledListIsOnlyCountedWhileOutputIsSuppressed) {
    DisplayListWriter w;
    // The register load shows that suppression skips the entire list, state changes included, and
    // not just its drawing. The stage count must stay as it was until the unsuppressed call.
    w.loadBp(0xFE, 3u << 10);  // four stages
    quad(w, -0.5f, 0.5f, kGreen);
    const std::uint8_t stages = gx::context().state.tevStageCount;
    const std::uint64_t lists = gl::displayListTotals().lists, skipped = skippedDraws();
    setGlSuppressed(true);
    callDisplayList(w.bytes().data(), w.size());
    setGlSuppressed(false);
    EXPECT_EQ(skippedDraws(), skipped + 1);
    EXPECT_EQ(gl::displayListTotals().lists, lists);
    EXPECT_EQ(gx::context().state.tevStageCount, stages);
    callDisplayList(w.bytes().data(), w.size());
    EXPECT_EQ(gl::displayListTotals().lists, lists + 1);
    EXPECT_EQ(gx::context().state.tevStageCount, 4);
}

TEST_F(DisplayListTest, TheListTimeLeavesOutWhatTheDrawPathBookedOfIt) {
    const gl::PerfHooks saved = gl::perfHooks();
    // Turns the timing on for this test. The saved hooks are put back before the checks.
    gl::perfHooks().tickStatsEnabled = [] { return true; };
    DisplayListWriter w;
    for (int i = 0; i < 8; ++i) {
        // Alternates between one and two stages, since equal state would let the quads join into
        // one batch and leave little draw path work to measure.
        w.loadBp(0xFE, static_cast<std::uint32_t>(i % 2) << 10);  // a new batch for every quad
        quad(w, -0.5f, 0.5f, kGreen);
    }
    // A copy, because the live statistics go on changing during the run.
    const gl::DrawStatistics before = gl::drawStats();
    const auto start = std::chrono::steady_clock::now();
    callDisplayList(w.bytes().data(), w.size());
    // Flushed inside the timed span, so that the last batch's upload and draw count towards the
    // wall time as well.
    gl::flushBatch();
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const gl::DrawStatistics& after = gl::drawStats();
    const double drawPathMs = (after.drawPathMs - before.drawPathMs) + (after.uploadMs - before.uploadMs) +
                              (after.glDrawMs - before.glDrawMs);
    const double listMs = after.displayListMs - before.displayListMs;
    gl::perfHooks() = saved;
    // Proves that timing was really on; with every figure at zero the upper bound below would hold
    // without testing anything.
    EXPECT_GT(drawPathMs, 0.0);
    EXPECT_GE(listMs, 0.0);
    // If the list time still contained the draw path's share, that share would be counted twice
    // and the sum could exceed the wall time. The small margin absorbs floating-point rounding.
    EXPECT_LE(listMs + drawPathMs, wallMs + 1e-6);  // every moment booked once
}

}  // namespace
}  // namespace ambrel::gx::test
