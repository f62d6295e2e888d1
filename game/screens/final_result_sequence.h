#pragma once
// The end-of-game results in order: the final result with the game's figures and high-score
// tables; on A or START the ship-parts screen; from there A leads to saving the preferences (save
// message with the card check) and B back to the final result. Step 6 tells the owner it is over.
#include <cstdint>

#include "game/screens/draw_final_result.h"
#include "game/screens/draw_option_save.h"
#include "game/screens/draw_ufo_parts.h"

class Controller;
class Graphics;

namespace zen {

class FinalResultSequence {
public:
    enum Step : std::int32_t {
        kIdle = 0,
        kResultAppearing = 1,
        kResultShown = 2,
        kShipParts = 3,
        kSaving = 4,
        kBackToShipParts = 5,
        kFinished = 6,
    };

    // Null: the final result's built-in sample (the test section).
    explicit FinalResultSequence(const FinalResultRecord* record = nullptr);

    void start();
    void update(Controller* controller);
    void draw(Graphics& gfx);

    std::int32_t step = kIdle;
    DrawFinalResult finalResult;
    DrawUfoParts shipParts;
    DrawOptionSave savePair;

private:
    void resetSavePair();
};

}  // namespace zen
