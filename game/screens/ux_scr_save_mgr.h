#pragma once
// The day end's save dialogue: asks whether to save, makes sure the card still holds the file the
// game was loaded from (else the card check and the file select in save mode come first), shows a
// caution while it writes, reports success or failure, and otherwise asks how the day ends
// without saving. Its owner (the result screen) opens it, updates it every frame while it is not
// idle and reads its outcome: 12 back, 13 and 15 end the day unsaved, 14 saved.
#include <cstdint>

#include "game/screens/draw_save_x.h"
#include "game/screens/file_chk_sel_mgr.h"
#include "game/screens/q2d_screen.h"
#include "game/screens/ux_nitaku.h"
#include "game/screens/ux_scr_mem_chk_mgr.h"

class Controller;
class Graphics;

namespace zen {

// One pane's alpha over time: fading in from `from` to `to` or back.
struct PaneAlphaFader {
    enum State : std::int32_t { kIdle = 0, kIn = 1, kOut = 2 };
    static constexpr float kFadeSeconds = 0.25f;

    void init(Q2DPane* target, float fromValue, float toValue);
    void fadeIn() { begin(kIn); }
    void fadeOut() { begin(kOut); }
    void update();

    std::int32_t state = kIdle;
    Q2DPane* pane = nullptr;
    std::uint16_t kind = 0;
    float duration = 1.0f;
    float time = 0.0f;
    float value = 0.0f, from = 0.0f, to = 0.0f;

private:
    void begin(std::int32_t next);
    void apply();
};

class uxScrSaveMgr {
public:
    enum State : std::int32_t {
        kIdle = -1,
        kFirstQuestion = 0,
        kFirstOpening = 1,
        kFirstClosing = 2,
        kReopening = 3,
        kWriting = 4,
        kWritten = 5,
        kSaved = 6,
        kToSecond = 7,
        kSecondOpening = 8,
        kSecondQuestion = 9,
        kSecondClosing = 10,
        kBackToResult = 12,
        kEndUnsaved = 13,
        kDoneSaved = 14,
        kEndOtherwise = 15,
    };
    static constexpr float kWindowSeconds = 0.25f;
    static constexpr float kCautionSeconds = 1.0f;
    static constexpr float kSavedSeconds = 1.0f;
    static constexpr int kSlotCount = 4;  // save slots 1..4

    uxScrSaveMgr();
    uxScrSaveMgr(const uxScrSaveMgr&) = delete;
    uxScrSaveMgr& operator=(const uxScrSaveMgr&) = delete;

    void open();
    void update(Controller* controller);
    void draw(Graphics& gfx);
    // The card still holds the file the game was loaded from, unchanged.
    static bool sameFile();

    std::int32_t state = kIdle;
    std::int32_t nextState = kIdle;
    float timer = 0.0f;
    std::uint8_t cardScreens = 0;
    Q2DScreen first;   // "ac_save"
    Q2DScreen second;  // "ac_save2"
    Q2DScreen black;
    uxNitaku question1;
    uxNitaku question2;
    uxScrMemChkMgr cardCheck;
    uxScrFileChkSelMgr fileSelect;
    std::int32_t fileRecord[uxScrFileChkSelMgr::kAnswerWords] = {};
    DrawSaveX failNotice;
    PaneAlphaFader savingCaption, savedCaption, savingPartner, savedPartner;  // "sa_c", "sa_s", "sakc", "saks"
    Q2DPane* window1 = nullptr;                                               // "1win"
    Q2DPane* window2 = nullptr;                                               // "2win"
    Q2DPane* caution = nullptr;                                               // "chui"
    Q2DPane* back1 = nullptr;
    Q2DPane* back2 = nullptr;
    Q2DTextBox* selectedColour = nullptr;  // "se_c"
    Q2DPane* answers[4] = {};              // "he00", "he01", "hs00", "hs01"

private:
    void startFileSelect();
    void startCardCheck();
    void scaleWindow(Q2DPane* window, float s);
    int backAlpha(float factor);  // the alpha set
    void startSaving();
};

}  // namespace zen
