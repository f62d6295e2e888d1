#pragma once
// The "save?" question with its caution and the animations of saving, saved and save failed
// ("cha_sav2.blo" over "ac_chui.blo", the failure pop-up "save_x.blo"). Its owner reads and sets
// the mode: it asks (A saves, B declines), waits for the owner to save (mode 3 answers true once
// 1.5 s passed) and is then told the outcome (mode 4 saved, 7 failed).
#include <cstdint>

#include "game/screens/draw_save_x.h"
#include "game/screens/draw_screen.h"

class Controller;
class Q2DTextBox;

namespace zen {

class DrawSaveMes {
public:
    enum Mode : std::int32_t {
        kUnstarted = -1,
        kOpening = 0,
        kAsking = 1,
        kConfirmed = 2,
        kWaitingForSave = 3,
        kSaved = 4,
        kDeclined = 5,
        kDeclinedDone = 6,
        kFailed = 7,
        kFinished = 8,
    };

    DrawSaveMes();

    void start();
    // One frame; true when the owner acts (waiting for the save, or finished).
    bool update(Controller* controller);
    // Screen B, screen A, then the pop-up while it is active.
    void draw();
    // Both screens shown or hidden.
    void setVisible(bool on);
    // The owner's "saved" step: mode 4 from time 0 with both screens and the caution shown and the
    // pop-up idle.
    void showSaved();
    // The owner's "failed" step: mode 7 from time 0 with the pop-up bouncing in over a second.
    void showFailed();

    std::int32_t mode = kUnstarted;
    float time = 0.0f;
    DrawScreen screenA;  // "cha_sav2.blo"
    DrawScreen screenB;  // "ac_chui.blo"
    Q2DPane* back = nullptr;
    Q2DPane* caution = nullptr;          // "chui"
    Q2DTextBox* asking = nullptr;        // "savk"
    Q2DTextBox* askingShadow = nullptr;  // "save"
    Q2DTextBox* saving = nullptr;        // "sakc"
    Q2DTextBox* savingShadow = nullptr;  // "sa_c"
    Q2DTextBox* saved = nullptr;         // "saks"
    Q2DTextBox* savedShadow = nullptr;   // "sa_s"
    Q2DPane* aButton = nullptr;          // "abtn"
    DrawSaveX popUp;

private:
    void scaleA(float s);
    void textAlphas(float askingK, float savingK, float savedK);
};

}  // namespace zen
