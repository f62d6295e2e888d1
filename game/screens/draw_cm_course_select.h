#pragma once
// The challenge mode's course select: the title banner sweeps across the screen and drops into
// place, the open courses' pictures slide in one after another, the five best scores of the course
// under the cursor slide in beside them, and the menu reports the chosen course (or -2 for back).
#include <cstdint>

#include "game/screens/draw_menu_base.h"
#include "game/screens/draw_screen.h"
#include "game/screens/pane_anim_list.h"
#include "game/screens/screen_particle_mgr.h"
#include "src/sysBrisel/maths/vector3f.h"

class Controller;
class Graphics;
class Q2DPicture;

namespace zen {

// The title's balloon mark: it drifts about its place after random targets and sways its tilt.
class BalloonPane : public Q2DPaneCallBack {
public:
    explicit BalloonPane(Q2DPane* pane);
    int update(Q2DPane* pane) override;

    float radius = 3.0f;
    Vector3f home, position, target, velocity;
    float spin = 0.0f;
    float tilt = 0.0f;

private:
    void newTarget();
};

// The title banner "titl": a linear sweep across the screen, then a drop from above.
struct CMtitle {
    enum State { kIdle, kSweep, kDrop };
    Q2DPane* pane = nullptr;
    BalloonPane* balloon = nullptr;  // on "mark", owned by the screen's callbacks
    Vector3f home;
    State state = kIdle;
    float timer = 0.0f;
    float duration = 0.0f;
    std::uint32_t flags = 0;  // bit 0: the sweep ended (seen the next frame)

    void init(Q2DPane* root);
    void startSweep();
    void update();
};

struct CMrankRow {
    Q2DPane* pane = nullptr;
    int state = 0;  // 0 still, 1 sliding
    float timer = 0.0f, duration = 0.0f;
    int score = 321;
    Vector3f home, start, target;
};

// The five best scores of a course, sliding in from the right.
struct CMrankTable {
    static constexpr int kRows = 5;
    int state = 0;  // 0 waiting for the rows, 1 arrived
    std::uint32_t flags = 0;
    CMrankRow rows[kRows];

    void init(Q2DPane* root);
    void startRows(float baseDelay);
    void update();
};

// One course's picture sliding in from the left.
struct CourseSlide {
    Q2DPicture* picture = nullptr;
    int state = 0;
    float timer = 0.0f, duration = 0.0f;
    Vector3f home, start, target;

    bool step();  // true when still
};

class DrawCMCSmenu : public DrawMenuBase {
public:
    static constexpr int kOpeningMode = 2;
    static constexpr int kCourses = 5;
    static constexpr int kLastOpenable = 5;

    DrawCMCSmenu();
    void start() override;
    void setMode(int newMode) override;
    bool update(Controller* controller) override;
    bool openingStep(Controller* controller);

    // Which courses are open: the first three always, up to 5 with the unlock or the mask.
    bool courseOpen(int course) const;

    std::uint8_t openMask = 0;  // the challenge-course open mask
    bool unlockAll = false;     // BUDLET_UNLOCK_ALL or a challenge speedrun
    CourseSlide slides[kCourses];
};

class DrawCMcourseSelect {
public:
    static constexpr int kIdle = 0;
    static constexpr int kTitleEntering = 1;
    static constexpr int kMenuRunning = 2;
    static constexpr int kFinished = 3;
    static constexpr int kCancelled = -2;

    DrawCMcourseSelect();
    void start();
    bool update(Controller* controller);
    void draw(Graphics& gfx);

    DrawScreen titleScreen;
    DrawScreen rankScreen;
    DrawScreen bestScreen;
    int result = -3;
    int state = kIdle;
    DrawCMCSmenu menu;
    CMtitle title;
    CMrankTable ranking;
    PaneAnimList best;
    ScreenParticleMgr particles;
    Q2DPane* hint = nullptr;
    std::uint8_t hintAlpha = 0;
    // The five stored best scores of a course (highest first); null gives zeros.
    int (*bestScore)(int course, int place) = nullptr;

private:
    void loadScores(int course);
};

}  // namespace zen
