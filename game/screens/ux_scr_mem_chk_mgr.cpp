/*
 * Checks the card in slot A and leads the player through whatever the check finds. `uxMemChk`
 * picks the starting state, `update` then runs one step of that state per frame, and `draw` shows
 * the matching screen. Two screens share the work: the message screen for errors, formatting and
 * repair, and a separate dialog for creating a new file. Both type their text through `current`,
 * the one message box in progress, and most steps wait until it is complete. A finished check
 * leaves a state above `kRepairMiss`, which `update` returns once before it falls back to
 * `kInactive`, so `uxMemChk` must be called again for another check.
 */
#include "game/screens/ux_scr_mem_chk_mgr.h"

#include <cstdio>
#include <cstring>

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_state.h"
#include "game/port/card/card_service.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/save_requests.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxMemChkSection"};
constexpr std::uint32_t kDecideKeys = Controller::kA | Controller::kStart;
constexpr float kDialogAlphaPerSecond = 510.0f;  // the dialog's black screen fades in half a second
constexpr int kWantedSlots = 3;                  // a healthy file has a valid copy of every file slot

// For the log; states that have no name here give an empty string rather than null, so the result
// can go straight to a %s.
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

// True when at least one of `keys` is among the controller's pressed bits; a null controller
// counts as no press.
bool pressed(const Controller* controller, std::uint32_t keys) {
    return controller != nullptr && (controller->pressed & keys) != 0;
}

// The error flag is read only if the slot directory is there. `formatCard` clears the flag before
// it starts, so an old failure does not carry over into a later outcome.
bool cardFailed() { return !ambrel::card::ensureSlotADir() || ambrel::card::cardErrorFlag().load() != 0; }

// The message boxes of data_m, in the order of `uxScrMemChkMgr::messages`; the first seven are the
// error panes of states 8..14.
constexpr const char* kMessageTags[uxScrMemChkMgr::kMessageCount] = {"sari", "naim", "kaim", "ijom", "memo", "brom",
                                                                     "file", "shok", "shoi", "shom", "shch", "shot",
                                                                     "shos", "shuf", "shsi", "shxx"};
// The pane index is the state minus `kErrNoCard`, so the first seven tags must keep the order of
// the error states: state 11 gives index 3, "ijom".
constexpr int kErrorPanes = 7;
// Picked by index in `updateNewFile`: 0 while writing, 1 when the file was written, 2 when it
// failed.
constexpr const char* kDialogTags[uxScrMemChkMgr::kDialogMessageCount] = {"tx00", "pfok", "pfxx"};
constexpr float kButtonPeriod = 1.0f;
constexpr float kCursorPeriod = 0.5f;
constexpr int kCursorLift = 24;  // the cursor sits this far above the text's end
constexpr std::uint32_t kFogOff = 0;
constexpr float kFullAlpha = 255.0f;
// Indices into `labels`, in the same order as `labelTags` in the constructor; change both
// together.
enum LabelSlot { kHai = 0, kIie = 1, kFomt = 2, kCws = 3, kRtry = 4 };

// The kind is tested before the cast because a tag may belong to another sort of pane. A missing
// or wrong pane is logged and gives null, which callers have to expect.
Q2DTextBox* textBox(Q2DScreen& screen, const char* tag) {
    Q2DPane* pane = screen.search(Q2DPane::tagOf(tag), true);
    if (pane == nullptr || pane->kind != Q2DPane::kTextBox) {
        kLog.error("%s is not a text box\n", tag);
        return nullptr;
    }
    return static_cast<Q2DTextBox*>(pane);
}

// Starts the pulse from the beginning, dropping whatever the animator held. A pane that is missing
// or not a picture leaves `animator.pane` null, and `runPulse` then does nothing.
void makePulse(PaneAnimator& animator, Q2DPane* pane, float period) {
    animator = PaneAnimator{};
    animator.pane = pane != nullptr && pane->kind == Q2DPane::kPicture ? static_cast<Q2DPicture*>(pane) : nullptr;
    animator.period = period;
    animator.amplitude = kFullAlpha;
    if (animator.pane != nullptr) animator.start();
}

void runPulse(PaneAnimator& animator) {
    if (animator.pane != nullptr) animator.update();
}

// The message of a state's display: by the state, and for a format offer by the error it stands for.
const char* messageOf(std::int32_t state, std::int32_t formatError) {
    switch (state) {
        case uxScrMemChkMgr::kFormatOffer:
        case uxScrMemChkMgr::kFormatChoice:
            // `formatError` is the error that led to the offer, since by now the state itself has
            // become `kFormatOffer`.
            return formatError == uxScrMemChkMgr::kErrEncoding ? "shok" : "shoi";
        case uxScrMemChkMgr::kFormatConfirm:
        case uxScrMemChkMgr::kConfirmChoice:
            return "shom";
        case uxScrMemChkMgr::kFormatting:
            return "shch";
        case uxScrMemChkMgr::kFormatDone:
            return "shot";
        case uxScrMemChkMgr::kFormatFailed:
            return "shos";
        case uxScrMemChkMgr::kRepairNow:
            return "shuf";
        case uxScrMemChkMgr::kRepairEnd:
            return "shsi";
        case uxScrMemChkMgr::kRepairMiss:
            return "shxx";
        default:
            // Error states index the tag table directly; states outside the range have no message
            // and give null.
            if (state >= uxScrMemChkMgr::kErrNoCard && state <= uxScrMemChkMgr::kErrNoFile) {
                return kMessageTags[state - uxScrMemChkMgr::kErrNoCard];
            }
            return nullptr;
    }
}

// The label pair a waiting state offers.
std::int32_t labelsOf(std::int32_t state) {
    // Used when a format is declined and the error behind it comes back on screen.
    switch (state) {
        case uxScrMemChkMgr::kErrEncoding:
        case uxScrMemChkMgr::kErrBroken:
        case uxScrMemChkMgr::kErrFullUp:
        case uxScrMemChkMgr::kErrNoFile:
            return uxScrMemChkMgr::kGiveUpLabels;
        default:
            return uxScrMemChkMgr::kDefaultLabels;
    }
}

}  // namespace

const char* cardStatusName(std::int32_t status) {
    static const char* const kNames[] = {"No Error",         "ERR! No Card",     "ERR! Not a Card",
                                         "ERR! Card Fullup", "ERR! Card Broken", "ERR! Card Wrong Country",
                                         "ERR! Unusable",    "ERR! Unknown",     "ERR! No Files Left"};
    // Status codes run from 0 down to -8 and are negated to index the table: -3 gives "ERR! Card
    // Fullup". Positive values and those below -8 read as unknown.
    return status <= 0 && status >= -8 ? kNames[-status] : "ERR! Unknown";
}

// Loads both screens and finds their panes once; the later methods use the stored pointers. The
// state stays `kInactive` until `uxMemChk` runs.
uxScrMemChkMgr::uxScrMemChkMgr() {
    kLog.print("---------------------------- uxScrMemChkMgr begin -----------\n");
    particles.init(kParticleGenerators, kParticles, kParticleChildren);
    black.set("screen/blo/black.blo", false, false);
    Q2DPane::setAlpha(black.search(Q2DPane::tagOf("blck"), true), 255);
    screen.set("screen/blo/data_m.blo", true, false);
    for (int k = 0; k < kMessageCount; ++k) {
        if (Q2DTextBox* box = textBox(screen, kMessageTags[k])) messages[k].attach(box);
    }
    yesNo = screen.search(Q2DPane::tagOf("yn_w"), true);
    plainFrame = screen.search(Q2DPane::tagOf("cpsl"), true);
    aButton = screen.search(Q2DPane::tagOf("abtn"), true);
    cursor = screen.search(Q2DPane::tagOf("curs"), true);
    centre = screen.search(Q2DPane::tagOf("main"), true);
    makePulse(aButtonPulse, aButton, kButtonPeriod);
    makePulse(cursorPulse, cursor, kCursorPeriod);
    const char* const choiceTags[4] = {"hai", "haic", "iie", "iiec"};
    // Two text panes for each answer: entries 0 and 1 belong to the first choice, 2 and 3 to the
    // second. `setLabels` relies on this order.
    for (int k = 0; k < 4; ++k) choiceTexts[k] = textBox(screen, choiceTags[k]);
    // The label texts are copied out here, before any `setLabels` call, because that method
    // overwrites the text of "hai" and "iie". Longer texts are cut to `kLabelBytes` including the
    // terminator.
    const char* const labelTags[5] = {"hai", "iie", "fomt", "cws", "rtry"};
    for (int k = 0; k < 5; ++k) {
        const Q2DTextBox* box = textBox(screen, labelTags[k]);
        std::snprintf(labels[k], kLabelBytes, "%s", box != nullptr ? box->textOrEmpty() : "");
    }
    // These three panes serve as sources of label text; their words appear later inside the two
    // choice panes.
    for (const char* hidden : {"fomt", "cws", "rtry"}) screen.search(Q2DPane::tagOf(hidden), true)->hide();
    selector.init(&screen, choiceTexts[1], choiceTexts[3], screen.search(Q2DPane::tagOf("se_c"), true), false, false);
    yesNo->show();
    plainFrame->hide();

    // The new-file dialog has its own screen, button, cursor and black cover, so its fades leave
    // the message screen alone.
    dialogScreen.set("screen/blo/data_pf.blo", true, false);
    dialogBlack.set("screen/blo/black.blo", false, false);
    Q2DPane::setAlpha(dialogBlack.search(Q2DPane::tagOf("blck"), true), 255);
    for (int k = 0; k < kDialogMessageCount; ++k) {
        if (Q2DTextBox* box = textBox(dialogScreen, kDialogTags[k])) dialogMessages[k].attach(box);
    }
    dialogButton = dialogScreen.search(Q2DPane::tagOf("abtn"), true);
    dialogCursor = dialogScreen.search(Q2DPane::tagOf("curs"), true);
    const char* const marks[3] = {"tx01", "tx02", "tx03"};
    for (int k = 0; k < 3; ++k) progressMarks[k] = dialogScreen.search(Q2DPane::tagOf(marks[k]), true);
    makePulse(dialogButtonPulse, dialogButton, kButtonPeriod);
    makePulse(dialogCursorPulse, dialogCursor, kCursorPeriod);
    state = kInactive;
    kLog.print("---------------------------- uxScrMemChkMgr finish -----------\n");
}

uxScrMemChkMgr::~uxScrMemChkMgr() = default;

// Looks through the message screen's boxes first, then the dialog's. An unknown tag gives null,
// which `showMessage` takes as "no message".
TypingTextBox* uxScrMemChkMgr::message(const char* tag) {
    for (int k = 0; k < kMessageCount; ++k) {
        if (std::strcmp(kMessageTags[k], tag) == 0) return &messages[k];
    }
    for (int k = 0; k < kDialogMessageCount; ++k) {
        if (std::strcmp(kDialogTags[k], tag) == 0) return &dialogMessages[k];
    }
    return nullptr;
}

// Makes `box` the message in progress and starts it; null just clears the message. Passing the box
// already shown starts it again without hiding it first.
void uxScrMemChkMgr::showMessage(TypingTextBox* box) {
    if (current != nullptr && current != box) {
        current->state = TypingTextBox::kHidden;
        // The old box gets its update here because the frame loop updates `current` alone, and it
        // would not be reached after the switch.
        current->update();
    }
    current = box;
    if (current != nullptr && current->textBox != nullptr) current->start();
}

// No message counts as done, so a state without one does not wait for ever.
bool uxScrMemChkMgr::messageDone() const { return current == nullptr || current->state == TypingTextBox::kComplete; }

// The pairs are "hai"/"iie" by default, "fomt"/"iie" for a format offer and "cws"/"rtry" for
// giving up or retrying. Each text goes to both panes of its choice so that they agree.
void uxScrMemChkMgr::setLabels(std::int32_t pair) {
    labelPair = pair;
    const char* first = pair == kFormatLabels ? labels[kFomt] : pair == kGiveUpLabels ? labels[kCws] : labels[kHai];
    const char* second = pair == kGiveUpLabels ? labels[kRtry] : labels[kIie];
    for (int k = 0; k < 2; ++k) {
        if (choiceTexts[k] != nullptr) choiceTexts[k]->setText(first);
        if (choiceTexts[2 + k] != nullptr) choiceTexts[2 + k]->setText(second);
    }
}

// Changes state, message and labels together and restarts `timer`, so that timed waits count from
// the entry. Panes and the selector are left as they are; the caller shows, hides or reopens them.
void uxScrMemChkMgr::enterState(std::int32_t next, const char* messageTag, std::int32_t pair) {
    state = next;
    showMessage(messageTag != nullptr ? message(messageTag) : nullptr);
    setLabels(pair);
    timer = 0.0f;
}

void uxScrMemChkMgr::placeCursor(Q2DPane* cursorPane, const TypingTextBox* box) {
    if (cursorPane == nullptr || box == nullptr || box->textBox == nullptr) return;
    const Q2DTextBox* text = box->textBox;
    // The text cursor is relative to the box. With the box at (100, 200) and the text cursor at
    // (60, 30), the pane goes to (160, 206).
    cursorPane->move(text->rect.x0 + text->cursorX, text->rect.y0 + text->cursorY - kCursorLift);
}

// Keeps the choice hidden and takes no input until the message is complete. An answer becomes the
// state itself, which `update` returns in the same frame.
void uxScrMemChkMgr::offerChoice(Controller* controller) {
    if (!messageDone()) {
        yesNo->hide();
        return;
    }
    yesNo->show();
    const int r = selector.update(controller);
    if (r == uxNitaku::kFirst) {
        state = kFirstChoice;
    } else if (r == uxNitaku::kSecond) {
        state = kSecondChoice;
    }
}

void uxScrMemChkMgr::startFormatEffect(float x, float y) {
    // Ends a running effect first; otherwise its generator pointers would be overwritten and could
    // no longer be finished.
    stopFormatEffect();
    for (int k = 0; k < 2; ++k) formatEffects[k] = particles.createGenerator(kFormatEffects[k], Vector3f{x, y, 0.0f});
}

void uxScrMemChkMgr::stopFormatEffect() {
    // The loop variable refers to the array's entries, so each one is cleared after `finish` and a
    // second call finds nothing to stop.
    for (particleGenerator*& effect : formatEffects) {
        if (effect != nullptr) effect->finish();
        effect = nullptr;
    }
}

// The full check, also run again when a card comes back or a format has failed. It goes from the
// cheapest question to the deepest: is there a slot, does the card answer properly, is there a
// save file, and are the copies in that file complete.
void uxScrMemChkMgr::uxMemChk() {
    namespace card = ambrel::card;
    // Holds back the first `kDrawDelay` draws after each check.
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
        // Other status codes leave `kCardReady` in place, and the checks below continue from
        // there.
        default:
            break;
    }
    if (state != kCardReady) {
        // A good card without a save file goes to the new-file dialog, which sets up its own
        // display; hence the return before `startDisplay`.
        kLog.print("%s in uxMemChk\n", stateName(state));
    } else if (card::cardCheck().saveFileNumber < 0) {
        startNewFile();
        // The file number is tested again after the read, as the scan needs a file that is still
        // there.
        return;
    } else if (card::checkAndReadSave() == card::kStatusReady && card::cardCheck().saveFileNumber >= 0) {
        card::scanCardImage();
        const card::CardCheckState& scan = card::cardCheck();
        // One missing part is enough for a repair: no valid preferences copy, fewer than three
        // file slots (two, say), or bit 0 of the scan flags clear.
        if (scan.validPrefsCopies == 0 || scan.slotsPresent < kWantedSlots || (scan.scanFlags & 1u) == 0) {
            card::repairCardFile();
            state = kRepairNow;
            // `kRepairNow` measures its minimum display time from here.
            timer = 0.0f;
        }
    }
    startDisplay();
}

// Sets up the message screen for the state `uxMemChk` chose. `kCardReady` gets no message, because
// the next `update` turns it into `kReady`.
void uxScrMemChkMgr::startDisplay() {
    showMessage(nullptr);
    setLabels(kDefaultLabels);
    if (state == kErrEncoding || state == kErrBroken) {
        // A foreign or broken card is first offered a format.
        formatError = state;
        state = kFormatOffer;
        showMessage(message(messageOf(state, formatError)));
        setLabels(kFormatLabels);
    } else if ((state >= kErrNoCard && state <= kErrNoFile) || (state >= kRepairNow && state <= kRepairMiss)) {
        showMessage(message(messageOf(state, formatError)));
        kLog.print("<<<<<<<<<< %s in uxMemChk >>>>>>>>>>\n", stateName(state));
    }
    aButton->hide();
    plainFrame->hide();
    yesNo->show();
    selector.open();
    // Places the cursor at once, so it does not show at an old position before the first update.
    placeCursor(cursor, current);
}

// Opens the new-file dialog under a fully opaque cover. The writing itself waits until
// `updateNewFile` has faded that cover away.
void uxScrMemChkMgr::startNewFile() {
    state = kNewFile;
    timer = 0.0f;
    dialog = kDialogFadeIn;
    dialogTimer = 0.0f;
    backdropAlpha = 255;
    dialogButton->hide();
    for (Q2DPane* mark : progressMarks) mark->hide();
    makePulse(dialogButtonPulse, dialogButton, kButtonPeriod);
    showMessage(&dialogMessages[0]);
    placeCursor(dialogCursor, current);
}

void uxScrMemChkMgr::formatCard() {
    namespace card = ambrel::card;
    kLog.print("*-----------------------------------------------------------*\n");
    kLog.print("Formatting memory card ....\n");
    // Clears failures from before the format; `cardFailed` would otherwise still report them when
    // the new file is written.
    card::cardErrorFlag().store(0);
    const std::int32_t formatted = card::formatSlotA();
    const std::int32_t status = card::checkSave();
    kLog.print("Result = (%s)\n", cardStatusName(status));
    // A format that failed is a failure even when the card answers afterwards.
    state = formatted == 0 && status == card::kStatusReady ? kFormatDone : kFormatFailed;
    showMessage(message(messageOf(state, formatError)));
    aButton->show();
    makePulse(aButtonPulse, aButton, kButtonPeriod);
}

// Runs the dialog in order: fade in, write, outcome, fade out, result. `dialogTimer` restarts at
// each step, so each duration is counted from the start of its own step.
void uxScrMemChkMgr::updateNewFile(Controller* controller) {
    namespace card = ambrel::card;
    dialogTimer += gsys->frameDt;
    for (int k = 0; k < 3; ++k) {
        // Marks appear one by one after one, two and three seconds within a step: at 2.5 seconds
        // the first two are showing. Nothing here hides them again, so they stay when the timer
        // restarts.
        if (dialogTimer > static_cast<float>(k + 1)) progressMarks[k]->show();
    }
    switch (dialog) {
        case kDialogFadeIn:
            if (dialogTimer < kDialogFadeSeconds) {
                // The cover thins out: after 0.25 seconds 127 is taken off and the alpha is 128.
                // The branch below sets exactly 0, whatever the last frame's length.
                backdropAlpha = 255 - static_cast<int>(dialogTimer * kDialogAlphaPerSecond);
            } else {
                backdropAlpha = 0;
                dialog = kDialogWriting;
                dialogTimer = 0.0f;
                // Started on the one frame that leaves the fade, so the file is requested once and
                // with the dialog in full view.
                card::makeDefaultFile();
            }
            break;
        case kDialogWriting:
            // Needs both a minimum display time and an idle card worker; before that the error
            // flag could not yet speak for the finished write.
            if (dialogTimer > kDialogWriteSeconds && card::waitIdle()) {
                dialogResult = cardFailed() ? kDialogFailed : kDialogWritten;
                dialogMessages[0].state = TypingTextBox::kHidden;
                dialogMessages[0].update();
                showMessage(&dialogMessages[dialogResult == kDialogFailed ? 2 : 1]);
                dialog = kDialogOutcome;
                dialogTimer = 0.0f;
                makePulse(dialogButtonPulse, dialogButton, kButtonPeriod);
            }
            break;
        case kDialogOutcome:
            if (messageDone()) dialogButton->show();
            // Only A answers here, whereas the message screen's confirmations take A or Start.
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
                // The stored result is itself a dialog step, `kDialogWritten` or `kDialogFailed`,
                // and is handled further down in the same call.
                dialog = dialogResult;
            }
            break;
        default:
            break;
    }
    Q2DPane::setAlpha(dialogBlack.search(Q2DPane::tagOf("blck"), true), static_cast<std::uint8_t>(backdropAlpha));
    // Nothing moves or types during the fade-in. The range test depends on the steps from
    // `kDialogWriting` to `kDialogFadeOut` staying in order.
    if (dialog >= kDialogWriting && dialog <= kDialogFadeOut) {
        Q2DPane::update(&dialogScreen);
        runPulse(dialogButtonPulse);
        runPulse(dialogCursorPulse);
        if (current != nullptr) current->update();
        placeCursor(dialogCursor, current);
    }
    if (dialog == kDialogWritten) {
        // `kDialogIdle` also stops `draw` from showing the dialog.
        dialog = kDialogIdle;
        state = kReady;
    } else if (dialog == kDialogFailed) {
        // A new file that could not be written is a broken card, never a ready one.
        dialog = kDialogIdle;
        enterState(kErrBroken, "ijom", kGiveUpLabels);
        selector.open();
    }
}

// Advances the check by one frame and returns the state. The order matters: finished answers are
// retired first, then a lost card is noticed, then the state's own step runs, and the screens are
// updated last.
int uxScrMemChkMgr::update(Controller* controller) {
    namespace card = ambrel::card;
    if (state == kInactive) return kInactive;
    // The previous call already returned this answer; dropping to `kInactive` keeps it from being
    // acted on twice.
    if (state > kRepairMiss) {
        state = kInactive;
        return kInactive;
    }
    // A healthy card needs no display and is answered on the first call after the check.
    if (state == kCardReady) {
        state = kReady;
        return state;
    }
    timer += gsys->frameDt;
    // A card can vanish in the middle of any step, so this comes before the switch. Leaving out
    // `kErrNoCard` keeps its message from starting again every frame.
    if (!card::ensureSlotADir() && state != kErrNoCard) {
        enterState(kErrNoCard, "sari", kDefaultLabels);
        yesNo->hide();
        plainFrame->hide();
        aButton->hide();
        selector.open();
        kLog.print("FormatEffectStop\n");
        // The card may have gone during formatting, whose own step would no longer run to end the
        // effect.
        stopFormatEffect();
    }
    switch (state) {
        case kFormatOffer:
        case kFormatConfirm:
            yesNo->hide();
            if (messageDone()) {
                setLabels(state == kFormatOffer ? kFormatLabels : kDefaultLabels);
                selector.open();
                yesNo->show();
                // The state is set directly rather than through `enterState`, which would clear
                // the message the player is now answering.
                state = state == kFormatOffer ? kFormatChoice : kConfirmChoice;
            }
            break;
        case kFormatChoice: {
            const int r = selector.update(controller);
            if (r == uxNitaku::kFirst) {
                // Accepting leads to a second question; formatting starts only after both are
                // accepted.
                enterState(kFormatConfirm, "shom", kDefaultLabels);
            } else if (r == uxNitaku::kSecond) {
                // Declining shows the original error, now with the give-up and retry labels.
                enterState(formatError, messageOf(formatError, formatError), labelsOf(formatError));
                selector.open();
            }
            break;
        }
        case kConfirmChoice: {
            const int r = selector.update(controller);
            if (r == uxNitaku::kFirst) {
                enterState(kFormatting, "shch", kDefaultLabels);
                yesNo->hide();
                plainFrame->hide();
                // The effect starts at the middle of the "main" pane: a left edge of 100 and a
                // width of 40 give x = 120. Panes measure y downwards and the particles upwards,
                // so a centre 200 below the top becomes `kHeight` - 200.
                const float x = static_cast<float>(centre->rect.x0) + static_cast<float>(centre->width()) / 2.0f;
                const float y = static_cast<float>(Q2DScreen::kHeight) -
                                (static_cast<float>(centre->rect.y0) + static_cast<float>(centre->height()) / 2.0f);
                kLog.print("FormatEffectStart !! (%f,%f)\n", x, y);
                startFormatEffect(x, y);
            } else if (r == uxNitaku::kSecond) {
                enterState(kFormatOffer, messageOf(kFormatOffer, formatError), kFormatLabels);
            }
            break;
        }
        case kFormatting:
            yesNo->hide();
            plainFrame->show();
            // `formatCard` does its work within this one call, so the message gets its full text
            // and minimum time on screen beforehand.
            if (messageDone() && timer > kFormatSeconds) {
                stopFormatEffect();
                formatCard();
            }
            break;
        case kFormatDone:
            yesNo->hide();
            plainFrame->show();
            runPulse(aButtonPulse);
            if (pressed(controller, kDecideKeys)) {
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
                // A formatted card usually holds no save file, so the new-file dialog follows; if
                // one is present, the check is finished.
                if (card::cardCheck().saveFileNumber < 0) {
                    startNewFile();
                } else {
                    state = kReady;
                }
            }
            break;
        case kFormatFailed:
            runPulse(aButtonPulse);
            if (pressed(controller, kDecideKeys)) {
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
                // Checks the card from the start, so the next display follows its condition now
                // and not the failed attempt.
                state = kInactive;
                uxMemChk();
            }
            break;
        case kErrNoCard:
            // The card is back. The return skips the rest of the frame, and the new state gets its
            // first step on the next call.
            if (card::ensureSlotADir()) {
                uxMemChk();
                return state;
            }
            offerChoice(controller);
            break;
        case kErrEncoding:
        case kErrBroken:
            kLog.print(state == kErrEncoding ? "##### MEMCHK_DISP_ERR_KAIGAI  ######\n"
                                             : "##### MEMCHK_DISP_ERR_IJYOU  ######\n");
            setLabels(kGiveUpLabels);
            offerChoice(controller);
            break;
        case kErrFullUp:
        case kErrNoFile:
            // `startDisplay` gave these states the default labels; this puts the give-up and retry
            // labels in their place before the choice appears.
            setLabels(kGiveUpLabels);
            offerChoice(controller);
            break;
        case kErrNotACard:
        case kErrUnusable:
            offerChoice(controller);
            break;
        case kNewFile:
            updateNewFile(controller);
            break;
        case kRepairNow:
            yesNo->hide();
            plainFrame->show();
            // The repair is judged only once the worker has finished writing it.
            if (messageDone() && timer > kRepairSeconds && card::waitIdle()) {
                const bool failed = cardFailed();
                // Both outcomes wait for a key press: a success ends in `kReady`, a failure goes
                // on to the broken-card choice.
                enterState(failed ? kRepairMiss : kRepairEnd, failed ? "shxx" : "shsi", kDefaultLabels);
                makePulse(aButtonPulse, aButton, kButtonPeriod);
            }
            break;
        case kRepairEnd:
            if (messageDone()) aButton->show();
            runPulse(aButtonPulse);
            if (pressed(controller, kDecideKeys)) {
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
                state = kReady;
            }
            break;
        case kRepairMiss:
            if (messageDone()) aButton->show();
            runPulse(aButtonPulse);
            if (pressed(controller, kDecideKeys)) {
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
                enterState(kErrBroken, "ijom", kGiveUpLabels);
                aButton->hide();
                selector.open();
            }
            break;
        default:
            break;
    }
    // Exactly one error pane shows: the one of states 8..14.
    for (int k = 0; k < kErrorPanes; ++k) {
        // In state 11 just `messages[3]` is spared; in a state outside the error range all seven
        // are hidden. Later message boxes are not touched here.
        if (messages[k].textBox != nullptr && state != kErrNoCard + k) messages[k].textBox->hide();
    }
    // The step above may have produced an answer; it is returned without updating screens that
    // will not be drawn.
    if (state > kRepairMiss) return state;
    // Limited to the first draw pass, so that a second pass does not move the particles on again.
    if (ambrel::det::isFirstDrawPass()) particles.update();
    // `updateNewFile` has already updated the dialog and its message; doing it here too would type
    // the text twice as fast.
    if (state != kNewFile) {
        Q2DPane::update(&screen);
        runPulse(cursorPulse);
        if (current != nullptr) current->update();
        placeCursor(cursor, current);
    }
    Q2DPane::update(&black);
    return state;
}

// Each call uses up one frame of the delay, so ask once per draw: with `drawDelay` at 2, two calls
// give false and the third gives true.
bool uxScrMemChkMgr::drawThisFrame() {
    if (state < kCardReady || state > kRepairMiss) return false;
    if (drawDelay > 0) {
        --drawDelay;
        return false;
    }
    return true;
}

void uxScrMemChkMgr::draw(Graphics& gfx) {
    if (!drawThisFrame()) return;
    // Fog is switched off so that settings left from earlier drawing do not tint the flat screens.
    ambrel::gx::setFog(kFogOff, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    Q2DPerspGraph port(Q2DScreen::kWidth, Q2DScreen::kHeight);
    port.setPort();
    black.draw(0, 0, &port);
    if (state == kNewFile) {
        if (dialog != kDialogIdle) {
            dialogScreen.draw(0, 0, &port);
            // Drawn after the dialog so that its alpha covers it: 255 hides the dialog, 0 shows it
            // fully.
            dialogBlack.draw(0, 0, &port);
        }
        return;
    }
    ambrel::view::beginVirtualScreen(Q2DScreen::kWidth, Q2DScreen::kHeight);
    screen.draw(0, 0, &port);
    // Last, so the format effect appears over the message screen.
    particles.draw(gfx);
}

}  // namespace zen
