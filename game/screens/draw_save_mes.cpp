/*
 * Animates the save question and its outcomes over two layered screens and a pop-up, as a mode
 * machine stepped by update(). From start() it opens to the question; a yes fades over to the
 * saving text and raises the caution, a no shrinks the question away. After the wait, update()
 * answers true on each frame until the owner calls showSaved() or showFailed(), which start the
 * closing animations. The curves are mostly quarter waves, so a mode begins where the previous one
 * left the panes.
 */
#include "game/screens/draw_save_mes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/audio/system_sounds.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawSaveMes"};

constexpr float kPi = std::numbers::pi_v<float>;
// The curves use sin and cos of kPi * time, which cover a quarter wave in exactly half a second. A
// longer opening would pass its peak and shrink again; kOutcomeSeconds is tied to its curves in
// the same way.
constexpr float kOpenSeconds = 0.5f;
constexpr float kConfirmSeconds = 1.0f;
constexpr float kSaveWaitSeconds = 1.5f;
constexpr float kOutcomeSeconds = 0.5f;
constexpr float kPulsePeriod = 2.0f;
constexpr float kPulseHalf = 127.5f;
constexpr float kBackAlpha = 200.0f;
constexpr float kTextAlpha = 255.0f;
constexpr float kShadowAlpha = 80.0f;  // the shadow line under each message
constexpr int kCautionRest = 300;      // where the caution rises to
constexpr int kScreenHeight = 480;     // the caution waits below the screen
constexpr std::uint32_t kDecide = Controller::kA | Controller::kStart;

// Shows the pane once; from then on the texts appear and vanish through their alpha alone.
Q2DTextBox* textBox(DrawScreen& drawer, const char* tag) {
    Q2DPane* pane = drawer.screen.search(Q2DPane::tagOf(tag), true);
    if (pane->kind != Q2DPane::kTextBox) kLog.error("%s is not a text box.\n", tag);
    pane->show();
    return static_cast<Q2DTextBox*>(pane);
}

// Rounds and clamps before narrowing, since a value such as -1 would otherwise wrap round to 255.
std::uint8_t alphaOf(float value) { return static_cast<std::uint8_t>(std::clamp(roundHalfAway(value), 0, 255)); }

void setTextAlpha(Q2DTextBox* box, float alpha) {
    const std::uint8_t a = alphaOf(alpha);
    box->colour.a = a;
    box->gradientColour.a = a;
}

void moveY(Q2DPane* pane, int y) { pane->move(pane->rect.x0, y); }

}  // namespace

// Leaves everything out of sight until start(): screen A at scale zero, the back at alpha 0 and
// both screens hidden.
DrawSaveMes::DrawSaveMes() : screenA("screen/blo/cha_sav2.blo"), screenB("screen/blo/ac_chui.blo") {
    screenA.screen.pivotToCentre();
    scaleA(0.0f);
    asking = textBox(screenA, "savk");
    askingShadow = textBox(screenA, "save");
    saving = textBox(screenA, "sakc");
    savingShadow = textBox(screenA, "sa_c");
    saved = textBox(screenA, "saks");
    savedShadow = textBox(screenA, "sa_s");
    aButton = screenA.screen.search(Q2DPane::tagOf("abtn"), true);
    back = screenB.screen.search(Q2DPane::tagOf("back"), true);
    back->show();
    Q2DPane::setAlpha(back, 0);
    caution = screenB.screen.search(Q2DPane::tagOf("chui"), true);
    caution->pivotToCentre();
    setVisible(false);
}

void DrawSaveMes::scaleA(float s) { screenA.screen.scale[0] = screenA.screen.scale[1] = screenA.screen.scale[2] = s; }

void DrawSaveMes::setVisible(bool on) {
    screenA.screen.setVisible(on);
    screenB.screen.setVisible(on);
}

// Each factor from 0 to 1 fades a text and its shadow together. A factor of 0.5 gives the text
// alpha 128 and the shadow 40.
void DrawSaveMes::textAlphas(float askingK, float savingK, float savedK) {
    setTextAlpha(asking, kTextAlpha * askingK);
    setTextAlpha(askingShadow, kShadowAlpha * askingK);
    setTextAlpha(saving, kTextAlpha * savingK);
    setTextAlpha(savingShadow, kShadowAlpha * savingK);
    setTextAlpha(saved, kTextAlpha * savedK);
    setTextAlpha(savedShadow, kShadowAlpha * savedK);
}

// Also clears what an earlier run may have left: the caution goes back below the screen and the
// pop-up is forced to idle, so draw() skips it.
void DrawSaveMes::start() {
    mode = kOpening;
    time = 0.0f;
    screenA.screen.show();
    scaleA(0.0f);
    screenB.screen.show();
    caution->hide();
    moveY(caution, kScreenHeight);
    Q2DPane::setAlpha(back, 0);
    popUp.mode = DrawSaveX::kIdle;
    popUp.time = popUp.duration = 0.0f;
    popUp.cross->scale[0] = popUp.cross->scale[1] = popUp.cross->scale[2] = 0.0f;
    Q2DPane::setAlpha(popUp.back, 0);
    Q2DPane::makeResidentTree(&screenA.screen);
    Q2DPane::makeResidentTree(&screenB.screen);
}

// Leaves the texts and the caution's position alone, because the kSaved animation starts from
// where kConfirmed left them: saving text full, caution at rest.
void DrawSaveMes::showSaved() {
    mode = kSaved;
    time = 0.0f;
    setVisible(true);
    caution->show();
    popUp.mode = DrawSaveX::kIdle;
    popUp.cross->scale[0] = popUp.cross->scale[1] = popUp.cross->scale[2] = 0.0f;
    Q2DPane::setAlpha(popUp.back, 0);
    Q2DPane::makeResidentTree(&screenA.screen);
    Q2DPane::makeResidentTree(&screenB.screen);
}

// The time set here stays at 0 while the pop-up is up, as update() adds to it only after the
// pop-up has gone.
void DrawSaveMes::showFailed() {
    mode = kFailed;
    time = 0.0f;
    popUp.start(DrawSaveX::kDefaultSeconds);
}

bool DrawSaveMes::update(Controller* controller) {
    const float dt = gsys->frameDt;
    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    bool result = false;
    switch (mode) {
        case kOpening:
            time += dt;
            if (time > kOpenSeconds) {
                mode = kAsking;
                scaleA(1.0f);
                Q2DPane::setAlpha(back, alphaOf(kBackAlpha));
            } else {
                // Halfway, at 0.25 s, the sine is about 0.71, so screen A is at 71% of its size
                // and the back has alpha 141.
                const float e = std::sin(kPi * time);
                scaleA(e);
                Q2DPane::setAlpha(back, alphaOf(kBackAlpha * e));
            }
            textAlphas(1.0f, 0.0f, 0.0f);
            Q2DPane::setAlpha(aButton, 0);
            caution->hide();
            moveY(caution, kScreenHeight);
            break;
        case kAsking:
            if ((pressed & kDecide) != 0) {
                playSysSeByIndex(kSeRowDecide1);
                mode = kConfirmed;
                // A failed save shrinks the caution to scale zero, so it needs its full size back
                // before it is shown again.
                caution->scale[0] = caution->scale[1] = caution->scale[2] = 1.0f;
                caution->show();
            }
            // B wins when both are pressed in one frame.
            if ((pressed & Controller::kB) != 0) {
                playSysSeByIndex(kSeRowCancel);
                // If A was pressed too, the caution has just been shown, but it still waits below
                // the screen and kDeclined hides it on the next update.
                mode = kDeclined;
            }
            if (mode == kAsking) {
                time += dt;
                // Subtracting the period keeps the excess, so 2.01 s becomes 0.01 s and the pulse
                // runs on without a jump.
                if (time > kPulsePeriod) time -= kPulsePeriod;
                Q2DPane::setAlpha(aButton, alphaOf((1.0f - std::cos(kPi * time)) * kPulseHalf));
            } else {
                // Both ways out of the question count their animation from zero.
                time = 0.0f;
            }
            break;
        case kConfirmed: {
            time += dt;
            // Holding t at one second makes the last frame land on the full saving text and the
            // caution's rest position, however far time overshoots. At 0.5 s the sine is about
            // 0.71 and the caution is at y 353.
            const float t = std::min(time, kConfirmSeconds);
            const float c = std::sin(kPi / 2.0f * t);
            const float g = 1.0f - c;
            textAlphas(g, c, 0.0f);
            moveY(caution, roundHalfAway(kCautionRest * c + kScreenHeight * g));
            if (time > kConfirmSeconds) {
                mode = kWaitingForSave;
                time = 0.0f;
            }
            break;
        }
        case kWaitingForSave:
            time += dt;
            // The mode does not change here: the answer stays true until the owner reports an
            // outcome.
            result = time > kSaveWaitSeconds;
            break;
        case kSaved: {
            time += dt;
            if (time > kOutcomeSeconds) {
                // This frame still answers false; the default branch gives the true answer on the
                // next update.
                mode = kFinished;
                kLog.print("finish \n");
                textAlphas(0.0f, 0.0f, 1.0f);
                moveY(caution, kScreenHeight);
            } else {
                // Starts at 1, matching the end of kConfirmed, and falls to 0. At 0.25 s the saved
                // text has alpha 75 and the caution has sunk to y 353.
                const float m = std::cos(kPi * time);
                textAlphas(0.0f, m, 1.0f - m);
                moveY(caution, roundHalfAway(kCautionRest * m + kScreenHeight * (1.0f - m)));
            }
            break;
        }
        case kDeclined:
            time += dt;
            if (time > kOutcomeSeconds) {
                mode = kDeclinedDone;
                kLog.print("finish \n");
                scaleA(0.0f);
                Q2DPane::setAlpha(back, 0);
            } else {
                const float f = 1.0f - std::sin(kPi * time);
                scaleA(f);
                Q2DPane::setAlpha(back, alphaOf(kBackAlpha * f));
            }
            textAlphas(1.0f, 0.0f, 0.0f);
            caution->hide();
            moveY(caution, kScreenHeight);
            break;
        case kFailed:
            // The pop-up answers true on every frame once it is idle, so the shrinking starts only
            // after the player has closed it.
            if (popUp.update(controller)) {
                time += dt;
                // A straight line to zero in half a second: after 0.1 s the scale is 0.8 and the
                // back's alpha 160.
                const float c = std::max(1.0f - 2.0f * time, 0.0f);
                if (time > kOutcomeSeconds) {
                    mode = kFinished;
                    kLog.print("finish \n");
                    scaleA(0.0f);
                    Q2DPane::setAlpha(back, 0);
                    caution->scale[0] = caution->scale[1] = caution->scale[2] = 0.0f;
                } else {
                    scaleA(c);
                    Q2DPane::setAlpha(back, alphaOf(kBackAlpha * c));
                    caution->scale[0] = caution->scale[1] = caution->scale[2] = c;
                }
            }
            break;
        default:
            // kDeclinedDone and kFinished come here, but so does kUnstarted, so the owner must
            // read mode to know what a true answer means.
            result = true;
            break;
    }
    screenA.update();
    screenB.update();
    return result;
}

void DrawSaveMes::draw() {
    screenB.draw();
    screenA.draw();
    if (popUp.mode != DrawSaveX::kIdle) popUp.draw();
}

}  // namespace zen
