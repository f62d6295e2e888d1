// The mapping of the virtual screen onto the render target, the pointer back into it, and the
// view modes' setters.
#include "game/gx/frame/view_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"

namespace ambrel::view {
namespace {

// Checks how the 640 x 480 virtual screen lands on a render target. The fixture saves the global
// target and drawable size, installs a 1920 x 1080 target and puts the old values back afterwards,
// while the view modes live in a scoped context. Tests switch modes through the setters, then read
// the scale, rectangles, virtual widths or pointer position that follow from them. The state epoch
// is global and only ever compared with a value read earlier in the same test.
constexpr float kTolerance = 1e-4f;

// A scene target of a chosen size and aspect; everything put back afterwards.
class ViewMappingTest : public ::testing::Test {
protected:
    // The old values must be copied before useTarget overwrites the same globals.
    void SetUp() override {
        savedTarget_ = gl::sceneTarget();
        savedActive_ = gl::capabilities().sceneTargetActive;
        savedDrawable_[0] = gl::drawableWidth();
        savedDrawable_[1] = gl::drawableHeight();
        useTarget(1920, 1080, 16.0f / 9.0f);
    }
    void TearDown() override {
        gl::sceneTarget() = savedTarget_;
        gl::capabilities().sceneTargetActive = savedActive_;
        gl::drawableWidth() = savedDrawable_[0];
        gl::drawableHeight() = savedDrawable_[1];
        // Put back here so that a test which stops at a failed assertion while output is
        // suppressed does not leave it so for the next test.
        gx::resetGlSuppression();
    }
    // Target and drawable get the same size, so pointer fractions and target pixels share one
    // scale. The aspect is passed separately and is not derived from the two sides.
    static void useTarget(int width, int height, float aspect) {
        gl::capabilities().sceneTargetActive = true;
        gl::sceneTarget().width = width;
        gl::sceneTarget().height = height;
        gl::sceneTarget().aspect = aspect;
        gl::drawableWidth() = width;
        gl::drawableHeight() = height;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so both run with this
    // context in place.
    gx::ScopedContext context_;

private:
    gl::SceneTarget savedTarget_;
    bool savedActive_ = false;
    int savedDrawable_[2] = {};
};

TEST_F(ViewMappingTest, TheThreeModesScaleAndOffsetAsLaidOut) {
    struct Case {
        const char* name;
        bool ui43, hudWide;
        float forcedAspect;
        Scale expected;
    };
    // Stretched: the virtual width is 480 * 16 / 9 cut to 853, the scale 1080 / 480 = 2.25, and
    // 853 * 2.25 = 1919.25 leaves 0.75, half on each side. The 4:3 UI covers 640 * 2.25 = 1440,
    // leaving 240 each side. Forced 2:1 is 960 wide, so the scale is 1920 / 960 = 2 and the height
    // 960 leaves 60 above and below.
    const Case cases[] = {
        {"stretched 16:9", false, false, 0, {853.0f / 640.0f * 2.25f, 2.25f, 0.375f, 0}},
        {"4:3 UI", true, false, 0, {2.25f, 2.25f, 240, 0}},
        {"wide HUD, forced 2:1", false, true, 2.0f, {2.0f, 2.0f, 0, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context_.renew();
        if (c.ui43) setUi43(true);
        setHudWide(c.hudWide);
        setForcedAspect(c.forcedAspect);
        const Scale s = targetScale();
        EXPECT_NEAR(s.x, c.expected.x, kTolerance);
        EXPECT_NEAR(s.y, c.expected.y, kTolerance);
        EXPECT_NEAR(s.offsetX, c.expected.offsetX, kTolerance);
        EXPECT_NEAR(s.offsetY, c.expected.offsetY, kTolerance);
    }
}

TEST_F(ViewMappingTest, RectanglesMapToTargetPixelsWithGlRows) {
    setUi43(true);
    const PixelRect full = mapRect(0, 0, 640, 480);
    EXPECT_EQ(full.x, 240);
    EXPECT_EQ(full.y, 0);
    EXPECT_EQ(full.width, 1440);
    EXPECT_EQ(full.height, 1080);
    // 40 * 2.25 = 90 rows. GL counts rows from the bottom, so the rectangle starts at 1080 - 90 =
    // 990.
    const PixelRect top = mapRect(0, 0, 640, 40);  // the virtual top is the target's highest rows
    EXPECT_EQ(top.y, 1080 - 90);
    EXPECT_EQ(top.height, 90);
    // A negative width is cut to 0 and does not reach GL as a negative size.
    const PixelRect negative = mapRect(100, 100, -20, 10);
    EXPECT_EQ(negative.width, 0);
}

TEST_F(ViewMappingTest, ASubRectangleScalesIntoItsShareOfTheTarget) {
    setUi43(true);
    // The corners are fractions of the target with y counted from the bottom. The offset halves
    // with the picture: 240 becomes 120, added to the half's own start at 960.
    setSubRect(0.5f, 0.0f, 1.0f, 0.5f);  // the bottom right quarter
    const PixelRect r = mapRect(0, 0, 640, 480);
    EXPECT_EQ(r.x, 960 + 120);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 720);
    EXPECT_EQ(r.height, 540);
    clearSubRect();
    EXPECT_EQ(mapRect(0, 0, 640, 480).width, 1440);
}

TEST_F(ViewMappingTest, VirtualWidthsAndMenuOffsets) {
    // 480 * 1.0 would give 480, which is raised to 640, so there is no extra width to share out.
    useTarget(640, 640, 1.0f);
    EXPECT_EQ(hudVirtualWidth(), 640);  // never narrower than the console's screen
    EXPECT_EQ(menuExtraWidth(), 0);
    useTarget(1920, 1080, 16.0f / 9.0f);
    EXPECT_EQ(hudVirtualWidth(), 853);
    EXPECT_EQ(menuVirtualWidth(), 853);
    // Half of the extra 213 is 106.5, cut to 106.
    EXPECT_EQ(menuOffsetX(), 106);
    EXPECT_EQ(menuExtraWidth(), 213);
    // The two sizes are judged separately: 600 is taken and gives (600 - 640) / 2 = -20, while -5
    // is ignored and the height stays 480.
    setForcedVirtualSize(600, -5);
    EXPECT_EQ(menuOffsetX(), -20);
    EXPECT_EQ(virtualHeight(), 480);
    clearForcedVirtualSize();
    EXPECT_FLOAT_EQ(aspectRatio(), 16.0f / 9.0f);
}

TEST_F(ViewMappingTest, SettersMoveTheGlEpochOnlyWhenTheirRulesSaySo) {
    const std::uint32_t start = gl::stateEpoch();
    setForcedAspect(-1.0f);  // stored as 0: unchanged
    EXPECT_EQ(gl::stateEpoch(), start);
    // Also stored as 0. It moves no epoch either, or the count after the two calls with 1.5 would
    // be higher than start + 1.
    setForcedAspect(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(gx::context().viewState.forcedAspect, 0.0f);
    setForcedAspect(1.5f);
    setForcedAspect(1.5f);
    EXPECT_EQ(gl::stateEpoch(), start + 1);
    setHudWide(true);
    setHudWide(true);
    EXPECT_EQ(gl::stateEpoch(), start + 2);
    setUi43(true);
    setUi43(true);  // every call
    EXPECT_EQ(gl::stateEpoch(), start + 4);
    // One move for the first 0.25 and none for its repeat; the two NaN calls add two more, which
    // takes the count from 4 to 7.
    setProjectionOffset(0.25f, 0);
    setProjectionOffset(0.25f, 0);
    setProjectionOffset(std::numeric_limits<float>::quiet_NaN(), 0);
    setProjectionOffset(std::numeric_limits<float>::quiet_NaN(), 0);  // NaN always differs
    EXPECT_EQ(gl::stateEpoch(), start + 7);
    // Both start at values other than the expected ones, which shows that both are written.
    float x = 0, y = 1;
    projectionOffset(x, y);
    EXPECT_TRUE(std::isnan(x));
    EXPECT_EQ(y, 0.0f);
    // The per-frame reset moves the epoch once when a mode was on, and not at all otherwise.
    const std::uint32_t beforeReset = gl::stateEpoch();
    resetFrameModes();
    EXPECT_EQ(gl::stateEpoch(), beforeReset + 1);
    resetFrameModes();
    EXPECT_EQ(gl::stateEpoch(), beforeReset + 1);
}

// The pointer hooks are plain functions, so their state has to be static. It outlasts a test, so a
// test must set every field it relies on.
struct FakePointer {
    static inline bool pending = false;
    static inline float x = 0, y = 0;
    static inline int consumed = 0;
    // The position is written even when no click is pending; only the result says whether to use
    // it. Reading does not clear the click, which is left to consume.
    static bool click(float& px, float& py) {
        px = x;
        py = y;
        return pending;
    }
    static void consume() {
        pending = false;
        ++consumed;
    }
};

// The multiplier is what the shaders multiply their output by, until it is put back.
TEST_F(ViewMappingTest, TheColourMultiplierTintsWhatIsDrawnUntilReset) {
    setColourMultiplier(1.0f, 0.6f, 0.8f);
    // Points into the live state, so the same pointer shows the values after the reset as well.
    const float* tint = gx::context().state.outputTint;
    EXPECT_FLOAT_EQ(tint[0], 1.0f);
    EXPECT_FLOAT_EQ(tint[1], 0.6f);
    EXPECT_FLOAT_EQ(tint[2], 0.8f);
    resetColourMultiplier();
    EXPECT_FLOAT_EQ(tint[1], 1.0f);
    EXPECT_FLOAT_EQ(tint[2], 1.0f);
}

TEST_F(ViewMappingTest, AClickMapsBackIntoTheVirtualScreenAndIsConsumedOnlyWhenMapped) {
    gx::context().pointerInput = {FakePointer::click, FakePointer::consume, nullptr};
    FakePointer::pending = true;
    FakePointer::x = 0.5f;
    FakePointer::y = 0.25f;
    FakePointer::consumed = 0;
    float x = 0, y = 0;
    // The refused call leaves the click pending, so it is still there to be mapped below.
    EXPECT_FALSE(pointerToVirtual(true, x, y));  // no virtual screen begun yet
    EXPECT_EQ(FakePointer::consumed, 0);
    setUi43(true);
    ASSERT_TRUE(beginVirtualScreen(0, 0));
    ASSERT_TRUE(pointerToVirtual(true, x, y));
    // 0.5 * 1920 = 960, less the 240 offset and divided by 2.25, is 320. Likewise 0.25 * 1080 /
    // 2.25 = 120.
    EXPECT_NEAR(x, 320.0f, 0.01f);
    EXPECT_NEAR(y, 120.0f, 0.01f);
    EXPECT_EQ(FakePointer::consumed, 1);
    EXPECT_FALSE(pointerToVirtual(true, x, y));   // consumed
    EXPECT_FALSE(pointerToVirtual(false, x, y));  // no pointer position source
}

TEST_F(ViewMappingTest, AMinimisedTargetGivesNoVirtualScreen) {
    // Only the size is zero. The aspect stays usable, so the refusal comes from the size.
    useTarget(0, 0, 16.0f / 9.0f);
    EXPECT_FALSE(beginVirtualScreen(640, 480));
}

TEST_F(ViewMappingTest, WidenedMenusTurnTheWideHudOnEvenWhileSuppressed) {
    ASSERT_TRUE(menusWidened());  // BUDLET_MENU_PILLARBOX is not set for the tests
    setUi43(true);
    gx::setGlSuppressed(true);
    applyMenuPillarbox();
    EXPECT_TRUE(isHudWide());
    EXPECT_TRUE(isUi43());  // the GL side waits for output
    gx::setGlSuppressed(false);
    // The call made under suppression left the 4:3 UI on, so a second call is needed once output
    // is back.
    applyMenuPillarbox();
    EXPECT_FALSE(isUi43());
    resetFrameModes();
    EXPECT_FALSE(isHudWide());
}

}  // namespace
}  // namespace ambrel::view
