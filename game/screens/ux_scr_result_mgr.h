#pragma once
// The day's result: first a message window with the day's report pages, then the account screen
// sliding down with the day's counts, the totals, the day, the parts still missing and the days
// left, and the graph of the day's counts; from there the save dialogue. The update answers 7 or
// 8 once the day is over (8: leave to the card select), else its mode.
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/pane_anim_list.h"
#include "game/screens/q2d_screen.h"
#include "game/screens/result_graph.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "game/screens/ux_scr_save_mgr.h"

class Controller;
class Graphics;

namespace zen {

class PaneAnimatorList;

// What the result screen shows of the day, filled by its owner from the player state and the
// day's statistics; without a player state the screen shows its fixed test values.
struct ResultDay {
    bool hasPlayerState = false;
    int day = 1;  // the current day
    int partsCollected = 0;
    int partsTotal = 30;
    int courseParts = 0;                // the course's parts target (special number 5 counts from it)
    int red = 0, blue = 0, yellow = 0;  // in the containers and the formation
    int born = 0, lost = 0, victims = 0;
    int bornInAll = 0, lostInAll = 0, victimsInAll = 0;
    std::uint8_t colourMask = 0x7;  // bit 0 blue, bit 1 red, bit 2 yellow
    int saveFile = 0;               // 0..2
    ResultGraphDay graph;
};

class uxScrResultMgr {
public:
    static constexpr int kMostPages = 256;
    static constexpr int kLastDay = 30;
    static constexpr int kTextureWait = 6;
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kSlideHeight = 480;
    enum Mode : std::int32_t {
        kInactive = -1,
        kShown = 0,
        kReport = 3,
        kTextureWaiting = 4,
        kSlidingIn = 5,
        kFadingOut = 6,
        kDayOver = 7,
        kToCardSelect = 8,
    };
    enum Counter { kRed, kBlue, kYellow, kTotal, kBorn, kLost, kVictims, kBornAll, kLostAll, kVictimsAll, kCounters };

    // The day's report pages (layout names), ended by "END" or the list's end; more than 256 are cut.
    explicit uxScrResultMgr(const std::vector<std::string>& reportPages);
    ~uxScrResultMgr();
    uxScrResultMgr(const uxScrResultMgr&) = delete;
    uxScrResultMgr& operator=(const uxScrResultMgr&) = delete;

    void start(const ResultDay& day);
    int update(Controller* controller);
    void draw(Graphics& gfx);

    Q2DScreen black;
    Q2DScreen account;  // "account2"
    Q2DPane* blackPicture = nullptr;
    Q2DPane* root = nullptr;
    Q2DPane* markers[3] = {};    // "p_bc", "p_rc", "p_yc"
    Q2DPane* fileMarks[3] = {};  // "da_1".."da_3"
    Q2DTextBox* getp = nullptr;
    char getpText[32] = {};
    char getpSource[32] = {};
    std::int32_t counters[kCounters] = {};
    std::int32_t unitsRestX[kCounters] = {};
    std::int32_t day = 0, partsLeft = 0, daysLeft = 0;
    std::int32_t partsCollected = 0, partsTotal = 0;
    std::uint8_t colourOn[3] = {1, 1, 1};
    std::int32_t mode = kInactive;
    std::int32_t nextMode = kDayOver;
    std::int16_t texWait = 0;
    float timer = 0.0f;
    std::int16_t graphAlpha = 0;
    PaneAnimatorList* animations = nullptr;  // owned
    PaneAnimList best;
    uxScrMessageMgr message;
    zen::PageTable pages;
    ResultGraph graph;
    uxScrSaveMgr save;
    std::int32_t saveOutcome = uxScrSaveMgr::kIdle;

private:
    void showCounters();
};

}  // namespace zen
