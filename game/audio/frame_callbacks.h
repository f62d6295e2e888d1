#pragma once
// The audio-frame callback table: functions the mixer calls in every audio frame, those of mode 1
// before the channel service and those of mode 0 at the end of the frame.
#include <cstdint>

namespace vaudio {

inline constexpr int kFrameCallbackSlots = 16;
inline constexpr int kFrameCallbackRemove = -1;  // a function returning this leaves its slot

using FrameCallback = int (*)(void* user);

struct FrameCallbackSlot {
    FrameCallback function;
    void* user;
    std::int32_t mode;
};

void clearFrameCallbacks();
// First empty slot, mode 0; -1 when the pair is already present or the table is full.
int registerFrameCallback(FrameCallback function, void* user);
// As registerFrameCallback, with the mode given (the sequencing and stream callbacks use mode 1).
int registerFrameCallbackMode(FrameCallback function, void* user, std::int32_t mode);
// Empties the slot of a (function, user data) pair, when it is there.
void removeFrameCallback(FrameCallback function, void* user);
// Calls the functions of one mode in slot order; a result of -1 empties the slot.
void runFrameCallbacks(std::int32_t mode);

}  // namespace vaudio
