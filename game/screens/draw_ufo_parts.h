#pragma once
// The ship-parts screen of the end-of-game results: all thirty ship parts, the missing ones as dark
// silhouettes without their names, under a black cover that fades away. A or START goes on to
// saving (result 2), B goes back to the final result (result 1) under the cover fading in again.
#include "game/screens/draw_screen.h"
#include "game/screens/pane_anim_list.h"
#include "game/screens/screen_fade.h"

class Controller;
class Graphics;

namespace zen {

class DrawUfoParts {
public:
    static constexpr int kHidden = 0;
    static constexpr int kAppearing = 1;
    static constexpr int kShown = 2;
    static constexpr int kClosing = 3;
    static constexpr int kBack = 1;
    static constexpr int kSave = 2;

    DrawUfoParts();

    // Textures resident, the part pictures bound, the fade and the pop-in started.
    void start();
    // Shown again directly, without the appearance (after a declined save).
    void showAgain();
    // One frame; true when the screen is to be left, with `result` set.
    bool update(Controller* controller);
    void draw(Graphics& gfx);

    int state = kHidden;
    int result = kBack;
    DrawScreen drawer;
    ScreenFade fade;
    PaneAnimList popIn;
};

}  // namespace zen
