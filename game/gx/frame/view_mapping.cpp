/*
 * Turns virtual-screen coordinates into target pixels and back, from view modes and overrides held
 * in the gx context. Setters change that state and advance the shared state epoch where the
 * mapping or tint is affected. mapRect goes through targetScale, which applies computeScale to the
 * whole target or to the active sub-rectangle. Pointer conversion instead reads the snapshot taken
 * by beginVirtualScreen, so that call has to come first. The menu functions place 640-wide menus
 * in the wider screen or draw black bars around them, and the probes print the mapping beside
 * pixels and GL state.
 */
#include "game/gx/frame/view_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "game/gx/backends/backend.h"
#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/frame/frame_begin.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "platform/system_info.h"

namespace ambrel::view {

namespace {

constexpr int kHeartbeatFrames = 60;  // one probe report per second at 60 frames
constexpr int kDarkChannel = 16;      // a side pixel counts as black below this
constexpr int kLitChannel = 40;       // the centre pixel counts as lit above this
constexpr int kScanRowTenths = 3;     // the scan row sits at 3/10 of the height

// The smaller value; the first one when the second is not a number.
float minFirst(float a, float b) { return b < a ? b : a; }

std::int32_t roundHalfAway(float v) { return static_cast<std::int32_t>(std::lround(v)); }

// Viewports and scissors cached by the appliers depend on the view state, so a setter that changes
// the mapping advances this counter to make them stale.
void bumpEpoch() { ++gl::stateEpoch(); }

// Kept as floats so that the divisions in the scale calculations don't truncate.
struct Target {
    float width, height;
};

// Looked up on each use rather than cached, because rendering can switch between the scene target
// and the window's drawable, whose sizes may differ.
Target currentTarget() {
    if (gl::capabilities().sceneTargetActive) {
        return {static_cast<float>(gl::sceneTarget().width), static_cast<float>(gl::sceneTarget().height)};
    }
    return {static_cast<float>(gl::drawableWidth()), static_cast<float>(gl::drawableHeight())};
}

// Width of a 480-high virtual screen at this aspect, never below 640: 16:9 gives 853, while a
// square window still gives 640.
std::int32_t widthForAspect(float aspect) { return std::max(kVirtualWidth, roundHalfAway(aspect * kVirtualHeight)); }

int largestChannel(const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}); }

bool titleDebugOn() {
    static const bool on = platform::getEnv("BUDLET_TITLE_DEBUG").has_value();
    return on;
}

}  // namespace

// Integer division rounds each position down, so a positive width keeps every column inside the
// image: 1920 gives 96, 288, 480, 960, 1440, 1632 and 1824. titleProbe relies on the order, taking
// entries 0 and 6 as the sides and 3 as the centre.
void scanColumns(int width, int out[kScanPoints]) {
    out[0] = width / 20;
    out[1] = 3 * width / 20;
    out[2] = width / 4;
    out[3] = width / 2;
    out[4] = 3 * width / 4;
    out[5] = 17 * width / 20;
    out[6] = 19 * width / 20;
}

// The modes are tested in order, so ui43 wins when hudWide is also set. Each branch takes the
// smaller of the two fits, so the virtual screen fits inside w x h, and splits the leftover space
// equally on both sides.
Scale computeScale(float w, float h) {
    const ViewState& v = gx::context().viewState;
    Scale s;
    if (v.ui43) {
        // On a 1920 x 1080 target the fits are 2.25 by height and 3 by width. Taking 2.25 makes
        // the picture 1440 wide and leaves an offset of 240 pixels left and right.
        const float k = minFirst(h / kVirtualHeight, w / kVirtualWidth);
        s = {k, k, (w - kVirtualWidth * k) / 2, (h - kVirtualHeight * k) / 2};
    } else if (v.hudWide) {
        // A forced width or height replaces the derived one independently of the other, and the
        // scale stays uniform. At 16:9 without overrides the screen is 853 x 480.
        const float aspect = v.forcedAspect > 0 ? v.forcedAspect : windowAspectRatio();
        const float vw = static_cast<float>(v.forcedHudWidth > 0 ? v.forcedHudWidth : widthForAspect(aspect));
        const float vh = static_cast<float>(v.forcedVirtualHeight > 0 ? v.forcedVirtualHeight : kVirtualHeight);
        const float k = minFirst(h / vh, w / vw);
        s = {k, k, (w - vw * k) / 2, (h - vh * k) / 2};
    } else {
        // The game's own 640-wide layout stretched to the window's aspect.
        const float vw = static_cast<float>(roundHalfAway(windowAspectRatio() * kVirtualHeight));
        const float k = minFirst(h / kVirtualHeight, w / vw);
        // Only x takes the extra stretch, so shapes widen with the window: at 1920 x 1080, x is
        // 853 / 640 * 2.25, about 3.0, against 2.25 for y. The width has no 640 floor here, so a
        // window narrower than 4:3 squeezes the layout instead of letterboxing it.
        s = {vw / kVirtualWidth * k, k, (w - vw * k) / 2, (h - kVirtualHeight * k) / 2};
    }
    return s;
}

// The sub-rectangle is fitted as if it were a target of its own, then moved to its place. For the
// right half of 1920 x 1080 in ui43 mode, 960 x 1080 gives scale 1.5 and offsets (0, 180), which
// become (960, 180).
Scale targetScale() {
    const Target t = currentTarget();
    const ViewState& v = gx::context().viewState;
    if (!v.subRectActive) return computeScale(t.width, t.height);
    Scale s = computeScale((v.subX1 - v.subX0) * t.width, (v.subY1 - v.subY0) * t.height);
    s.offsetX += v.subX0 * t.width;
    s.offsetY += v.subY0 * t.height;
    return s;
}

// Takes a rectangle with y down from the top and returns one with y up from the bottom. Edges are
// rounded rather than sizes, so rectangles sharing a virtual edge also share the pixel edge,
// without gap or overlap. With scale 2.25 and offsets (240, 0), (10, 20, 100, 50) becomes x 263 to
// 488 and y 923 to 1035, hence 225 x 112 pixels.
PixelRect mapRect(float x, float y, float width, float height) {
    const Scale s = targetScale();
    const ViewState& v = gx::context().viewState;
    const float vh =
        static_cast<float>(v.hudWide && v.forcedVirtualHeight > 0 ? v.forcedVirtualHeight : kVirtualHeight);
    const std::int32_t x0 = roundHalfAway(s.x * x + s.offsetX);
    const std::int32_t x1 = roundHalfAway(s.x * (x + width) + s.offsetX);
    const std::int32_t y0 = roundHalfAway(s.y * (vh - y - height) + s.offsetY);
    const std::int32_t y1 = roundHalfAway(s.y * (vh - y) + s.offsetY);
    // A negative input size would put the far edge before the near one; it becomes an empty
    // rectangle.
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Takes a snapshot of the mapping, so later changes of mode or target don't disturb pointer
// conversion for this screen. Sizes of zero or less fall back to 640 and 480. A target without
// area gives a zero scale, which marks the snapshot invalid and makes pointerToVirtual refuse.
bool beginVirtualScreen(std::int32_t virtualWidth, std::int32_t virtualHeight) {
    ViewState& v = gx::context().viewState;
    const Target t = currentTarget();
    v.recorded = targetScale();
    v.recordedTargetWidth = t.width;
    v.recordedTargetHeight = t.height;
    v.recordedVirtualWidth = virtualWidth > 0 ? virtualWidth : kVirtualWidth;
    v.recordedVirtualHeight = virtualHeight > 0 ? virtualHeight : kVirtualHeight;
    v.recordedValid = v.recorded.x > 0 && v.recorded.y > 0;
    return v.recordedValid;
}

// Undoes the mapping in steps: window fraction to window pixel, to position within the presented
// picture, to target pixel, to virtual unit. On false, x and y are left untouched. On true they
// aren't clamped, so a pointer over a bar gives values outside the virtual screen.
bool pointerToVirtual(bool click, float& x, float& y) {
    float px = 0, py = 0;
    if (click) {
        if (!gx::context().pointerInput.pendingClick || !gx::context().pointerInput.pendingClick(px, py)) return false;
    } else if (!gx::context().pointerInput.position || !gx::context().pointerInput.position(px, py)) {
        return false;
    }
    const ViewState& v = gx::context().viewState;
    const int w = gl::drawableWidth(), h = gl::drawableHeight();
    if (!v.recordedValid || w <= 0 || h <= 0) return false;

    // Where the present puts the picture in the window.
    const float a = windowAspectRatio();
    int pw, ph, left, top;
    // A picture wider than the window's shape fills the width and leaves bands above and below. A
    // 16:9 picture in a 1600 x 1200 window is 1600 x 900 with top = 150. In the other case the
    // bands are at the sides.
    if (a >= static_cast<float>(w) / static_cast<float>(h)) {
        pw = w;
        ph = roundHalfAway(static_cast<float>(w) / a);
        left = 0;
        top = (h - ph) / 2;
    } else {
        pw = roundHalfAway(a * static_cast<float>(h));
        ph = h;
        left = (w - pw) / 2;
        top = 0;
    }
    const Scale& s = v.recorded;
    // These values are divisors below. The negated comparisons also reject NaN, which a plain <= 0
    // test would let through.
    if (pw <= 0 || ph <= 0 || v.recordedVirtualWidth <= 0 || v.recordedVirtualHeight <= 0 || !(s.x > 0) || !(s.y > 0) ||
        !(v.recordedTargetWidth > 0) || !(v.recordedTargetHeight > 0)) {
        return false;
    }
    // With window and target both 1920 x 1080, scale 2.25 and offset 240, a pointer at 0.25 is
    // pixel 480 and maps to (480 - 240) / 2.25, about 106.7.
    x = ((static_cast<float>(w) * px - static_cast<float>(left)) / static_cast<float>(pw) * v.recordedTargetWidth -
         s.offsetX) /
        s.x;
    // The pointer counts y down while the recorded offset counts up from the bottom, so the
    // fraction is flipped before the scale is undone and the result flipped back. With the same
    // numbers and no y offset, 0.25 gives 480 - 810 / 2.25 = 120.
    y = static_cast<float>(v.recordedVirtualHeight) -
        ((1.0f - (static_cast<float>(h) * py - static_cast<float>(top)) / static_cast<float>(ph)) *
             v.recordedTargetHeight -
         s.offsetY) /
            s.y;
    // The click is consumed only after a successful conversion; the early returns above don't call
    // this.
    if (click && gx::context().pointerInput.consumeClick) gx::context().pointerInput.consumeClick();
    return true;
}

std::int32_t virtualHeight() {
    return gx::context().viewState.forcedVirtualHeight > 0 ? gx::context().viewState.forcedVirtualHeight
                                                           : kVirtualHeight;
}

// Follows the same precedence as the hudWide branch of computeScale, so layout code and mapping
// agree on the width.
std::int32_t hudVirtualWidth() {
    return gx::context().viewState.forcedHudWidth > 0 ? gx::context().viewState.forcedHudWidth
                                                      : widthForAspect(aspectRatio());
}

float aspectRatio() {
    return gx::context().viewState.forcedAspect > 0 ? gx::context().viewState.forcedAspect : windowAspectRatio();
}

// Comes from the scene target's record even while that target is inactive, and ignores the forced
// aspect, which only aspectRatio applies.
float windowAspectRatio() { return gl::sceneTarget().aspect; }

bool isHudWide() { return gx::context().viewState.hudWide; }

bool isUi43() { return gx::context().viewState.ui43; }

void setHudWide(bool on) {
    if (gx::context().viewState.hudWide == on) return;
    gx::context().viewState.hudWide = on;
    bumpEpoch();
}

void setUi43(bool on) {
    gx::context().viewState.ui43 = on;
    bumpEpoch();
}

// No epoch change is needed: the flag doesn't enter the scale and is read only when clipToMenuArea
// runs.
void setMenuClip(bool on) { gx::context().viewState.menuClip = on; }

// Zero or less means no override. A negative width can be stored as it is, because the readers
// test for above 0.
void setForcedVirtualSize(std::int32_t hudWidth, std::int32_t height) {
    gx::context().viewState.forcedHudWidth = hudWidth;
    gx::context().viewState.forcedVirtualHeight = std::max(height, 0);
    bumpEpoch();
}

void clearForcedVirtualSize() {
    gx::context().viewState.forcedHudWidth = 0;
    gx::context().viewState.forcedVirtualHeight = 0;
    bumpEpoch();
}

// Zero, negative values and NaN are all stored as 0, which means follow the window.
void setForcedAspect(float aspect) {
    const float stored = aspect > 0 ? aspect : 0.0f;  // NaN fails the test as well
    if (stored == gx::context().viewState.forcedAspect) return;
    gx::context().viewState.forcedAspect = stored;
    bumpEpoch();
}

void setSubRect(float x0, float y0, float x1, float y1) {
    ViewState& v = gx::context().viewState;
    v.subRectActive = true;
    v.subX0 = x0;
    v.subY0 = y0;
    v.subX1 = x1;
    v.subY1 = y1;
    bumpEpoch();
}

// The old fractions stay stored but are ignored while the flag is off.
void clearSubRect() {
    if (!gx::context().viewState.subRectActive) return;
    gx::context().viewState.subRectActive = false;
    bumpEpoch();
}

void setColourMultiplier(float r, float g, float b) {
    float* m = gx::context().viewState.colourMultiplier;
    if (m[0] == r && m[1] == g && m[2] == b) return;
    m[0] = r;
    m[1] = g;
    m[2] = b;
    // Both shader paths multiply their output by the tint, so it reaches everything drawn.
    gx::setOutputTint(r, g, b);
    bumpEpoch();
}

void resetColourMultiplier() { setColourMultiplier(1.0f, 1.0f, 1.0f); }

void colourMultiplier(float& r, float& g, float& b) {
    const float* m = gx::context().viewState.colourMultiplier;
    r = m[0];
    g = m[1];
    b = m[2];
}

void setProjectionOffset(float x, float y) {
    ViewState& v = gx::context().viewState;
    if (x == v.projectionOffsetX && y == v.projectionOffsetY) return;  // NaN never compares equal
    v.projectionOffsetX = x;
    v.projectionOffsetY = y;
    bumpEpoch();
}

void projectionOffset(float& x, float& y) {
    x = gx::context().viewState.projectionOffsetX;
    y = gx::context().viewState.projectionOffsetY;
}

// The environment is read once, on the first call, so the choice holds for the whole run.
bool menusWidened() {
    static const bool widened = !platform::getEnv("BUDLET_MENU_PILLARBOX").has_value();
    return widened;
}

std::int32_t menuVirtualWidth() {
    if (!menusWidened()) return kVirtualWidth;
    if (gx::context().viewState.forcedHudWidth > 0) return gx::context().viewState.forcedHudWidth;
    return widthForAspect(aspectRatio());
}

// Left margin that centres a 640-wide menu in the wider screen. At 16:9 the extra width is 213 and
// the offset 106, the odd unit falling to the right. A forced width below 640 gives a zero or
// negative offset, whereas the derived width never does.
std::int32_t menuOffsetX() {
    if (!menusWidened()) return 0;
    if (gx::context().viewState.forcedHudWidth > 0) return (gx::context().viewState.forcedHudWidth - kVirtualWidth) / 2;
    return (widthForAspect(aspectRatio()) - kVirtualWidth) >> 1;
}

// Without a forced width the result is at least 0; a forced width below 640 makes it negative.
std::int32_t menuExtraWidth() {
    if (!menusWidened()) return 0;
    if (gx::context().viewState.forcedHudWidth > 0) return gx::context().viewState.forcedHudWidth - kVirtualWidth;
    return std::max(0, roundHalfAway(aspectRatio() * kVirtualHeight) - kVirtualWidth);
}

// Selects the menu's view mode and, when menus aren't widened, paints the area outside the 4:3
// picture black. With a backend that skips drawing, ui43 and the GL state are left alone, but
// hudWide is still updated.
void applyMenuPillarbox() {
    ViewState& v = gx::context().viewState;
    if (menusWidened()) {
        // computeScale tests ui43 first, so leaving it on would hide the wide mode set below.
        if (!gx::backend().skipsDraw() && v.ui43) {
            v.ui43 = false;
            bumpEpoch();
        }
        setHudWide(true);
        return;
    }
    setHudWide(false);
    if (gx::backend().skipsDraw()) return;
    if (!v.ui43) {
        v.ui43 = true;
        bumpEpoch();
    }
    // Needs ui43 already on, so that this is the 4:3 picture. On 1920 x 1080 it is (240, 0, 1440,
    // 1080), leaving 240 pixels on the right and none above.
    const PixelRect r = mapRect(0, 0, kVirtualWidth, kVirtualHeight);
    const Target t = currentTarget();
    const int tw = static_cast<int>(t.width), th = static_cast<int>(t.height);
    const int right = tw - (r.x + r.width), top = th - (r.y + r.height);
    if (r.x <= 0 && right <= 0 && r.y <= 0 && top <= 0) return;
    // Batched draws have to go out before GL is changed directly, or they would run under the
    // scissor and masks set here.
    gl::flushBatch();
    ++gl::directGlChanges();
    // glClear obeys the colour mask and the scissor, so every channel must be writable and the
    // scissor enabled to confine each clear to its bar.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    const PixelRect bars[] = {
        {0, 0, r.x, th}, {r.x + r.width, 0, right, th}, {0, 0, tw, r.y}, {0, r.y + r.height, tw, top}};
    for (const PixelRect& bar : bars) {
        // glScissor rejects negative sizes, and a side without a bar has nothing to clear.
        if (bar.width <= 0 || bar.height <= 0) continue;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The game's clear colour is put back because a later clear would otherwise use the black set
    // for the bars.
    const gx::Color& c = gx::context().state.clearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    bumpEpoch();  // the GL scissor and masks now differ from the appliers' caches
}

// Without the menu clip the current scissor stays as it is. The rectangle is in virtual units,
// shifted to where the centred menu sits.
void clipToMenuArea() {
    if (!gx::context().viewState.menuClip) return;
    gx::setScissor(static_cast<std::uint32_t>(menuOffsetX()), 0, kVirtualWidth, kVirtualHeight);
}

// Overrides of size and aspect, the sub-rectangle and the projection offset are kept; they have
// their own clearing calls or values.
void resetFrameModes() {
    ViewState& v = gx::context().viewState;
    const bool anyOn = v.ui43 || v.hudWide || v.menuClip;
    v.ui43 = false;
    v.hudWide = false;
    v.menuClip = false;
    if (anyOn) bumpEpoch();  // scissors and viewports cached under the old modes are stale
}

// Reads pixels on every call while enabled, since black sides can only be found by looking; only
// the printing is limited to heartbeats and black sides. Each glReadPixels makes the CPU wait for
// rendering, so timings with the probe on aren't representative.
void titleProbe(const char* stage) {
    if (!titleDebugOn() || !gl::capabilities().sceneTargetActive || gx::glSuppressed()) return;
    static bool announced = false;
    static std::uint64_t frames = 0;
    static std::uint64_t lastFrame = 0;
    if (!announced) {
        announced = true;
        std::printf("[PC Port] BUDLET_TITLE_DEBUG: title crop probe on (heartbeat 1 Hz; extra on black sides)\n");
        std::fflush(stdout);
    }
    // The title draw probes several stages of one frame: frames are counted, not calls.
    if (frames == 0 || gl::frameNumber() != lastFrame) {
        // The test for zero lets the first call count even if its frame number equals the initial
        // lastFrame. Every stage in a heartbeat frame then reports, as the count stays put until
        // the frame number changes.
        ++frames;
        lastFrame = gl::frameNumber();
    }
    const bool heartbeat = frames % kHeartbeatFrames == 0;
    const gl::SceneTarget& t = gl::sceneTarget();
    // glReadPixels counts rows from the bottom, so a height of 1080 scans row 324, in the lower
    // part of the picture.
    const int row = 3 * t.height < 10 ? 0 : kScanRowTenths * t.height / 10;
    int columns[kScanPoints];
    scanColumns(t.width, columns);
    std::uint8_t px[kScanPoints][4] = {};
    gl::fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int i = 0; i < kScanPoints; ++i) glReadPixels(columns[i], row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px[i]);
    // Binding GL_FRAMEBUFFER sets both the read and draw targets, so drawing continues into the
    // scene target.
    gl::fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    // The centre must be lit as well, so a wholly dark screen, such as during a fade, doesn't
    // count as black sides.
    const bool sidesBlack = largestChannel(px[0]) < kDarkChannel && largestChannel(px[6]) < kDarkChannel &&
                            largestChannel(px[3]) > kLitChannel;
    if (!heartbeat && !sidesBlack) return;

    GLint vp[4] = {}, sc[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    glGetIntegerv(GL_SCISSOR_BOX, sc);
    // Printed next to GL's actual viewport and scissor, so that a stale or unexpected rectangle
    // shows up as a mismatch.
    const PixelRect m640 = mapRect(0, 0, kVirtualWidth, kVirtualHeight);
    const PixelRect mv = mapRect(0, 0, static_cast<float>(hudVirtualWidth()), kVirtualHeight);
    std::printf("[PC Port] TITLE %s: ui43=%d hudWide=%d menuWide=%d virtW=%d rt=%dx%d aspect=%.3f scissorOn=%d%s\n",
                stage, gx::context().viewState.ui43, gx::context().viewState.hudWide, menusWidened(), hudVirtualWidth(),
                t.width, t.height, windowAspectRatio(), glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE,
                sidesBlack ? " SIDES_BLACK" : "");
    std::fflush(stdout);
    std::printf("[PC Port] TITLE %s: gl vp=(%d,%d,%d,%d) sc=(%d,%d,%d,%d) map640=(%d,%d,%d,%d) mapV=(%d,%d,%d,%d)\n",
                stage, vp[0], vp[1], vp[2], vp[3], sc[0], sc[1], sc[2], sc[3], m640.x, m640.y, m640.width, m640.height,
                mv.x, mv.y, mv.width, mv.height);
    std::fflush(stdout);
    std::printf(
        "[PC Port] TITLE %s scan y=%d: 5%%=(%d,%d,%d) 15%%=(%d,%d,%d) 25%%=(%d,%d,%d) 50%%=(%d,%d,%d) "
        "75%%=(%d,%d,%d) 85%%=(%d,%d,%d) 95%%=(%d,%d,%d)\n",
        stage, row, px[0][0], px[0][1], px[0][2], px[1][0], px[1][1], px[1][2], px[2][0], px[2][1], px[2][2], px[3][0],
        px[3][1], px[3][2], px[4][0], px[4][1], px[4][2], px[5][0], px[5][1], px[5][2], px[6][0], px[6][1], px[6][2]);
    std::fflush(stdout);
}

// The notice sits in the static's initialiser, so it prints once, on the first call with the
// variable set.
bool fileSelectDebugOn() {
    static const bool on = [] {
        const bool set = platform::getEnv("BUDLET_FILESEL_DEBUG").has_value();
        if (set) {
            std::printf("[PC Port] BUDLET_FILESEL_DEBUG: file-select stain probe on (once per second)\n");
            std::fflush(stdout);
        }
        return set;
    }();
    return on;
}

// The before_slots stage decides whether this pass reports, and later stages reuse that decision,
// so it must come first in a pass. Every 60th such call is a heartbeat.
void fileSelectProbe(const char* stage) {
    if (!fileSelectDebugOn()) return;
    static std::uint64_t calls = 0;
    if (std::string_view(stage) == "before_slots") {
        gx::context().fileSelectHeartbeat = ++calls % kHeartbeatFrames == 0;
        gl::fileSelectTraces().blendComboCount = 0;  // the particle trace counts per probe frame
    }
    if (!gx::context().fileSelectHeartbeat) return;
    const FileSelectPostRecord& r = gx::context().fileSelectPostRecord;
    // A record from an earlier frame would describe another picture, so it is reported as missing;
    // the pixel probe still runs.
    if (!r.valid || r.frame != gl::frameNumber()) {
        std::printf("[PC Port] FILESEL post_ortho: none this frame (post has not run yet)\n");
        std::fflush(stdout);
        gl::probeFileSelectPixels(stage, 0);
        return;
    }
    std::printf(
        "[PC Port] FILESEL post_ortho: draws=%d near=%.1f far=%.1f invP=(%.3f,%.3f) vp=(%d,%d,%d,%d) "
        "L=(%d,%d,%d) C=(%d,%d,%d)\n",
        r.draws, r.nearPlane, r.farPlane, r.inverseScaleX, r.inverseScaleY, r.viewport[0], r.viewport[1], r.viewport[2],
        r.viewport[3], r.left[0], r.left[1], r.left[2], r.centre[0], r.centre[1], r.centre[2]);
    std::fflush(stdout);
    std::printf(
        "[PC Port] FILESEL post_ortho scan: 5%%=(%d,%d,%d) 15%%=(%d,%d,%d) 25%%=(%d,%d,%d) 50%%=(%d,%d,%d) "
        "75%%=(%d,%d,%d) 85%%=(%d,%d,%d) 95%%=(%d,%d,%d)\n",
        r.scan[0][0], r.scan[0][1], r.scan[0][2], r.scan[1][0], r.scan[1][1], r.scan[1][2], r.scan[2][0], r.scan[2][1],
        r.scan[2][2], r.scan[3][0], r.scan[3][1], r.scan[3][2], r.scan[4][0], r.scan[4][1], r.scan[4][2], r.scan[5][0],
        r.scan[5][1], r.scan[5][2], r.scan[6][0], r.scan[6][1], r.scan[6][2]);
    std::fflush(stdout);
    gl::probeFileSelectPixels(stage, 0);
}

}  // namespace ambrel::view
