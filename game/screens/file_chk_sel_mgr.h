#pragma once
// The memory-card file check-and-select screen as the file select drives it: started with the
// challenge flag, updated once per frame until it answers (1 back, 5 done, 2..4 file 0..2 chosen,
// with the chosen file's 10-word answer record), then drawn. The card check and the selection are
// the file-select manager's; the screen's layouts are not in this program yet.
#include <cstdint>

#include "game/screens/ux_scr_file_select_mgr.h"

class Controller;
class Graphics;

namespace zen {

class uxScrFileChkSelMgr {
public:
    static constexpr int kAnswerWords = 10;
    static constexpr int kRunning = 0;
    static constexpr int kBack = 1;
    static constexpr int kFirstFile = 2;
    static constexpr int kDone = 5;

    void start(bool challenge);
    int update(Controller* controller, std::int32_t (&answer)[kAnswerWords]);
    void draw(Graphics& gfx);

    bool started = false;
    bool challenge = false;
    uxScrFileSelectMgr selection;
};

// The current file-select screen, so that other code can close it; none while it is not up.
extern uxScrFileChkSelMgr* currentFileSelectScreen;

}  // namespace zen
