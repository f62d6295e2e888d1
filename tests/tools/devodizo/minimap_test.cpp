// The view's minimap: its place in the view, what it draws where, and the drags that move the
// camera's target.
#include "tools/devodizo/minimap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/app.h"

namespace am::test {
namespace {

TEST(MinimapPlacementTest, WidthFollowsTheViewAndHeightTheMapWithinTheirLimits) {
    struct Case {
        double width, depth;
        ImVec2 view;
        ImVec2 size;
    };
    // The width is 22% of the view's, held between 150 and 260, and the height follows the map:
    // 1000 gives 220, and 220 × 1800 / 3200 = 123.75. The deep map would be 880 high, so it is cut
    // to 38% of the view's height, 266, and its width shrinks to 266 / 4 = 66.5. Views 500 and
    // 2000 wide meet the two limits.
    const Case cases[] = {
        {3200, 1800, ImVec2(1000, 700), ImVec2(220, 123.75f)},
        {1000, 4000, ImVec2(1000, 700), ImVec2(66.5f, 266)},
        {3200, 1800, ImVec2(500, 700), ImVec2(150, 84.375f)},
        {3200, 1800, ImVec2(2000, 1200), ImVec2(260, 146.25f)},
    };
    for (const Case& c : cases) {
        MinimapPlacement placed;
        ASSERT_TRUE(minimapPlacement(c.width, c.depth, ImVec2(10, 20), c.view, placed));
        EXPECT_FLOAT_EQ(placed.size.x, c.size.x) << c.width;
        EXPECT_FLOAT_EQ(placed.size.y, c.size.y) << c.width;
        // The map sits in the view's bottom-right corner, 16 pixels from both edges, counted from
        // the view's own origin (10, 20).
        EXPECT_FLOAT_EQ(placed.position.x, 10 + c.view.x - c.size.x - 16);
        EXPECT_FLOAT_EQ(placed.position.y, 20 + c.view.y - c.size.y - 16);
    }
    MinimapPlacement none;
    // A map without width or depth gets no place at all, which also keeps the proportion from
    // dividing by zero.
    EXPECT_FALSE(minimapPlacement(0, 1800, ImVec2(0, 0), ImVec2(1000, 700), none));
    EXPECT_FALSE(minimapPlacement(3200, -5, ImVec2(0, 0), ImVec2(1000, 700), none));
}

class MinimapTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        setDisplaySize(1000, 700);
        ambrel::MapDoc map;  // 3200 × 1800, flat, symmetric versus
        map.pellets.push_back({"pr01", 100, 50});
        ambrel::MapEnemy enemy;
        enemy.x = 400;
        enemy.z = 300;
        map.enemies.push_back(enemy);
        map.bases[0].x = -1260;
        map.bases[1].x = 1260;
        app_.doc.reset(map, "");
        // The map at a quarter of its units, so that each dot covers whole pixels.
        placed_ = {ImVec2(100, 50), ImVec2(800, 450)};
    }
    // The window fills the display without a frame or background, so the pixels read back are
    // those of the minimap at its screen position.
    std::function<void()> ui() {
        return [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1000, 700));
            ImGui::Begin(
                "view", nullptr,
                ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings);
            // Cleared before each draw, so the flag tells of this frame alone and not of an
            // earlier one.
            over_ = false;
            app_.drawMinimap(placed_.position, placed_.size.x, placed_.size.y, over_);
            ImGui::End();
        };
    }
    // The inverse of what a click does: world (100, 50) lands at 100 + 1700 / 4 = 525 across and
    // 50 + 950 / 4 = 287.5 down.
    ImVec2 screenOf(double x, double z) const {
        return ImVec2(placed_.position.x + static_cast<float>((x + 1600) / 4),
                      placed_.position.y + static_cast<float>((z + 900) / 4));
    }
    // Four bytes per pixel, row after row; the position is cut to whole pixels and must lie inside
    // the picture. Each colour may be off by 3, and alpha is not compared.
    bool pixelIs(const RgbaImage& image, ImVec2 at, int r, int g, int b) const {
        const std::uint8_t* p =
            &image.pixels[(static_cast<std::size_t>(at.y) * image.width + static_cast<std::size_t>(at.x)) * 4];
        return std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
    }
    App app_;
    MinimapPlacement placed_;
    bool over_ = false;
};

TEST_F(MinimapTest, FlatGroundDotsAndTheirMirrorsHiddenEnemiesLeftOut) {
    frame(ui());
    RgbaImage image = screenshot();
    // Flat ground everywhere: the lowest shade.
    EXPECT_TRUE(pixelIs(image, screenOf(-1000, 600), 59, 93, 38));
    EXPECT_TRUE(pixelIs(image, screenOf(100, 50), 235, 235, 235));
    // The mirror turns a point about the centre, so both coordinates change sign.
    EXPECT_TRUE(pixelIs(image, screenOf(-100, -50), 235, 235, 235));
    EXPECT_TRUE(pixelIs(image, screenOf(400, 300), 230, 90, 200));
    // The base's place is asked for, since the set-up gives only its x.
    const ElementTransform base = elementTransform(app_.doc.doc, makeRef(ElementKind::VsBase, 0));
    EXPECT_TRUE(pixelIs(image, screenOf(base.x, base.z), 242, 76, 64));
    EXPECT_FALSE(pixelIs(image, screenOf(-base.x, -base.z), 242, 76, 64));
    EXPECT_TRUE(pixelIs(image, screenOf(-base.x, -base.z), 64, 128, 255)) << "player 2's own base";

    // Hiding the enemy must bring back the ground colour under it, not just another dot.
    app_.hiddenList = {makeRef(ElementKind::Enemy, 0)};
    frame(ui());
    image = screenshot();
    EXPECT_FALSE(pixelIs(image, screenOf(400, 300), 230, 90, 200));
    EXPECT_TRUE(pixelIs(image, screenOf(400, 300), 59, 93, 38));
}

TEST_F(MinimapTest, AHeightGridIsShadedByHeightWithItsWaterInBlue) {
    ambrel::MapDoc map;
    map.cell = 16;  // 200 × 112.5 cells: drawn with 96 columns
    ambrel::TerrainGrid& grid = map.terrain;
    grid.grid = true;
    grid.sizeX = 200;
    grid.sizeZ = 113;
    // Heights belong to the corners of cells, one more than the cells each way: 201 × 114. All
    // three arrays share this size and the index vz × 201 + vx.
    const std::size_t vertices = static_cast<std::size_t>(grid.sizeX + 1) * (grid.sizeZ + 1);
    grid.heights.assign(vertices, 0);
    grid.floor.assign(vertices, 255);
    grid.water.assign(vertices, 0);
    for (int vz = 0; vz <= grid.sizeZ; ++vz) {
        // Vertex 100 is 100 × 16 = 1600 units from the left edge, the map's middle, so the right
        // half is the high one.
        for (int vx = 100; vx <= grid.sizeX; ++vx)
            grid.heights[static_cast<std::size_t>(vz * (grid.sizeX + 1) + vx)] = 100;
    }
    // A pool in the top-left corner.
    for (int vz = 0; vz < 20; ++vz) {
        // Twenty vertices reach about 300 units in from the corner, enough to cover the point
        // (-1500, -800) checked below.
        for (int vx = 0; vx < 20; ++vx) grid.water[static_cast<std::size_t>(vz * (grid.sizeX + 1) + vx)] = 0x80;
    }
    app_.doc.reset(map, "");
    frame(ui());
    const RgbaImage image = screenshot();
    EXPECT_TRUE(pixelIs(image, screenOf(-1000, 500), 59, 93, 38));  // lowest
    EXPECT_TRUE(pixelIs(image, screenOf(1000, 500), 96, 150, 62));  // highest
    EXPECT_TRUE(pixelIs(image, screenOf(-1500, -800), 58, 118, 196));
}

TEST_F(MinimapTest, OnlyAPressOnTheMapStartsADragThatFollowsTheMouseWithinTheBounds) {
    app_.camera.target = {1.0f, 2.0f, 3.0f};
    frame(ui());
    // The press falls left of the map, whose edge is at 100, and the mouse is then dragged onto
    // it; the target must not move.
    drag(ImVec2(50, 600), screenOf(0, 0), ui());
    EXPECT_EQ(app_.camera.target, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));

    moveMouse(screenOf(-800, 400));
    frame(ui());
    EXPECT_TRUE(over_);
    setMouseDown(true);
    frame(ui());
    // One pixel is four map units here, but this point falls on a whole pixel, so half a unit is
    // enough.
    EXPECT_NEAR(app_.camera.target[0], -800.0f, 0.5f);
    EXPECT_NEAR(app_.camera.target[2], 400.0f, 0.5f);
    // The target's height is set to the ground's, replacing the 2 it had.
    EXPECT_FLOAT_EQ(app_.camera.target[1], 0.0f);
    moveMouse(ImVec2(990, 5));  // beyond the top-right corner
    frame(ui());
    EXPECT_FALSE(over_);
    // Followed without limits, the mouse would give x = 890 × 4 - 1600 = 1960 and z = -45 × 4 -
    // 900 = -1080; both stop at the map's edges. The drag goes on although the mouse has left the
    // map.
    EXPECT_FLOAT_EQ(app_.camera.target[0], 1600.0f);
    EXPECT_FLOAT_EQ(app_.camera.target[2], -900.0f);
    setMouseDown(false);
    frame(ui());
    EXPECT_FALSE(app_.dragging);
}

}  // namespace
}  // namespace am::test
