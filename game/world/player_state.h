#pragma once
// The story's player state, as far as the main game's passes read it: the tutorial, the ship
// parts and the challenge flag. The items' own code fills it in.
#include <cstdint>

class PlayerState {
public:
    static constexpr int kShipParts = 30;

    bool inTutorial() const { return tutorial != 0; }

    std::uint8_t tutorial = 0;
    std::uint8_t challenge = 0;
    std::int32_t shipPartCount = 0;
    std::int32_t requiredPartCount = kShipParts;
};

// The player state of the running story; null outside it.
extern PlayerState* playerState;
