/*
 * Turns a controller's key words into one pulse bit per key, keeping a timer and a shrinking
 * interval for each key between frames.
 */
#include "game/screens/key_repeat.h"

#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"zenController"};
constexpr float kDefaultFirstDelay = 0.5f;

}  // namespace

float KeyRepeat::firstDelay = kDefaultFirstDelay;

KeyRepeat::KeyRepeat(Controller* watched) : controller(watched) {
    for (int i = 0; i < kEntries; ++i) entries[i].mask = 1u << i;
}

void KeyRepeat::update() {
    bits = 0;
    if (controller == nullptr) return;
    const float dt = gsys->frameDt;
    for (int i = 0; i < kEntries; ++i) {
        Entry& e = entries[i];
        const bool held = (controller->buttons & e.mask) != 0;
        if (held && e.wasHeld) {
            e.timer += dt;
        } else {
            // The frame of a press or release restores the full first delay, so a shortened
            // interval does not carry over to the next hold.
            e.interval = firstDelay;
            e.timer = 0.0f;
        }
        e.wasHeld = held;
        bool pulse = false;
        // With a first delay of 0.5 s the following intervals are 0.325 s and about 0.211 s.
        if (e.interval < e.timer) {
            e.timer = 0.0f;
            e.interval *= kShrink;
            pulse = true;
        } else if ((controller->pressed & e.mask) != 0) {
            pulse = true;
        }
        if (pulse) {
            bits |= e.mask;
            kLog.print("    %d flag up %08x\n", i, bits);
        }
    }
}

}  // namespace zen
