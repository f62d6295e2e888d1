/*
 * Checks the effect manager's limits on generators and shapes, the creation callback, retirement
 * by loop count, frustum culling and the pass in which sprites are drawn. The fixture gives each
 * test its own system and one manager; a test creates effects, advances them with update() and
 * reads counters or what a recording renderer was handed. Time comes from gsys->frameDt, so a test
 * that updates sets it first. The plane test needs no manager and compares the grouped cull with a
 * plain loop.
 */
#include "game/screens/effect_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "src/sysBrisel/camera/camera.h"
#include "tests/screens/effect_files.h"
#include "tests/screens/particle_fixtures.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"

namespace ambrel::test {
namespace {

// 24 MiB, 24 << 20 = 25,165,824 bytes.
constexpr std::size_t kEffectHeapBytes = std::size_t(24) << 20;

class EffectMgrTest : public TempDirTest {
protected:
    // The effect files are written before the manager is constructed, so they are there when it
    // loads them. frameDt is saved once the system exists, because tests overwrite it.
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace(kEffectHeapBytes);
        savedFrameDt_ = gsys->frameDt;
        writeWorldEffectFiles();
        StdoutCapture quiet;
        mgr_.emplace();
    }
    // Undoes SetUp backwards: the manager goes while its heap is still intact, and frameDt is put
    // back while the system still exists.
    void TearDown() override {
        mgr_.reset();
        // The heap's reset drops what was remembered of the definitions loaded on it.
        gsys->resetHeap(gsys->currentHeap);
        gsys->frameDt = savedFrameDt_;
        system_.reset();
        TempDirTest::TearDown();
    }

    std::optional<ScopedTestSystem> system_;
    std::optional<EffectMgr> mgr_;
    float savedFrameDt_ = 0.0f;
};

struct CountingCallBack : zen::CallBack1<zen::particleGenerator*> {
    bool invoke(zen::particleGenerator*) override {
        ++calls;
        return true;
    }
    int calls = 0;
};

TEST_F(EffectMgrTest, CreateWithEveryGeneratorInUseReturnsNullAndChangesNothing) {
    EffectMgr& mgr = *mgr_;
    EXPECT_EQ(EffectMgr::instance(), &mgr);
    EXPECT_EQ(mgr.cullSwitch, 1);
    // The ids cycle through 0 to 331 (i = 332 gives 0 again), so the pool can be filled whatever
    // its size.
    for (std::uint32_t i = 0; i < EffectMgr::kGenerators; ++i) ASSERT_NE(mgr.create(int(i % 332), {}), nullptr);
    EXPECT_EQ(mgr.ptclMgr.freeGenerators(), 0);
    EXPECT_EQ(mgr.create(0, {}), nullptr);
    // Still the full count after the refused call: a refusal does not recycle a generator already
    // in use.
    EXPECT_EQ(mgr.ptclMgr.activeGenerators(), int(EffectMgr::kGenerators));
    EXPECT_EQ(mgr.create(EffectMgr::kDustSlot, {}), nullptr);
    EXPECT_EQ(mgr.create(-1, {}), nullptr);
    EXPECT_EQ(mgr.create(EffectMgr::kEffectIds, {}), nullptr);
}

TEST_F(EffectMgrTest, GeneratorCallBackIsCalledOnceAtCreation) {
    CountingCallBack callBack;
    zen::particleGenerator* g = mgr_->create(5, {1, 2, 3}, &callBack);
    ASSERT_NE(g, nullptr);
    // The call has happened by the time create() returns; no update() is needed.
    EXPECT_EQ(callBack.calls, 1);
    EXPECT_FLOAT_EQ(g->position.y, 2.0f);
    EXPECT_NE(g->firstTexture, nullptr);
    mgr_->killGenerator(g);
    // Killing marks the generator as finishing and does not free it at once, so the pointer can
    // still be read here.
    EXPECT_TRUE(g->finishing());
}

TEST_F(EffectMgrTest, SeventeenthShapeEffectIsRefusedAndLoopLimitsRetireShapes) {
    EffectMgr& mgr = *mgr_;
    // Cycles through ids 333, 334 and 335 until each shape instance is taken.
    for (int i = 0; i < EffectMgr::kShapeInstances; ++i)
        ASSERT_NE(mgr.createShape(333 + i % 3, {}, {1, 1, 1}, {}), nullptr);
    {
        const int debugPrint = gsys->debugPrint;
        // Printing is switched on just for the refused call, whose message is captured, and then
        // put back.
        gsys->debugPrint = 1;
        StdoutCapture out;
        EXPECT_EQ(mgr.createShape(333, {}, {1, 1, 1}, {}), nullptr);
        EXPECT_NE(out.take().find("effectMgr: Shape effect buffer is empty.\n"), std::string::npos);
        gsys->debugPrint = debugPrint;
    }
    // Empties the full buffer; without this the two createShape calls below would be refused as
    // well.
    mgr.killShapes();
    EXPECT_EQ(mgr.activeShapes(), 0);

    // Only registration 334 gets a limit, so the shape made from 333 serves as the one that never
    // retires. The cast is unchecked and relies on slot 334 holding a shape registration.
    auto& goal = static_cast<EffectGeometryRegistration&>(*mgr.registrations[334]);
    EffShpInst* endless = mgr.createShape(333, {}, {2, 2, 2}, {});
    // The requested scale of 2 is stored as 0.2, a tenth of what the caller passed.
    EXPECT_FLOAT_EQ(endless->scale.x, 0.2f);
    goal.loopLimit = 3;
    EffShpInst* limited = mgr.createShape(334, {}, {1, 1, 1}, {});
    gsys->frameDt = 0.1f;  // 3 frames a tick: a shape without animation loops on every tick
    mgr.update();
    mgr.update();
    EXPECT_EQ(mgr.activeShapes(), 2);
    mgr.update();
    EXPECT_EQ(mgr.activeShapes(), 1);
    // One loop per tick gives 1, 2, then 3, which reaches the limit and retires the shape. The
    // slot keeps its values after that, so loops can still be read.
    EXPECT_EQ(limited->loops, 3);
    for (int i = 0; i < 10; ++i) mgr.update();
    EXPECT_EQ(mgr.activeShapes(), 1);
    EXPECT_TRUE(endless->active);
}

TEST_F(EffectMgrTest, GeneratorsFarBehindAFrustumPlaneAreNotDrawn) {
    EffectMgr& mgr = *mgr_;
    Camera camera;
    camera.planeCount = 1;
    // With this normal and d = 0 the distance to the plane is simply z, so -99 lies inside the
    // margin of 100 and -101 beyond it.
    camera.planes[0].normal = {0, 0, 1};
    camera.planes[0].d = 0;
    CountingGraphics gfx;
    gfx.currentCamera = &camera;
    for (float z : {-99.0f, -101.0f}) {
        zen::particleGenerator* g = mgr.create(0, {0, 0, z});
        ASSERT_NE(g, nullptr);
        gsys->frameDt = 1.0f / 30.0f;
        // A new generator has no particles, so a few updates must come before there is anything to
        // draw.
        for (int i = 0; i < 3; ++i) mgr.update();
        gfx.sprites.clear();
        mgr.draw(gfx);
        EXPECT_EQ(gfx.sprites.empty(), z < -100.0f) << z;
        // With the switch off the far generator is drawn too, which shows that culling, not a lack
        // of particles, kept it away before.
        mgr.cullSwitch = 0;
        gfx.sprites.clear();
        mgr.draw(gfx);
        EXPECT_FALSE(gfx.sprites.empty()) << z;
        mgr.cullSwitch = 1;
        // Leaves nothing for the next position; the generator at -99 would otherwise still draw
        // and hide the culling of the one at -101.
        mgr.killAll();
    }
}

// The four-at-once plane test culls exactly where the plane-by-plane distance `n . p - d` falls
// below the margin: for every plane count, at the margin's edge, beyond the last plane tested, and
// for infinite and NaN positions.
TEST(EffectCullPlanesTest, CullsWhereThePlaneByPlaneDistanceFallsBelowTheMargin) {
    Camera camera;
    // The normals have unit length, so distances are in world units. For the second plane z = 601
    // gives -601 + 500 = -101, which is culled at a margin of 100, while z = 600 gives exactly
    // -100 and is kept.
    const FrustumPlane planes[] = {{{0, 0, 1}, 0.0f},        {{0, 0, -1}, -500.0f},     {{0.6f, 0, 0.8f}, 3.0f},
                                   {{-0.6f, 0, 0.8f}, 3.0f}, {{0, 0.28f, 0.96f}, 1.5f}, {{0, -0.28f, 0.96f}, 1.5f}};
    std::copy(std::begin(planes), std::end(planes), camera.planes);
    // The NaN point must be kept for every plane count: its distance is NaN, and a comparison with
    // NaN is false.
    const Vector3f points[] = {{0, 0, 10},      {0, 0, -100},       {0, 0, -100.001f}, {0, 0, 601},
                               {-400, 0, 40},   {400, 0, 40},       {0, -900, 10},     {0, 900, 10},
                               {0.1f, 0.2f, 0}, {0, 0, INFINITY},   {0, 0, -INFINITY}, {NAN, 0, 0},
                               {1e30f, 0, 0},   {0, -400.0f, 3.0f}, {0, 0, 600}};
    int culledSome[7] = {};
    // The effects' margin, and one below zero (which culls points just inside a plane) to show that
    // the lanes past the plane count test nothing.
    for (const float margin : {EffectMgr::kCullMargin, -5.0f}) {
        // A count of 7 exceeds the six planes filled in; the reference loop stops at 6, so the
        // grouped test must then behave as it does for 6.
        for (int count = 0; count <= 7; ++count) {
            camera.planeCount = count;
            const EffectCullPlanes grouped(camera);
            for (const Vector3f& p : points) {
                bool expected = false;
                for (int i = 0; i < std::min(count, 6); ++i) {
                    const FrustumPlane& plane = camera.planes[i];
                    const float distance = plane.normal.x * p.x + plane.normal.y * p.y + plane.normal.z * p.z - plane.d;
                    if (distance < -margin) expected = true;
                }
                EXPECT_EQ(grouped.outside(p, margin), expected)
                    << margin << " margin, " << count << " planes at " << p.x << " " << p.y << " " << p.z;
                if (expected && count < 7 && margin == EffectMgr::kCullMargin) ++culledSome[count];
            }
        }
    }
    // The table reaches every plane: each added plane culls a point the ones before it kept.
    for (int count = 1; count < 7; ++count) EXPECT_GT(culledSome[count], culledSome[count - 1]) << count;
}

// The simulation pass of deterministic mode shows nothing: a sprite generator draws only in the
// presentation pass, and one without particles in neither.
TEST_F(EffectMgrTest, SpriteGeneratorsDrawOnlyInThePresentationPass) {
    EffectMgr& mgr = *mgr_;
    // The run mode belongs to the process, not to the fixture, so it is reset before the test and
    // again at its end to keep it from reaching later tests.
    det::resetProcessState();
    {
        StdoutCapture quiet;
        const char* argv[] = {"ambrel", "--netplay-deterministic"};
        det::startRunModes(2, argv);
    }
    Camera camera;
    CountingGraphics gfx;
    gfx.currentCamera = &camera;
    zen::particleGenerator* g = mgr.create(0, {0, 0, 0});
    ASSERT_NE(g, nullptr);
    gsys->frameDt = 1.0f / 30.0f;
    // The recorder only appends, so it is cleared before each draw. The second pass is opened and
    // closed around the one draw, so the next call starts outside it again.
    const auto spritesDrawn = [&](bool presentation) {
        gfx.sprites.clear();
        if (presentation) det::beginSecondPass();
        mgr.draw(gfx);
        if (presentation) det::endSecondPass();
        return gfx.sprites.size();
    };
    EXPECT_EQ(spritesDrawn(true), 0u) << "no particles yet";
    for (int i = 0; i < 3; ++i) mgr.update();
    ASSERT_GT(g->particleCount(), 0);
    EXPECT_EQ(spritesDrawn(false), 0u);
    EXPECT_EQ(spritesDrawn(true), std::size_t(g->particleCount()));
    det::resetProcessState();
}

TEST_F(EffectMgrTest, SecondManagerStops) {
    PanicCatcher catcher;
    StdoutCapture quiet;
    // The fixture already holds a manager, so this construction must panic; the lambda lets the
    // message be caught and compared.
    EXPECT_NE(panicMessageOf([] { EffectMgr second; }).find("effectMgr is constructed twice\n"), std::string::npos);
}

}  // namespace
}  // namespace ambrel::test
