// Compiling map definitions into the stage model, collision, route and scene of a custom map.
#include "maplib/levelcompiler/level_compiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "maplib/document/text_table.h"
#include "maplib/gameformats/cut_id.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/gameformats/scene_reader.h"
#include "maplib/levelcompiler/compile_state.h"
#include "maplib/levelcompiler/stage_mesh.h"
#include "maplib/levelcompiler/stage_model.h"
#include "maplib/levelcompiler/terrain_geometry.h"
#include "maplib/levelcompiler/terrain_materials.h"
#include "tests/maplib/level_fixture.h"
#include "tests/maplib/model_fixture.h"
#include "tests/support/scoped_heap.h"

namespace ambrel {
namespace {

using test::LevelData;
using test::newMapDef;

// Compiles small map definitions with compileMap and checks the output at several depths: raw
// chunks and bytes, the model and routes parsed back, and the model loaded through readModel
// inside a ScopedGameHeap. LevelData serves the source files from memory and counts reads by name,
// so a test can replace or remove a source and see whether it was opened. The chunk helpers here
// walk the big-endian model up to its end chunk, behind which the route text follows. Other tests
// call the building blocks directly, such as the byte writer, index batches, collision grid,
// material import, clipping and noise.
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a byte of 0x80 or
    // more shifted by 24 would run into the sign bit.
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// The offset is where the 8-byte header starts, so the payload begins at offset + 8 and the next
// chunk at offset + size.
struct Chunk {
    std::uint32_t id;
    std::size_t offset, size;  // size with the header
};

// The chunks up to and including the end chunk.
std::vector<Chunk> chunksOf(const std::vector<std::uint8_t>& model) {
    std::vector<Chunk> chunks;
    std::size_t at = 0;
    // Eight bytes are needed to read an id and a length, so a shorter rest ends the walk. Each
    // size is at least 8, which means the position moves on every time round.
    while (at + 8 <= model.size()) {
        const Chunk c{u32At(model, at), at, u32At(model, at + 4) + std::size_t{8}};
        chunks.push_back(c);
        // The route text follows the end chunk, and its characters would otherwise be read as
        // further ids and lengths.
        if (c.id == 0xFFFF) break;
        at += c.size;
    }
    return chunks;
}

// The result points into the caller's vector, so that vector has to outlive it. An absent id gives
// null, which callers test before using the chunk.
const Chunk* findChunk(const std::vector<Chunk>& chunks, std::uint32_t id) {
    for (const Chunk& c : chunks) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Relies on the last listed chunk being the end chunk, so the model must hold at least one chunk
// and be complete. Everything after that chunk's bytes is the text.
std::string routeTextOf(const std::vector<std::uint8_t>& model) {
    const Chunk end = chunksOf(model).back();
    return {model.begin() + static_cast<std::ptrdiff_t>(end.offset + end.size), model.end()};
}

struct Compiled {
    bool ok = false;
    CompiledMap out;
    std::string error;
};

// The target path is the same for every test and comes back in the scene's map_file line. Failure
// is returned in ok and error instead of asserted, since many tests expect a refusal.
Compiled compile(const MapDef& def, LevelData& data) {
    Compiled c;
    c.ok = compileMap(def, data.reader(), "courses/vsarena/arena.mod", c.out, c.error);
    return c;
}

// A wall from a to b, 40 thick and 150 high: along x at z 0 its footprint reaches from z -20 to z
// 20, and on flat ground at height 0 its lid is at 150.
MapDef::Wall wall(float ax, float az, float bx, float bz) { return {ax, az, bx, bz, 40, 150}; }

// A pond with radii of 200 along x and 150 along z, no island, and a full depth of 20.
MapDef::Pond pond(float x, float z) { return {x, z, 200, 150, 0, 20, -4}; }

// Every prop gets the same place, so tests that add several differ in asset, collision and ground
// flag alone.
MapDef::Prop propOf(const std::string& asset, bool collide, bool ground = false) {
    MapDef::Prop p;
    p.asset = asset;
    p.x = 100;
    p.z = -200;
    p.collide = collide;
    p.ground = ground;
    return p;
}

class LevelCompiler : public ::testing::Test {
protected:
    // The expected messages are in Spanish. The language is set through a free function, not held
    // in this object, so TearDown puts it back for the tests that follow.
    void SetUp() override { setLanguageSpanish(1); }
    void TearDown() override { setLanguageSpanish(0); }
    // GoogleTest builds a new fixture object for each test, so files added and reads counted in
    // one test do not reach the next.
    LevelData data;
};

// Chunks start and end on multiples of 32. After 40 zeros the header goes to 64 and takes 8 bytes,
// giving 72; closing the chunk pads to 96. The stored length is 96 - 64 - 8 = 24, so it counts the
// padding but not the header.
TEST(StageByteWriter, PadsChunksAndStoresTheirLength) {
    const std::vector<std::uint8_t> base;
    const BlockIndex index;
    ByteWriter w(base, index);
    w.putZeros(40);
    w.beginChunk(0x10);
    ASSERT_EQ(w.bytes.size(), 72u);
    EXPECT_EQ(u32At(w.bytes, 64), 0x10u);
    w.endChunk();
    EXPECT_EQ(w.bytes.size(), 96u);
    EXPECT_EQ(u32At(w.bytes, 68), 24u);
    // The two blobs are counted at 104 and their bytes start at the next multiple of 32, 128. They
    // are joined without a gap, and the four bytes are then padded to 160.
    w.putBlobChunk(0x20, {{1, 2, 3}}, {{4}});
    EXPECT_EQ(u32At(w.bytes, 96), 0x20u);
    EXPECT_EQ(u32At(w.bytes, 104), 2u);
    EXPECT_EQ(std::vector<std::uint8_t>(w.bytes.begin() + 128, w.bytes.begin() + 132),
              (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(w.bytes.size(), 160u);
    w.copyBaseChunk(0x30);  // absent from the base model: nothing
    EXPECT_EQ(w.bytes.size(), 160u);
}

// Each array is one triangle's three position indices. The other indices keep their defaults, so
// splitting depends on the positions alone.
StageMesh meshOfPositions(const std::vector<std::array<std::int32_t, 3>>& positions, std::uint32_t flags = 5) {
    StageMesh m;
    m.material = 3;
    m.vertexFlags = flags;
    for (const auto& p : positions) {
        StageTriangle t;
        t.position = p;
        m.triangles.push_back(t);
    }
    return m;
}

TEST(StageIndexBatches, KeepEveryBatchWithinSixteenBits) {
    std::vector<std::array<std::int32_t, 3>> high;
    // The indices run from 70000 to 70010, past 16 bits but close together. Subtracting a base of
    // 70000 leaves 0 to 10, so one batch is enough. The second base stays 0 because that index
    // kind is small already.
    for (int i = 0; i < 10; ++i) high.push_back({70000 + i, 70001 + i, 70000});
    const auto one = splitIndexBatches(meshOfPositions(high));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].bases[0], 70000);
    EXPECT_EQ(one[0].bases[1], 0);
    EXPECT_EQ(one[0].material, 3);

    std::vector<std::array<std::int32_t, 3>> spread;
    // These 141 triangles climb from 0 to 70002. No single base brings the whole range within 16
    // bits, so more than one batch is needed.
    for (int i = 0; i <= 70000; i += 500) spread.push_back({i, i + 1, i + 2});
    const auto several = splitIndexBatches(meshOfPositions(spread));
    ASSERT_GT(several.size(), 1u);
    std::size_t total = 0;
    for (const StageMesh& b : several) {
        // The starting values lie outside the index range, so the first triangle replaces both.
        int lo = 1 << 30, hi = -1;
        for (const auto& t : b.triangles) {
            for (int p : t.position) lo = std::min(lo, p), hi = std::max(hi, p);
        }
        // A batch whose highest index is below 65535 needs no base and its span does not matter.
        // Above that, indices are stored relative to the lowest one, so the span may be 65534 at
        // most.
        if (hi >= 65535) {
            EXPECT_LE(hi - lo, 65534);
        }
        EXPECT_EQ(b.bases[0], hi < 65535 ? 0 : lo);
        total += b.triangles.size();
    }
    // The batches together hold as many triangles as the mesh did, so splitting neither drops nor
    // repeats one.
    EXPECT_EQ(total, spread.size());

    // The middle triangle spans 70000 by itself, too wide for any base. It gets a batch of its
    // own, and the small triangles before and after it are not merged across it.
    const auto alone = splitIndexBatches(meshOfPositions({{0, 1, 2}, {0, 70000, 1}, {3, 4, 5}}));
    ASSERT_EQ(alone.size(), 3u);
    EXPECT_EQ(alone[1].triangles.size(), 1u);

    // A mesh without triangles still yields one batch that carries its vertex flags, and its
    // display list is one block of 32 zero bytes.
    const auto empty = splitIndexBatches(meshOfPositions({}, 13));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].vertexFlags, 13u);
    EXPECT_EQ(batchDisplayList(empty[0]), std::vector<std::uint8_t>(32, 0));
}

TEST(StageDisplayList, CornerBytesFollowTheVertexFlags) {
    // Position and normal take two bytes each. The flags add a matrix byte (1) and two bytes each
    // for colour (4), UV set 0 (8) and UV set 1 (16). So 13 gives 1 + 2 + 2 + 2 + 2 = 9, and 5
    // gives 7.
    const struct {
        std::uint32_t flags;
        std::size_t cornerBytes;
    } cases[] = {{13, 9}, {29, 11}, {5, 7}};
    for (const auto& c : cases) {
        StageMesh m = meshOfPositions({{1, 2, 3}}, c.flags);
        // Every UV set is filled, whatever the flags say, so the sizes below also show that a set
        // not named by the flags is left out of the list.
        for (auto& uv : m.uvs) uv.push_back({7, 8, 9});
        const auto list = batchDisplayList(m);
        // Command byte, count, three corners, then the end byte and padding.
        EXPECT_EQ(list[0], 0x90) << c.flags;
        EXPECT_EQ(list[2], 3) << c.flags;
        // Sizes are rounded up to 32 bytes: with flags 29 the list is 3 + 3 x 11 + 1 = 37 bytes,
        // stored as 64.
        EXPECT_EQ(list.size(), (3 + 3 * c.cornerBytes + 1 + 31) / 32 * 32) << c.flags;
        EXPECT_EQ(list[3 + 3 * c.cornerBytes], 0) << c.flags;
    }
    // A command counts its corners in 16 bits, so it holds at most 65535 / 3 = 21845 triangles.
    // The one extra triangle forces a second command with a count of 3.
    std::vector<std::array<std::int32_t, 3>> many(21846, {0, 1, 2});
    const auto list = batchDisplayList(meshOfPositions(many));
    const std::size_t second = 3 + 21845 * 3 * 7;  // flags 5: matrix byte, position, normal, colour
    EXPECT_EQ(list[0], 0x90);
    EXPECT_EQ(list[1] << 8 | list[2], 65535);
    ASSERT_GT(list.size(), second + 3);
    EXPECT_EQ(list[second], 0x90);
    EXPECT_EQ(list[second + 1] << 8 | list[second + 2], 3);
}

TEST(StageCollisionGrid, ListsEachTriangleInItsCellsAndTheirNeighbours) {
    // Each run of three positions is one triangle, picked by the index of its first: 0 lies inside
    // the grid, 3 just outside its low corner, 6 just past its high x side, 9 far outside.
    const std::vector<Vec3> positions = {{100, 0, 100},  {110, 0, 100},   {100, 0, 110},   {-100, 0, -100},
                                         {-90, 0, -100}, {-100, 0, -90},  {650, 9, 10},    {660, 9, 10},
                                         {650, 9, 20},   {-500, 0, -500}, {-490, 0, -500}, {-500, 0, -490}};
    auto triangle = [](std::int32_t first) {
        StageTriangle t;
        t.position = {first, first + 1, first + 2};
        return t;
    };
    const struct {
        const char* what;
        std::vector<StageTriangle> triangles;
        Vec3 boxMin, boxMax;
        std::uint32_t cellsX, cellsZ;
        std::set<std::pair<std::uint32_t, std::uint32_t>> listing;  // (cell, triangle)
    } cases[] = {
        {"no triangles, an empty box", {}, {0, 0, 0}, {0, 0, 0}, 2, 2, {}},
        {"inside one cell: it and its eight neighbours",
         {triangle(0)},
         {0, 0, 0},
         {640, 0, 640},
         12,
         12,
         {{13, 0}, {14, 0}, {15, 0}, {25, 0}, {26, 0}, {27, 0}, {37, 0}, {38, 0}, {39, 0}}},
        // Cell numbers are truncated toward zero, then widened and clipped to the grid: a triangle
        // just outside the grid's corner reaches two cells each way, one far outside none.
        {"clipped at the grid's sides",
         {triangle(3), triangle(6), triangle(9)},
         {0, 0, 0},
         {640, 0, 640},
         12,
         12,
         {{0, 0}, {1, 0}, {12, 0}, {13, 0}, {10, 1}, {11, 1}, {22, 1}, {23, 1}, {34, 1}, {35, 1}}},
        // 3328 plus half a float step of the span rounds to 3328 in float: 52 cells, not 53.
        {"the span measured in float", {}, {-1600.0001f, 0, 0}, {1600, 0, 640}, 52, 12, {}},
    };
    // The grid reaches 64 beyond the box on each side and its cells are 64 wide: a box of 640
    // gives (640 + 128) / 64 = 12 cells. The triangle at x 100 to 110 lies in column (100 + 64) /
    // 64 = 2, and with row 2 in cell 2 x 12 + 2 = 26.
    for (const auto& c : cases) {
        CollisionGrid grid;
        ASSERT_TRUE(buildCollisionGrid(c.triangles, positions, c.boxMin, c.boxMax, grid)) << c.what;
        EXPECT_EQ(grid.min.x, c.boxMin.x - 64) << c.what;
        EXPECT_EQ(grid.max.z, c.boxMax.z + 64) << c.what;
        EXPECT_EQ(grid.cellsX, c.cellsX) << c.what;
        EXPECT_EQ(grid.cellsZ, c.cellsZ) << c.what;
        ASSERT_EQ(grid.cells.size(), std::size_t{c.cellsX} * c.cellsZ) << c.what;
        // Collecting pairs in a set makes the comparison independent of the order in which a cell
        // lists its triangles.
        std::set<std::pair<std::uint32_t, std::uint32_t>> listing;
        for (std::uint32_t cell = 0; cell < grid.cells.size(); ++cell) {
            for (std::uint32_t t : grid.cells[cell]) listing.insert({cell, t});
        }
        EXPECT_EQ(listing, c.listing) << c.what;
    }
    // A cell's count is 16 bits: one more triangle there refuses the grid.
    for (const std::size_t count : {std::size_t{65535}, std::size_t{65536}}) {
        // All copies share one triangle and so the same nine cells, which brings each of those
        // counts to exactly the tested number: 65535 passes, 65536 does not fit in 16 bits.
        CollisionGrid grid;
        const std::vector<StageTriangle> same(count, triangle(0));
        EXPECT_EQ(buildCollisionGrid(same, positions, {0, 0, 0}, {640, 0, 640}, grid), count == 65535) << count;
    }

    // A map that collides nowhere: no triangle records, no cell lists, every cell marked empty.
    LevelData data;
    MapDef def = newMapDef();
    // Without terrain, walls or props nothing is left that could collide, but the model still has
    // to carry both collision chunks.
    def.noTerrain = true;
    const Compiled compiled = compile(def, data);
    ASSERT_TRUE(compiled.ok) << compiled.error;
    const std::vector<std::uint8_t>& model = compiled.out.model;
    const auto chunks = chunksOf(model);
    const Chunk* records = findChunk(chunks, 0x0100);
    const Chunk* cells = findChunk(chunks, 0x0110);
    // A missing chunk would be a null pointer in the lines below, so the test stops here.
    ASSERT_TRUE(records && cells);
    EXPECT_EQ(u32At(model, records->offset + 8), 0u);
    const std::size_t fields = cells->offset + 32;  // after the header's padding
    const std::uint32_t cellsX = u32At(model, fields + 28), cellsZ = u32At(model, fields + 32);
    EXPECT_EQ(cellsX, 52u);  // (3200 + 2 x 64) / 64
    EXPECT_EQ(cellsZ, 31u);  // (1800 + 2 x 64) / 64, rounded up
    EXPECT_EQ(u32At(model, fields + 36), 0u);
    // Reading a word does no bounds check of its own, so the chunk must be long enough for one
    // 4-byte entry per cell before the loop walks them.
    ASSERT_LE(fields + 40 + 4 * std::size_t{cellsX} * cellsZ, cells->offset + cells->size);
    for (std::size_t c = 0; c < std::size_t{cellsX} * cellsZ; ++c)
        EXPECT_EQ(u32At(model, fields + 40 + 4 * c), ~0u) << c;
}

TEST_F(LevelCompiler, FlatMapCompilesToTheSameBytesTheGameLoads) {
    MapDef def = newMapDef();
    def.modes = 2;
    def.walls = {wall(0, 0, 100, 0)};
    def.ponds = {pond(600, 300)};
    // Compiling the same definition twice must give equal bytes, which catches output that depends
    // on memory contents or on an unstable order.
    const Compiled first = compile(def, data);
    ASSERT_TRUE(first.ok) << first.error;
    const Compiled again = compile(def, data);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(first.out.model, again.out.model);
    EXPECT_EQ(first.out.scene, again.out.scene);
    const std::vector<std::uint8_t>& model = first.out.model;

    const auto chunks = chunksOf(model);
    std::vector<std::uint32_t> ids;
    for (const Chunk& c : chunks) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x0000, 0x0010, 0x0013, 0x0011, 0x0018, 0x0019, 0x0020, 0x0022, 0x0030,
                                               0x0040, 0x0050, 0x0060, 0x0100, 0x0110, 0xFFFF}));
    // The comparison is on the offset of the header; payloads that start 8 bytes later are padded
    // separately.
    for (const Chunk& c : chunks) EXPECT_EQ(c.offset % 32, 0u) << c.id;
    // Nothing was added to the base materials: they are its own bytes, texture attributes with
    // their field at byte 4 cleared.
    const std::vector<std::uint8_t>& base = data.files["courses/practice/practice.mod"];
    const auto baseChunks = chunksOf(base);
    for (std::uint32_t id : {0x0000u, 0x0020u, 0x0030u}) {
        const Chunk* a = findChunk(chunks, id);
        const Chunk* b = findChunk(baseChunks, id);
        ASSERT_TRUE(a && b);
        // The sizes are compared first, so memcmp cannot run past the shorter chunk. The
        // comparison starts at the header and covers id and length too.
        EXPECT_TRUE(a->size == b->size && std::memcmp(&model[a->offset], &base[b->offset], a->size) == 0) << id;
    }
    const Chunk* attrs = findChunk(chunks, 0x0022);
    const Chunk* baseAttrs = findChunk(baseChunks, 0x0022);
    ASSERT_TRUE(attrs && baseAttrs && attrs->size == baseAttrs->size);
    for (std::size_t i = 0; i < attrs->size; ++i) {
        // The records start 32 bytes into the chunk and are 12 bytes long. Halving the position
        // within a record picks bytes 4 and 5: for i = 48, 16 % 12 = 4 and 4 / 2 = 2. The upper
        // bound covers the two records and leaves the padding to be compared as it is.
        const bool cleared = i >= 32 && (i - 32) % 12 / 2 == 2 && i < 32 + 2 * 12;
        EXPECT_EQ(model[attrs->offset + i], cleared ? 0 : base[baseAttrs->offset + i]) << i;
    }
    // If this field were zero in the source, the loop above would pass even when nothing had been
    // cleared.
    EXPECT_EQ(base[baseAttrs->offset + 32 + 12 + 4], 0x12);  // the fixture's field was set

    const Chunk& end = chunks.back();
    // The end chunk is a bare header padded to 32 bytes: id 0x0000FFFF, then a length of 0x18 =
    // 24, which with the 8 header bytes makes 32.
    std::vector<std::uint8_t> endChunk(32, 0);
    endChunk[2] = endChunk[3] = 0xFF;
    endChunk[7] = 0x18;
    EXPECT_EQ(std::vector<std::uint8_t>(model.begin() + static_cast<std::ptrdiff_t>(end.offset),
                                        model.begin() + static_cast<std::ptrdiff_t>(end.offset + 32)),
              endChunk);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that does not scan the whole text.
    EXPECT_EQ(routeTextOf(model).rfind("// Route info file for the VS arena\nroute {\n", 0), 0u);

    // Ground lattice 65 x 37, the pond's three rings of 192, bounds walls 4 quads, the wall 5.
    EXPECT_EQ(first.out.vertexCount, 65u * 37u + 3 * 192 + 16 + 20);
    Model parsed;
    std::string error;
    ASSERT_TRUE(parseModel(model.data(), model.size(), parsed, error)) << error;
    EXPECT_EQ(parsed.positions.size(), first.out.vertexCount);
    EXPECT_EQ(parsed.collisionTris.size(), first.out.collisionTriangleCount);
    // Flat ground, pond basin, walls, the three water layers, the lake bed.
    ASSERT_EQ(parsed.meshes.size(), 7u);
    const std::size_t waterTriangles[3] = {parsed.meshes[3].parts[0].triangles.size(),
                                           parsed.meshes[4].parts[0].triangles.size(),
                                           parsed.meshes[5].parts[0].triangles.size()};
    for (std::size_t n : waterTriangles) EXPECT_EQ(n, 288u);
    // Bounds walls and the map's own wall share one mesh here: 4 + 5 quads, two triangles each.
    EXPECT_EQ(parsed.meshes[2].parts[0].triangles.size(), 18u);
    EXPECT_EQ(parsed.meshMaterials(), (std::vector<std::int32_t>{14, 14, 0, 16, 15, 24, 23}));
    // The basin is cut out of the flat ground, not laid on top of it, so the two meshes together
    // still hold the lattice's 4608 triangles.
    EXPECT_EQ(parsed.meshes[0].parts[0].triangles.size() + parsed.meshes[1].parts[0].triangles.size(), 2u * 64 * 36);
    EXPECT_EQ(parsed.meshes[1].parts[0].triangles.size(), parsed.meshes[6].parts[0].triangles.size());
    // The dry ground and the lake bed over the basin cover the lattice once; the walls come last.
    EXPECT_EQ(first.out.collisionTriangleCount, 2u * 64 * 36 + 18);
    RouteData routes;
    ASSERT_TRUE(parseRoutes(parsed.textTail, routes, error)) << error;

    // The heap object has to exist before the model is read and stay alive while the shape is in
    // use, hence its place ahead of the call.
    test::ScopedGameHeap heap;
    Shape* shape = test::readModel(model, "courses/vsarena/arena.mod");
    ASSERT_NE(shape, nullptr);
}

TEST_F(LevelCompiler, RouteLatticeOfTheNewMapDocument) {
    // The corner points lie at (-1500, -750) and (1500, 750), 150 apart: 3000 / 150 + 1 = 21
    // columns and 1500 / 150 + 1 = 11 rows, 231 in all. The gates take three points away from the
    // versus map.
    const struct {
        std::int32_t modes;
        std::size_t points;  // 21 x 11 lattice; a versus map's rock gates at the centre take 3
    } cases[] = {{2, 231}, {1, 228}};
    for (const auto& c : cases) {
        MapDef def = newMapDef();
        def.modes = c.modes;
        const Compiled compiled = compile(def, data);
        ASSERT_TRUE(compiled.ok) << compiled.error;
        EXPECT_EQ(compiled.out.routePointCount, c.points) << c.modes;
        const std::string route = routeTextOf(compiled.out.model);
        // The exact text is compared, with its tabs and six decimals, because the route block is
        // written as characters and the parser alone would not notice a change of layout.
        EXPECT_NE(route.find("\tpoint {\n\t\tindex\t0\n\t\tstate\t1\n\t\tpos\t-1500.000000 0.000000 -750.000000\n"),
                  std::string::npos);
        EXPECT_NE(route.find("pos\t1500.000000 0.000000 750.000000\n"), std::string::npos);
        EXPECT_EQ(route.substr(route.size() - 3), "\t}\n");
        RouteData routes;
        std::string error;
        ASSERT_TRUE(parseRoutes(route, routes, error)) << error;
        // Counts the links that leave each point. A point may have eight at most, which is also
        // the number of neighbours in a square lattice.
        std::vector<int> out(routes.points.size(), 0);
        for (const auto& link : routes.links) ++out[static_cast<std::size_t>(link.from)];
        for (int n : out) EXPECT_LE(n, 8);
        EXPECT_EQ(routes.points.size(), c.points);
        EXPECT_FALSE(routes.links.empty());
    }
}

TEST_F(LevelCompiler, StraightWallIsFiveQuadsOverItsFootprint) {
    MapDef def = newMapDef();
    def.noTerrain = true;
    def.walls = {wall(0, 0, 100, 0), wall(5, 5, 5, 5)};  // the second has no length: nothing
    const Compiled compiled = compile(def, data);
    ASSERT_TRUE(compiled.ok) << compiled.error;
    Model parsed;
    std::string error;
    ASSERT_TRUE(parseModel(compiled.out.model.data(), compiled.out.model.size(), parsed, error)) << error;
    // Four sides and a lid, four positions each, make 20 positions and 10 triangles. There is no
    // bottom face, and the wall without length adds nothing, not even unused positions.
    ASSERT_EQ(parsed.positions.size(), 20u);
    EXPECT_EQ(parsed.collisionTris.size(), 10u);
    // Walls use UV set 0 alone: its chunk and no other; no index bases either.
    std::vector<std::uint32_t> ids;
    for (const Chunk& c : chunksOf(compiled.out.model)) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x0000, 0x0010, 0x0013, 0x0011, 0x0018, 0x0020, 0x0022, 0x0030, 0x0040,
                                               0x0050, 0x0060, 0x0100, 0x0110, 0xFFFF}));
    for (const Vec3 corner : {Vec3{0, 0, 20}, Vec3{100, 0, 20}, Vec3{100, 0, -20}, Vec3{0, 0, -20}}) {
        bool found = false;
        // Exact float comparison works here because the footprint consists of whole numbers: half
        // the thickness of 40 to each side of z 0.
        for (const Vec3& p : parsed.positions) found = found || (p.x == corner.x && p.y == 0 && p.z == corner.z);
        EXPECT_TRUE(found) << corner.x << " " << corner.z;
    }
    // Every side faces away from the wall's centre, the lid up.
    for (const CollisionTri& t : parsed.collisionTris) {
        const Vec3 p = parsed.positions[static_cast<std::size_t>(t.vertices[0])];
        const Vec3 q = parsed.positions[static_cast<std::size_t>(t.vertices[1])];
        const Vec3 r = parsed.positions[static_cast<std::size_t>(t.vertices[2])];
        // The wall's centre is (50, 75, 0). Subtracting it from the triangle's centroid gives a
        // vector pointing outward, so a positive dot product with the normal means the face looks
        // away from the wall. On the lid the vector's height is 150 - 75 = 75.
        const Vec3 centre{(p.x + q.x + r.x) / 3 - 50, (p.y + q.y + r.y) / 3 - 75, (p.z + q.z + r.z) / 3};
        EXPECT_GT(dot(t.planeNormal, centre), 0);
    }
}

TEST_F(LevelCompiler, FlatGroundStopsAtItsLastWholeCellAndDigsUnderPonds) {
    MapDef def = newMapDef();
    def.cell = 100;
    // Full depth one cell (measured along z's radius) inside the edge, and one cell off the island.
    def.ponds = {{0, 0, 100, 300, 0, 20, -4}, {1000, 0, 400, 400, 100, 10, -4}};
    // At (75, 0) the first pond is three quarters of the way out. The last quarter measured on z's
    // radius is 0.25 x 300 = 75 of the 100 needed for full depth, so the depth is 20 x 0.75 = 15.
    // At x 1150 the point is 50 off the island's shore: 10 x 0.5 = 5.
    const struct {
        float x, z, depth;
    } cases[] = {{0, 0, 20},   {50, 0, 20},  {75, 0, 15},   {100, 0, 0},     {200, 0, 0},
                 {1000, 0, 0}, {1150, 0, 5}, {1250, 0, 10}, {1000, 300, 10}, {1000, 400, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(pondDepthAt(def, c.x, c.z), c.depth) << c.x << " " << c.z;

    def = newMapDef();
    def.modes = 2;
    def.minX = def.minZ = 0;
    def.maxX = 1000;
    def.maxZ = 600;
    // Of the 1000 units along x only three whole cells of 300 fit, so the ground ends at 900 and
    // the last 100 stay bare. Along z two cells fill the 600 exactly.
    def.cell = 300;
    const Compiled compiled = compile(def, data);
    ASSERT_TRUE(compiled.ok) << compiled.error;
    Model parsed;
    std::string error;
    ASSERT_TRUE(parseModel(compiled.out.model.data(), compiled.out.model.size(), parsed, error)) << error;
    EXPECT_EQ(compiled.out.vertexCount, 4u * 3 + 16);  // 3 x 2 cells, then the bounds walls
    float farthest = 0;
    // The ground's vertices come first in the pool, ahead of those of the bounds walls, so the
    // first 4 x 3 = 12 belong to it.
    for (std::size_t p = 0; p < 12; ++p) farthest = std::max(farthest, parsed.positions[p].x);
    EXPECT_EQ(farthest, 900);
    EXPECT_EQ(parsed.meshes[0].parts[0].triangles.size(), 12u);

    // 1230 / 12.3 is 100 cells in floats (a wider quotient says 99.99999...): the ground reaches
    // the far bounds.
    def.maxX = 1230;
    def.maxZ = 123;
    def.cell = 12.3f;
    const Compiled whole = compile(def, data);
    ASSERT_TRUE(whole.ok) << whole.error;
    // 100 cells along x and 123 / 12.3 = 10 along z give 101 x 11 ground vertices. A quotient
    // truncated to 99 would lose a whole column.
    EXPECT_EQ(whole.out.vertexCount, 101u * 11 + 16);
}

TEST_F(LevelCompiler, CourseModelIsTakenAsItIs) {
    MapDef def = newMapDef();
    def.course = "map:course.mod";
    def.defaultGen = {1, 2, 3};
    def.plantsGen = {4};
    data.files["map:course.mod"] = test::toolSampleModel().build();
    // Into the record of an earlier terrain compile: nothing of it stays; success keeps the error text.
    CompiledMap out;
    std::string error = "as it was";
    ASSERT_TRUE(compileMap(newMapDef(), data.reader(), "courses/vsarena/arena.mod", out, error)) << error;
    // The product is nonzero only if all three counts are, which proves that the record really
    // holds old values for the next compile to clear.
    ASSERT_NE(out.vertexCount * out.collisionTriangleCount * out.routePointCount, 0u);
    // Clears the counts of the terrain compile, so that the last check speaks for the course
    // compile alone.
    data.reads.clear();
    ASSERT_TRUE(compileMap(def, data.reader(), "courses/vsarena/arena.mod", out, error)) << error;
    EXPECT_EQ(error, "as it was");
    // The course's bytes are passed on unchanged, so the compiler counts no vertices, triangles,
    // route points or props for it and does not open the terrain source.
    EXPECT_EQ(out.model, data.files["map:course.mod"]);
    EXPECT_EQ(out.defaultGen, def.defaultGen);
    EXPECT_EQ(out.plantsGen, def.plantsGen);
    EXPECT_FALSE(out.scene.empty());
    EXPECT_EQ(out.vertexCount + out.collisionTriangleCount + out.routePointCount + out.propCount, 0u);
    EXPECT_EQ(data.reads.count("courses/practice/practice.mod"), 0u);
}

std::string sceneOf(const CompiledMap& out) { return {out.scene.begin(), out.scene.end()}; }

TEST_F(LevelCompiler, SceneTakesTheMapsSunColoursAndFog) {
    MapDef def = newMapDef();
    // A new definition leaves the scene's colours and fog distances as they are, so this compile
    // shows which lines are rewritten regardless of the map's settings.
    const Compiled neutral = compile(def, data);
    ASSERT_TRUE(neutral.ok) << neutral.error;
    std::string expected = test::kStageScene;
    // Replaces the first occurrence only and works on one growing text. Comparing the whole result
    // then shows that every line outside these swaps was copied unchanged. If a text is not found,
    // the assertion reports it and leaves the lambda.
    auto swap = [&](const std::string& from, const std::string& to) {
        const std::size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    swap("map_file\tcourses/practice/practice.mod", "map_file\t\tcourses/vsarena/arena.mod");
    swap("type\t2", "type  1");
    swap("attach\t1", "attach  0");
    swap("direction\t0 -1 0", "direction  0.32 -0.92 0.23");
    // The sun stands against its direction, 100000 units out: -100000 x (0.32, -0.92, 0.23) =
    // (-32000, 92000, -23000).
    swap("position\t0 1000 0", "position  -32000.00 92000.00 -23000.00");
    EXPECT_EQ(sceneOf(neutral.out), expected);

    // Rewritten lines have two spaces after the keyword and copied ones keep their tab, so each
    // text also tells whether the line was touched. At half brightness 101 becomes 50.5 and is
    // rounded to 51; at double brightness colours stop at 255. Fog multiplies both distances, 500
    // and 1500 becoming 1000 and 3000, and leaves the fog colour alone.
    const struct {
        float brightness, fog;
        std::array<std::int32_t, 3> tint;
        std::vector<std::string> lines;  // in the output
    } cases[] = {
        {0.5f,
         1,
         {255, 0, 255},
         {"\t\tcolour  50 51 51 255\n", "\t\tcolour  100 0 100 128\n", "\t\tcolour\t10 20 30\n"}},
        {2, 1, {255, 255, 255}, {"\t\tcolour  255 255 255 128\n", "\t\tdist  500.00 1500.00\n"}},
        {1,
         2,
         {255, 255, 255},
         {"\t\tdist  1000.00 3000.00\n", "\t\tcolour\t1 2 3 4\n", "\t\tcolour  100 101 102 255\n"}},
    };
    for (const auto& c : cases) {
        // The definition is reused, so every case sets all three fields and nothing of the
        // previous case remains.
        def.brightness = c.brightness;
        def.fog = c.fog;
        def.tint = c.tint;
        const Compiled compiled = compile(def, data);
        ASSERT_TRUE(compiled.ok) << compiled.error;
        const std::string scene = sceneOf(compiled.out);
        for (const std::string& line : c.lines) EXPECT_NE(scene.find(line), std::string::npos) << line << scene;
    }
}

// A base model written without the named block, or with its materials cut to the count.
std::vector<std::uint8_t> baseWithout(std::uint32_t block, int materials = 25) {
    test::ModWriter w;
    // Each block is written unless its id is the one to leave out. Passing 0xFFFF matches none of
    // the four, which gives a model with all blocks whose only shortage is the number of
    // materials.
    if (block != 0x0000) w.header(0);
    if (block != 0x0020) w.texImages({test::ModTexImage{}});
    if (block != 0x0022) w.texAttrs({test::ModTexAttr{}});
    if (block != 0x0030) w.materials(std::vector<test::ModMaterial>(static_cast<std::size_t>(materials)));
    w.end();
    return w.bytes();
}

TEST_F(LevelCompiler, FailuresNameWhatIsMissing) {
    const std::string practice = "courses/practice/practice.mod";
    const std::string missing = "falta o no se puede leer courses/practice/practice.mod (en assets/dataDir)";
    std::vector<std::uint8_t> noEnd = test::baseStageModel();
    // Cutting 32 bytes removes the whole end block, while cutting 4 leaves its header in place
    // with a length that reaches past the end of the file.
    noEnd.resize(noEnd.size() - 32);
    std::vector<std::uint8_t> pastEnd = test::baseStageModel();
    pastEnd.resize(pastEnd.size() - 4);
    test::SampleModel dangling = test::toolSampleModel();
    dangling.joints[0].polys[0].first = 9;  // a material the course does not have
    const std::string scene = test::kStageScene;
    // The map_file line stands before the time block, so the text from there on is a scene without
    // it.
    const std::string noMapFile = scene.substr(scene.find("time {"));
    // A file can be absent or present with no bytes, and the terrain source gives the same message
    // for both. Block ids are printed in hexadecimal without a prefix, so 0x0022 reads as 22. With
    // 14 materials the last index is 13, which makes 14 the first one missing.
    const struct {
        const char* what;
        std::string file;
        std::vector<std::uint8_t> bytes;
        bool present;
        std::string course, baseStage;
        std::string message;
    } cases[] = {
        {"terrain source missing", practice, {}, false, "", "stages/chal0.ini", missing},
        {"terrain source empty", practice, {}, true, "", "stages/chal0.ini", missing},
        {"no end block", practice, noEnd, true, "", "stages/chal0.ini", missing},
        {"block past the end", practice, pastEnd, true, "", "stages/chal0.ini", missing},
        {"no header", practice, baseWithout(0x0000), true, "", "stages/chal0.ini",
         practice + " no trae el bloque 0 (texturas/materiales)"},
        {"no texture attributes", practice, baseWithout(0x0022), true, "", "stages/chal0.ini",
         practice + " no trae el bloque 22 (texturas/materiales)"},
        {"too few materials", practice, baseWithout(0xFFFF, 14), true, "", "stages/chal0.ini",
         practice + " no tiene el material 14"},
        {"base stage missing", "stages/x.ini", {}, false, "", "stages/x.ini", "falta stages/x.ini (en assets/dataDir)"},
        {"not a scene",
         "stages/chal0.ini",
         {noMapFile.begin(), noMapFile.end()},
         true,
         "",
         "stages/chal0.ini",
         "stages/chal0.ini no es un .ini de escena (no tiene map_file)"},
        {"course missing",
         "map:c.mod",
         {},
         false,
         "map:c.mod",
         "stages/chal0.ini",
         "falta o no se puede leer map:c.mod (en assets/dataDir)"},
        {"course with a dangling material", "map:c.mod", dangling.build(), true, "map:c.mod", "stages/chal0.ini",
         "falta o no se puede leer map:c.mod (en assets/dataDir)"},
    };
    for (const auto& c : cases) {
        // Each case changes or erases a file, so it gets its own set of sources instead of the one
        // in the fixture.
        LevelData level;
        if (c.present) {
            level.files[c.file] = c.bytes;
        } else {
            level.files.erase(c.file);
        }
        MapDef def = newMapDef();
        def.course = c.course;
        def.baseStage = c.baseStage;
        const Compiled compiled = compile(def, level);
        EXPECT_FALSE(compiled.ok) << c.what;
        EXPECT_EQ(compiled.error, c.message) << c.what;
    }
}

// A prop model of many triangles: one drawn over and over on three positions, or each on its own.
std::vector<std::uint8_t> manyTriangleModel(std::size_t triangles, bool ownCorners = false) {
    test::ModMesh mesh;  // a matrix byte, position and normal per corner
    test::ModMatrixGroup group{{0}, {}};
    for (std::size_t done = 0; done < triangles;) {
        // A display list counts corners in 16 bits, and 3 x 21845 = 65535 is the most it can hold.
        // 300,000 triangles therefore become 14 lists, the last with 16,015.
        const std::size_t n = std::min<std::size_t>(triangles - done, 21845);  // a 16-bit corner count
        std::vector<int> corners;
        for (std::size_t t = done; t < done + n; ++t) {
            // With shared corners every triangle uses positions 0, 1 and 2, so the triangle count
            // grows while the vertex count stays at 3. With its own corners, triangle t uses 3t to
            // 3t + 2, and both counts grow.
            const int first = ownCorners ? static_cast<int>(3 * t) : 0;
            corners.insert(corners.end(), {first, first + 1, first + 2});
        }
        std::vector<std::uint8_t> list =
            test::modTriangleList(mesh.attributeFlags, corners, std::vector<int>(3 * n, 0));
        // Replaces the list's first byte, the drawing command, so that corners are taken in threes
        // and not as a strip.
        list[0] = 0x90;  // separate triangles
        group.dispLists.push_back({0, static_cast<std::uint32_t>(n), std::move(list)});
        done += n;
    }
    mesh.groups = {group};
    test::ModJoint joint;
    joint.polys = {{0, 0}};
    std::vector<Vector3f> positions;
    // The table has to match the indices above: three positions in all, or three for every
    // triangle.
    for (std::size_t t = 0; t < (ownCorners ? triangles : 1); ++t) {
        const float x = static_cast<float>(t);
        positions.insert(positions.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 0, 1}});
    }
    test::ModWriter w;
    w.header(0).vertices(positions).normals({{0, 1, 0}});
    w.materials({test::ModMaterial{}}).vtxMatrices({0}).meshes({mesh}).joints({joint}).end();
    return w.bytes();
}

TEST_F(LevelCompiler, SizeLimitsAreCountedBeforeBuilding) {
    const std::string tooBig =
        "el mapa es demasiado grande (más de 250000 vértices o 300000 triángulos): hazlo más pequeño, con celdas más "
        "grandes o con menos objetos";
    // Walls of 20 positions each, spread over the map so no collision cell overflows.
    auto spreadWalls = [](MapDef& def, int count) {
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(i % 100) * 64 + 10;
            const float z = static_cast<float>(i / 100) * 48 + 10;
            def.walls.push_back({x, z, x + 20, z, 4, 10});
        }
    };
    // The limits are inclusive: 12,500 walls of 20 positions give exactly 250,000 and pass.
    // Twenty-one positions of a seven-triangle prop on top of 249,980 go one over. The huge bounds
    // would give billions of cells to a side, so their counts must be compared with the limit
    // without wrapping and before any memory is taken for them.
    const struct {
        const char* what;
        bool none;
        float lo, hi, cell, step;
        int walls, ponds;
        std::size_t propTriangles;  // a prop that only draws
        bool ownCorners;
        bool ok;
    } cases[] = {
        {"250,000 positions", true, 0, 6400, 3200, 150, 12500, 0, 0, false, true},
        // 9 ground, 16 bounds walls, 576 pond rings, 12,470 walls.
        {"250,001 positions", false, 0, 6400, 3200, 150, 12470, 1, 0, false, false},
        {"250,001 positions with a prop's", true, 0, 6400, 3200, 150, 12499, 0, 7, true, false},
        {"300,000 triangles", true, 0, 6400, 3200, 150, 0, 0, 300000, false, true},
        {"300,001 triangles", true, 0, 6400, 3200, 150, 0, 0, 300001, false, false},
        {"huge bounds, small cell", false, -1e9f, 1e9f, 1, 150, 0, 0, 0, false, false},
        {"huge route lattice", true, -1e9f, 1e9f, 1e8f, 1, 0, 0, 0, false, false},
        {"huge collision grid", false, -1e9f, 1e9f, 1e9f, 1e9f, 0, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        MapDef def = newMapDef();
        def.modes = 2;
        def.noTerrain = c.none;
        def.minX = def.minZ = c.lo;
        def.maxX = def.maxZ = c.hi;
        def.cell = c.cell;
        def.routeStep = c.step;
        def.wallHeight = 10;
        spreadWalls(def, c.walls);
        for (int p = 0; p < c.ponds; ++p) def.ponds.push_back(pond(3200, 3200));
        if (c.propTriangles != 0) {
            // The entry is overwritten for each case that has a prop, so one asset name serves
            // models of different sizes.
            data.files["map:many.mod"] = manyTriangleModel(c.propTriangles, c.ownCorners);
            def.props = {propOf("map:many.mod", false)};
        }
        const Compiled compiled = compile(def, data);
        EXPECT_EQ(compiled.ok, c.ok) << c.what << ": " << compiled.error;
        if (c.ok) {
            // The accepted prop cases draw every triangle on the same three positions; the
            // accepted wall case sits on the position limit.
            EXPECT_EQ(compiled.out.vertexCount, c.propTriangles != 0 ? 3u : 250000u) << c.what;
        } else {
            EXPECT_EQ(compiled.error, tooBig) << c.what;
        }
    }

    // Ponds and walls are counted before anything is built: a map too big by them reads no prop.
    const struct {
        bool none;
        int ponds, walls;
    } early[] = {{false, 500, 0}, {true, 500, 0}, {false, 0, 12500}};
    for (const auto& c : early) {
        LevelData level;
        level.files["map:p.mod"] = test::baseStageModel(3);
        MapDef def = newMapDef();
        def.noTerrain = c.none;
        def.cell = 3200;
        for (int p = 0; p < c.ponds; ++p) def.ponds.push_back(pond(0, 0));
        spreadWalls(def, c.walls);
        def.props = {propOf("map:p.mod", false)};
        const Compiled compiled = compile(def, level);
        EXPECT_EQ(compiled.error, tooBig) << c.ponds << " " << c.walls;
        // No read of the prop's file shows that the refusal came from the first count and not from
        // a later one.
        EXPECT_EQ(level.reads.count("map:p.mod"), 0u) << c.ponds << " " << c.walls;
    }
}

// One triangle, drawn with material 0 when `drawn` (else no joint draws its mesh), over a colour
// table and a UV table of `entries` each.
std::vector<std::uint8_t> largeTableModel(std::size_t entries, bool drawn) {
    test::ModMesh mesh;
    test::ModMatrixGroup group{{0}, {}};
    std::vector<std::uint8_t> list = test::modTriangleList(mesh.attributeFlags, {0, 1, 2}, {0, 0, 0});
    // Makes the one triangle a separate one, as in the models of many triangles.
    list[0] = 0x90;  // separate triangles
    group.dispLists.push_back({0, 1, std::move(list)});
    mesh.groups = {group};
    test::ModJoint joint;
    // Without this entry the mesh is in the file but no joint draws it, while the colour and UV
    // tables keep their full size.
    if (drawn) joint.polys = {{0, 0}};
    test::ModWriter w;
    w.header(0).vertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}).normals({{0, 1, 0}});
    w.colours(std::vector<std::array<std::uint8_t, 4>>(entries, {1, 2, 3, 4}));
    w.texCoords(0, std::vector<std::pair<float, float>>(entries, {0.5f, 0.5f}));
    w.materials({test::ModMaterial{}});
    w.vtxMatrices({0}).meshes({mesh}).joints({joint}).end();
    return w.bytes();
}

TEST_F(LevelCompiler, PropsAreCountedBeforeTheyAreBuiltAndBringNoTablesForMeshesTheySkip) {
    const std::string tooBig =
        "el mapa es demasiado grande (más de 250000 vértices o 300000 triángulos): hazlo más pequeño, con celdas más "
        "grandes o con menos objetos";
    data.files["map:drawn.mod"] = largeTableModel(100000, true);
    data.files["map:skipped.mod"] = largeTableModel(100000, false);
    Model bare;
    std::string error;
    // An empty map's model already has some colours and UVs. Measuring them here lets the cases
    // state just what the props add.
    const Compiled plain = compile(newMapDef(), data);
    ASSERT_TRUE(plain.ok) << plain.error;
    ASSERT_TRUE(parseModel(plain.out.model.data(), plain.out.model.size(), bare, error)) << error;
    // Each placed prop brings its own copy of the tables, even when the asset is the same: 19
    // drawn props add 1,900,000 colours to those of the bare map.
    const struct {
        const char* asset;
        int props;
        bool ok;
        std::size_t colours;  // of the compiled model, on success
    } cases[] = {
        {"map:drawn.mod", 19, true, bare.colours.size() + 19 * 100000},
        // 2,100,000 colours and UVs: past the pools' limit, refused before a prop is built.
        {"map:drawn.mod", 21, false, 0},
        // A prop that draws nothing refers to none of its model's colours or UVs.
        {"map:skipped.mod", 21, true, bare.colours.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asset) + " x " + std::to_string(c.props));
        MapDef def = newMapDef();
        for (int k = 0; k < c.props; ++k) def.props.push_back(propOf(c.asset, false));
        const Compiled compiled = compile(def, data);
        ASSERT_EQ(compiled.ok, c.ok) << compiled.error;
        if (!c.ok) {
            EXPECT_EQ(compiled.error, tooBig);
            continue;
        }
        Model parsed;
        ASSERT_TRUE(parseModel(compiled.out.model.data(), compiled.out.model.size(), parsed, error)) << error;
        EXPECT_EQ(parsed.colours.size(), c.colours);
        // The prop model has as many UVs as colours, so the growth in colours is also the expected
        // growth in UV set 0.
        EXPECT_EQ(parsed.texCoords[0].size(), c.colours - bare.colours.size() + bare.texCoords[0].size());
    }
}

TEST_F(LevelCompiler, MemoryRunningOutFailsTheCompileWithoutThrowing) {
    MapDef def = newMapDef();
    def.props = {propOf("map:rock.mod", false)};
    const MapAssetReader exhausted = [&](const std::string& name, std::vector<std::uint8_t>& bytes) {
        // Stands in for memory running out during the compile: only the prop's read throws, and
        // all other names go to the normal reader, so the terrain source still loads.
        if (name == "map:rock.mod") throw std::bad_alloc();
        return data.reader()(name, bytes);
    };
    CompiledMap out;
    std::string error;
    // Starts as true, so a false result must have come from the call and not from the initial
    // value.
    bool ok = true;
    EXPECT_NO_THROW(ok = compileMap(def, exhausted, "courses/vsarena/arena.mod", out, error));
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, mapTooBigMessage());
    // A compile that fails this way hands out no half-built model.
    EXPECT_TRUE(out.model.empty());
}

TEST_F(LevelCompiler, ATerrainSourceOfTheMapsFolderIsCheckedLikeItsProps) {
    // Its material names a texture attribute it lacks: copied as it is, the game would stop on it.
    test::ModWriter w;
    w.header(0).texImages({test::ModTexImage{}}).texAttrs({test::ModTexAttr{}});
    // The terrain uses materials up to index 24, so 25 are needed to get past the count check and
    // reach the check of references.
    std::vector<test::ModMaterial> materials(25);
    for (auto& m : materials) m.texAttr = 0;
    // The model has a single texture attribute, index 0. Material 3 is not among those the terrain
    // draws with, so the check has to cover the whole table and not just the materials in use.
    materials[3].texAttr = 9;
    w.materials(materials).end();
    data.files["map:base.mod"] = w.bytes();
    data.files["map:sound.mod"] = test::baseStageModel();
    const struct {
        const char* source;
        const char* error;  // after the source and ": "; empty: compiles
    } cases[] = {
        {"map:base.mod", "el modelo nombra materiales o texturas que no tiene"},
        {"map:sound.mod", ""},
    };
    for (const auto& c : cases) {
        MapDef def = newMapDef();
        def.terrainSource = c.source;
        const Compiled compiled = compile(def, data);
        // An empty message marks the case that must compile, so one table serves both outcomes.
        EXPECT_EQ(compiled.ok, *c.error == '\0') << c.source << ": " << compiled.error;
        if (*c.error != '\0') {
            EXPECT_EQ(compiled.error, std::string(c.source) + ": " + c.error);
        }
    }
}

// An 8 x 8 grid of 100-unit cells on a slope, a pool in the middle, painted with the base
// stage's ground and a material of another stage model.
MapDef gridMapDef() {
    MapDef def = newMapDef();
    def.modes = 2;
    def.grid = true;
    def.sizeX = def.sizeZ = 8;
    def.cell = 100;
    def.minX = def.minZ = 0;
    def.maxX = def.maxZ = 800;
    // Eight cells to a side have nine vertices, and 9 x 9 = 81. Heights, floor, water and every
    // layer need one value for each vertex.
    const std::size_t count = 81;
    def.heights.resize(count);
    def.floor.assign(count, 255);
    def.water.assign(count, 0);
    def.layers.assign(2, std::vector<std::uint8_t>(count, 0));
    for (int j = 0; j <= 8; ++j) {
        for (int i = 0; i <= 8; ++i) {
            // Vertices are stored row by row, with i along x and j along z, so vertex (4, 2) has
            // index 2 x 9 + 4 = 22.
            const std::size_t v = static_cast<std::size_t>(j * 9 + i);
            // The ground rises 10 for each cell along x, from 0 to 80, and is level along z.
            def.heights[v] = static_cast<float>(i * 10);
            if (i >= 3 && i <= 5 && j >= 3 && j <= 5) def.water[v] = 255;
            // Columns 0 to 3 carry the first layer and 4 to 8 the second, both at full weight, so
            // the two materials meet in the cells between x 300 and x 400.
            def.layers[i < 4 ? 0 : 1][v] = 255;
        }
    }
    // Entry k gives the material of layer k, so both lists have to keep the same order and length.
    def.palette = {{"courses/practice/practice.mod", 14, 0x42000000u, 0},
                   {"courses/forest/forest.mod", 2, 0x22000000u, 0}};
    def.border = {"courses/practice/practice.mod", 0, 0x20000000u, 0};
    return def;
}

TEST_F(LevelCompiler, GridMapCompilesToTheSameBytesTheGameLoads) {
    // The grid's second material comes from this file, which the default sources do not include;
    // without it the compile would be refused.
    data.files["courses/forest/forest.mod"] = test::baseStageModel(3);
    const MapDef def = gridMapDef();
    const Compiled first = compile(def, data);
    ASSERT_TRUE(first.ok) << first.error;
    const Compiled again = compile(def, data);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(first.out.model, again.out.model);
    EXPECT_EQ(data.reads["courses/forest/forest.mod"], 2);  // once per compile
    const std::vector<std::uint8_t>& model = first.out.model;
    std::vector<std::uint32_t> ids;
    for (const Chunk& c : chunksOf(model)) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x0000, 0x0010, 0x0013, 0x0011, 0x0018, 0x0019, 0x0020, 0x0022, 0x0030,
                                               0x0040, 0x0050, 0x0060, 0x0100, 0x0110, 0xFFFF}));
    Model parsed;
    std::string error;
    ASSERT_TRUE(parseModel(model.data(), model.size(), parsed, error)) << error;
    // The other stage's material came with its texture attribute and texture.
    EXPECT_EQ(parsed.materials.size(), 26u);
    EXPECT_EQ(parsed.texAttrs.size(), 3u);
    EXPECT_EQ(parsed.textures.size(), 2u);
    EXPECT_EQ(parsed.texAttrs[2].textureIndex, 1);
    const std::vector<std::int32_t> materials = parsed.meshMaterials();
    // Dry ground of both materials, underwater ground of both, border walls, the three water
    // layers and the lake bed; no map walls.
    EXPECT_EQ(materials, (std::vector<std::int32_t>{14, 25, 14, 25, 0, 16, 15, 24, 23}));
    // The pool's surface lies 4 under the lowest ground at or beside its vertices (20, at x 200).
    for (std::size_t m : {5u, 6u, 7u}) {
        // An empty mesh would make the loop below pass without testing a single height.
        ASSERT_FALSE(parsed.meshes[m].parts[0].triangles.empty()) << m;
        for (const ModelTriangle& t : parsed.meshes[m].parts[0].triangles) {
            for (const TriCorner& c : t.corners)
                EXPECT_EQ(parsed.positions[static_cast<std::size_t>(c.position)].y, 16);
        }
    }
    // A floor of 255 everywhere stops half-way across the outermost cells.
    for (std::size_t m : {0u, 1u}) {
        for (const ModelTriangle& t : parsed.meshes[m].parts[0].triangles) {
            for (const TriCorner& c : t.corners) {
                const Vec3 p = parsed.positions[static_cast<std::size_t>(c.position)];
                EXPECT_TRUE(p.x >= 49.9f && p.x <= 750.1f && p.z >= 49.9f && p.z <= 750.1f) << p.x << " " << p.z;
            }
        }
    }
    // The land's outline is one closed ring: one chain of border walls whose texture runs on from
    // 0 to the outline's length without a seam (both triangles of a quad span its length in u).
    float lowU = 1e9f, highU = -1e9f, spans = 0;
    for (const ModelTriangle& t : parsed.meshes[4].parts[0].triangles) {
        float lo = 1e9f, hi = -1e9f;
        for (const TriCorner& c : t.corners) {
            // A corner has separate indices for position and UV, so the texture coordinate is
            // looked up through the index for set 0.
            const float u = parsed.texCoords[0][static_cast<std::size_t>(c.uv[0])].u;
            lo = std::min(lo, u);
            hi = std::max(hi, u);
        }
        lowU = std::min(lowU, lo);
        highU = std::max(highU, hi);
        spans += hi - lo;
    }
    EXPECT_EQ(lowU, 0);
    // Each quad contributes its length twice, once for each triangle, so half the sum is the
    // outline's length. A restart of the texture along the chain would leave the highest u below
    // that.
    EXPECT_NEAR(highU, spans / 2, 1e-3f);
    // One unit of u covers 512 world units. The perimeter of a full 700 square would be 2800.
    EXPECT_GT(highU * 512, 2700);  // about the 700 x 700 square's length
    EXPECT_EQ(first.out.vertexCount, parsed.positions.size());
    EXPECT_EQ(first.out.collisionTriangleCount, parsed.collisionTris.size());
    EXPECT_GT(first.out.routePointCount, 0u);
    RouteData routes;
    ASSERT_TRUE(parseRoutes(parsed.textTail, routes, error)) << error;
    EXPECT_EQ(routes.points.size(), first.out.routePointCount);

    test::ScopedGameHeap heap;
    ASSERT_NE(test::readModel(model, "courses/vsarena/arena.mod"), nullptr);
}

TEST_F(LevelCompiler, GridGroundTakesTheTwoHeaviestMaterials) {
    data.files["courses/forest/forest.mod"] = test::baseStageModel(3);
    const std::vector<std::int32_t> fixed = {0, 16, 15, 24, 23};  // border walls, water, lake bed
    // Every vertex has the same weights, so no boundary between materials runs through the ground,
    // and the dry and underwater parts each come out as a single mesh. A tie goes to the earlier
    // layer, and with no weight at all the first layer is used.
    const struct {
        const char* what;
        std::array<std::uint8_t, 3> weights;  // of the three materials, at every vertex
        std::int32_t ground;                  // the one material of dry and underwater ground
    } cases[] = {
        {"no weight: the first material", {0, 0, 0}, 14},
        {"equal weights: the first of the two", {255, 255, 255}, 14},
        {"the heaviest against the first of two equal ones", {128, 128, 255}, 16},
    };
    for (const auto& c : cases) {
        MapDef def = gridMapDef();
        def.palette.push_back({"courses/practice/practice.mod", 16, 0x42000000u, 0});
        // The third palette entry needs a third layer, and all three are then refilled, so the
        // columns painted by the shared definition are gone.
        def.layers.resize(3);
        for (std::size_t k = 0; k < 3; ++k) def.layers[k].assign(def.heights.size(), c.weights[k]);
        const Compiled compiled = compile(def, data);
        ASSERT_TRUE(compiled.ok) << compiled.error;
        Model parsed;
        std::string error;
        ASSERT_TRUE(parseModel(compiled.out.model.data(), compiled.out.model.size(), parsed, error)) << error;
        std::vector<std::int32_t> expected = {c.ground, c.ground};
        expected.insert(expected.end(), fixed.begin(), fixed.end());
        EXPECT_EQ(parsed.meshMaterials(), expected) << c.what;
    }
}

TEST_F(LevelCompiler, GridWallsStandLevelOnTheSlope) {
    data.files["courses/forest/forest.mod"] = test::baseStageModel(3);
    MapDef def = gridMapDef();  // the ground rises 10 for every 100 along x
    // The wall's centre is at x 400, where the ground is 40, so the lid lies at 40 + 150 = 190
    // along its whole length. Under the ends the ground is 30 and 50, which puts the bottoms at 10
    // and 30.
    def.walls = {wall(300, 200, 500, 200)};
    const Compiled compiled = compile(def, data);
    ASSERT_TRUE(compiled.ok) << compiled.error;
    Model parsed;
    std::string error;
    ASSERT_TRUE(parseModel(compiled.out.model.data(), compiled.out.model.size(), parsed, error)) << error;
    ASSERT_EQ(parsed.meshMaterials(), (std::vector<std::int32_t>{14, 25, 14, 25, 0, 0, 16, 15, 24, 23}));
    // Quads repeat their corner positions, and the set folds the copies together: each corner
    // should be left with two heights, its bottom and the lid.
    std::map<std::pair<float, float>, std::set<float>> heights;  // corner -> its heights in the wall
    for (const ModelTriangle& t : parsed.meshes[5].parts[0].triangles) {
        for (const TriCorner& c : t.corners) {
            const Vec3 p = parsed.positions[static_cast<std::size_t>(c.position)];
            heights[{p.x, p.z}].insert(p.y);
        }
    }
    // The lid at the ground under the centre plus the height; each bottom 20 under its corner.
    using Corner = std::map<std::pair<float, float>, std::set<float>>;
    EXPECT_EQ(
        heights,
        (Corner{{{300, 180}, {10, 190}}, {{300, 220}, {10, 190}}, {{500, 180}, {30, 190}}, {{500, 220}, {30, 190}}}));
}

TEST_F(LevelCompiler, GridMaterialFailuresNameTheirSource) {
    // Plain texts in the table, the entry made in the loop: a table of strings trips the cross
    // compiler's flow analysis.
    const struct {
        const char* what;
        const char* source;
        int material;
        const char* message;
    } cases[] = {
        {"missing model", "courses/none.mod", 0, "falta courses/none.mod (material del suelo)"},
        {"negative index", "courses/practice/practice.mod", -3,
         "courses/practice/practice.mod no tiene el material -3"},
        {"index past the end", "courses/practice/practice.mod", 25,
         "courses/practice/practice.mod no tiene el material 25"},
        {"dangling reference", "courses/dangling.mod", 0,
         "courses/dangling.mod: el modelo nombra materiales o texturas que no tiene"},
    };
    test::SampleModel dangling = test::toolSampleModel();
    // The model's first material is the one asked for below, and it now names a texture attribute
    // the model does not have.
    dangling.materials[0].texAttr = 5;
    data.files["courses/dangling.mod"] = dangling.build();
    for (const auto& c : cases) {
        MapDef def = gridMapDef();
        // Replaces the second palette entry and leaves the first intact, so the message has to
        // name the source of the entry that failed. The base stage has 25 materials, which makes
        // index 25 the first one past the end.
        def.palette[1] = MapDef::Material{c.source, c.material, 0, 0};
        const Compiled compiled = compile(def, data);
        EXPECT_FALSE(compiled.ok) << c.what;
        EXPECT_EQ(compiled.error, c.message) << c.what;
    }
}

// Two materials; the second is drawn by one mesh (a matrix byte and UV sets 0 and 1) whose edges
// measure 0.1, 0.2, 0.3 and 0.4 texture units per world unit in set 0 and three times that in
// set 1. The short edge of each triangle and the first material give no samples.
std::vector<std::uint8_t> measuredMaterialModel() {
    // Points 1 and 2 of each triangle coincide, so the edge between them has no length and cannot
    // give a scale. The other two edges are 10 long: u differences of 1, 2, 3 and 4 give 0.1 to
    // 0.4.
    const std::vector<Vector3f> positions = {{0, 0, 0},   {10, 0, 0},   {10, 0, 0},
                                             {0, 0, 100}, {10, 0, 100}, {10, 0, 100}};
    std::vector<std::pair<float, float>> uv0, uv1;
    for (float u : {0, 1, 2, 0, 3, 4}) {
        uv0.emplace_back(u, 0);
        // The second set runs along v instead of u, so a measurement that looked at u alone would
        // find nothing there.
        uv1.emplace_back(0, 3 * u);
    }
    test::ModMesh mesh;
    mesh.attributeFlags = 1 | 1 << 3 | 1 << 4;
    std::vector<std::uint8_t> list = test::modTriangleList(mesh.attributeFlags, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0});
    list[0] = 0x90;  // two separate triangles, not a strip
    mesh.groups = {test::ModMatrixGroup{{0}, {test::ModDispList{0, 2, list}}}};
    test::ModJoint joint;
    // The pair names the material first and then the mesh: the mesh is drawn with material 1, and
    // material 0 stays undrawn.
    joint.polys = {{1, 0}};
    test::ModWriter w;
    w.header(0).vertices(positions).normals({{0, 1, 0}}).texCoords(0, uv0).texCoords(1, uv1);
    w.materials({test::ModMaterial{}, test::ModMaterial{}}).vtxMatrices({0}).meshes({mesh}).joints({joint}).end();
    return w.bytes();
}

TEST(TerrainMaterials, MeasureScalesAndImportEachMaterialOnce) {
    const std::vector<std::uint8_t> bytes = measuredMaterialModel();
    Model base;
    std::string error;
    ASSERT_TRUE(parseModel(bytes.data(), bytes.size(), base, error)) << error;
    std::map<std::string, int> reads;
    // Serves the same model under every name and counts the requests, so any difference between
    // two sources comes from the name alone. The one missing model is reported by the return
    // value.
    const MapAssetReader read = [&](const std::string& name, std::vector<std::uint8_t>& out) {
        ++reads[name];
        out = bytes;
        return name != "courses/none.mod";
    };
    StageMaterialTables tables;
    // The base model has two materials, so imported ones are numbered from 2.
    tables.baseMaterials = 2;
    const std::string basePath = "courses/base.mod";
    TerrainMaterialContext context{base, basePath, {}, read, error, tables};
    const float fallback = 1.0f / 512;
    // In call order on one compile's tables: imports and the reads they cost accumulate.
    const struct {
        const char* source;
        std::int32_t index;
        float scale;
        std::int32_t material;
        std::uint32_t flags;
        float set0, set1;
        std::size_t added;
    } cases[] = {
        {"courses/base.mod", 1, 0, 1, 25, 0.3f, 0.9f, 0},
        {"courses/base.mod", 0, 0, 0, 13, fallback, fallback, 0},
        {"courses/base.mod", 0, 0.004f, 0, 13, 0.004f, 0.004f, 0},
        {"courses/base.mod", 1, 0.004f, 1, 25, 0.004f, 0.012f, 0},
        {"courses/other.mod", 1, 0, 2, 25, 0.3f, 0.9f, 1},
        {"courses/other.mod", 1, 0, 2, 25, 0.3f, 0.9f, 1},
        {"courses/other.mod", 0, 0, 3, 13, fallback, fallback, 2},
        {"courses/OTHER.mod", 1, 0, 4, 25, 0.3f, 0.9f, 3},
    };
    for (const auto& c : cases) {
        StageTerrainMaterial out;
        ASSERT_TRUE(collectStageMaterials(context, MapDef::Material{c.source, c.index, 0x42000000u, c.scale}, out))
            << c.source << " " << c.index << ": " << error;
        EXPECT_EQ(out.material, c.material) << c.source << " " << c.index;
        EXPECT_EQ(out.vertexFlags, c.flags) << c.source << " " << c.index;
        EXPECT_NEAR(out.uvScales[0], c.set0, 1e-7f) << c.source << " " << c.index;
        EXPECT_NEAR(out.uvScales[1], c.set1, 1e-7f) << c.source << " " << c.index;
        // A set without samples starts from 1/512 and is then multiplied like set 0. With a given
        // scale of 0.004 against the measured 0.3 it becomes 0.004 / 0.3 / 512.
        EXPECT_NEAR(out.uvScales[7], fallback * c.set0 / (c.flags == 13 ? fallback : 0.3f), 1e-7f) << c.source;
        EXPECT_EQ(out.attribute, 0x42000000u);
        EXPECT_EQ(tables.materials.size(), c.added) << c.source << " " << c.index;
    }
    // The base model was passed in parsed and is not requested through the reader. The other model
    // was used three times but read once.
    EXPECT_EQ(reads, (std::map<std::string, int>{{"courses/OTHER.mod", 1}, {"courses/other.mod", 1}}));
    // A failed load is not cached and appends nothing.
    StageTerrainMaterial untouched;
    // An arbitrary value that should still be there after the failures, which shows that the
    // output is not written before the load succeeds.
    untouched.material = 77;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_FALSE(collectStageMaterials(context, MapDef::Material{"courses/none.mod", 0, 0, 0}, untouched));
        EXPECT_EQ(reads["courses/none.mod"], attempt);
    }
    EXPECT_EQ(untouched.material, 77);
    EXPECT_EQ(tables.materials.size(), 3u);
}

TEST(MapDefTerrainHeight, BlendsTheTwoTrianglesOfACell) {
    MapDef def;
    def.grid = true;
    def.sizeX = def.sizeZ = 1;
    def.cell = 10;
    def.heights = {0, 10, 20, 40};  // (0,0) (1,0) (0,1) (1,1)
    // The cell is split from (1,0) to (0,1): its middle is (10 + 20) / 2 = 15, where the other
    // diagonal would give 20. At (7.5, 7.5) the far triangle gives 40 - 0.25 x 20 - 0.25 x 30 =
    // 27.5. Points outside the grid take the height at the nearest edge.
    const struct {
        float x, z, height;
    } cases[] = {{0, 0, 0},  {10, 0, 10},         {0, 10, 20},   {10, 10, 40}, {5, 0, 5},
                 {5, 5, 15}, {7.5f, 7.5f, 27.5f}, {-50, -50, 0}, {50, 50, 40}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(def.terrainHeight(c.x, c.z), c.height) << c.x << " " << c.z;
    // The heights stay in place, so the zero comes from the switch and not from missing data.
    def.grid = false;
    EXPECT_EQ(def.terrainHeight(5, 5), 0);
}

TEST(TerrainGeometry, ClipsFacesAndNoise) {
    // A point is three corner weights and a mark for points created by a cut. The planes below are
    // given by their signed distance at corners A, B and C.
    const BaryPolygon tri{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    EXPECT_TRUE(clipAbovePlane(tri, {-1, -2, -3}, true).empty());
    EXPECT_EQ(clipBelowPlane(tri, {-1, -2, -3}).size(), 3u);
    // Cut along the middle of edge A-B and A-C: the kept corner and two marked cut points.
    const BaryPolygon corner = clipAbovePlane(tri, {1, -1, -1}, true);
    ASSERT_EQ(corner.size(), 3u);
    EXPECT_EQ(corner[0].cut, 0);
    EXPECT_FLOAT_EQ(corner[1].w0, 0.5f);
    EXPECT_EQ(corner[1].cut + corner[2].cut, 2);
    // A vertex on the plane belongs to both sides, and both share the cut.
    for (const BaryPolygon& piece : {clipAbovePlane(tri, {0, 1, -1}, false), clipBelowPlane(tri, {0, 1, -1})}) {
        bool hasA = false, hasCut = false;
        for (const BaryPoint& p : piece) {
            hasA = hasA || p.w0 == 1;
            hasCut = hasCut || (p.w1 == 0.5f && p.w2 == 0.5f);
        }
        EXPECT_TRUE(hasA && hasCut);
    }

    // The normal is (c - a) x (b - a), so going along x first and then z gives a face that looks
    // up, and swapping two corners turns it over. Three points in a line have no area and give 0,
    // not an undefined number.
    const Vec3 up = faceNormal({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    EXPECT_EQ(up.y, 1);
    EXPECT_EQ(faceNormal({0, 0, 0}, {0, 0, 1}, {1, 0, 0}).y, -1);
    EXPECT_EQ(faceNormal({0, 0, 0}, {1, 0, 0}, {2, 0, 0}).y, 0);

    for (int seed : {0, 5, 106}) {
        const float whole = valueNoise(3, 4, seed);
        EXPECT_GE(whole, 0);
        EXPECT_LE(whole, 1);
        EXPECT_NEAR(valueNoise(3.0001f, 4.0001f, seed), whole, 1e-3f);  // smooth at the lattice
    }
    EXPECT_NE(valueNoise(3, 4, 1), valueNoise(3, 4, 2));
    // The lattice hash worked by hand; half-way along x the smoothstep weight is exactly one half.
    const struct {
        float x, z;
        std::int32_t seed;
        float lattice;  // times 65535
    } lattice[] = {{3, 4, 0, 6534}, {3, 4, 5, 17020}, {-2, 7, 106, 53023}, {0, 0, 0, 0}, {3.5f, 4, 0, 11846.5f}};
    for (const auto& c : lattice) EXPECT_FLOAT_EQ(valueNoise(c.x, c.z, c.seed), c.lattice / 65535) << c.x << " " << c.z;
}

TEST_F(LevelCompiler, PropsBringTheirOwnCopiesOfTheirModel) {
    data.files["map:meshes/rock.mod"] = test::toolSampleModel().build();
    Model rock;
    std::string error;
    ASSERT_TRUE(
        parseModel(data.files["map:meshes/rock.mod"].data(), data.files["map:meshes/rock.mod"].size(), rock, error));
    // The same map without props gives the baseline for the collision counts below.
    const Compiled bare = compile(newMapDef(), data);
    ASSERT_TRUE(bare.ok) << bare.error;
    MapDef def = newMapDef();
    // Both props name one asset, so the test can tell sharing from copying: the file is read once,
    // yet materials and textures are added once for each prop.
    def.props = {propOf("map:meshes/rock.mod", true), propOf("map:meshes/rock.mod", false, true)};
    const Compiled compiled = compile(def, data);
    ASSERT_TRUE(compiled.ok) << compiled.error;
    EXPECT_EQ(data.reads["map:meshes/rock.mod"], 1);
    EXPECT_EQ(compiled.out.propCount, 2u);
    Model parsed;
    ASSERT_TRUE(parseModel(compiled.out.model.data(), compiled.out.model.size(), parsed, error)) << error;
    EXPECT_EQ(parsed.materials.size(), 25 + 2 * rock.materials.size());
    EXPECT_EQ(parsed.textures.size(), 1 + 2 * rock.textures.size());
    // The first prop collides through the model's own triangles; the second only draws.
    EXPECT_EQ(compiled.out.collisionTriangleCount, bare.out.collisionTriangleCount + rock.collisionTris.size());
    ASSERT_EQ(parsed.collisionTris.size(), compiled.out.collisionTriangleCount);
    for (std::size_t k = 0; k < rock.collisionTris.size(); ++k) {  // last, with their own surface codes
        // The prop's triangles follow all those of the bare map, so the baseline count is the
        // index of the first one.
        EXPECT_EQ(parsed.collisionTris[bare.out.collisionTriangleCount + k].code, rock.collisionTris[k].code) << k;
    }
    const std::vector<std::int32_t> materials = parsed.meshMaterials();
    // Seven meshes is what the ground and walls of a map can come to by themselves; the props'
    // meshes must come on top and at the end of the list.
    ASSERT_GT(materials.size(), 7u);
    EXPECT_GE(materials.back(), 25 + static_cast<std::int32_t>(rock.materials.size()));  // the second copy
    test::ScopedGameHeap heap;
    ASSERT_NE(test::readModel(compiled.out.model, "courses/vsarena/arena.mod"), nullptr);
}

TEST_F(LevelCompiler, PropFailuresNameTheirAsset) {
    test::SampleModel dangling = test::toolSampleModel();
    dangling.materials[0].texAttr = 5;  // a texture attribute the model does not have
    test::SampleModel brokenTexture = test::toolSampleModel();
    brokenTexture.texImages[0].format = 99;
    // A stage whose cut-outs are sound, though a material no mesh draws names nothing.
    test::SampleModel stage = test::toolSampleModel();
    // The new material is a copy with a bad attribute, and no mesh refers to it. A cut-out takes
    // just what it draws and passes, while the same file placed whole brings all its materials and
    // is refused.
    stage.materials.push_back(stage.materials[0]);
    stage.materials.back().texAttr = 5;
    const std::string cut = makeCutId("courses/forest/forest.mod", {0, 0, 0}, {10, 10, 10}, false);
    // The box reaches 10,000 in every direction, so the whole sample model falls inside the cut.
    const std::string cutOfProp = makeCutId("map:p.mod", {-1e4f, -1e4f, -1e4f}, {1e4f, 1e4f, 1e4f}, false);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;  // served as map:p.mod when not empty
        std::vector<std::string> assets;
        std::string message;
    } cases[] = {
        {"missing", {}, {"map:p.mod"}, "falta el objeto map:p.mod (en assets/dataDir)"},
        {"not a model", {1, 2, 3}, {"map:p.mod"}, "map:p.mod: el archivo no acaba en el bloque 0xffff"},
        {"dangling reference",
         dangling.build(),
         {"map:p.mod"},
         "map:p.mod: el modelo nombra materiales o texturas que no tiene"},
        {"broken texture", brokenTexture.build(), {"map:p.mod"}, "map:p.mod: textura rota"},
        {"cut-out of a missing stage",
         {},
         {cut},
         "falta el escenario del recorte courses/forest/forest.mod (en assets/dataDir)"},
        {"a cut-out's stage placed whole",
         stage.build(),
         {cutOfProp, "map:p.mod"},
         "map:p.mod: el modelo nombra materiales o texturas que no tiene"},
    };
    for (const auto& c : cases) {
        LevelData level;
        if (!c.bytes.empty()) level.files["map:p.mod"] = c.bytes;
        MapDef def = newMapDef();
        // The cut-out comes before the whole prop, so a model accepted for the first must be
        // checked again for the second.
        for (const std::string& asset : c.assets) def.props.push_back(propOf(asset, true));
        const Compiled compiled = compile(def, level);
        EXPECT_FALSE(compiled.ok) << c.what;
        EXPECT_EQ(compiled.error, c.message) << c.what;
    }
}

TEST_F(LevelCompiler, LargeGroundIsDrawnInBatchesWithIndexBases) {
    MapDef def = newMapDef();
    def.modes = 2;
    def.cell = 12;  // 267 x 151 ground vertices: past what 16-bit indices reach
    const Compiled compiled = compile(def, data);
    ASSERT_TRUE(compiled.ok) << compiled.error;
    const auto chunks = chunksOf(compiled.out.model);
    // This chunk is absent from the id lists of the small maps above; it appears once a mesh has
    // to be split and its batches need index bases.
    ASSERT_NE(findChunk(chunks, 0x0F00), nullptr);
    Model parsed;
    std::string error;
    ASSERT_TRUE(parseModel(compiled.out.model.data(), compiled.out.model.size(), parsed, error)) << error;
    EXPECT_GT(parsed.meshes.size(), 7u);
    EXPECT_EQ(parsed.positions.size(), compiled.out.vertexCount);
    // The argument is 64 x 1024 x 1024 bytes; the value is widened before the shift so that the
    // arithmetic is done in size_t.
    test::ScopedGameHeap heap(std::size_t(64) << 20);
    ASSERT_NE(test::readModel(compiled.out.model, "courses/vsarena/arena.mod"), nullptr);
}

TEST_F(LevelCompiler, RouteKeepsBarriersAndAddsTheAuthorsWays) {
    MapDef def = newMapDef();
    def.modes = 2;
    def.barrierX = {75};  // between the lattice columns at x 0 and 150
    def.passes = {{75, 0, 0, {}}};
    def.links = {{-1500, 0, 750, 1400, 500, -700}};  // ends far above the ground but one
    const Compiled compiled = compile(def, data);
    ASSERT_TRUE(compiled.ok) << compiled.error;
    RouteData routes;
    std::string error;
    ASSERT_TRUE(parseRoutes(routeTextOf(compiled.out.model), routes, error)) << error;
    ASSERT_EQ(routes.points.size(), 231u + 3);
    // The author's points follow the 21 x 11 lattice points, numbered 0 to 230: first the pass,
    // then the two ends of the link.
    const std::int32_t pass = 231, first = 232, second = 233;
    std::set<std::pair<std::int32_t, std::int32_t>> links;
    for (const auto& l : routes.links) links.insert({l.from, l.to});
    // A set drops repeated pairs, so equal sizes mean that no link was written twice.
    EXPECT_EQ(links.size(), routes.links.size()) << "each ordered pair once";
    auto at = [&](std::int32_t p) { return routes.points[static_cast<std::size_t>(p)].pos; };
    for (const auto& [a, b] : links) {
        if (a >= 231 || b >= 231) continue;
        // The product is negative when the two points lie on opposite sides of x 75. Lattice
        // columns are multiples of 150, so neither factor is 0. Links with one of the author's
        // points are skipped, since the pass is there to cross the barrier.
        EXPECT_FALSE((at(a)[0] - 75) * (at(b)[0] - 75) < 0) << a << " " << b;
    }
    // The pass links both ways to the nearest point at least 60 to each side: (0, 0) and (150, 0).
    std::vector<std::int32_t> passNeighbours;
    for (const auto& [a, b] : links) {
        if (a == pass) {
            passNeighbours.push_back(b);
            // Ways out of the pass must have a way back, or a walker could leave through it and
            // not return.
            EXPECT_TRUE(links.count({b, a})) << b;
        }
    }
    ASSERT_EQ(passNeighbours.size(), 2u);
    for (std::int32_t q : passNeighbours) {
        EXPECT_EQ(at(q)[2], 0);
        EXPECT_TRUE(at(q)[0] == 0 || at(q)[0] == 150) << at(q)[0];
    }
    // The first end lies on a lattice point and takes the ground; the second, 500 up, links only
    // to the first.
    EXPECT_TRUE(links.count({first, second}) && links.count({second, first}));
    EXPECT_TRUE(links.count({first, 210}) && links.count({210, first}));  // (-1500, 750): row 10, column 0
    // Height counts in linking: the second end is 500 above the ground, so no lattice point is
    // joined to it even though some lie close by in x and z.
    for (const auto& [a, b] : links) EXPECT_TRUE(a != second || b == first) << b;
}

TEST_F(LevelCompiler, RouteGivesTheAuthorsLinksTheirPlaceFirst) {
    auto routeOf = [&](const MapDef& def) {
        const Compiled compiled = compile(def, data);
        EXPECT_TRUE(compiled.ok) << compiled.error;
        RouteData routes;
        std::string error;
        EXPECT_TRUE(parseRoutes(routeTextOf(compiled.out.model), routes, error)) << error;
        std::set<std::pair<std::int32_t, std::int32_t>> links;
        for (const auto& l : routes.links) links.insert({l.from, l.to});
        EXPECT_EQ(links.size(), routes.links.size()) << "each ordered pair once";
        return std::make_pair(routes.points.size(), links);
    };
    // Nine passes between the lattice points at (0, 0) and (150, 0): the first eight ways out of
    // (0, 0) go to passes, and its own lattice links find no room.
    MapDef crowded = newMapDef();
    crowded.modes = 2;
    // All nine stand on one spot and compete for the same two lattice points, one more than the
    // eight ways out a point may have.
    crowded.passes.assign(9, {75, 0, 0, {}});
    const auto [points, links] = routeOf(crowded);
    ASSERT_EQ(points, 231u + 9);
    // Row 5 and column 10 of the lattice: -750 + 5 x 150 = 0 and -1500 + 10 x 150 = 0, so this is
    // the point at the centre.
    const std::int32_t origin = 5 * 21 + 10, east = origin + 1;
    std::vector<std::int32_t> fromOrigin;
    for (const auto& [a, b] : links) {
        if (a == origin) fromOrigin.push_back(b);
    }
    EXPECT_EQ(fromOrigin, (std::vector<std::int32_t>{231, 232, 233, 234, 235, 236, 237, 238}));
    // The limit applies to each direction separately: the ninth pass, 239, still leads to both
    // points although the centre has no room left to lead back to it.
    for (std::int32_t pass = 231; pass < 240; ++pass) {
        EXPECT_TRUE(links.count({pass, origin}) && links.count({pass, east})) << pass;
    }
    EXPECT_TRUE(links.count({origin + 2, origin + 3}));  // lattice points beyond keep their neighbours

    // Margins wider than the map leave no lattice; the author's points and their own link remain.
    MapDef bare = newMapDef();
    bare.modes = 2;
    // The map reaches 1600 from its centre along x, less than this margin, so no lattice point
    // fits.
    bare.routeMargin = 2000;
    bare.passes = {{75, 0, 0, {}}};
    // The second link's ends lie as far out as a float reaches: their texts are longer than most.
    bare.links = {{-1500, 0, 750, 1400, 500, -700}, {-3.4e38f, 0, -3.4e38f, 3.4e38f, 0, 3.4e38f}};
    const auto [barePoints, bareLinks] = routeOf(bare);
    // One pass and two links with two ends each. The pass finds no neighbour and stays unlinked,
    // while the ends of each link still lead to each other.
    EXPECT_EQ(barePoints, 5u);
    EXPECT_EQ(bareLinks, (std::set<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {2, 1}, {3, 4}, {4, 3}}));
}

TEST_F(LevelCompiler, SceneKeepsItsLineEndsAndRewritesOnlyItsLines) {
    // Rewritten lines end in a plain line feed even in a file with CR LF, and copied lines keep
    // their own ending. A last line without a line end does not gain one. When a block name occurs
    // twice, the lines of both blocks are rewritten.
    const struct {
        std::string base;
        float fog;
        std::string scene;
    } cases[] = {
        {"# x\nmap_file\tcourses/forest/forest.mod", 1, "# x\nmap_file\t\tcourses/vsarena/arena.mod"},
        {"map_file x\r\nfog {\r\n\tdist\t500.0 1500.0\r\n\tcolour\t1 2 3 4\r\n}\r\n", 2,
         "map_file\t\tcourses/vsarena/arena.mod\nfog {\r\n\tdist  1000.00 3000.00\n\tcolour\t1 2 3 4\r\n}\r\n"},
        {"map_file x\nlight 0 {\n\ttype 2\n}\nlight 0 {\n\tdirection 1 0 0\n}\n", 1,
         "map_file\t\tcourses/vsarena/arena.mod\nlight 0 {\n\ttype  1\n}\nlight 0 {\n\tdirection  0.32 -0.92 "
         "0.23\n}\n"},
    };
    for (const auto& c : cases) {
        data.files["stages/chal0.ini"] = {c.base.begin(), c.base.end()};
        MapDef def = newMapDef();
        def.fog = c.fog;
        const Compiled compiled = compile(def, data);
        ASSERT_TRUE(compiled.ok) << compiled.error;
        // The whole text is compared, so an extra, missing or reordered line fails the test too.
        EXPECT_EQ(sceneOf(compiled.out), c.scene);
    }
}

TEST_F(LevelCompiler, PropMaterialsStopAtTheModelsLimit) {
    const std::vector<std::uint8_t> prop = test::baseStageModel(3);  // three materials, one texture
    const struct {
        int baseMaterials;
        bool ok;
    } cases[] = {{32764, true}, {32765, false}};
    // The prop adds three materials: 32764 + 3 = 32767, the highest signed 16-bit number, still
    // passes, and one more in the base is refused.
    for (const auto& c : cases) {
        LevelData level;
        level.files["courses/practice/practice.mod"] = test::baseStageModel(c.baseMaterials);
        level.files["map:p.mod"] = prop;
        MapDef def = newMapDef();
        def.props = {propOf("map:p.mod", false)};
        const Compiled compiled = compile(def, level);
        EXPECT_EQ(compiled.ok, c.ok) << c.baseMaterials << ": " << compiled.error;
        if (!c.ok) {
            EXPECT_EQ(compiled.error, "demasiados materiales con los objetos");
        }
    }
}

}  // namespace
}  // namespace ambrel
