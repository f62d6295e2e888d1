#pragma once
// The letters of a game-over screen: the picture panes tagged "go00", "go01", ... of its layout,
// each with a record of its design place, its start 480 units above it at x 320, and a sway factor
// from the screens' random stream. The letters of the screen animated first also get state 1 and a
// start delay of 0.1 s per letter.
#include <cstdint>

class Q2DPane;

namespace zen {

struct GameOverLetter {
    std::int32_t state = 0;
    float delay = 0.0f;
    Q2DPane* pane = nullptr;
    std::int32_t designX = 0;
    std::int32_t designY = 0;
    float x = 0.0f;
    float y = 0.0f;
    float sway = 0.0f;  // -5..5
    std::int32_t cleared[2] = {};
};

struct GameOverLetters {
    GameOverLetter* letters = nullptr;  // on the current heap
    int count = 0;
};

constexpr float kLetterStartX = 320.0f;
constexpr float kLetterDrop = 480.0f;     // letters start this far above their place
constexpr float kLetterDelayStep = 0.1f;  // seconds between the first-animated letters

// The letters of the layout under `root`; a layout without "go00" stops the program with "no
// letter Pane.\n", a letter that is not a picture with "not picture pane.\n".
GameOverLetters collectGameOverLetters(Q2DPane& root, bool animatedFirst);

}  // namespace zen
