// Making, shaping, resizing and resampling a document's terrain grid.
#include "maplib/document/terrain_grid_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

class TerrainGridOps : public test::TempDirTest {};

// Index of vertex (i, j). A row of sizeX cells has sizeX + 1 vertices, so with 64 cells vertex (0,
// 18) is 18 * 65 = 1170. The width is read from the document at each call, so an index must not be
// kept across a resize.
std::size_t at(const MapDoc& doc, int i, int j) { return std::size_t(j) * std::size_t(doc.terrain.sizeX + 1) + i; }

// An empty vector passes as well, so the sizes need checks of their own.
bool all(const std::vector<std::uint8_t>& v, std::uint8_t value) {
    return std::all_of(v.begin(), v.end(), [&](std::uint8_t b) { return b == value; });
}

TEST_F(TerrainGridOps, MakeGridOverDefaultBounds) {
    MapDoc doc;
    makeTerrainGrid(doc);
    const TerrainGrid& t = doc.terrain;
    ASSERT_TRUE(t.grid);
    // The default bounds span 3200 by 1800 units, which at 50 a cell gives 64 by 36 cells and 65 *
    // 37 vertices.
    EXPECT_EQ(t.sizeX, 64);
    EXPECT_EQ(t.sizeZ, 36);
    EXPECT_EQ(t.heights.size(), 65u * 37u);
    EXPECT_TRUE(std::all_of(t.heights.begin(), t.heights.end(), [](std::int16_t h) { return h == 0; }));
    EXPECT_TRUE(all(t.floor, 255));
    EXPECT_TRUE(all(t.water, 0));
    ASSERT_EQ(t.palette.size(), 1u);
    EXPECT_EQ(t.palette[0].source, "courses/practice/practice.mod");
    EXPECT_EQ(t.palette[0].index, 14);
    EXPECT_EQ(t.palette[0].attribute, 2);
    ASSERT_EQ(t.layers.size(), 1u);
    EXPECT_TRUE(all(t.layers[0], 255));

    // Already a grid: nothing changes, even with bounds that no longer match.
    doc.maxX = 5000;
    // Were the grid made again, maxX would be snapped and the size would change.
    makeTerrainGrid(doc);
    EXPECT_EQ(doc.terrain.sizeX, 64);
    EXPECT_EQ(doc.maxX, 5000);
}

TEST_F(TerrainGridOps, MakeGridRoundsSnapsAndLimits) {
    MapDoc doc;
    // 3200 / 70 = 45.7 rounds to 46 cells and 1800 / 70 = 25.7 to 26. The lower bounds stay and
    // the upper ones move to fit: -1600 + 46 * 70 = 1620 and -900 + 26 * 70 = 920.
    doc.cell = 70;
    makeTerrainGrid(doc);
    EXPECT_EQ(doc.terrain.sizeX, 46);
    EXPECT_EQ(doc.terrain.sizeZ, 26);
    EXPECT_DOUBLE_EQ(doc.maxX, 1620);
    EXPECT_DOUBLE_EQ(doc.maxZ, 920);

    MapDoc narrow;
    // 20 / 50 = 0.4 rounds to no cells at all, so the count is raised to 1.
    narrow.minZ = 0;
    narrow.maxZ = 20;  // less than half a cell
    makeTerrainGrid(narrow);
    EXPECT_EQ(narrow.terrain.sizeZ, 1);

    MapDoc wide;  // 2000 cells across: capped, so the document stays readable
    wide.minX = -50000;
    wide.maxX = 50000;
    makeTerrainGrid(wide);
    EXPECT_EQ(wide.terrain.sizeX, kMaxGridCells);
    EXPECT_DOUBLE_EQ(wide.maxX, -50000 + 400 * 50);
    EXPECT_EQ(wide.terrain.floor.size(), 401u * 37u);

    // With an unusable cell size no grid is made, and the other operations have to leave the
    // document without one too. NaN is in the list because it compares false with everything, so a
    // test such as cell <= 0 would let it through.
    for (const double cell : {0.0, -50.0, std::nan("")}) {
        MapDoc bad;
        bad.cell = cell;
        makeTerrainGrid(bad);
        EXPECT_FALSE(bad.terrain.grid) << cell;
        EXPECT_FALSE(setTerrainCellSize(bad, 50));
        resizeTerrainGrid(bad, 2, 2, 0, 0);
        shapeTerrainFloor(bad, 0);
        EXPECT_FALSE(bad.terrain.grid);
        EXPECT_TRUE(bad.terrain.floor.empty());
    }
}

TEST_F(TerrainGridOps, Shapes) {
    MapDoc doc;
    // Shaping a document that has no grid yet makes one first.
    shapeTerrainFloor(doc, 0);
    ASSERT_TRUE(doc.terrain.grid);
    EXPECT_EQ(doc.terrain.floor[at(doc, 0, 18)], 46);  // 32 units outside the inset rectangle
    // With 64 by 36 cells, vertex (32, 18) is the middle of the map, at x = -1600 + 32 * 50 = 0.
    EXPECT_EQ(doc.terrain.floor[at(doc, 32, 18)], 255);
    EXPECT_EQ(doc.terrain.floor[at(doc, 0, 0)], 46);  // the corner lies as far outside along x
    EXPECT_TRUE(all(doc.terrain.layers[0], 255));     // only the floor changes

    // Each shape replaces the floor left by the one before and doesn't cut further into it: vertex
    // (32, 2) is 0 under shape 3 and 255 again under shape 2.
    shapeTerrainFloor(doc, 4);
    EXPECT_EQ(doc.terrain.floor[at(doc, 32, 18)], 255);  // the causeway crosses the hole
    EXPECT_EQ(doc.terrain.floor[at(doc, 32, 13)], 0);    // inside the hole, off the causeway
    shapeTerrainFloor(doc, 1);
    EXPECT_EQ(doc.terrain.floor[at(doc, 32, 18)], 255);
    EXPECT_EQ(doc.terrain.floor[at(doc, 1, 1)], 0);
    shapeTerrainFloor(doc, 3);
    EXPECT_EQ(doc.terrain.floor[at(doc, 14, 18)], 255);  // the left island's centre
    EXPECT_EQ(doc.terrain.floor[at(doc, 32, 18)], 255);  // the bridge
    EXPECT_EQ(doc.terrain.floor[at(doc, 32, 2)], 0);
    shapeTerrainFloor(doc, 2);
    EXPECT_EQ(doc.terrain.floor[at(doc, 32, 2)], 255);  // the bar along z
    EXPECT_EQ(doc.terrain.floor[at(doc, 2, 2)], 0);
}

TEST_F(TerrainGridOps, Resize) {
    MapDoc doc;
    makeTerrainGrid(doc);
    // Marks one vertex with values of its own, so its place can be followed through the resizes.
    doc.terrain.heights[at(doc, 0, 0)] = 77;
    doc.terrain.floor[at(doc, 0, 0)] = 9;
    // The first two numbers are cells added at the low and high end of x, the last two the same
    // for z. Two new columns on the left move the mark from column 0 to 2 and minX from -1600 to
    // -1700.
    resizeTerrainGrid(doc, 2, 2, 0, 0);
    EXPECT_EQ(doc.terrain.sizeX, 68);
    EXPECT_EQ(doc.terrain.sizeZ, 36);
    EXPECT_DOUBLE_EQ(doc.minX, -1700);
    EXPECT_DOUBLE_EQ(doc.maxX, 1700);
    EXPECT_EQ(doc.terrain.heights[at(doc, 2, 0)], 77);
    EXPECT_EQ(doc.terrain.floor[at(doc, 2, 0)], 9);
    EXPECT_EQ(doc.terrain.floor[at(doc, 0, 0)], 255);  // new ground
    EXPECT_EQ(doc.terrain.layers[0][at(doc, 0, 0)], 255);

    const MapDoc before = doc;
    // 68 - 80 = -12 cells can't exist, so the whole call is refused and nothing is clamped.
    resizeTerrainGrid(doc, -40, -40, 0, 0);  // -12 cells
    EXPECT_EQ(doc.terrain.sizeX, before.terrain.sizeX);
    EXPECT_EQ(doc.terrain.heights, before.terrain.heights);
    EXPECT_DOUBLE_EQ(doc.minX, before.minX);
    // The two numbers add up to 2^32 - 2, which in 32 bits wraps to -2. The sum with 68 would then
    // be 66, a size that looks valid.
    resizeTerrainGrid(doc, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0);  // no overflow into a valid size
    EXPECT_EQ(doc.terrain.sizeX, before.terrain.sizeX);

    // 68 - 2 = 66 and 36 - 2 = 34. One column goes on the left, so the mark moves from 2 to 1; the
    // rows go at the high end of z, so its row stays 0.
    resizeTerrainGrid(doc, -1, -1, 0, -2);  // crop
    EXPECT_EQ(doc.terrain.sizeX, 66);
    EXPECT_EQ(doc.terrain.sizeZ, 34);
    EXPECT_EQ(doc.terrain.heights[at(doc, 1, 0)], 77);

    MapDoc wide;
    wide.minX = 0;
    wide.maxX = 400 * 50;
    makeTerrainGrid(wide);
    ASSERT_EQ(wide.terrain.sizeX, 400);
    // 404 cells would pass the limit of 400, so the grid keeps its size; shrinking from the limit
    // still works.
    resizeTerrainGrid(wide, 2, 2, 0, 0);
    EXPECT_EQ(wide.terrain.sizeX, 400);
    resizeTerrainGrid(wide, -2, -2, 0, 0);
    EXPECT_EQ(wide.terrain.sizeX, 396);
}

TEST_F(TerrainGridOps, CellSize) {
    MapDoc doc;
    makeTerrainGrid(doc);
    // Halving the cell size puts old vertex i at 2i and fills the one between with the mean.
    // Heights 0, 10, 21 become 0, 5, 10, 15.5, 21 before rounding.
    doc.terrain.heights[at(doc, 1, 0)] = 10;
    doc.terrain.heights[at(doc, 2, 0)] = 21;
    ASSERT_TRUE(setTerrainCellSize(doc, 25));
    EXPECT_EQ(doc.terrain.sizeX, 128);
    EXPECT_EQ(doc.terrain.sizeZ, 72);
    EXPECT_DOUBLE_EQ(doc.cell, 25);
    EXPECT_EQ(doc.terrain.heights[at(doc, 2, 0)], 10);
    EXPECT_EQ(doc.terrain.heights[at(doc, 3, 0)], 16);  // 15.5 rounded half away from zero
    EXPECT_EQ(doc.terrain.heights[at(doc, 1, 0)], 5);
    EXPECT_EQ(doc.terrain.floor[at(doc, 128, 72)], 255);
    EXPECT_EQ(doc.terrain.layers[0].size(), 129u * 73u);

    EXPECT_FALSE(setTerrainCellSize(doc, 0));
    EXPECT_FALSE(setTerrainCellSize(doc, -25));
    // 3200 / 1e-300 is about 3e303, and converting a value that large to an integer is undefined,
    // so the limit has to be tested on the floating-point number.
    EXPECT_FALSE(setTerrainCellSize(doc, 1e-300));  // far beyond the limit, refused before rounding

    MapDoc big;
    big.minX = 0;
    big.maxX = 10025;
    makeTerrainGrid(big);
    const MapDoc before = big;
    // A refused change leaves bounds, cell size and vertices as they were, which the lines below
    // compare with the copy.
    EXPECT_FALSE(setTerrainCellSize(big, 25));  // 401 cells
    EXPECT_EQ(big.terrain.sizeX, before.terrain.sizeX);
    EXPECT_DOUBLE_EQ(big.cell, 50);
    EXPECT_EQ(big.terrain.floor, before.terrain.floor);

    MapDoc tiny;
    tiny.minX = 0;
    tiny.maxX = 50;
    tiny.minZ = 0;
    tiny.maxZ = 50;
    // Starts without a grid, so this call makes one as well. 50 / 50 gives one cell, which is
    // raised to two, and maxX moves out to 100. makeTerrainGrid alone accepts a single cell.
    ASSERT_TRUE(setTerrainCellSize(tiny, 50));
    EXPECT_EQ(tiny.terrain.sizeX, 2);  // at least two cells a side
    EXPECT_DOUBLE_EQ(tiny.maxX, 100);
}

// The editor's and the templates' names for the operations give the same grid.
TEST_F(TerrainGridOps, TheDocumentsOwnNamesDoTheSameSteps) {
    // Both documents run the same steps in the same order, since each step works on the result of
    // the one before; only the final state is compared.
    MapDoc byName;
    byName.ensureGrid();
    byName.resizeGrid(1, 3, 2, 0);
    byName.applyShape(4);
    ASSERT_TRUE(byName.setCellSize(25));
    byName.applyQuickShape(1);
    EXPECT_FALSE(byName.setCellSize(0));

    MapDoc byFree;
    makeTerrainGrid(byFree);
    resizeTerrainGrid(byFree, 1, 3, 2, 0);
    shapeTerrainFloor(byFree, 4);
    ASSERT_TRUE(setTerrainCellSize(byFree, 25));
    shapeTerrainFloor(byFree, 1);
    EXPECT_EQ(byName.terrain.floor, byFree.terrain.floor);
    EXPECT_EQ(byName.terrain.sizeX, byFree.terrain.sizeX);
    EXPECT_DOUBLE_EQ(byName.minX, byFree.minX);
    EXPECT_DOUBLE_EQ(byName.maxZ, byFree.maxZ);

    // A second pair of free names for making the grid and changing its cell size, held to the same
    // numbers as in the tests above.
    MapDoc resampled;
    ensureTerrainGrid(resampled);
    EXPECT_EQ(resampled.terrain.sizeX, 64);
    ASSERT_TRUE(resampleTerrain(resampled, 25));
    EXPECT_EQ(resampled.terrain.sizeX, 128);
    EXPECT_EQ(resampled.terrain.sizeZ, 72);
    EXPECT_FALSE(resampleTerrain(resampled, -1));
}

TEST_F(TerrainGridOps, RemovingAMaterialLeavesNoVertexBare) {
    MapDoc doc;
    makeTerrainGrid(doc);
    // Stays valid throughout, because the operations change the document in place.
    TerrainGrid& t = doc.terrain;
    t.palette.resize(3);
    t.palette[1].index = 1;
    t.palette[2].index = 2;
    const std::size_t n = t.layers[0].size();
    // One layer for each material with one weight for each vertex; here the first material covers
    // everything.
    t.layers = {std::vector<std::uint8_t>(n, 255), std::vector<std::uint8_t>(n, 0), std::vector<std::uint8_t>(n, 0)};
    t.layers[2][5] = 200;  // vertex 5 stays covered by the third material alone
    // Without the first material, most vertices would have no weight left, so the new first layer
    // is filled with 255 there. Vertex 5 still has 200 in another layer and is left alone.
    ASSERT_TRUE(removeTerrainMaterial(doc, 0));
    ASSERT_EQ(t.palette.size(), 2u);
    EXPECT_EQ(t.palette[0].index, 1);
    ASSERT_EQ(t.layers.size(), 2u);
    EXPECT_EQ(t.layers[0][0], 255);
    EXPECT_EQ(t.layers[0][5], 0);
    EXPECT_EQ(t.layers[1][5], 200);
    EXPECT_FALSE(removeTerrainMaterial(doc, 2));  // past the end
    // Now vertex 5 loses its only cover and has to be filled too, which the last line of the test
    // checks.
    ASSERT_TRUE(removeTerrainMaterial(doc, 1));
    EXPECT_FALSE(removeTerrainMaterial(doc, 0));  // the last one stays
    EXPECT_EQ(t.palette.size(), 1u);
    EXPECT_TRUE(all(t.layers[0], 255));
}

}  // namespace
}  // namespace ambrel
