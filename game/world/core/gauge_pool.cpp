/*
 * Shows a current value over a maximum as floating digits, using a fixed set of records that pass
 * between a free list and the pool's own child list. init takes a free record for a handle or
 * refreshes the one it holds, and release marks it done. update then carries each active record
 * through growing, shown and fading and back to the free list. draw reads the place from the
 * owner's handle, so the numbers follow whatever the owner last wrote there.
 */
#include "game/world/core/gauge_pool.h"

#include <cmath>

#include "game/gx/draw/draw_path.h"
#include "game/port/two_pass_tick.h"
#include "game/world/flare_number.h"
#include "game/world/flow/cinematic_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

GaugePool* GaugePool::current = nullptr;

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kGrowPerSecond = 2.0f;     // radians of the grow phase
constexpr float kFadePerSecond = 1200.0f;  // alpha units
constexpr Colour kRed{255, 32, 32, 0};
constexpr Colour kBlue{32, 32, 255, 0};
constexpr Colour kYellow{255, 255, 32, 0};
constexpr int kBlueKind = 0;
constexpr int kYellowKind = 2;

}  // namespace

GaugePool::GaugePool() : CoreNode("gaugePool") {
    // The records are members of the pool, so attaching a gauge allocates nothing: it relinks a
    // record from this list to the pool's children.
    for (GaugeInfo& gauge : gauges) freeList.add(&gauge);
}

int GaugePool::activeCount() const {
    int n = 0;
    for (const CoreNode* node = child; node != nullptr; node = node->next) ++n;
    return n;
}

int GaugePool::freeCount() const {
    int n = 0;
    for (const CoreNode* node = freeList.child; node != nullptr; node = node->next) ++n;
    return n;
}

void GaugeInfo::init(GaugeHandle& handle, const Vector3f& position, int current, int maximum, int colourKind) {
    // A handle that already holds a gauge just gets new numbers; state, phase and alpha stay, so
    // calling this every frame does not restart the growing.
    if (handle.gauge != nullptr) {
        handle.gauge->current = current;
        handle.gauge->maximum = maximum;
    } else {
        handle.ownerWords[0] = 0;
        handle.ownerWords[1] = 0;
        handle.current = float(current);
        GaugePool* pool = GaugePool::current;
        // The first free record is taken. With no pool or an empty free list the handle stays
        // without a gauge, and a later call tries again.
        auto* gauge = pool != nullptr ? static_cast<GaugeInfo*>(pool->freeList.child) : nullptr;
        if (gauge == nullptr) {
            // No free gauge: only the position follows.
            handle.position = position;
            return;
        }
        gauge->state = kGrowing;
        gauge->alpha = 0.0f;
        gauge->phase = 0.0f;
        gauge->lift = 0.0f;
        gauge->done = 0;
        ambrel::ModuleLog{"Gauges"}.print("gauge init\n");
        // A node sits in one list at a time, so the record leaves the free list before it joins
        // the pool's active children.
        gauge->remove();
        gauge->name = "";
        gauge->owner = &handle;
        gauge->current = current;
        gauge->maximum = maximum;
        pool->add(gauge);
        handle.gauge = gauge;
    }
    handle.gauge->colourKind = colourKind;
    handle.position = position;
    handle.gauge->position = position;
}

void GaugeInfo::release(GaugeHandle& handle) {
    handle.ownerWords[0] = -1;
    handle.ownerWords[1] = 0;
    if (handle.gauge == nullptr) return;
    // The fade does not start here: update acts on the mark once the gauge is shown, so one
    // released while growing finishes growing first. Clearing the handle's pointer lets a later
    // init take another record while this one fades.
    handle.gauge->done = 1;
    handle.gauge = nullptr;
}

Colour GaugeInfo::colour() const {
    Colour c = colourKind == kBlueKind ? kBlue : colourKind == kYellowKind ? kYellow : kRed;
    c.a = static_cast<std::uint8_t>(int(alpha));
    return c;
}

Colour GaugeInfo::maximumColour() const {
    // A negative kind falls through to red in colour(), so the current number is red while the
    // maximum is blue, both with the same alpha.
    if (colourKind >= 0) return colour();
    Colour c = kBlue;
    c.a = static_cast<std::uint8_t>(int(alpha));
    return c;
}

void GaugePool::update(float dt) {
    CoreNode* node = child;
    while (node != nullptr) {
        auto* gauge = static_cast<GaugeInfo*>(node);
        // The next node is read before the gauge is handled, because a faded gauge is relinked
        // into the free list and its own next would then lead out of the active list.
        node = node->next;
        switch (gauge->state) {
            case GaugeInfo::kGrowing:
                gauge->phase += kGrowPerSecond * dt;
                // The sine eases the gauge in: at a phase of 0.5236 it is 0.5, giving a lift of
                // 15, an alpha of 127.5 and digits 4 wide. The quarter turn is reached after about
                // 0.79 seconds, and the full values are then set exactly.
                if (gauge->phase < kHalfPi) {
                    const float s = std::sin(gauge->phase);
                    gauge->lift = s * GaugeInfo::kFullLift;
                    gauge->alpha = s * GaugeInfo::kFullAlpha;
                    gauge->digitWidth = s * GaugeInfo::kFullDigit;
                    gauge->digitHeight = s * GaugeInfo::kFullDigit;
                } else {
                    gauge->state = GaugeInfo::kShown;
                    gauge->lift = GaugeInfo::kFullLift;
                    gauge->alpha = GaugeInfo::kFullAlpha;
                    gauge->digitWidth = GaugeInfo::kFullDigit;
                    gauge->digitHeight = GaugeInfo::kFullDigit;
                }
                break;
            case GaugeInfo::kShown:
                if (gauge->done != 0) gauge->state = GaugeInfo::kFading;
                break;
            case GaugeInfo::kFading:
                // From 255 the fade lasts a little over 0.2 seconds. Alpha is put back to 0 as
                // soon as it drops below, and the record becomes free in the same step.
                gauge->alpha -= kFadePerSecond * dt;
                if (gauge->alpha < 0.0f) {
                    gauge->alpha = 0.0f;
                    gauge->remove();
                    gauge->name = "";
                    gauge->child = nullptr;
                    freeList.add(gauge);
                }
                break;
            default:
                break;
        }
    }
}

void GaugePool::draw(const Matrix4f& view) {
    if (group == nullptr || cinematicPlaying()) return;
    for (CoreNode* node = child; node != nullptr; node = node->next) {
        const auto* gauge = static_cast<const GaugeInfo*>(node);
        if (gauge->owner == nullptr) continue;
        Vector3f point = gauge->owner->position;
        // The lift is added in world space, before the view transform; the line steps below are
        // added after it, so the three rows stay stacked upright on the screen however the camera
        // is tilted.
        point.y += gauge->lift;
        point.transformPoint(view);
        const float w = gauge->digitWidth;
        const float h = gauge->digitHeight;
        drawFlareNumber(*group, gauge->current, point, w * gauge->currentScale(), h * gauge->currentScale(),
                        gauge->colour());
        point.y += kLineStep;
        // A full flare pool drops the separator; the maximum still moves up.
        queueFlareCell(*group, kFlareSeparatorCell, gauge->colour(), point, w, h);
        point.y += kLineStep;
        drawFlareNumber(*group, gauge->maximum, point, w * gauge->maximumScale(), h * gauge->maximumScale(),
                        gauge->maximumColour());
    }
}

void GaugePool::updateAndDraw(Graphics& gfx) {
    // The gauges' growing and fading is state: once per tick, never in the presentation pass.
    if (ambrel::det::isFirstDrawPass()) update(gsys != nullptr ? gsys->frameDt : 0.0f);
    if (gfx.currentCamera == nullptr) return;
    ambrel::gl::beginBatching();
    draw(gfx.currentCamera->view);
    ambrel::gl::endBatching();
}
