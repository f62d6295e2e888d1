/*
 * Drives the end-of-game screens as a small state machine: `step` picks which child is updated and
 * which are drawn. The result leads to the ship parts on a key press, the ship parts lead back or
 * on to saving, and the save's outcome ends the sequence, starts the save over or reopens the ship
 * parts. `update` does not leave kIdle or kFinished by itself; the owner has to call `start` or
 * set the step.
 */
#include "game/screens/final_result_sequence.h"

#include "game/audio/system_sounds.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawFinalResult"};
constexpr std::uint32_t kDecide = Controller::kA | Controller::kStart;

}  // namespace

FinalResultSequence::FinalResultSequence(const FinalResultRecord* record) : finalResult(record) { resetSavePair(); }

void FinalResultSequence::resetSavePair() {
    savePair.mode = DrawOptionSave::kIdle;
    savePair.message.mode = DrawSaveMes::kUnstarted;
    savePair.message.setVisible(false);
}

void FinalResultSequence::start() {
    step = kResultAppearing;
    finalResult.start();
}

void FinalResultSequence::update(Controller* controller) {
    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    switch (step) {
        case kIdle:
            finalResult.reset();
            break;
        case kResultAppearing:
            if (finalResult.update()) step = kResultShown;
            break;
        case kResultShown:
            if ((pressed & kDecide) != 0) {
                playSysSeByIndex(kSeRowDecide1);
                shipParts.start();
                step = kShipParts;
            } else {
                finalResult.update();
            }
            break;
        case kShipParts:
            if (shipParts.state != DrawUfoParts::kHidden && shipParts.update(controller)) {
                if (shipParts.result == DrawUfoParts::kBack) {
                    // Going back does not restart `finalResult`, so it is shown at once instead of
                    // appearing again.
                    step = kResultShown;
                } else {
                    step = kSaving;
                    savePair.start();
                }
            }
            break;
        case kSaving:
            if (savePair.update(controller) == 0) break;
            switch (savePair.mode) {
                case DrawOptionSave::kSaved:
                case DrawOptionSave::kGaveUp:
                    step = kFinished;
                    break;
                case DrawOptionSave::kNotSaved:
                    // The step stays kSaving, so the save begins again until it ends as saved,
                    // given up or declined.
                    savePair.start();
                    break;
                case DrawOptionSave::kDeclined:
                    shipParts.showAgain();
                    step = kShipParts;
                    break;
                default:
                    kLog.print("ERR! Illegal mode: %d \n", savePair.mode);
                    kLog.error("ERR! Illegal mode: %d \n", savePair.mode);
                    break;
            }
            break;
        default:
            break;
    }
}

void FinalResultSequence::draw(Graphics& gfx) {
    switch (step) {
        case kResultAppearing:
            // Runs on each draw of this step, so a save message from an earlier pass is hidden and
            // unstarted before saving can come round again.
            resetSavePair();
            finalResult.draw(gfx);
            break;
        case kResultShown:
            finalResult.draw(gfx);
            break;
        case kShipParts:
            // While the ship parts close towards saving, the result is left out behind them; when
            // they close to go back, it is already drawn.
            if (shipParts.state != DrawUfoParts::kClosing || shipParts.result == DrawUfoParts::kBack) {
                finalResult.draw(gfx);
            }
            shipParts.draw(gfx);
            break;
        case kSaving:
        case kFinished:
            shipParts.draw(gfx);
            savePair.draw(gfx);
            break;
        default:
            break;
    }
}

}  // namespace zen
