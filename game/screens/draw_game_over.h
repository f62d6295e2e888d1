#pragma once
// The game-over title ("screen/blo/gameover.blo", or "gameove2.blo" after all Budlet are lost):
// its letters drop in one by one, bounce, settle and wobble now and then. It cannot be skipped in
// its first 2 s; afterwards A or START ends it, and without input it ends after 40 s.
#include <cstdint>
#include <memory>

#include "game/screens/draw_screen.h"
#include "game/screens/game_over_letters.h"
#include "game/screens/game_over_screen.h"

namespace zen {

class DrawGameOver : public ::GameOverScreen {
public:
    enum Mode : std::int32_t { kOff = 0, kWaiting = 1, kRunning = 2 };
    enum LetterState : std::int32_t { kIdle = 0, kLetterWaiting = 1, kFalling = 2, kResting = 3 };
    static constexpr float kWaitSeconds = 2.0f;
    static constexpr float kLength = 40.0f;
    static constexpr float kFallSeconds = 1.7f;
    static constexpr float kKickSeconds = 5.0f;
    static constexpr int kMostLetters = 64;

    struct Motion {
        float time = 0.0f;
        float vx = 0.0f, vy = 0.0f, turn = 0.0f, grow = 0.0f;
        float scale = 1.0f;
    };
    struct LetterList {
        std::unique_ptr<DrawScreen> screen;
        GameOverLetters letters;
        Motion motion[kMostLetters];
    };

    DrawGameOver();

    // Variant 1 after all Budlet are lost, 0 for the other game overs.
    void start(int variant) override;
    void update(Controller* controller) override { ended = step(controller); }
    // One frame; true when the show may end.
    bool step(Controller* controller);
    void draw(Graphics& gfx) override;

    LetterList lists[2];
    int variant = 0;
    float time = 0.0f;
    float length = kLength;
    std::uint8_t ended = 0;
};

}  // namespace zen
