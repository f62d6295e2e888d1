#pragma once
// The first-event flags of the story, as far as the world update pass sets them. The final setup's
// own code fills them in (their cut scenes, the save).
#include <cstdint>

class DemoFlags {
public:
    static constexpr int kFlags = 128;

    bool isFlagSet(int flag) const { return flag >= 0 && flag < kFlags && (bits[flag / 32] >> (flag % 32) & 1u) != 0; }
    // Sets the flag without its cut scene.
    void setFlagOnly(int flag) {
        if (flag >= 0 && flag < kFlags) bits[flag / 32] |= 1u << (flag % 32);
    }

    std::uint32_t bits[kFlags / 32] = {};
};

// The demo flags of the running story; null outside it.
extern DemoFlags* demoFlags;
