/*
 * Holds the drawing area and matrices of a 2D context and hands them to the graphics layer.
 * Changing the bounds or the scissor only edits members; setPort() is what sends them. The base
 * setPort() sends viewport, scissor and 2D state, and the derived kinds call it first and then add
 * their projection. Position matrices are different: the constructors and lookAt() of the derived
 * kinds load them at once.
 */
#include "game/screens/q2d_graf_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/draw/gx_viewport.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/state/gx_state.h"

namespace gx = ambrel::gx;

namespace {

constexpr int kScissorLimit = 1000;  // the scissor may reach this far even past a smaller viewport

std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

}  // namespace

void Q2DRect::set(int left, int top, int right, int bottom) {
    x0 = s16(left);
    y0 = s16(top);
    x1 = s16(right);
    y1 = s16(bottom);
}

// The new far edges are computed from the old size before set() overwrites any corner.
void Q2DRect::move(int x, int y) { set(x, y, x + width(), y + height()); }

void Q2DRect::add(int dx, int dy) { set(x0 + dx, y0 + dy, x1 + dx, y1 + dy); }

void Q2DRect::resize(int w, int h) { set(x0, y0, x0 + w, y0 + h); }

Q2DGrafContext::Q2DGrafContext(int width, int height) {
    viewport.set(0, 0, width, height);
    scissor = viewport;
    projection.makeIdentity();
    position.makeIdentity();
}

// Resets the scissor along with the viewport, so a narrower scissor has to be set after this call.
void Q2DGrafContext::setBounds(const Q2DRect& rect) {
    viewport = rect;
    scissor = rect;
}

void Q2DGrafContext::place(int x, int y, int w, int h) {
    Q2DRect r;
    r.set(x, y, x + w, y + h);
    setBounds(r);
}

void Q2DGrafContext::setPort() {
    gx::setViewport(viewport.x0, viewport.y0, viewport.width(), viewport.height());
    applyScissor();
    set2DState();
}

// Sets up untextured drawing in plain vertex colour, with an identity texture matrix and neither
// depth test nor culling. Panes that need other state set it themselves while drawing.
void Q2DGrafContext::set2DState() {
    using namespace q2d;
    setDirectFormat(true, false);
    gx::setChannelControl(kChannel0, 0, kFromVertex, kFromVertex, 0, kDiffuseNone, kAttenNone);
    gx::setTevStageCount(1);
    gx::setTevStageSources(0, kNull, kNull, kChannel0);
    gx::setTevStagePreset(0, kPresetPassColour);
    loadPosition(position);
    const Matrix4f unit = identity();
    gx::loadTextureMatrix(unit.m, kIdentityTexRow, kTwoRowMatrix);
    gx::setTexCoordGenerator(0, kTexGen2x4, kSourceTexCoord0, kIdentityTexRow);
    gx::setDepthMode(false, kLessEqual, false);
    gx::setCullMode(kCullNone);
    GXSetLineWidth(lineWidth);
}

void Q2DGrafContext::applyScissor() {
    // A 640 wide viewport still allows 1000 columns; one reaching 1280 raises the limit to 1280.
    const int limitX = std::max<int>(viewport.x1, kScissorLimit);
    const int limitY = std::max<int>(viewport.y1, kScissorLimit);
    // The clamped values are written back, so the stored scissor changes too.
    scissor.x0 = s16(std::max<int>(scissor.x0, 0));
    scissor.y0 = s16(std::max<int>(scissor.y0, 0));
    scissor.x1 = s16(std::min<int>(scissor.x1, limitX));
    scissor.y1 = s16(std::min<int>(scissor.y1, limitY));
    // Taking the smaller and larger edge puts swapped corners in order. A scissor of (10, 20, 110,
    // 70) becomes left 10, right 110, top 19, bottom 69, sent as 100 x 50 from (10, 19).
    const int left = std::max(0, std::min<int>(scissor.x0, scissor.x1));
    const int right = std::min(std::max<int>(scissor.x0, scissor.x1), limitX);
    // Rows are taken one up: the scissor's last row is the rectangle's bottom minus one.
    const int top = std::max(0, std::min<int>(scissor.y0, scissor.y1) - 1);
    const int bottom = std::min(std::max<int>(scissor.y0, scissor.y1) - 1, limitY);
    // An area without columns or rows sends nothing, and the layer keeps the scissor it had.
    if (left < right && top < bottom) {
        gx::setScissor(static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
                       static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(bottom - top));
    }
}

Q2DOrthoGraph::Q2DOrthoGraph(int width, int height) : Q2DGrafContext(width, height) {
    kind = kOrthographic;
    // Stays as built when setBounds() changes the viewport: a 640 wide orthoRect in a 320 wide
    // viewport draws at half size.
    orthoRect.set(0, 0, width, height);
    q2d::loadPosition(position);
}

void Q2DOrthoGraph::setPort() {
    Q2DGrafContext::setPort();
    constexpr float kNear = 1.0f;
    constexpr float kFar = -1.0f;
    // Passing y0 as the top and y1 as the bottom makes y grow downwards.
    projection.makeOrtho(orthoRect.y0, orthoRect.y1, orthoRect.x0, orthoRect.x1, kNear, kFar);
    gx::setProjection(projection.m, gx::kOrthographic);
}

void Q2DOrthoGraph::lookAt() {
    position.makeIdentity();
    q2d::loadPosition(position);
}

Q2DPerspGraph::Q2DPerspGraph(int width, int height, float fovyDegrees, float nearZ, float farZ)
    : Q2DGrafContext(width, height), fovy(fovyDegrees), nearPlane(nearZ), farPlane(farZ) {
    kind = kPerspective;
    // Needs the viewport from the base constructor and `fovy` from the initialiser list, both set
    // by now.
    lookAt();
}

void Q2DPerspGraph::setPort() {
    Q2DGrafContext::setPort();
    const float aspect = static_cast<float>(viewport.width()) / static_cast<float>(viewport.height());
    projection.makePerspective(fovy, aspect, nearPlane, farPlane);
    gx::setProjection(projection.m, gx::kPerspective);
    gx::setDepthMode(false, q2d::kLessEqual, false);
}

// Depends on the viewport's size, so it has to run again after the bounds change.
void Q2DPerspGraph::lookAt() {
    const float hw = static_cast<float>(viewport.width()) / 2.0f;
    const float hh = static_cast<float>(viewport.height()) / 2.0f;
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    // The distance at which the field of view spans exactly the viewport's height: for 480 rows
    // and 30 degrees, 240 / tan(15 degrees) is about 895.7.
    distance = hh / std::tan(fovy * kDegrees / 2.0f);
    // Maps (0, 0) of a 640 x 480 viewport to (-320, 240) in eye space. A larger z lies farther
    // from the eye.
    position = Matrix4f{{{1, 0, 0, -hw}, {0, -1, 0, hh}, {0, 0, -1, -distance}, {0, 0, 0, 1}}};
    q2d::loadPosition(position);
}
