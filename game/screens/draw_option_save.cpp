/*
 * Joins the save question, the memory-card check and the card write into one state machine, which
 * the owner steps once a frame after start(). The message's own mode tells whether the player
 * agreed or declined, and agreement opens the card check. Its ready answer leads to the write on
 * the next update. The outcome goes back to the same message object for its closing animation, and
 * then mode rests on a final value.
 */
#include "game/screens/draw_option_save.h"

#include "game/audio/system_sounds.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/save_requests.h"
#include "src/sysBrisel/system/module_log.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawOptionSave"};

void modeError() {
    kLog.print("MODE ERROR \n");
    kLog.error("MODE ERROR \n");
}

}  // namespace

void DrawOptionSave::start() {
    mode = kAsking;
    message.start();
}

void DrawOptionSave::save() {
    namespace card = ambrel::card;
    card::savePrefs();
    // Success is judged after the write: a failed directory call or a nonzero card error flag both
    // count as failure.
    const bool failed = !card::ensureSlotADir() || card::cardErrorFlag().load() != 0;
    if (failed) {
        mode = kShowingFailure;
        vaudio::playSystemSe(vaudio::SYSSE_CARDERROR);
        message.showFailed();
    } else {
        mode = kShowingSaved;
        vaudio::playSystemSe(vaudio::SYSSE_CARDOK);
        message.showSaved();
    }
}

int DrawOptionSave::update(Controller* controller) {
    switch (mode) {
        case kAsking:
            if (!message.update(controller)) return 0;
            if (message.mode == DrawSaveMes::kWaitingForSave) {
                mode = kCardCheck;
                cardCheck.uxMemChk();
            } else if (message.mode == DrawSaveMes::kDeclinedDone) {
                mode = kDeclined;
                return 0;
            } else {
                modeError();
                return 0;
            }
            // Only the kWaitingForSave branch gets here, so the card check has its first update in
            // the frame the message finishes.
            [[fallthrough]];
        case kCardCheck: {
            if (controller == nullptr) {
                kLog.print("Controller is NULL. \n");
                kLog.error("Controller is NULL. \n");
            }
            const int answer = cardCheck.update(controller);
            if (answer == uxScrMemChkMgr::kReady) {
                mode = kSave;
                vaudio::playSystemSe(vaudio::SYSSE_CARDACCESS);
            } else if (answer == uxScrMemChkMgr::kFirstChoice) {
                mode = kGaveUp;
            } else if (answer == uxScrMemChkMgr::kSecondChoice) {
                mode = kNotSaved;
            }
            return 0;
        }
        case kSave:
            save();
            return 0;
        case kShowingFailure:
        case kShowingSaved:
            if (!message.update(controller)) return 0;
            if (message.mode != DrawSaveMes::kFinished) {
                modeError();
                return 0;
            }
            // The message ends in kFinished for both outcomes, so this object's mode has to
            // remember which one was shown.
            mode = mode == kShowingFailure ? kNotSaved : kSaved;
            return 0;
        case kSaved:
        case kNotSaved:
        case kDeclined:
        case kGaveUp:
            return 1;
        case kIdle:
            return 0;
        default:
            kLog.print("Unknown mode:%d \n", mode);
            return 0;
    }
}

void DrawOptionSave::draw(Graphics& gfx) {
    // The other final modes keep drawing the message in its last state.
    if (mode == kIdle || mode == kDeclined) return;
    message.draw();
    if (mode == kCardCheck) cardCheck.draw(gfx);
}

}  // namespace zen
