#pragma once
// The save message joined with the memory-card check and the writing of the game preferences to
// the card: after a challenge result, at the end of a game and in the test section. Its owner
// starts it (`start`) and reads the final mode: 6 saved, 7 not saved (a failed write, or the card
// check's second choice), 8 declined, 9 the card check's first choice.
#include <cstdint>

#include "game/screens/draw_save_mes.h"
#include "game/screens/ux_scr_mem_chk_mgr.h"

class Controller;
class Graphics;

namespace zen {

class DrawOptionSave {
public:
    enum Mode : std::int32_t {
        kIdle = 0,
        kAsking = 1,
        kCardCheck = 2,
        kSave = 3,
        kShowingFailure = 4,
        kShowingSaved = 5,
        kSaved = 6,
        kNotSaved = 7,
        kDeclined = 8,
        kGaveUp = 9,
    };

    // Mode 1 with the save message started.
    void start();
    // 1 when finished (modes 6..9), else 0.
    int update(Controller* controller);
    void draw(Graphics& gfx);

    std::int32_t mode = kIdle;
    DrawSaveMes message;
    uxScrMemChkMgr cardCheck;

private:
    void save();
};

}  // namespace zen
