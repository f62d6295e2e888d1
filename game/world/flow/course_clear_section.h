#pragma once
// The COURSECLEAR state's screen: the results of a finished day, one mode at a time out of a table
// of 15. Built in a fixed order: parameters, controller, fade, the mode table, the two game-over
// screens with their letters and the screen's own layout. The modes' drawers are not in this
// program yet: the screen goes on to the return section at its first update.
#include <cstdint>

#include "game/screens/draw_screen.h"
#include "game/screens/game_over_letters.h"
#include "src/sysBrisel/node/core_node.h"

class Controller;

class GameCourseClearScreen : public Node {
public:
    static constexpr int kModeCount = 15;
    static constexpr std::uint32_t kModeSetUp = 0x10000;  // every mode's state word at set-up

    struct Mode {
        const char* name = nullptr;
        std::uint32_t state = 0;
    };

    static GameCourseClearScreen* create();

    GameCourseClearScreen() : Node("GameCourseClearScreen") {}
    // Stores a mode in its slot; a slot filled twice is fatal ("setup twice! \n").
    void setMode(int slot, const char* modeName);
    void update() override;

    float p00 = 300.0f;
    std::int32_t i00 = 1;
    Controller* controller = nullptr;
    Mode modes[kModeCount];
    // The game-over mode's two screens: "gameover.blo", then "gameove2.blo" (its letters move first).
    zen::DrawScreen* gameOver[2] = {};
    zen::GameOverLetters letters[2];
    zen::DrawScreen* progress = nullptr;  // "screen/blo/progre.blo"
};
