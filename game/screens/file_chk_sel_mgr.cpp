/*
 * Runs the card check and the file select as one screen with one state. A start call resets the
 * select and begins a fresh check; `update` then drives either the check alone or the select,
 * which is handed the check, and turns their results into this screen's answer codes. `draw` works
 * from what the last `update` left: `started`, a copy of the select's flag, switches the
 * background on, and the slots and the check's messages follow over it.
 */
#include "game/screens/file_chk_sel_mgr.h"

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_state.h"
#include "game/port/card/hit_boxes.h"
#include "game/screens/q2d_graf_context.h"
#include "src/sysBrisel/system/module_log.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxFileChkSelectSection"};
constexpr std::uint32_t kFogOff = 0;

void backgroundPass(Q2DScreen& background) {
    ambrel::view::applyMenuPillarbox();
    Q2DPerspGraph port(ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
    port.setPort();
    background.draw(ambrel::view::menuOffsetX(), 0, &port);
}

}  // namespace

uxScrFileChkSelMgr* currentFileSelectScreen = nullptr;

uxScrFileChkSelMgr::uxScrFileChkSelMgr() { background.set("screen/blo/data_b.blo", true, false); }

void uxScrFileChkSelMgr::startCheck(bool onlyCheck) {
    kLog.print("********** uxScrFileChkSelMgr %d ***************\n", onlyCheck ? 1 : 0);
    checkOnly = onlyCheck ? 1 : 0;
    saveMode = 0;
    state = kRunning;
    select.saveMode = 0;
    select.state = uxScrFileSelectMgr::kRunning;
    select.selecting = 0;
    check.uxMemChk();
    started = 0;
}

void uxScrFileChkSelMgr::startForSave() {
    kLog.print("********** uxScrFileChkSelMgr for <<SAVE>> ***************\n");
    checkOnly = 0;
    saveMode = 1;
    state = kRunning;
    select.saveMode = 1;
    select.state = uxScrFileSelectMgr::kRunning;
    select.selecting = 0;
    check.uxMemChk();
    started = 0;
}

int uxScrFileChkSelMgr::update(Controller* controller, std::int32_t (&answer)[kAnswerWords]) {
    if (state == kInactive) return kInactive;
    if (checkOnly != 0) {
        // Only the check: its ready card ends the screen at once, its two choices answer back or done.
        const int r = check.update(controller);
        int result = kRunning;
        if (r == uxScrMemChkMgr::kReady || r == uxScrMemChkMgr::kFirstChoice) result = kDone;
        if (r == uxScrMemChkMgr::kSecondChoice) result = kBack;
        if (result != kRunning) state = kInactive;
        return result;
    }
    const int r = select.start(controller, check, answer);
    started = select.selecting;
    // An answer above kRunning closes the screen, so the next `update` returns kInactive and
    // `draw` shows nothing until a new start.
    if (r > kRunning) {
        state = kInactive;
        // The result of this second call is dropped; `r` still holds the answer for the caller.
        select.start(controller, check, answer);  // the select's answer is consumed with it
        return r;
    }
    // While `state` still runs, an inactive select is reported as running, so the caller does not
    // take it for the end of this screen.
    return r == uxScrFileSelectMgr::kInactive ? kRunning : r;
}

void uxScrFileChkSelMgr::draw(Graphics& gfx) {
    if (state == kInactive) return;
    if (started != 0) backgroundPass(background);
    if (select.selecting != 0) {
        ambrel::input::beginHitBoxes();  // the slots register their boxes as they draw
        select.draw(gfx);
    }
    // Drawn last, so a check message lies over the slots.
    if (check.state >= uxScrMemChkMgr::kCardReady && check.state <= uxScrMemChkMgr::kRepairMiss) check.draw(gfx);
}

bool uxScrFileChkSelMgr::promptOrMessageOpen() const {
    if (state == kInactive) return false;
    // The lower bound is strict: kCardReady is drawn but does not count as a message.
    const bool checkMessage = check.state > uxScrMemChkMgr::kCardReady && check.state <= uxScrMemChkMgr::kRepairMiss;
    const bool selectPrompt = select.selecting != 0 && select.mode != uxScrFileSelectMgr::kSelecting;
    return checkMessage || selectPrompt;
}

void uxScrFileChkSelMgr::drawBackdrop(Graphics& gfx) {
    backgroundPass(background);
    select.particles.draw(gfx);
    ambrel::gx::setFog(kFogOff, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    ambrel::gx::setDepthMode(false, q2d::kLessEqual, false);
    ambrel::view::clipToMenuArea();
}

}  // namespace zen
