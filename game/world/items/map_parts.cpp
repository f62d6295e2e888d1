/*
 * Moves the stage's moving collision shapes and labels the slider with the riders it still lacks.
 * A slider with a route goes through waiting, travelling and arrived, with direction naming the
 * end it is at or heading for; without a route it only spins at its placement. An update on a
 * route first moves by the velocity the last one set, then works out the next.
 * DynCollShape::update() comes last, so it sees the new position.
 */
#include "game/world/items/map_parts.h"

#include <algorithm>
#include <cstdio>

#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr float kLabelRise = 20.0f;
constexpr int kLabelBlend = 1;  // the 2D blending of labels
constexpr Colour kWhite{255, 255, 255, 255};
constexpr float kArrivalDistance = 1.0f;
constexpr float kSpinRate = 0.5f;
constexpr float kEntityDamping = 0.1f;  // a share of the velocity each frame, whatever the frame time

const ambrel::ModuleLog kLog{"mapParts"};

// With no gsys the step is 0, so no shape here moves and no wait runs down.
float frameTime() { return gsys != nullptr ? gsys->frameDt : 0.0f; }

}  // namespace

void MapSlider::init() {
    placement = translation;
    spin = rotation.y;
    if (!hasRoute) return;
    translation = route.start;
    kLog.print("MapSlider init() : t(%.1f %.1f %.1f)\n", static_cast<double>(translation.x),
               static_cast<double>(translation.y), static_cast<double>(translation.z));
    motion = kWaiting;
    // The slider is at the start already, but counts as bound for it, so update() picks
    // waitAtStart and the start's rules.
    direction = kTowardsStart;
    waitTimer = waitAtStart;
}

void MapSlider::update() {
    const float dt = frameTime();
    if (!hasRoute) {
        spin += dt;
        rotation.z = spin * kSpinRate;
        translation = placement;
        DynCollShape::update();
        return;
    }
    translation = translation + velocity * dt;
    const bool atStart = direction == kTowardsStart;
    Vector3f towards = (atStart ? route.start : route.end) - translation;
    // normalise() leaves the unit direction in towards and returns the length. The velocity is set
    // afresh from it, so a push() on a routed slider lasts one step at most.
    const float distance = towards.normalise();
    velocity = towards * speed;
    const float wait = atStart ? waitAtStart : waitAtEnd;
    // Riders and the riders needed compare as counts: a negative setting is never reached.
    const auto riders = static_cast<std::uint32_t>(standingCount);
    const auto needed = static_cast<std::uint32_t>(settings[0]);
    switch (motion) {
        case kToEnd:
        case kToStart:
            if (distance < kArrivalDistance) {
                motion = kArrived;
                waitTimer = wait;
                std::printf("[PC Port] slider: at its %s\n", atStart ? "start" : "end");
            }
            break;
        case kArrived:
            velocity = Vector3f{};
            // It stays at the end it reached until everybody has got off.
            if (riders == 0) {
                motion = kWaiting;
                waitTimer = wait;
            }
            break;
        case kWaiting:
            velocity = Vector3f{};
            waitTimer -= dt;
            if (atStart || returnMode == 1) {
                // With settings[0] at 3 and waitAtStart at 2, two riders keep the timer at 2; the
                // third lets it run, and the slider leaves once it falls below 0. With a setting
                // of 0 it leaves after the wait, even empty.
                if (waitTimer < 0.0f && riders >= needed) {
                    motion = atStart ? kToEnd : kToStart;
                    direction = atStart ? kTowardsEnd : kTowardsStart;
                    std::printf("[PC Port] slider: leaves its %s with %u of %u riders\n", atStart ? "start" : "end",
                                unsigned(riders), unsigned(needed));
                } else if (riders < needed && settings[0] > 0) {
                    waitTimer = wait;  // the wait runs only while enough riders stand on it
                }
            } else if (waitTimer < 0.0f) {
                motion = kToStart;
                direction = kTowardsStart;
                std::printf("[PC Port] slider: leaves its end with %u riders\n", unsigned(riders));
            }
            break;
        default:
            break;
    }
    DynCollShape::update();
}

void MapEntity::update() {
    translation = translation + velocity * frameTime();
    // A velocity of 10 becomes 9, then 8.1; this frame's step has already used the undamped value.
    velocity = velocity - velocity * kEntityDamping;
    DynCollShape::update();
}

int MapSlider::ridersToGo() const { return std::max(0, settings[0] - standingCount); }

void MapSlider::drawShape(Graphics& gfx) {
    if (Font* font = gsys != nullptr ? gsys->consoleFont : nullptr) {
        // Normalised, the up axis keeps the label 20 away whatever the scale.
        Vector3f up{transform.m[0][1], transform.m[1][1], transform.m[2][1]};
        up.normalise();
        const Vector3f at = translation + up * kLabelRise;
        char text[32];
        std::snprintf(text, sizeof text, "%d to go!\n", ridersToGo());
        const bool lighting = gfx.setLighting(false);
        gfx.useIdentityMatrix();
        gfx.setColour(kWhite);
        const int blend = gfx.setBlendPreset(kLabelBlend);
        gfx.printAt(font, &at, -font->textWidth(text) / 2, 0, "%s", text);
        gfx.setBlendPreset(blend);
        gfx.setLighting(lighting);
        // The label left the identity loaded, so the view matrix goes back before the shape is
        // drawn.
        gfx.useMatrix(viewMatrix, 0);
    }
    DynCollShape::drawShape(gfx);
}
