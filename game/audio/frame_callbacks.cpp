/*
 * Keeps callbacks in a fixed table where a null function marks a free slot, so a removal leaves a
 * gap that a later registration can fill. Registration, removal and the per-frame run share the
 * table without a lock, so they belong on one thread.
 */
#include "game/audio/frame_callbacks.h"

namespace vaudio {

namespace {
FrameCallbackSlot gSlots[kFrameCallbackSlots];
}  // namespace

void clearFrameCallbacks() {
    for (FrameCallbackSlot& slot : gSlots) slot = {};
}

int registerFrameCallbackMode(FrameCallback function, void* user, std::int32_t mode) {
    for (const FrameCallbackSlot& slot : gSlots) {
        // The mode is not compared: a pair present under mode 1 is refused under mode 0 too.
        if (slot.function == function && slot.user == user) return -1;
    }
    for (int i = 0; i < kFrameCallbackSlots; ++i) {
        if (gSlots[i].function != nullptr) continue;
        gSlots[i] = {function, user, mode};
        return i;
    }
    return -1;
}

int registerFrameCallback(FrameCallback function, void* user) { return registerFrameCallbackMode(function, user, 0); }

void removeFrameCallback(FrameCallback function, void* user) {
    for (FrameCallbackSlot& slot : gSlots) {
        if (slot.function == function && slot.user == user) slot = {};
    }
}

void runFrameCallbacks(std::int32_t mode) {
    for (FrameCallbackSlot& slot : gSlots) {
        if (slot.function == nullptr || slot.mode != mode) continue;
        if (slot.function(slot.user) == kFrameCallbackRemove) slot = {};
    }
}

}  // namespace vaudio
