#pragma once
// The challenge mode's result: the result layout slides down, the day's score counts up, the five
// best scores of the course slide in, and a new record is celebrated with screen effects and a
// sound. A after the rows arrived offers to save the record (the save message with the card
// check); a declined save returns to the result, a finished or abandoned one ends the screen.
#include <cstdint>

#include "game/screens/draw_cm_course_select.h"
#include "game/screens/draw_option_save.h"
#include "game/screens/draw_screen.h"
#include "game/screens/pane_anim_list.h"
#include "game/screens/result_graph.h"
#include "game/screens/screen_particle_mgr.h"

class Controller;
class Graphics;

namespace zen {

struct CMresultInfo {
    int course = 0;
    int score = 0;
    int rank = -1;  // 0..4 the place the score took, -1 none
    int best[5] = {};
};

class DrawCMresult {
public:
    static constexpr int kBeforeStart = 0;
    static constexpr int kWaiting = 1;
    static constexpr int kSlidingIn = 2;
    static constexpr int kCounting = 3;
    static constexpr int kSaving = 4;

    DrawCMresult();
    void start(const CMresultInfo& info);
    // The state's step; true when the screen has finished.
    bool step(Controller* controller);
    // Every state but saving: screens, title, rows, best list, particles and the graph's alpha.
    void update();
    void draw(Graphics& gfx);

    DrawScreen titleScreen;
    DrawScreen rankScreen;
    DrawScreen bestScreen;
    CMtitle title;
    CMrankTable ranking;
    PaneAnimList best;
    ScreenParticleMgr particles;
    int state = kBeforeStart;
    int score = 0;
    int shownScore = 0;
    int rank = -1;
    float timer = 0.0f;
    int graphMode = 0;  // 0 still, 1 fade in, 2 fade out
    std::uint8_t graphAlpha = 0;
    ResultGraph graph;  // the day result's colour graph over "g_sp", drawn with graphAlpha
    bool celebrated = false;
    DrawOptionSave save;

private:
    void startRows();
};

}  // namespace zen
