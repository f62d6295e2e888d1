#pragma once
// The memory-card check that stands before every use of the card: it asks the save code for the
// card's state, reads and verifies the save file, and decides what the player must see (nothing,
// an error with a choice, a format offer, a new save file or a repair). Its owner calls the
// update once per frame until it answers 19 (second choice), 20 (first choice) or 21 (ready).
#include <cstdint>

#include "game/screens/pane_animator.h"
#include "game/screens/q2d_screen.h"
#include "game/screens/screen_particle_mgr.h"
#include "game/screens/typing_text_box.h"
#include "game/screens/ux_nitaku.h"

class Controller;
class Graphics;
class Q2DTextBox;

namespace zen {

class uxScrMemChkMgr {
public:
    enum State : std::int32_t {
        kInactive = -1,
        kCardReady = 0,
        kFormatOffer = 1,
        kFormatChoice = 2,
        kFormatConfirm = 3,
        kConfirmChoice = 4,
        kFormatting = 5,
        kFormatDone = 6,
        kFormatFailed = 7,
        kErrNoCard = 8,
        kErrNotACard = 9,
        kErrEncoding = 10,
        kErrBroken = 11,
        kErrFullUp = 12,
        kErrUnusable = 13,
        kErrNoFile = 14,
        kNewFile = 15,
        kRepairNow = 16,
        kRepairEnd = 17,
        kRepairMiss = 18,
        kSecondChoice = 19,
        kFirstChoice = 20,
        kReady = 21,
    };
    // The new-file dialog: 2 fading in, 0 writing, 1 showing the outcome, 3 fading out, then its
    // result (4 written, 5 failed).
    enum Dialog : std::int32_t {
        kDialogWriting = 0,
        kDialogOutcome = 1,
        kDialogFadeIn = 2,
        kDialogFadeOut = 3,
        kDialogWritten = 4,
        kDialogFailed = 5,
        kDialogIdle = -1,
    };
    static constexpr int kDrawDelay = 3;
    static constexpr float kDialogFadeSeconds = 0.5f;
    static constexpr float kDialogWriteSeconds = 2.0f;
    static constexpr float kFormatSeconds = 6.0f;
    static constexpr float kRepairSeconds = 10.0f;
    static constexpr int kMessageCount = 16;
    static constexpr int kDialogMessageCount = 3;
    static constexpr int kLabelBytes = 64;
    // The screen particles' pools and the two effects of the format (screen effects 39 and 40).
    static constexpr std::uint32_t kParticleGenerators = 32;
    static constexpr std::uint32_t kParticles = 128;
    static constexpr std::uint32_t kParticleChildren = 128;
    static constexpr int kFormatEffects[2] = {39, 40};
    // The label pairs of the two choices.
    enum Labels : std::int32_t { kDefaultLabels = 0, kFormatLabels = 1, kGiveUpLabels = 2 };

    uxScrMemChkMgr();
    ~uxScrMemChkMgr();
    uxScrMemChkMgr(const uxScrMemChkMgr&) = delete;
    uxScrMemChkMgr& operator=(const uxScrMemChkMgr&) = delete;

    // Starts a check; synchronous card work on the main thread.
    void uxMemChk();
    int update(Controller* controller);
    // The owner draws only while this is true; it counts the draw delay down.
    bool drawThisFrame();
    // The check screen while the state is 0..18, after the draw delay.
    void draw(Graphics& gfx);
    // The message box of a tag ("sari", "shom", ...), null for another tag.
    TypingTextBox* message(const char* tag);
    // Starts the display of the current state: its message typing, its labels, the selector open
    // (a foreign or broken card's state becomes the format offer first).
    void startDisplay();
    // Opens the new-file dialog (state 15), which writes a new save file once it has faded in.
    void startNewFile();

    std::int32_t state = kInactive;
    std::int32_t formatError = kErrEncoding;  // the error a format offer stands for
    std::int32_t dialog = kDialogIdle;
    std::int32_t dialogResult = kDialogWritten;
    std::int32_t backdropAlpha = 255;  // the new-file dialog's black screen
    float timer = 0.0f;
    float dialogTimer = 0.0f;
    int drawDelay = 0;

    Q2DScreen black;
    Q2DScreen screen;        // "data_m"
    Q2DScreen dialogScreen;  // "data_pf"
    Q2DScreen dialogBlack;
    TypingTextBox messages[kMessageCount];
    TypingTextBox dialogMessages[kDialogMessageCount];  // "tx00", "pfok", "pfxx"
    TypingTextBox* current = nullptr;
    Q2DPane* yesNo = nullptr;       // "yn_w"
    Q2DPane* plainFrame = nullptr;  // "cpsl"
    Q2DPane* aButton = nullptr;     // "abtn"
    Q2DPane* cursor = nullptr;      // "curs"
    Q2DPane* centre = nullptr;      // "main"
    Q2DPane* dialogButton = nullptr;
    Q2DPane* dialogCursor = nullptr;
    Q2DPane* progressMarks[3] = {};
    Q2DTextBox* choiceTexts[4] = {};  // "hai", "haic", "iie", "iiec"
    PaneAnimator aButtonPulse;
    PaneAnimator cursorPulse;
    PaneAnimator dialogButtonPulse;
    PaneAnimator dialogCursorPulse;
    uxNitaku selector;
    // The layout texts of "hai", "iie", "fomt", "cws" and "rtry".
    char labels[5][kLabelBytes] = {};
    std::int32_t labelPair = kDefaultLabels;
    ScreenParticleMgr particles;
    particleGenerator* formatEffects[2] = {};

private:
    void startFormatEffect(float x, float y);
    void stopFormatEffect();
    void updateNewFile(Controller* controller);
    void formatCard();
    void showMessage(TypingTextBox* box);
    bool messageDone() const;
    void setLabels(std::int32_t pair);
    void offerChoice(Controller* controller);
    void enterState(std::int32_t next, const char* messageTag, std::int32_t pair);
    void placeCursor(Q2DPane* cursorPane, const TypingTextBox* box);
};

// The name the check logs for a card status (0, -1..-8).
const char* cardStatusName(std::int32_t status);

}  // namespace zen
