#pragma once
// The choice between progressive and interlaced display: a two-item menu ("progre.blo") that
// cannot be cancelled, then a message screen ("progre2.blo") confirming the choice until A or
// START. The update answers the stored result (-1 before the first start, 0 once started) until
// done, then 1 for the first item and 2 for the second.
#include <cstdint>

#include "game/screens/draw_menu.h"

class Controller;
class Graphics;

namespace zen {

class DrawProgressive {
public:
    enum MessageMode : std::int32_t { kIdle = 0, kOpening = 1, kShown = 2, kClosing = 3, kDone = 4 };
    static constexpr int kUndecided = -1;

    DrawProgressive();

    // The menu opened on its first item, the message part idle.
    void start();
    int update(Controller* controller);
    // The menu while it is not closed (then the pointer's virtual screen), then the message.
    void draw();

    DrawMenu menu;
    int result = kUndecided;
    std::int32_t mode = kIdle;
    DrawScreen message;  // "progre2.blo"
    MenuWindowZoom zoom;
    MenuPanelGroup panels;
    Q2DPane* firstText = nullptr;   // "ms_1"
    Q2DPane* secondText = nullptr;  // "ms_2"
    float time = 0.0f;
    float duration = 0.0f;

private:
    void setPanels(int panelMode, float seconds);
};

}  // namespace zen
