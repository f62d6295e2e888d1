#pragma once
// The memory-card check that stands before every use of the card: it asks the save code for the
// card's state, reads and verifies the save file, and decides what the player must see (nothing,
// an error with a choice, a format offer, a new save file or a repair). Its owner calls the
// update once per frame until it answers 19 (second choice), 20 (first choice) or 21 (ready).
#include <cstdint>

class Controller;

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

    uxScrMemChkMgr();

    // Starts a check; synchronous card work on the main thread.
    void uxMemChk();
    int update(Controller* controller);
    // The owner draws only while this is true; it counts the draw delay down.
    bool drawThisFrame();

    std::int32_t state = kInactive;
    std::int32_t formatError = kErrEncoding;  // the error a format offer stands for
    std::int32_t dialog = kDialogIdle;
    std::int32_t dialogResult = kDialogWritten;
    std::int32_t backdropAlpha = 255;  // the new-file dialog's black screen
    float timer = 0.0f;
    float dialogTimer = 0.0f;
    int drawDelay = 0;

private:
    void startNewFile();
    void updateNewFile(Controller* controller);
    void startDisplay();
    void formatCard();
};

// The name the check logs for a card status (0, -1..-8).
const char* cardStatusName(std::int32_t status);

}  // namespace zen
