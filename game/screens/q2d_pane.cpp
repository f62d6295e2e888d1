/*
 * Keeps the pane tree and walks it for searching, per-frame updates, fading and drawing. A parent
 * owns its children through a doubly linked list whose order is also the drawing order, later
 * siblings on top. drawTree() goes from parent to child: it makes the local matrix, multiplies it
 * onto the parent's global one, narrows the clip rectangle, draws the pane and then descends.
 * Matrices carry serial numbers, so an unchanged pane below an unchanged parent skips the matrix
 * work. A child relies on its parent's matrix, bounds and clip rectangle being up to date, hence
 * the pre-order walk.
 */
#include "game/screens/q2d_pane.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "game/gx/draw/gl_appliers.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_screen.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/screen_prompt_hooks.h"
#include "game/screens/window_projection.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"Q2DPane"};

// Added before truncation: an edge at 50.5 becomes 50 as a near edge (50.6) and 51 as a far edge
// (51.4). The 0.1 also lifts a value such as 9.99 to 10.
constexpr float kScissorRoundDown = 0.1f;  // the scissor's near edges round down, its far edges up
constexpr float kScissorRoundUp = 0.9f;

// Serials of made matrices, never reused (a loading screen may draw on its own thread).
std::atomic<std::uint64_t> sMatrixSerial{0};

// Adding one makes the first serial 1, which leaves 0 free to mean "none made yet". Relaxed order
// is enough, since only uniqueness counts.
std::uint64_t nextSerial() { return sMatrixSerial.fetch_add(1, std::memory_order_relaxed) + 1; }

char tagChar(std::uint32_t tag, int index) { return static_cast<char>((tag >> (24 - 8 * index)) & 0xFF); }

}  // namespace

// Short names are padded with zero bytes: "ab" gives 0x61620000. The pointer stops at the
// terminator, so nothing is read past it; a null name gives 0.
std::uint32_t Q2DPane::tagOf(const char* name) {
    std::uint32_t tag = 0;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<std::uint8_t>(name != nullptr && name[0] != '\0' ? *name++ : 0);
        tag = (tag << 8) | c;
    }
    return tag;
}

Q2DPane::Q2DPane() {
    localMatrix.makeIdentity();
    globalMatrix.makeIdentity();
}

// Children are released with delete, so a pane put under a parent must come from new.
Q2DPane::~Q2DPane() {
    while (firstChild_ != nullptr) delete firstChild_;  // each child unlinks itself
    unlink();
}

// Also moves the parent's first or last pointer when the pane was at that end of the list. Without
// a parent it does nothing, so a second call is harmless.
void Q2DPane::unlink() {
    if (parent_ == nullptr) return;
    (prev_ != nullptr ? prev_->next_ : parent_->firstChild_) = next_;
    (next_ != nullptr ? next_->prev_ : parent_->lastChild_) = prev_;
    parent_ = prev_ = next_ = nullptr;
}

// Unlinking comes before lastChild_ is read, because the pane may itself be the parent's last
// child. Appending again to the same parent therefore moves the pane to the top of the drawing
// order.
void Q2DPane::appendChild(Q2DPane* parent, Q2DPane* pane) {
    pane->unlink();
    pane->parent_ = parent;
    pane->prev_ = parent->lastChild_;
    (parent->lastChild_ != nullptr ? parent->lastChild_->next_ : parent->firstChild_) = pane;
    parent->lastChild_ = pane;
}

int Q2DPane::childCount() const {
    int count = 0;
    for (const Q2DPane* c = firstChild_; c != nullptr; c = c->next_) ++count;
    return count;
}

void Q2DPane::move(int x, int y) { rect.move(x, y); }

void Q2DPane::move(const Vector3f& position) {
    // The casts cut towards zero, 12.9 becoming 12; only the depth keeps its fraction.
    move(static_cast<int>(position.x), static_cast<int>(position.y));
    z = position.z;
}

void Q2DPane::move(int x, int y, float depth) {
    move(x, y);
    z = depth;
}

// Uses globalMatrix as it was last made; nothing is recomputed here.
void Q2DPane::draw(int x, int y) { drawSelf(x, y, q2d::identity()); }

// A plain pane has no picture of its own. The matrix is loaded just for a callback's draw, which
// runs next and expects pane coordinates.
void Q2DPane::drawSelf(int /*x*/, int /*y*/, const Matrix4f& matrix) {
    if (callBack != nullptr) q2d::loadPosition(q2d::product(matrix, globalMatrix));
}

Q2DPane* Q2DPane::search(std::uint32_t wanted, bool required) {
    if (tag == wanted) return this;
    for (Q2DPane* c = firstChild_; c != nullptr; c = c->next_) {
        // Children are searched as not required, so a miss in one branch does not raise the error
        // before the other branches were tried. With duplicate tags the first in pre-order wins.
        if (Q2DPane* hit = c->search(wanted, false)) return hit;
    }
    if (required) {
        const char a = tagChar(wanted, 0), b = tagChar(wanted, 1), c = tagChar(wanted, 2), d = tagChar(wanted, 3);
        kLog.print("tag <%c%c%c%c> is not found.\n", a, b, c, d);
        kLog.error("tag <%c%c%c%c> is not found. 逝ってよし\n", a, b, c, d);
    }
    return nullptr;
}

// Floats are compared as bit patterns, so a NaN equals itself and does not force a new matrix
// every frame.
Q2DPane::LocalInputs Q2DPane::localInputs(int x, int y) const {
    return LocalInputs{x,
                       y,
                       std::bit_cast<std::uint32_t>(angle),
                       std::bit_cast<std::uint32_t>(scale[0]),
                       std::bit_cast<std::uint32_t>(scale[1]),
                       std::bit_cast<std::uint32_t>(scale[2]),
                       std::bit_cast<std::uint32_t>(z),
                       pivotX,
                       pivotY,
                       rotationAxis};
}

void Q2DPane::makeMatrix(int x, int y) {
    const LocalInputs inputs = localInputs(x, y);
    if (localSerial_ != 0 && inputs == keptInputs_) return;
    keptInputs_ = inputs;
    // A fresh serial is how drawTree() learns that the local matrix changed.
    localSerial_ = nextSerial();
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    switch (rotationAxis & 3) {
        case kAxisX:
            r[1][1] = c, r[1][2] = -s, r[2][1] = s, r[2][2] = c;
            break;
        case kAxisY:
            r[0][0] = c, r[0][2] = s, r[2][0] = -s, r[2][2] = c;
            break;
        case kAxisZ:
            r[0][0] = c, r[0][1] = -s, r[1][0] = s, r[1][1] = c;
            break;
        default:
            break;
    }
    const float px = pivotX, py = pivotY;
    const float t[3] = {static_cast<float>(x) + px, static_cast<float>(y) + py, z};
    // translate(x + px, y + py, z) x R x scale x translate(-px, -py, 0)
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) localMatrix.m[row][col] = r[row][col] * scale[col];
        // Keeps the pivot fixed under scaling and rotation. With x 100, pivot 50 and scale 2 the
        // translation is 150 - 100 = 50, so a pane 100 wide covers 50 to 250 and its middle stays
        // at 150.
        localMatrix.m[row][3] = t[row] - localMatrix.m[row][0] * px - localMatrix.m[row][1] * py;
    }
    localMatrix.m[3][0] = localMatrix.m[3][1] = localMatrix.m[3][2] = 0.0f;
    localMatrix.m[3][3] = 1.0f;
}

// The pivot does not follow later size changes; call this again after a resize.
void Q2DPane::pivotToCentre() {
    pivotX = static_cast<std::int16_t>(width() / 2);
    pivotY = static_cast<std::int16_t>(height() / 2);
}

namespace {

void updateCallbacks(Q2DPane* pane) {
    if (pane->callBack != nullptr) pane->callBack->update(pane);
    // The next sibling is read after the child's callback has run, so a callback must not delete
    // its own pane.
    for (Q2DPane* c = pane->firstChild(); c != nullptr; c = c->nextSibling()) updateCallbacks(c);
}

}  // namespace

void Q2DPane::update(Q2DPane* pane) {
    updateCallbacks(pane);
    // Applies to the pane passed in alone; a screen nested below it gets its callbacks but no
    // animation step.
    if (pane->kind == kScreen) static_cast<Q2DScreen*>(pane)->stepAnimations();
}

// Overwrites alpha instead of scaling it, so differing alphas within the subtree are lost. Kinds
// without alpha are passed through to their children.
void Q2DPane::setAlpha(Q2DPane* pane, std::uint8_t alpha) {
    if (pane->kind == kPicture) static_cast<Q2DPicture*>(pane)->alpha = alpha;
    if (pane->kind == kTextBox) {
        auto* box = static_cast<Q2DTextBox*>(pane);
        box->colour.a = alpha;
        box->gradientColour.a = alpha;
    }
    for (Q2DPane* c = pane->firstChild_; c != nullptr; c = c->next_) setAlpha(c, alpha);
}

void Q2DPane::makeResidentTree(Q2DPane* pane) {
    pane->makeResident();
    for (Q2DPane* c = pane->firstChild_; c != nullptr; c = c->next_) makeResidentTree(c);
}

void Q2DPane::drawTree(int x, int y, const Q2DGrafContext& context, bool clip, Q2DPane* parentPane) {
    // A hidden or empty pane takes its whole subtree with it.
    if (!isVisible() || rect.empty()) return;
    bounds = clipRect = rect;
    makeMatrix(rect.x0 + x, rect.y0 + y);
    const std::uint64_t parentSerial = parentPane != nullptr ? parentPane->globalSerial_ : 0;
    // A new parent matrix changes the parent's serial, which fails this test in the children and
    // so carries the change down the subtree.
    const bool globalKept = globalSerial_ != 0 && keptLocalSerial_ == localSerial_ && keptParentSerial_ == parentSerial;
    if (!globalKept) {
        globalMatrix = parentPane == nullptr ? localMatrix : q2d::product(parentPane->globalMatrix, localMatrix);
        globalSerial_ = nextSerial();
        keptLocalSerial_ = localSerial_;
        keptParentSerial_ = parentSerial;
    }
    if (parentPane == nullptr) {
        bounds.add(x, y);
        clipRect.add(x, y);
    } else {
        // Bounds add up plain rectangle offsets; rotation and scale do not enter into them or into
        // the clip rectangle.
        bounds.add(parentPane->bounds.x0, parentPane->bounds.y0);
        clipRect.add(parentPane->bounds.x0, parentPane->bounds.y0);
        const Q2DRect& p = parentPane->clipRect;
        clipRect.set(std::max(clipRect.x0, p.x0), std::max(clipRect.y0, p.y0), std::min(clipRect.x1, p.x1),
                     std::min(clipRect.y1, p.y1));
    }

    if (clip) {
        // Clipping needs orthoRect, so a caller passing `clip` must supply an orthographic
        // context.
        const auto& ortho = static_cast<const Q2DOrthoGraph&>(context);
        const Q2DRect& v = ortho.viewport;
        const Q2DRect& o = ortho.orthoRect;
        const float kx = static_cast<float>(v.width()) / static_cast<float>(o.width());
        const float ky = static_cast<float>(v.height()) / static_cast<float>(o.height());
        const auto map = [](float k, int c, int origin, int viewOrigin, float round) {
            return static_cast<int>(k * static_cast<float>(c - origin) + static_cast<float>(viewOrigin) + round);
        };
        scissorRect.set(
            map(kx, clipRect.x0, o.x0, v.x0, kScissorRoundDown), map(ky, clipRect.y0, o.y0, v.y0, kScissorRoundDown),
            map(kx, clipRect.x1, o.x0, v.x0, kScissorRoundUp), map(ky, clipRect.y1, o.y0, v.y0, kScissorRoundUp));
        // The children's clip rectangles are cut to this one and would be empty as well.
        if (clipRect.empty()) return;
        // A copy, so the caller's context keeps its scissor. The bounds serve as viewport just for
        // the limits in applyScissor().
        Q2DOrthoGraph working = ortho;
        working.viewport = bounds;
        working.scissor = scissorRect;
        working.applyScissor();
    }

    ambrel::gx::setCullMode(cullMode == 0   ? q2d::kCullNone
                            : cullMode == 1 ? ambrel::gx::kCullFront
                                            : ambrel::gx::kCullBack);
    drawSelf(x, y, context.position);
    if (callBack != nullptr) callBack->draw(this);
    const q2d::ScreenPromptHooks& hooks = q2d::screenPromptHooks();
    if (pointerTargetId >= 0 && hooks.collectingMenuTargets != nullptr && hooks.collectingMenuTargets() &&
        hooks.addMenuTarget != nullptr) {
        q2d::WindowRect window;
        if (q2d::projectRect(q2d::product(context.position, globalMatrix), 0.0f, 0.0f, static_cast<float>(width()),
                             static_cast<float>(height()), window)) {
            hooks.addMenuTarget(pointerTargetId, window);
        }
    }
    if (kind == kPicture) static_cast<Q2DPicture*>(this)->recordButtonGlyph(context, parentPane);
    // The offset is zero because the parent's matrix and bounds already contain it.
    for (Q2DPane* c = firstChild_; c != nullptr; c = c->next_) c->drawTree(0, 0, context, clip, this);
}
