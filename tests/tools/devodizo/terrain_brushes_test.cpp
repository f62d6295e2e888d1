// The terrain brushes, cliff painting, the decorate brush and the strokes applied to documents made
// here.
#include "tools/devodizo/terrain_brushes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "maplib/document/terrain_grid_ops.h"
#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"

namespace am::test {
namespace {

// Drives the App's brush and stroke entry points directly, without drawing a frame, and reads the
// result out of the open document. A test opens a grid, sets the tool fields on app_, calls
// applyBrush or finishStroke, and then checks vertices, toasts and the pending flag. The fixtures
// below derive from this one, so they share its fixed clock, language and helpers.
class BrushTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Notices are compared word for word in Spanish. The language is not held by the fixture,
        // so TearDown has to put it back for the tests that run after.
        ambrel::setLanguageSpanish(1);
        // A clock that stands still keeps results from depending on when the test runs.
        app_.ticks = [] { return std::uint64_t{1000}; };
    }
    void TearDown() override { ambrel::setLanguageSpanish(0); }
    // A 20 x 12 cell grid of 50 units around the origin; symmetric or not.
    void open(bool symmetric) {
        ambrel::MapDoc map;
        map.minX = -500;
        map.maxX = 500;
        map.minZ = -300;
        map.maxZ = 300;
        map.cell = 50;
        map.rotate180 = symmetric;
        ambrel::makeTerrainGrid(map);
        app_.doc.reset(map, "");
    }
    ambrel::TerrainGrid& grid() { return app_.doc.doc.terrain; }
    // Index of the vertex nearest to a world position, row by row along z. Rows hold sizeX + 1
    // vertices, one more than the cells: on the open() grid (0, 0) is column 10 of row 6, so 6 *
    // 21 + 10 = 136. Nothing is clamped, so the position must lie within the map's bounds.
    std::size_t vertex(double x, double z) {
        const ambrel::MapDoc& map = app_.doc.doc;
        const auto j = static_cast<std::size_t>(std::lround((x - map.minX) / map.cell));
        const auto i = static_cast<std::size_t>(std::lround((z - map.minZ) / map.cell));
        return i * static_cast<std::size_t>(grid().sizeX + 1) + j;
    }
    std::int16_t height(double x, double z) { return grid().heights[vertex(x, z)]; }
    // The document as map.json gives it back.
    ambrel::MapDoc saved() const {
        const std::string text = ambrel::writeMapJson(app_.doc.doc);
        ambrel::MapDoc back;
        std::string error;
        EXPECT_TRUE(ambrel::parseMapJson(text.data(), text.size(), back, error)) << error;
        return back;
    }
    // Joins the toasts shown so far, one per line. They add up on app_, so a test that wants only
    // the latest notice clears app_.toasts first.
    std::string messages() const {
        std::string all;
        for (const Toast& toast : app_.toasts) all += toast.text + "\n";
        return all;
    }

    App app_;
};

// The brush size is a radius: with 120, the vertex at (100, 50) lies 112 away and rises by the
// full 150, while (100, 100) lies 141 away and stays at 0. With the edge at 1 there is no fall-off
// in between.
TEST_F(BrushTest, HillWithAHardEdgeRaisesTheWholeDiscByTheStrength) {
    open(false);
    app_.tool = kToolRelief;
    app_.sculptOp = 5;
    app_.brushEdge = 1;
    app_.brushSize = 120;
    app_.sculptStrength = 150;
    app_.applyBrush(0, 0, 0, 0.016f);
    ASSERT_TRUE(app_.doc.pending);
    const ambrel::MapDoc& map = app_.doc.doc;
    for (int i = 0; i <= grid().sizeZ; ++i) {
        for (int j = 0; j <= grid().sizeX; ++j) {
            const double x = map.minX + j * map.cell;
            const double z = map.minZ + i * map.cell;
            EXPECT_EQ(height(x, z), std::hypot(x, z) <= 120 ? 150 : 0) << x << "," << z;
        }
    }
    EXPECT_EQ(saved().terrain.heights, grid().heights);
    // Once per press: a second application of the same press changes nothing.
    app_.pressApplied = true;
    app_.applyBrush(0, 0, 0, 0.016f);
    EXPECT_EQ(height(0, 0), 150);
    // The crater sinks its centre by the strength.
    app_.pressApplied = false;
    app_.sculptOp = 6;
    // The hill left 150 at the centre and the crater takes the same 150 off, hence 0 and not -150.
    app_.applyBrush(0, 0, 0, 0.016f);
    EXPECT_EQ(height(0, 0), 0);
}

TEST_F(BrushTest, HeightsStayWithinTheGroundBounds) {
    // Raise and lower grow with the time step, so they get a long one. Hill, crater and mesa act
    // by the press and must work with a step of 0.
    const struct {
        int mode;
        float strength;
        float dt;
        int expected;
    } cases[] = {
        {0, 600, 100, kMaxGroundHeight},  // raise
        {1, 600, 100, kMinGroundHeight},  // lower
        {5, 600, 0, kMaxGroundHeight},    // hill, ten presses
        {6, 600, 0, kMinGroundHeight},    // crater, ten presses
        {7, 5000, 0, kMaxGroundHeight},   // mesa towards a level past the bound
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        open(false);
        app_.tool = kToolRelief;
        app_.sculptOp = c.mode;
        app_.sculptStrength = c.strength;
        app_.targetLevel = 0;
        // Heights are 16-bit: raising at 600 for a step of 100 asks for 60000, more than the type
        // holds, so the bound has to apply before the value is stored.
        for (int press = 0; press < 10; ++press) app_.applyBrush(0, 0, 0, c.dt);
        EXPECT_EQ(height(0, 0), c.expected);
        // The centre alone would not show a vertex further out that slipped past a bound, so the
        // lowest and highest of the whole grid are checked too.
        const auto [low, high] = std::minmax_element(grid().heights.begin(), grid().heights.end());
        EXPECT_GE(*low, kMinGroundHeight);
        EXPECT_LE(*high, kMaxGroundHeight);
    }
}

// Symmetry here is half a turn about the origin: whatever is at (x, z) must also be at (-x, -z).
// Noise is the hard case, since the mirrored stroke has to repeat the same values and not draw new
// ones.
TEST_F(BrushTest, SymmetricMapsMirrorEveryStrokeNoiseIncluded) {
    const struct {
        int tool;
        int mode;
    } cases[] = {{kToolRelief, 4}, {kToolRelief, 0}, {kToolZone, 0}, {kToolWater, 0}, {kToolGround, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool * 10 + c.mode);
        open(true);
        app_.tool = c.tool;
        app_.sculptOp = c.mode;
        app_.holeMode = true;
        app_.targetLevel = 80;
        app_.applyBrush(230, 70, 90, 0.5f);
        ASSERT_TRUE(app_.doc.pending);
        // An untouched grid is symmetric as well, so the comparison proves something only if the
        // stroke changed a height, a water byte or a floor byte. Untouched floor is 255, not 0.
        bool touched = false;
        for (double x = -500; x <= 500; x += 50) {
            for (double z = -300; z <= 300; z += 50) {
                EXPECT_EQ(height(x, z), height(-x, -z)) << x << "," << z;
                EXPECT_EQ(grid().water[vertex(x, z)], grid().water[vertex(-x, -z)]);
                EXPECT_EQ(grid().floor[vertex(x, z)], grid().floor[vertex(-x, -z)]);
                touched = touched || height(x, z) != 0 || grid().water[vertex(x, z)] != 0 ||
                          grid().floor[vertex(x, z)] != 255;
            }
        }
        EXPECT_TRUE(touched);
    }
    // Near the origin both brushes reach the same vertices: they are raised twice.
    open(true);
    app_.tool = kToolRelief;
    app_.sculptOp = 0;
    app_.brushEdge = 1;
    app_.applyBrush(0, 0, 0, 0.1f);
    // Raising adds strength times step: 150 * 0.1 = 15 for the stroke and 15 more for its mirror,
    // which covers the same centre.
    EXPECT_EQ(height(0, 0), 30);
}

// Floor bytes run from 0, a hole, to 255, solid ground. With the edge left soft, a hole of radius
// 200 is complete at its centre, partial at 150 and absent at 250.
TEST_F(BrushTest, SoftHolesLeavePartialRimsThatGroundFillsAgain) {
    open(false);
    app_.tool = kToolGround;
    app_.holeMode = true;
    app_.brushSize = 200;
    app_.applyBrush(0, 0, 0, 0.016f);
    EXPECT_EQ(grid().floor[vertex(0, 0)], 0);
    const std::uint8_t rim = grid().floor[vertex(150, 0)];
    EXPECT_GT(rim, 0);
    EXPECT_LT(rim, 255);
    EXPECT_EQ(grid().floor[vertex(250, 0)], 255);
    // Ground painted over the rim fills it again.
    app_.holeMode = false;
    app_.applyBrush(150, 0, 0, 0.016f);
    EXPECT_EQ(grid().floor[vertex(150, 0)], 255);
    // This vertex is 50 from the new centre, so it gets less than the full stroke but still ends
    // more than half solid.
    EXPECT_GT(grid().floor[vertex(100, 0)], 128);
}

TEST_F(BrushTest, BrushesReachOverTheEdgeAndIgnoreWhatTheyCannotUse) {
    open(false);
    app_.tool = kToolRelief;
    app_.sculptOp = 5;
    app_.brushEdge = 1;
    // Centred outside the bounds, it still raises the vertices it reaches.
    app_.applyBrush(-560, 0, 0, 0.016f);
    // The brush centre is 60 outside the border, so this vertex is within its reach; the one at
    // -400 is 160 away and is not.
    EXPECT_EQ(height(-500, 0), 150);
    EXPECT_EQ(height(-400, 0), 0);

    // Converting a NaN or a number like 1e30 to an integer is undefined in C++, so such positions
    // must be turned away before they become grid indices.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    const struct {
        const char* what;
        float x;
        float z;
        float size;
        bool shortHeights;
    } cases[] = {
        {"no number", nan, 0, 150, false},
        {"far away", huge, -huge, 150, false},
        {"no brush", 0, 0, 0, false},
        {"arrays of another size", 0, 0, 150, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(false);
        // One height fewer than the grid's dimensions call for: the brush must notice the mismatch
        // and not index by the dimensions alone.
        if (c.shortHeights) grid().heights.pop_back();
        // Copied after the removal, so the comparison also shows that the short array was not
        // resized.
        const std::vector<std::int16_t> before = grid().heights;
        app_.brushSize = c.size;
        app_.applyBrush(c.x, 0, c.z, 0.016f);
        EXPECT_EQ(grid().heights, before);
        EXPECT_FALSE(app_.doc.pending);
    }
}

TEST_F(BrushTest, PaintingAMaterialFadesTheOthers) {
    open(false);
    // Palette and layers go in step, one weight per vertex in each layer. The new layer starts at
    // 0 and leaves the first material at full weight.
    grid().palette.push_back(grid().palette[0]);
    grid().layers.push_back(std::vector<std::uint8_t>(grid().heights.size(), 0));
    app_.tool = kToolPaint;
    app_.paintMaterial = 7;  // kept within the palette
    app_.brushEdge = 1;
    app_.applyBrush(0, 0, 0, 0.016f);
    // The index is corrected in the app itself, not just for this stroke: 7 becomes 1, the last
    // entry of a palette of two.
    EXPECT_EQ(app_.paintMaterial, 1);
    EXPECT_EQ(grid().layers[1][vertex(0, 0)], 255);
    EXPECT_EQ(grid().layers[0][vertex(0, 0)], 0);
    EXPECT_EQ(grid().layers[0][vertex(400, 0)], 255);
}

TEST_F(BrushTest, CliffsArePaintedOnSlopesAsSteepAsTheSetting) {
    // A slope of exactly 0.8 of the setting counts but keeps its bytes; a steeper one is painted.
    const struct {
        float setting;
        int rise;  // per cell of 50
        int counted;
        std::uint8_t cliff;
        const char* notice;
    } cases[] = {
        {1.0f, 40, 1, 0, "Acantilados pintados.\n"},
        {1.0f, 60, 1, 255, "Acantilados pintados.\n"},
        {1.0f, 0, 0, 0, "No hay pendientes tan fuertes: baja «Desde la pendiente».\n"},
        // A setting of 0 would divide by zero: it is taken as the panel's lowest, 0.4.
        {0.0f, 0, 0, 0, "No hay pendientes tan fuertes: baja «Desde la pendiente».\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rise);
        open(false);
        grid().palette.push_back(grid().palette[0]);
        grid().layers.push_back(std::vector<std::uint8_t>(grid().heights.size(), 0));
        // A ramp that climbs evenly along x, so the vertex checked in the middle has the same
        // slope on both sides.
        for (int i = 0; i <= grid().sizeZ; ++i)
            for (int j = 0; j <= grid().sizeX; ++j)
                grid().heights[static_cast<std::size_t>(i) * (grid().sizeX + 1) + j] =
                    static_cast<std::int16_t>(j * c.rise);
        app_.paintMaterial = 1;
        app_.cliffSlope = c.setting;
        app_.toasts.clear();
        app_.paintCliffs();
        EXPECT_EQ(messages(), c.notice);
        // Pending follows the vertices counted, not the bytes changed: at exactly 0.8 the layers
        // stay as they were and the document is still marked.
        EXPECT_EQ(app_.doc.pending, c.counted > 0);
        EXPECT_EQ(grid().layers[1][vertex(0, 0)], c.cliff);
        // The two weights add up to 255 whether or not the cliff was painted.
        EXPECT_EQ(grid().layers[0][vertex(0, 0)], 255 - c.cliff);
    }

    ambrel::MapDoc stage;
    // Naming a course is what makes the document a game stage, whose ground is refused with a
    // notice before anything changes.
    stage.course = "stages/chal0.ini";
    app_.doc.reset(stage, "");
    app_.toasts.clear();
    app_.paintCliffs();
    EXPECT_EQ(messages(), "En los escenarios del juego el suelo no se puede cambiar: mueve, quita o añade cosas.\n");
    EXPECT_FALSE(app_.doc.pending);
}

// Runs the decorate brush on a map that has no terrain grid, so tests that need water, slopes or
// an edge call open() first. Symmetry is switched off and a test turns it on where it matters.
class DecorateTest : public BrushTest {
protected:
    void SetUp() override {
        BrushTest::SetUp();
        ambrel::MapDoc map;  // flat ground everywhere inside its bounds
        map.rotate180 = false;
        app_.doc.reset(map, "");
        app_.tool = kToolDecorate;
    }
    // Applies the brush several times at one spot, as holding the button still would.
    void paint(int times, float x = 0, float z = 0) {
        for (int k = 0; k < times; ++k) app_.applyBrush(x, 0, z, 0.016f);
    }
    ambrel::MapDoc& map() { return app_.doc.doc; }
};

// Two separate Apps given the same clock, map and strokes must agree exactly, so positions, turns
// and scales are compared without tolerance.
TEST_F(DecorateTest, OneSeedPlacesTheSameProps) {
    paint(20, 100, -50);
    App other;
    other.ticks = app_.ticks;
    const ambrel::MapDoc flat;
    other.doc.reset(flat, "");
    other.doc.doc.rotate180 = false;
    other.tool = kToolDecorate;
    for (int k = 0; k < 20; ++k) other.applyBrush(100, 0, -50, 0.016f);
    // With no props placed the loop would check nothing, and with unequal counts it would index
    // past the end of the shorter list.
    ASSERT_FALSE(map().props.empty());
    ASSERT_EQ(map().props.size(), other.doc.doc.props.size());
    for (std::size_t i = 0; i < map().props.size(); ++i) {
        const ambrel::MapProp& a = map().props[i];
        const ambrel::MapProp& b = other.doc.doc.props[i];
        EXPECT_EQ(a.asset, b.asset);
        EXPECT_EQ(a.pos, b.pos);
        EXPECT_EQ(a.rot, b.rot);
        EXPECT_EQ(a.scale, b.scale);
        EXPECT_LE(std::hypot(a.pos[0] - 100, a.pos[2] + 50), app_.brushSize);
        EXPECT_FALSE(a.collide);
        EXPECT_GE(a.scale, 0.75);
        EXPECT_LE(a.scale, 1.25);
    }
}

// The spacing is 100 divided by the root of the density: 25 gives 100 / 5 = 20. For 0.1 the test
// asks only for the 100 of density 1, not the 316 the formula would give.
TEST_F(DecorateTest, PropsKeepTheDensitysSpacingAlsoFromMirroredOnes) {
    const struct {
        float density;
        double spacing;
        bool symmetric;
    } cases[] = {{1, 100, false}, {25, 20, false}, {25, 20, true}, {0.1f, 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.density);
        map().props.clear();
        map().rotate180 = c.symmetric;
        app_.decorDensity = c.density;
        app_.brushSize = 300;
        // Centred at x = 120 with a radius of 300, the brush covers the origin, so on the
        // symmetric map props and mirrored props compete for the same ground.
        paint(60, 120, 0);
        // With too few props the nearest distance would keep its huge starting value and the check
        // would pass without proving anything.
        ASSERT_GT(map().props.size(), 3u);
        double nearest = 1e9;
        for (std::size_t i = 0; i < map().props.size(); ++i) {
            for (std::size_t k = 0; k < map().props.size(); ++k) {
                const auto& a = map().props[i].pos;
                const auto& b = map().props[k].pos;
                if (i != k) nearest = std::min(nearest, std::hypot(a[0] - b[0], a[2] - b[2]));
                // Adding coordinates measures the distance to the other prop's mirror. The pair i
                // == k counts here: a prop must also stand clear of its own mirror, so with a
                // spacing of 20 it keeps at least 10 from the origin.
                if (c.symmetric) nearest = std::min(nearest, std::hypot(a[0] + b[0], a[2] + b[2]));
            }
        }
        EXPECT_GE(nearest, c.spacing - 1e-9);
    }
}

// The filler props stand far from the brush, so only the budget can refuse a new one, not the
// spacing. The prop that exactly fills the budget is accepted in silence; the three refusals after
// it share one warning.
TEST_F(DecorateTest, StopsAtTheBudgetAndWarnsOncePerStreak) {
    ambrel::MapProp far;
    far.asset = "objects/weeds/weed1.mod";
    far.pos = {1500, 0, 800};
    map().props.assign(kMaxProps - 1, far);
    paint(1);
    EXPECT_EQ(map().props.size(), kMaxProps);
    EXPECT_EQ(messages(), "");
    paint(3);
    EXPECT_EQ(map().props.size(), kMaxProps);
    EXPECT_EQ(messages(), "Ya hay mucha decoración: el mapa no cabría en el juego.\n");
    // An application that passes the limit ends the streak; the next refusal warns again.
    map().props.resize(kMaxProps - 10);
    paint(1);
    // Growing the list again fills it with default props up to the limit, so both applications
    // that follow are refused and add a single warning.
    map().props.resize(kMaxProps);
    paint(2);
    EXPECT_EQ(messages(),
              "Ya hay mucha decoración: el mapa no cabría en el juego.\n"
              "Ya hay mucha decoración: el mapa no cabría en el juego.\n");
    // A compile over the vertex budget refuses too.
    map().props.clear();
    app_.previewResult.built = true;
    // The prop list is empty here, so the refusal can come only from the vertex count, one over
    // its limit.
    app_.previewResult.vertexCount = kMaxPreviewVertices + 1;
    paint(1);
    EXPECT_TRUE(map().props.empty());
}

TEST_F(DecorateTest, NoPropsOnWaterSlopesOrTheGroundsEdge) {
    const struct {
        const char* what;
        int rise;  // per cell of 50
        std::uint8_t water;
        float x;
    } cases[] = {
        {"water", 0, 200, 0},
        {"steep", 40, 0, 0},  // 16 over the 20 units of a probe
        {"past the edge", 0, 0, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the fixture's map with one that has a grid, since the water and height arrays
        // are filled by hand below.
        open(false);
        for (int i = 0; i <= grid().sizeZ; ++i)
            for (int j = 0; j <= grid().sizeX; ++j)
                grid().heights[static_cast<std::size_t>(i) * (grid().sizeX + 1) + j] =
                    static_cast<std::int16_t>(j * c.rise);
        std::fill(grid().water.begin(), grid().water.end(), c.water);
        app_.tool = kToolDecorate;
        paint(30, c.x, 0);
        EXPECT_TRUE(map().props.empty());
    }
    // The same ground, dry and level, takes them.
    open(false);
    app_.tool = kToolDecorate;
    paint(30);
    // Without this control, a brush that never placed anything would pass the three cases above.
    EXPECT_FALSE(map().props.empty());
}

// On a symmetric map a prop also goes when its mirror is under the brush: the one at (-320, -10)
// mirrors to (320, 10), 22 from the centre. The survivors are compared in order, so erasing must
// not shuffle the list.
TEST_F(DecorateTest, ErasingTakesThePropsUnderTheBrushAndTheirMirrors) {
    const auto prop = [](const char* model, double x, double z) {
        ambrel::MapProp p;
        p.asset = model;
        p.pos = {x, 0, z};
        return p;
    };
    const struct {
        bool symmetric;
        std::vector<std::string> models;
        std::vector<std::string> left;
    } cases[] = {
        {false, {}, {"far", "b"}},    // every model under the brush
        {true, {}, {"far"}},          // and the prop whose mirror is under it
        {true, {"b"}, {"a", "far"}},  // only the listed models
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.models.size() + (c.symmetric ? 10 : 0));
        map().rotate180 = c.symmetric;
        // The last one's mirror (320, 10) lies under the brush at (300, 0).
        map().props = {prop("a", 290, 10), prop("b", 310, -30), prop("far", 0, 0), prop("b", -320, -10)};
        app_.decorModels = c.models;
        app_.decorErase = true;
        // Selects index 2, the prop called far, which survives. Erasing moves it to index 0 or 1,
        // so keeping the reference would point at another prop or past the end; the selection and
        // the hidden list must both be emptied.
        app_.doc.selection = {ElementRef{static_cast<std::uint32_t>(ElementKind::Prop), 2, 0}};
        app_.hiddenList = app_.doc.selection;
        paint(1, 300, 0);
        std::vector<std::string> left;
        for (const auto& p : map().props) left.push_back(p.asset);
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(app_.doc.selection.empty());
        EXPECT_TRUE(app_.hiddenList.empty());
        EXPECT_TRUE(app_.doc.pending);
    }
}

class StrokeTest : public BrushTest {
protected:
    // Stands in for drawing the points by hand: finishStroke takes the kind and the points from
    // the app, and empties the list when the stroke is applied.
    void stroke(int kind, std::vector<Vec3> points) {
        app_.strokeMode = kind;
        app_.strokePoints = std::move(points);
        app_.finishStroke();
    }
};

// The y of the points is the height the ground is pulled to. Each stroke leaves 30% of the
// difference: 100 becomes 30, then 9.
TEST_F(StrokeTest, PathsPullTheGroundTowardsTheirLineEachTime) {
    open(false);
    grid().heights[vertex(0, 0)] = 100;
    grid().heights[vertex(0, 250)] = 100;
    stroke(0, {{-300, 0, 0}, {300, 0, 0}});
    EXPECT_TRUE(app_.strokePoints.empty());
    EXPECT_EQ(height(0, 0), 30);
    EXPECT_EQ(height(0, 250), 100);  // beyond the half width and the fall
    stroke(0, {{-300, 0, 0}, {300, 0, 0}});
    EXPECT_EQ(height(0, 0), 9);
    // A repeated point measures from itself.
    grid().heights[vertex(400, 0)] = 100;
    // A segment between equal points has no length to divide by when projecting a vertex onto it,
    // so the distance must be taken from the point itself.
    stroke(0, {{400, 0, 0}, {400, 0, 0}});
    EXPECT_EQ(height(400, 0), 30);
}

// The river lowers the ground by 40 along a line at height 0. Water fills the vertex 50 from the
// line and not the one at 100, which is past the 85.
TEST_F(StrokeTest, RiversSinkAndFillTheirMiddleCausewaysOnlyRaise) {
    open(false);
    std::fill(grid().floor.begin(), grid().floor.end(), std::uint8_t{200});
    app_.strokeWidth = 200;  // half 100, water to 85
    stroke(1, {{-500, 0, 0}, {500, 0, 0}});
    EXPECT_EQ(height(0, 0), -40);
    EXPECT_EQ(grid().water[vertex(0, 50)], 255);
    EXPECT_EQ(grid().water[vertex(0, 100)], 0);
    EXPECT_EQ(grid().floor[vertex(0, 0)], 255);
    EXPECT_EQ(grid().floor[vertex(0, 200)], 200);  // never less solid than before
    // A causeway over the river and over high ground: it raises the one, keeps the other.
    grid().heights[vertex(0, -250)] = 500;
    // Crosses the river at the origin, where the ground goes from -40 to 40, and runs on over the
    // vertex at 500, which a causeway must not lower.
    stroke(2, {{0, 0, -300}, {0, 0, 300}});
    EXPECT_EQ(height(0, 0), 40);
    EXPECT_EQ(height(0, -250), 500);
}

// The square spans 200 to 400 in x and 50 to 250 in z, so (300, 150) is its centre and (-300,
// -150) that of its mirror. The origin is in neither and stays a hole.
TEST_F(StrokeTest, OutlinesFillGroundOrCutHolesMirroredOnSymmetricMaps) {
    open(true);
    std::fill(grid().floor.begin(), grid().floor.end(), std::uint8_t{0});
    const std::vector<Vec3> outline{{200, 0, 50}, {400, 0, 50}, {400, 0, 250}, {200, 0, 250}};
    stroke(3, outline);
    EXPECT_EQ(grid().floor[vertex(300, 150)], 255);
    EXPECT_EQ(grid().floor[vertex(-300, -150)], 255);
    EXPECT_EQ(grid().floor[vertex(0, 0)], 0);
    stroke(4, outline);
    EXPECT_EQ(grid().floor[vertex(300, 150)], 0);
    EXPECT_EQ(grid().floor[vertex(-300, -150)], 0);
}

// A link keeps the last two points of the stroke with their heights, dropping the first of three,
// while a block keeps all of its points. Symmetry adds no second entry to either list, and both
// outlive the trip through map.json.
TEST_F(StrokeTest, RouteHintsTakeTheirPointsUnmirrored) {
    open(true);
    stroke(5, {{0, 0, 0}, {100, 10, 0}, {200, 20, 50}});
    ASSERT_EQ(app_.doc.doc.links.size(), 1u);
    EXPECT_EQ(app_.doc.doc.links[0].a, (std::array<double, 3>{100, 10, 0}));
    EXPECT_EQ(app_.doc.doc.links[0].b, (std::array<double, 3>{200, 20, 50}));
    stroke(6, {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}});
    ASSERT_EQ(app_.doc.doc.blocks.size(), 1u);
    EXPECT_EQ(app_.doc.doc.blocks[0].size(), 3u);
    EXPECT_DOUBLE_EQ(app_.doc.doc.blocks[0][2].z, 100);
    const ambrel::MapDoc back = saved();
    EXPECT_EQ(back.links.size(), 1u);
    EXPECT_EQ(back.blocks.size(), 1u);
}

// Outlines and blocks need three points, links and paths two. Below that the points stay in the
// list, so the stroke can be carried on.
TEST_F(StrokeTest, TooFewPointsKeepThemAndNothingChanges) {
    const struct {
        int kind;
        std::size_t points;
        bool applied;
    } cases[] = {{3, 2, false}, {4, 2, false}, {6, 2, false}, {5, 1, false}, {0, 1, false}, {0, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 10 + static_cast<int>(c.points));
        open(false);
        // Far outside the grid: an applied stroke still counts a change.
        std::vector<Vec3> points;
        for (std::size_t k = 0; k < c.points; ++k) points.push_back({5000.0f + 100.0f * k, 0, 5000});
        stroke(c.kind, points);
        EXPECT_EQ(app_.strokePoints.size(), c.applied ? 0u : c.points);
        EXPECT_EQ(app_.doc.pending, c.applied);
    }
    // A point that is no number changes nothing either.
    open(false);
    // One bad point rejects the stroke as a whole: not even the ground around the valid first
    // point is marked as changed.
    stroke(0, {{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}});
    EXPECT_FALSE(app_.doc.pending);
    EXPECT_EQ(height(0, 0), 0);
}

}  // namespace
}  // namespace am::test
