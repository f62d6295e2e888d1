#include "game/screens/ux_scr_mem_chk_mgr.h"

#include "game/audio/system_sounds.h"
#include "game/port/card/card_service.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/save_requests.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxMemChkSection"};
constexpr std::uint32_t kDecideKeys = Controller::kA | Controller::kStart;
constexpr float kDialogAlphaPerSecond = 510.0f;  // the dialog's black screen fades in half a second
constexpr int kWantedSlots = 3;                  // a healthy file has a valid copy of every file slot

const char* stateName(std::int32_t state) {
    switch (state) {
        case uxScrMemChkMgr::kErrNoCard:
            return "ERR_NOCARD";
        case uxScrMemChkMgr::kErrNotACard:
            return "ERR_NOTACARD";
        case uxScrMemChkMgr::kErrEncoding:
            return "ERR_ENCODING";
        case uxScrMemChkMgr::kErrBroken:
            return "ERR_BROKEN";
        case uxScrMemChkMgr::kErrFullUp:
            return "ERR_FULLUP";
        case uxScrMemChkMgr::kErrUnusable:
            return "ERR_UNUSABLE";
        case uxScrMemChkMgr::kErrNoFile:
            return "ERR_NOFILE";
        case uxScrMemChkMgr::kRepairNow:
            return "REPAIR_NOW";
        case uxScrMemChkMgr::kRepairEnd:
            return "REPAIR_END";
        case uxScrMemChkMgr::kRepairMiss:
            return "REPAIR_MISS";
        default:
            return "";
    }
}

bool pressed(const Controller* controller, std::uint32_t keys) {
    return controller != nullptr && (controller->pressed & keys) != 0;
}

bool cardFailed() { return !ambrel::card::ensureSlotADir() || ambrel::card::cardErrorFlag().load() != 0; }

}  // namespace

const char* cardStatusName(std::int32_t status) {
    static const char* const kNames[] = {"No Error",         "ERR! No Card",     "ERR! Not a Card",
                                         "ERR! Card Fullup", "ERR! Card Broken", "ERR! Card Wrong Country",
                                         "ERR! Unusable",    "ERR! Unknown",     "ERR! No Files Left"};
    return status <= 0 && status >= -8 ? kNames[-status] : "ERR! Unknown";
}

uxScrMemChkMgr::uxScrMemChkMgr() {
    kLog.print("---------------------------- uxScrMemChkMgr begin -----------\n");
    state = kInactive;
    kLog.print("---------------------------- uxScrMemChkMgr finish -----------\n");
}

void uxScrMemChkMgr::uxMemChk() {
    namespace card = ambrel::card;
    drawDelay = kDrawDelay;
    state = kCardReady;
    if (!card::ensureSlotADir()) {
        kLog.print("ERR_NOCARD in uxMemChk\n");
        state = kErrNoCard;
        startDisplay();
        return;
    }
    const std::int32_t status = card::checkSave();
    kLog.print("uxMemChk error = %d\n", status);
    switch (status) {
        case card::kStatusNoEntry:
            state = kErrNoFile;
            break;
        case card::kStatusSectorSize:
            state = kErrUnusable;
            break;
        case card::kStatusEncoding:
            state = kErrEncoding;
            break;
        case card::kStatusBroken:
            state = kErrBroken;
            break;
        case card::kStatusNoSpace:
            state = kErrFullUp;
            break;
        case card::kStatusMountFailed:
            state = kErrNotACard;
            break;
        default:
            break;
    }
    if (state != kCardReady) {
        kLog.print("%s in uxMemChk\n", stateName(state));
    } else if (card::cardCheck().saveFileNumber < 0) {
        startNewFile();
        return;
    } else if (card::checkAndReadSave() == card::kStatusReady && card::cardCheck().saveFileNumber >= 0) {
        card::scanCardImage();
        const card::CardCheckState& scan = card::cardCheck();
        if (scan.validPrefsCopies == 0 || scan.slotsPresent < kWantedSlots || (scan.scanFlags & 1u) == 0) {
            card::repairCardFile();
            state = kRepairNow;
            timer = 0.0f;
        }
    }
    startDisplay();
}

void uxScrMemChkMgr::startDisplay() {
    if (state == kErrEncoding || state == kErrBroken) {
        // A foreign or broken card is first offered a format.
        formatError = state;
        state = kFormatOffer;
        return;
    }
    if ((state >= kErrNoCard && state <= kErrNoFile) || (state >= kRepairNow && state <= kRepairMiss)) {
        kLog.print("<<<<<<<<<< %s in uxMemChk >>>>>>>>>>\n", stateName(state));
    }
}

void uxScrMemChkMgr::startNewFile() {
    state = kNewFile;
    timer = 0.0f;
    dialog = kDialogFadeIn;
    dialogTimer = 0.0f;
    backdropAlpha = 255;
}

void uxScrMemChkMgr::formatCard() {
    namespace card = ambrel::card;
    kLog.print("*-----------------------------------------------------------*\n");
    kLog.print("Formatting memory card ....\n");
    card::cardErrorFlag().store(0);
    const std::int32_t formatted = card::formatSlotA();
    const std::int32_t status = card::checkSave();
    kLog.print("Result = (%s)\n", cardStatusName(status));
    // A format that failed is a failure even when the card answers afterwards.
    state = formatted == 0 && status == card::kStatusReady ? kFormatDone : kFormatFailed;
}

void uxScrMemChkMgr::updateNewFile(Controller* controller) {
    namespace card = ambrel::card;
    dialogTimer += gsys->frameDt;
    switch (dialog) {
        case kDialogFadeIn:
            if (dialogTimer < kDialogFadeSeconds) {
                backdropAlpha = 255 - static_cast<int>(dialogTimer * kDialogAlphaPerSecond);
            } else {
                backdropAlpha = 0;
                dialog = kDialogWriting;
                dialogTimer = 0.0f;
                card::makeDefaultFile();
            }
            break;
        case kDialogWriting:
            if (dialogTimer > kDialogWriteSeconds && card::waitIdle()) {
                dialogResult = cardFailed() ? kDialogFailed : kDialogWritten;
                dialog = kDialogOutcome;
                dialogTimer = 0.0f;
            }
            break;
        case kDialogOutcome:
            if (pressed(controller, Controller::kA)) {
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
                dialog = kDialogFadeOut;
                dialogTimer = 0.0f;
            }
            break;
        case kDialogFadeOut:
            if (dialogTimer < kDialogFadeSeconds) {
                backdropAlpha = static_cast<int>(dialogTimer * kDialogAlphaPerSecond);
            } else {
                backdropAlpha = 255;
                dialog = dialogResult;
            }
            break;
        default:
            break;
    }
    if (dialog == kDialogWritten) {
        dialog = kDialogIdle;
        state = kReady;
    } else if (dialog == kDialogFailed) {
        dialog = kDialogIdle;
        state = kErrBroken;
        timer = 0.0f;
    }
}

int uxScrMemChkMgr::update(Controller* controller) {
    namespace card = ambrel::card;
    if (state == kInactive) return kInactive;
    if (state > kRepairMiss) {
        state = kInactive;
        return kInactive;
    }
    if (state == kCardReady) {
        state = kReady;
        return state;
    }
    timer += gsys->frameDt;
    if (!card::ensureSlotADir() && state != kErrNoCard) state = kErrNoCard;
    switch (state) {
        case kFormatOffer:
            state = kFormatChoice;
            break;
        case kFormatConfirm:
            state = kConfirmChoice;
            break;
        case kFormatting:
            if (timer > kFormatSeconds) formatCard();
            break;
        case kFormatDone:
            if (pressed(controller, kDecideKeys)) {
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
                if (card::cardCheck().saveFileNumber < 0) {
                    startNewFile();
                } else {
                    state = kReady;
                }
            }
            break;
        case kFormatFailed:
            if (pressed(controller, kDecideKeys)) {
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
                state = kInactive;
                uxMemChk();
            }
            break;
        case kErrNoCard:
            if (card::ensureSlotADir()) {
                uxMemChk();
                return state;
            }
            break;
        case kErrEncoding:
            kLog.print("##### MEMCHK_DISP_ERR_KAIGAI  ######\n");
            break;
        case kErrBroken:
            kLog.print("##### MEMCHK_DISP_ERR_IJYOU  ######\n");
            break;
        case kNewFile:
            updateNewFile(controller);
            break;
        case kRepairNow:
            // The repair is judged only once the worker has finished writing it.
            if (timer > kRepairSeconds && card::waitIdle()) {
                state = cardFailed() ? kRepairMiss : kRepairEnd;
                timer = 0.0f;
            }
            break;
        case kRepairEnd:
            if (pressed(controller, kDecideKeys)) {
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
                state = kReady;
            }
            break;
        case kRepairMiss:
            if (pressed(controller, kDecideKeys)) {
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
                state = kErrBroken;
                timer = 0.0f;
            }
            break;
        default:
            break;
    }
    return state;
}

bool uxScrMemChkMgr::drawThisFrame() {
    if (state < kCardReady || state > kRepairMiss) return false;
    if (drawDelay > 0) {
        --drawDelay;
        return false;
    }
    return true;
}

}  // namespace zen
