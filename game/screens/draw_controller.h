#pragma once
// The controller screen of a player ("screen/blo/con01.blo"), which the game core makes for each
// player of a day: it shows the player's controls while its visible flag is set. What raises the
// flag and what its panes show come with the screens that open it.
#include <cstdint>

#include "game/screens/draw_screen.h"

namespace zen {

class DrawController : public DrawScreen {
public:
    static constexpr const char* kLayout = "screen/blo/con01.blo";

    // The screen of controller `controllerNumber` (1 for player one).
    explicit DrawController(int controllerNumber);

    std::int32_t controllerNumber = 1;
    std::uint8_t visible = 0;
};

}  // namespace zen
