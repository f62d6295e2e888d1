#pragma once
// The world map between days: five places, one per course, a ship that flies between the open
// places with the player's Onions, the course titles, a monitor picture, the ship parts found on
// the course and the player's counters. The player moves the ship, confirms a course in a yes/no
// window, opens the diary or pauses; update returns true once with the result (0..4 the chosen
// course, 6 quit, 7 back).
#include <cstdint>

#include "game/screens/draw_menu.h"
#include "game/screens/draw_screen.h"
#include "game/screens/draw_select_diary.h"
#include "game/screens/screen_particle_mgr.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "game/screens/world_map_places.h"

class Controller;
class Graphics;
class Q2DPicture;
class Q2DTextBox;

namespace zen {

// The player's progress as the map reads it (the caller fills it from the player state; a null
// progress means there is none). The open rule adds bits to the masks it points at.
struct WorldMapProgress {
    std::int32_t* courseMask = nullptr;  // bit per open course
    std::uint8_t* onionMask = nullptr;   // Onions found: 1 blue, 2 red, 4 yellow
    std::uint8_t* onionShown = nullptr;  // the second Onion mask
    int partsFound[5] = {};              // per course
    int partRecords = 0;
    int partsCollected = 0;
    int onionBudlets[3] = {};  // blue, red, yellow in the Onions
    bool allOnions = false;
    bool unlockZones = false;
    DiaryProgress diary;
};

// Whether BUDLET_UNLOCK_ALL is on (set, not empty, not starting with '0'); read once.
bool worldMapUnlockAll();

struct WorldMapOnion {
    Q2DPicture* picture = nullptr;
    Vector3f position, velocity, look;
    float bob = 0.0f;
    particleGenerator* glow = nullptr;
};

struct WorldMapShip {
    static constexpr int kHovering = 0;
    static constexpr int kFlying = 1;
    static constexpr int kDeparted = 2;

    float timer = 0.0f;
    int mode = kHovering;
    Vector3f target, position, velocity;
    float turnSpeed = 0.0f;
    float rotation = 0.0f;
    float scale = 1.0f;
    bool departing = false;
    bool secondLeg = false;
    Vector3f secondTarget;
    Q2DPicture* picture = nullptr;
    WorldMapOnion onions[3];
    Vector3f anchor, anchorVelocity;
    particleGenerator* exhaust[2] = {};
    float baseRate[2] = {};
    float baseSize[2] = {};
    float baseRadius[2] = {};
};

struct WorldMapSlide {
    Q2DPicture* picture = nullptr;
    int state = 0;  // titles: 0 still, 1 sliding in, 2 sliding out; wipe: 0 idle, 1 closing, 2 opening
    float timer = 0.0f;
    Vector3f start, end, home;
};

class WorldMapConfirm {
public:
    static constexpr int kClosed = 0, kOpening = 1, kOpen = 2, kClosing = 3;
    static constexpr int kYes = 0, kNo = 1;

    WorldMapConfirm();
    void open();
    void reset();
    // One frame; true on the frame the window has closed (answer in `cursor`).
    bool update(Controller* controller);

    DrawScreen screen;
    MenuItem items[2];
    Q2DPicture* leftIcons[2] = {};
    Q2DPicture* rightIcons[2] = {};
    q2d::Rgba highlightTop, highlightBottom;
    SpectrumCursorMgr leftCursor, rightCursor;
    int state = kClosed;
    float timer = 0.0f;
    int cursor = kYes;
};

class DrawWorldMap {
public:
    static constexpr int kResultNone = 5;
    static constexpr int kResultQuit = 6;
    static constexpr int kResultBack = 7;
    static constexpr int kDrawers = 9;
    static constexpr int kMaxPartIcons = 16;

    enum State {
        kNotStarted = -1,
        kOpening = 0,
        kCourseOpening = 1,
        kRunning = 2,
        kPaused = 3,
        kConfirming = 4,
        kClosingForDiary = 5,
        kDiary = 6,
        kBackFromDiary = 7,
        kLeaving = 8,
    };
    enum Drawer { kWipe, kIcon, kTitle, kMonitor, kData1, kData2, kPoint, kLine, kBack };

    explicit DrawWorldMap(WorldMapProgress* progress);
    ~DrawWorldMap();
    DrawWorldMap(const DrawWorldMap&) = delete;
    DrawWorldMap& operator=(const DrawWorldMap&) = delete;

    void start(int startMode, int placeNo);
    bool update(Controller* controller);
    void draw(Graphics& gfx);

    int startMode = 0;
    int state = kNotStarted;
    int result = -1;
    float openingTimer = 0.0f;
    int pauseResult = 0;

    PauseWindow pause;
    uxDrawSelectDiary diary;
    ScreenParticleMgr particles;
    DrawScreen* drawers[kDrawers] = {};
    WorldMapPlaces places;
    WorldMapShip ship;
    WorldMapSlide titles[5];
    int titleShown = -1;  // course, -1 none
    Q2DPicture* monitor[5] = {};
    int monitorState = 1;  // 0 showing, 1 off or switching off, 2 switching on
    float monitorTimer = 0.0f;
    int monitorIndex = 0;
    bool monitorReopen = false;
    WorldMapSlide wipe[4];
    int wipeState = 0;
    float wipeTimer = 0.0f;
    float wipeDuration = 1.0f;
    bool wipeRunning = false;
    int partIconCount = 0;
    Q2DPicture* partFound[kMaxPartIcons] = {};
    Q2DPicture* partMissing[kMaxPartIcons] = {};
    int counters[11] = {};  // records, collected, blue, red, yellow (values), day
    int day = 1;
    WorldMapConfirm confirm;
    float starRate = 0.2f;
    bool starBurst = false;

private:
    void initShip();
    void flyTo(Q2DPane* target);
    void updateShip();
    void updateFormation();
    void followCurrentPlace();
    void showPartIcons(int course);
    void closePlaceViews();
    void commonTail();
    void updateDrawers();
    void startWipe(int wipeMode, float duration);
    void shootingStars();
    void startDeparture();
    void cancelDeparture();
    void setExhaust(float first, float second);
    void updateDate();

    WorldMapProgress* progress_ = nullptr;
    Q2DPicture* dayDigits[3] = {};  // "dc_c", "dc_l", "dc_r"
    Q2DPicture* onionMarks[3] = {};
};

}  // namespace zen
