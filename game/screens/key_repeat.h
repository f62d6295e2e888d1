#pragma once
// Key-repeat pulses from a controller's held keys: a key pulses on its press, again after the
// first delay, and then after intervals that shrink by a factor 0.65 each time.
#include <cstdint>

class Controller;

namespace zen {

class KeyRepeat {
public:
    static constexpr int kEntries = 25;  // bits 0..24 of the key word
    static constexpr float kShrink = 0.65f;

    struct Entry {
        std::uint32_t mask = 0;
        float timer = 0.0f;
        float interval = 0.0f;
        bool wasHeld = false;
    };

    // Shared by every record; the screen built last sets it (0.2 or 0.5 seconds).
    static float firstDelay;

    explicit KeyRepeat(Controller* watched = nullptr);

    // Once per frame after the controller's update; then bit i of `bits` means key i acts.
    void update();

    Controller* controller = nullptr;
    std::uint32_t bits = 0;
    Entry entries[kEntries];
};

}  // namespace zen
