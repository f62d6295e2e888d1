#pragma once
// The memory-card file check-and-select screen: the card check first, then (unless only the check
// was asked for) the file select over its background. Started with `startCheck`, updated once per
// frame until it answers (1 back, 5 done, 2..4 file 0..2 chosen, with the chosen file's 10-word
// record), and drawn while it runs.
#include <cstdint>

#include "game/screens/q2d_screen.h"
#include "game/screens/ux_scr_file_select_mgr.h"
#include "game/screens/ux_scr_mem_chk_mgr.h"

class Controller;
class Graphics;

namespace zen {

class uxScrFileChkSelMgr {
public:
    static constexpr int kAnswerWords = 10;
    static constexpr int kInactive = -1;
    static constexpr int kRunning = 0;
    static constexpr int kBack = 1;
    static constexpr int kFirstFile = 2;
    static constexpr int kDone = 5;

    uxScrFileChkSelMgr();

    // A fresh check; with `onlyCheck` the screen ends after a successful check.
    void startCheck(bool onlyCheck);
    // The same start for saving into a file (the save screens): its own check, then the select.
    void startForSave();
    int update(Controller* controller, std::int32_t (&answer)[kAnswerWords]);
    void draw(Graphics& gfx);
    // The background and the particles, while the setup menus cover the file select.
    void drawBackdrop(Graphics& gfx);
    // True while the screen shows more than the slots: a card-check message, or a copy or erase
    // prompt of the select with its card work. Nothing may take the screen away then.
    bool promptOrMessageOpen() const;

    std::int32_t state = kInactive;
    std::uint8_t saveMode = 0;
    Q2DScreen background;  // "data_b"
    std::uint8_t started = 0;
    std::uint8_t checkOnly = 0;
    uxScrMemChkMgr check;
    uxScrFileSelectMgr select;
};

// The current file-select screen, so that other code can close it; none while it is not up.
extern uxScrFileChkSelMgr* currentFileSelectScreen;

}  // namespace zen
