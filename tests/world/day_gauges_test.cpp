// The life gauge over a creature, the work gauges over carried pellets and the map lights: their
// timing, colours and limits, and the life gauge's once-per-tick update in deterministic play.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/world/core/gauge_pool.h"
#include "game/world/core/map_lights.h"
#include "game/world/flare_number.h"
#include "src/sysBrisel/camera/light_flare.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/life_gauge.h"
#include "tests/support/recording_graphics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(LifeGauge, EasesTowardTheTargetAndSnapsWithinASixtyFourth) {
    LifeGauge gauge;
    gauge.state = LifeGauge::kAppearing;
    gauge.targetFraction = 0.6f;
    int frames = 0;
    // The exact comparison can end the loop because the gauge lands on the target once it is near
    // enough; easing alone would only creep closer. The cap turns a gauge that never lands into a
    // failed check instead of a hang.
    while (gauge.displayedFraction != 0.6f && frames < 1000) {
        gauge.update(kFrame);
        ++frames;
    }
    EXPECT_EQ(gauge.displayedFraction, 0.6f);
    EXPECT_GT(frames, 60);
}

TEST(LifeGauge, RingWedgesFollowTheFraction) {
    for (int i = 0; i < 32; ++i) EXPECT_FALSE(LifeGauge::wedgeFilled(i, 0.0f)) << i;
    // A wedge fills only when the fraction covers it whole, so wedge i needs (i + 1) / 32. A
    // fraction of 1/32 fills wedge 0 alone, and 0.999 is 31.97 wedges, which fills 0 to 30 and
    // leaves 31 empty.
    EXPECT_TRUE(LifeGauge::wedgeFilled(0, 1.0f / 32.0f));
    EXPECT_FALSE(LifeGauge::wedgeFilled(1, 1.0f / 32.0f));
    for (int i = 0; i <= 30; ++i) EXPECT_TRUE(LifeGauge::wedgeFilled(i, 0.999f)) << i;
    EXPECT_FALSE(LifeGauge::wedgeFilled(31, 0.999f));
}

TEST(LifeGauge, ColourBlendsBetweenTheQuarters) {
    const Colour full = LifeGauge::colourOf(1.0f);
    EXPECT_EQ(full.r, 0);
    EXPECT_EQ(full.g, 255);
    const Colour half = LifeGauge::colourOf(0.5f);  // exactly half: between half and empty, at half
    EXPECT_EQ(half.r, 255);
    EXPECT_EQ(half.g, 255);
    EXPECT_EQ(LifeGauge::colourOf(0.1f).g, 0);
}

// Style 0 is the bar and style 1 the ring. Displayed and target fraction start equal, so easing
// plays no part, and seven seconds of updates leave time for appearing and fading.
TEST(LifeGauge, BarDisappearsAfterFiveSecondsAPartlyFullRingStays) {
    for (int style : {0, 1}) {
        LifeGauge gauge;
        gauge.style = style;
        gauge.state = LifeGauge::kAppearing;
        gauge.targetFraction = gauge.displayedFraction = 0.5f;
        for (int i = 0; i < 60 * 7; ++i) gauge.update(kFrame);
        if (style == 0) {
            EXPECT_EQ(gauge.state, LifeGauge::kHidden);
        } else {
            EXPECT_EQ(gauge.state, LifeGauge::kShown);
        }
    }
}

// Both passes call the same draw(). In the first pass of a tick it advances the gauge and emits
// nothing; in the second it emits the polygons and leaves the visibility alone.
TEST(LifeGauge, DeterministicTickUpdatesInTheSimulationPassAndDrawsInThePresentation) {
    ambrel::det::setRunModes(true, false);
    gsys->frameDt = kFrame;
    Camera camera = ambrel::det::fixedCamera();
    LifeGauge gauge;
    gauge.style = 1;
    gauge.position = Vector3f{0.0f, -100.0f, -1000.0f};
    gauge.state = LifeGauge::kAppearing;

    ambrel::test::RecordingGraphics simulation;
    simulation.setCamera(&camera);
    ambrel::det::beginTick();
    gauge.draw(simulation);
    const float moved = gauge.visibility;
    EXPECT_GT(moved, 0.0f);
    EXPECT_TRUE(simulation.polygons.empty());

    ambrel::test::RecordingGraphics presentation;
    presentation.setCamera(&camera);
    ambrel::det::beginSecondPass();
    gauge.draw(presentation);
    ambrel::det::endSecondPass();
    EXPECT_EQ(gauge.visibility, moved);
    EXPECT_EQ(presentation.polygons.size(), 64u);  // 32 wedges and 32 rim quads
    ambrel::det::setRunModes(false, false);
}

// GaugeInfo::init is given no pool and works on GaugePool::current, so each test installs its own
// pool there. The pointer is cleared afterwards because the pool dies with the fixture.
class WorkGauges : public ::testing::Test {
protected:
    void SetUp() override { GaugePool::current = &pool; }
    void TearDown() override { GaugePool::current = nullptr; }
    GaugePool pool;
};

TEST_F(WorkGauges, SixtySeventhGaugeIsNotShown) {
    static GaugeHandle handles[GaugePool::kGauges + 1];
    for (GaugeHandle& handle : handles) GaugeInfo::init(handle, Vector3f{1.0f, 2.0f, 3.0f}, 1, 2, 0);
    EXPECT_EQ(pool.activeCount(), GaugePool::kGauges);
    EXPECT_EQ(pool.freeCount(), 0);
    // With the pool exhausted, init leaves the handle's gauge null but still records the position.
    // Code holding a handle must therefore check gauge before using it.
    EXPECT_EQ(handles[GaugePool::kGauges].gauge, nullptr);
    EXPECT_EQ(handles[GaugePool::kGauges].position.y, 2.0f);
}

TEST_F(WorkGauges, GrowShowAndFadeBackIntoThePool) {
    GaugeHandle handle;
    GaugeInfo::init(handle, Vector3f{}, 3, 5, 2);
    ASSERT_NE(handle.gauge, nullptr);
    GaugeInfo& gauge = *handle.gauge;
    // 3 of 5: the maximum is drawn at full size and the current number at three quarters. Once the
    // two are equal, as in the 5 of 5 further down, the sizes swap.
    EXPECT_EQ(gauge.currentScale(), 0.75f);
    EXPECT_EQ(gauge.maximumScale(), 1.0f);
    EXPECT_EQ(gauge.colour().b, 32);
    EXPECT_EQ(gauge.colour().g, 255);
    int frames = 0;
    while (gauge.state == GaugeInfo::kGrowing) {
        pool.update(kFrame);
        ++frames;
    }
    // Growing takes about 47 updates (47 / 60 = 0.783); the tolerance of 0.02 is a little over one
    // frame, so 46 to 48 pass.
    EXPECT_NEAR(float(frames) * kFrame, 0.785f, 0.02f);
    EXPECT_EQ(gauge.lift, 30.0f);
    // A second init on a filled handle reuses its gauge. Only this gauge is marked done below, so
    // another one would keep activeCount() above 0.
    GaugeInfo::init(handle, Vector3f{}, 5, 5, -1);
    EXPECT_EQ(gauge.currentScale(), 1.0f);
    EXPECT_EQ(gauge.maximumScale(), 0.75f);
    EXPECT_EQ(gauge.maximumColour().b, 255);
    gauge.done = 1;
    for (int i = 0; i < 30; ++i) pool.update(kFrame);
    EXPECT_EQ(pool.activeCount(), 0);
    EXPECT_EQ(pool.freeCount(), GaugePool::kGauges);
}

TEST(MapLights, LightJumpsToItsTargetOnceItsSineIsPastNinetyFivePercent) {
    std::uint8_t colour[4] = {};
    MapLightVertex vertex;
    vertex.colour = colour;
    MapLightVertex* vertices[1] = {&vertex};
    // Weights are in 256ths, so 256 passes the light's colour on unchanged: 256 * 190 >> 8 is 190.
    // The light only points at the vertex and weight arrays, which have to outlive it.
    std::int16_t weights[1] = {256};
    MapLight light;
    light.base[0] = light.base[1] = light.base[2] = 200;
    light.target = 1.5707964f;
    light.vertexCount = 1;
    light.vertices = vertices;
    light.weights = weights;
    MapLightList list{&light, 1, 0};
    float before = 0.0f;
    int frames = 0;
    while (light.level != light.target && frames < 10000) {
        // Keeps the level from before the step, since the jump overwrites it. A step closes 0.5 *
        // 0.25, an eighth, of the gap, and the light jumps when the sine of that new level passes
        // 0.95.
        before = light.level;
        list.step(0.25f);
        ++frames;
    }
    ASSERT_EQ(light.level, light.target);
    EXPECT_GT(std::sin(before + 0.5f * 0.25f * (light.target - before)), 0.95f);
    // That frame's colour still used the sine before the jump.
    const int expected = int(200.0f * std::sin(before + 0.5f * 0.25f * (light.target - before)));
    EXPECT_EQ(light.scaled[0], expected);
    EXPECT_EQ(colour[0], (256 * expected) >> 8);
    EXPECT_EQ(colour[3], colour[0]);
    // At its target the light no longer touches its vertices.
    colour[0] = 7;
    list.step(0.25f);
    EXPECT_EQ(colour[0], 7);
}

}  // namespace

namespace {

TEST_F(WorkGauges, NumbersQueueAsDigitFlaresAboveTheOwner) {
    LFlareGroup group;
    pool.group = &group;
    ambrel::flares::resetPool();
    GaugeHandle handle;
    handle.position = Vector3f{0.0f, 50.0f, 0.0f};
    GaugeInfo::init(handle, handle.position, 3, 12, 0);
    for (int i = 0; i < 60; ++i) pool.update(kFrame);
    Matrix4f identity;
    identity.makeIdentity();
    pool.draw(identity);
    // Pushed in front: the maximum's digits (2 first, so 1 in front), the separator, the current (3).
    int cells[4] = {};
    float heights[4] = {};
    int n = 0;
    for (const LightFlareItem* item = group.queue; item != nullptr && n < 4; item = item->next, ++n) {
        // The digit texture is a row of 11 cells, 0 to 9 and then the separator as cell 10. Adding
        // 0.5 rounds, so a start just under 10/11 still gives 10.
        cells[n] = int(item->uvMin.s * 11.0f + 0.5f);
        heights[n] = item->pos.y;
    }
    ASSERT_EQ(n, 4);
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(cells[1], 2);
    EXPECT_EQ(cells[2], 10);
    EXPECT_EQ(cells[3], 3);
    EXPECT_EQ(heights[3], 80.0f);  // the owner's height plus the full lift of 30
    EXPECT_EQ(heights[2], 90.0f);
    EXPECT_EQ(heights[0], 100.0f);
    ambrel::flares::resetPool();
}

// A number's digits stand 1.5 widths apart, centred on the point, the lowest queued first; a
// negative number shows 0.
TEST(FlareNumbers, DigitsStandCentredLowestFirst) {
    struct Case {
        int number;
        std::vector<int> cells;  // in queueing order
        std::vector<float> xs;
    };
    // At width 8 the digits are 12 apart. Three digits sit at 12, 0 and -12 and two at 6 and -6,
    // so the lowest digit has the largest x.
    const Case cases[] = {
        {105, {5, 0, 1}, {12.0f, 0.0f, -12.0f}}, {7, {7}, {0.0f}}, {-3, {0}, {0.0f}}, {42, {2, 4}, {6.0f, -6.0f}}};
    for (const Case& c : cases) {
        LFlareGroup group;
        ambrel::flares::resetPool();
        drawFlareNumber(group, c.number, Vector3f{0.0f, 5.0f, -1.0f}, 8.0f, 8.0f, Colour{255, 255, 255, 255});
        std::vector<int> cells;
        std::vector<float> xs;
        for (const LightFlareItem* item = group.queue; item != nullptr; item = item->next) {
            // The queue runs newest first; inserting at the front turns it back into queueing
            // order.
            cells.insert(cells.begin(), int(item->uvMin.s * 11.0f + 0.5f));
            xs.insert(xs.begin(), item->pos.x);
        }
        EXPECT_EQ(cells, c.cells) << c.number;
        EXPECT_EQ(xs, c.xs) << c.number;
    }
    ambrel::flares::resetPool();
}

}  // namespace
