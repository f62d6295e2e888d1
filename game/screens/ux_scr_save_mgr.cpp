/*
 * Runs the save dialogue as a state machine on one timer: open() starts it, update() advances it
 * once per frame, and it ends on an outcome above kSecondClosing. The first answer leads to
 * kWriting, directly when sameFile() finds the card unchanged, otherwise by way of the card check
 * and the file select, which sets spareCopy. The failure notice, the file select and the card
 * check each take over update() while they are active, so the timer stands still behind them.
 * PaneAlphaFader fades the captions independently of the states.
 */
#include "game/screens/ux_scr_save_mgr.h"

#include <algorithm>
#include <cstring>

#include "game/audio/system_sounds.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxSaveSection"};
constexpr float kFullAlpha = 255.0f;

Q2DPane* find(Q2DPane* root, const char* tag) { return root->search(Q2DPane::tagOf(tag), true); }

void showBox(const char* title) {
    kLog.print("##########################################\n");
    kLog.print("%s\n", title);
    kLog.print("##########################################\n");
}

// Panes that are neither picture nor text box have no alpha read here and count as opaque.
std::uint8_t alphaOf(const Q2DPane* pane) {
    if (pane->kind == Q2DPane::kPicture) return static_cast<const Q2DPicture*>(pane)->alpha;
    if (pane->kind == Q2DPane::kTextBox) return static_cast<const Q2DTextBox*>(pane)->colour.a;
    return 255;
}

}  // namespace

// Only notes the pane and the two end values; the pane itself is not touched until a fade begins.
// The pane is borrowed, so its screen has to outlive the fader.
void PaneAlphaFader::init(Q2DPane* target, float fromValue, float toValue) {
    pane = target;
    kind = target->kind;
    from = fromValue;
    to = toValue;
    duration = 1.0f;
    time = 0.0f;
    value = fromValue;
    state = kIdle;
}

// Sets the starting value at once, so the pane does not show its old alpha for a frame. A fade
// begun during another one jumps to its own start: kOut starts from `to` even if the fade in had
// got only halfway.
void PaneAlphaFader::begin(std::int32_t next) {
    state = next;
    duration = kFadeSeconds;
    time = 0.0f;
    value = next == kIn ? from : to;
    apply();
}

void PaneAlphaFader::apply() {
    // The clamp comes before the cast because converting a float outside 0 to 255 to a byte is
    // undefined.
    const auto a = static_cast<std::uint8_t>(std::clamp(value, 0.0f, kFullAlpha));
    if (kind == Q2DPane::kPicture) {
        static_cast<Q2DPicture*>(pane)->alpha = a;
    } else if (kind == Q2DPane::kTextBox) {
        // A text box is drawn with two colours, so both get the alpha.
        auto* box = static_cast<Q2DTextBox*>(pane);
        box->colour.a = box->gradientColour.a = a;
    } else {
        // Other kinds have no alpha to set here, so any fade, even a fade in, hides them.
        pane->hide();
    }
}

void PaneAlphaFader::update() {
    if (state == kIdle || pane == nullptr) return;
    // Capping the time makes t end at exactly 1, so the last value applied is exactly `to` or
    // `from`. Fading out from 255 to 0, a quarter of the way gives 0.75 * 255 = 191.25, stored as
    // 191.
    time = std::min(time + gsys->frameDt, duration);
    const float t = duration > 0.0f ? time / duration : 1.0f;
    value = state == kIn ? (1.0f - t) * from + t * to : (1.0f - t) * to + t * from;
    apply();
    if (t >= 1.0f) state = kIdle;
}

uxScrSaveMgr::uxScrSaveMgr() {
    kLog.print("------------------------------------------\n");
    kLog.print("uxScrSaveMgr\n");
    first.set("screen/blo/ac_save.blo", true, false);
    second.set("screen/blo/ac_save2.blo", true, false);
    black.set("screen/blo/black.blo", false, false);
    Q2DPane::setAlpha(find(&black, "blck"), 255);
    const char* const answerTags[4] = {"he00", "he01", "hs00", "hs01"};
    for (int k = 0; k < 4; ++k) answers[k] = find(&first, answerTags[k]);
    Q2DPane* colour = find(&first, "se_c");
    // Stays null when the pane is no text box; backAlpha() then takes 255 as its base.
    selectedColour = colour->kind == Q2DPane::kTextBox ? static_cast<Q2DTextBox*>(colour) : nullptr;
    back1 = find(&first, "back");
    back2 = find(&second, "back");
    Q2DPane::setAlpha(back1, 0);
    Q2DPane::setAlpha(back2, 0);
    window1 = find(&first, "1win");
    window2 = find(&second, "2win");
    caution = find(&first, "chui");
    // The windows are shown but scaled to zero, so from here on the scale alone opens and closes
    // them, about their centres.
    for (Q2DPane* w : {window1, window2, caution}) {
        w->pivotToCentre();
        w->show();
        scaleWindow(w, 0.0f);
    }
    question1.init(&first, answers[0], answers[1], colour, true, true);
    question2.init(&second, find(&second, "he00"), find(&second, "he01"), colour, true, true);
    Q2DPane* captions[4] = {find(&first, "sa_c"), find(&first, "sa_s"), find(&first, "sakc"), find(&first, "saks")};
    // The captions' layout alphas are read as fade targets before the lines below set them to 0.
    // In the other order both captions would fade from 0 to 0 and never appear.
    savingCaption.init(captions[0], 0.0f, alphaOf(captions[0]));
    savedCaption.init(captions[1], 0.0f, alphaOf(captions[1]));
    Q2DPane::setAlpha(captions[0], 0);
    Q2DPane::setAlpha(captions[1], 0);
    savingPartner.init(captions[2], 0.0f, kFullAlpha);
    savedPartner.init(captions[3], 0.0f, kFullAlpha);
    kLog.print("------------------------------------------\n");
    state = kIdle;
    timer = 0.0f;
}

void uxScrSaveMgr::scaleWindow(Q2DPane* window, float s) {
    for (float& v : window->scale) v = s;
}

// Scales the backdrop along with the window: with a base alpha of 200, a factor of 0.5 sets 100.
// It changes only the first screen's backdrop.
int uxScrSaveMgr::backAlpha(float factor) {
    const float base = selectedColour != nullptr ? selectedColour->colour.a : kFullAlpha;
    const auto a = static_cast<std::uint8_t>(std::clamp(base * factor, 0.0f, kFullAlpha));
    Q2DPane::setAlpha(back1, a);
    return a;
}

// Restarts the dialogue from whatever state it is in. The answers are shown again because a save
// hides them, and both captions stay hidden until startSaving().
void uxScrSaveMgr::open() {
    vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
    state = kFirstOpening;
    timer = 0.0f;
    scaleWindow(window1, 0.0f);
    scaleWindow(window2, 0.0f);
    window1->show();
    window2->show();
    for (Q2DPane* a : answers) a->show();
    savingCaption.pane->hide();
    savedCaption.pane->hide();
    Q2DPane::setAlpha(back1, 0);
    kLog.print("<<<<<<<<< SAVE Mgr START! >>>>>>>>>>>\n");
}

bool uxScrSaveMgr::sameFile() {
    namespace card = ambrel::card;
    // This is a reference to the shared check state, which the card read below can refresh. Name
    // and checksum are therefore copied first; otherwise the new values would be compared with
    // themselves.
    const card::CardCheckState& check = card::cardCheck();
    // Without a loaded file there is nothing to compare, so the card is not touched.
    if (!card::saveCounters().fileLoaded || !card::ensureSlotADir()) return false;
    char remembered[sizeof check.saveFileName];
    std::memcpy(remembered, check.saveFileName, sizeof remembered);
    const std::uint32_t checksum = check.loadedChecksum;
    if (card::checkAndReadSave() != card::kStatusReady || check.saveFileNumber < 0) return false;
    // The compare is bounded by the buffer size, so the name needs no terminator.
    if (std::strncmp(remembered, check.saveFileName, sizeof remembered) != 0) return false;
    // Copies are counted from 1: copy 1 gives index 0, while 0 and 5 fall outside the four slots
    // and count as a different file.
    const int copy = card::saveCounters().currentCopy - 1;
    if (copy < 0 || copy >= kSlotCount) return false;
    return card::blockChecksum(card::playCopy(copy)) == checksum;
}

// Sets the state to return to once a file is chosen. Until then update() returns early while the
// file select is active, so kReopening does not run on.
void uxScrSaveMgr::startFileSelect() {
    fileSelect.startForSave();
    cardScreens = 1;
    state = kReopening;
    timer = 0.0f;
}

void uxScrSaveMgr::startCardCheck() { cardCheck.uxMemChk(); }

// The captions are shown first because a fade changes only the alpha of a picture or text box and
// does not make a hidden pane visible.
void uxScrSaveMgr::startSaving() {
    savingCaption.pane->show();
    savedCaption.pane->show();
    savingCaption.fadeIn();
    savingPartner.fadeIn();
}

void uxScrSaveMgr::update(Controller* controller) {
    // An outcome lasts from the update that sets it to the next one, so the owner has to read
    // state in between.
    if (state > kSecondClosing) {
        state = kIdle;  // an outcome is read once
        return;
    }
    if (state == kIdle) return;
    Q2DPane::update(&black);
    // While the notice is up nothing else moves. After a failed write the timer waits at 0, and
    // the first window closes only once the notice has gone.
    if (failNotice.mode != DrawSaveX::kIdle) {
        failNotice.update(controller);
        return;
    }
    const int chosen = fileSelect.update(controller, fileRecord);
    // The offset makes the target count from 1: kFirstFile itself gives spareCopy 1. Control then
    // goes on below, so the window can start to reopen in this same frame.
    if (chosen >= uxScrFileChkSelMgr::kFirstFile && chosen < uxScrFileChkSelMgr::kDone) {
        // The chosen file becomes the save's target: its copy to write and its file slot.
        ambrel::card::saveCounters().spareCopy = chosen - uxScrFileChkSelMgr::kFirstFile + 1;
        ambrel::card::runningPlayState()[1] = static_cast<std::uint8_t>(fileRecord[1]);
        state = kReopening;
        timer = 0.0f;
        cardScreens = 0;
    } else if (chosen == uxScrFileChkSelMgr::kDone) {
        state = kEndUnsaved;
        return;
    } else if (chosen == uxScrFileChkSelMgr::kBack) {
        state = kBackToResult;
        return;
    } else if (fileSelect.state != uxScrFileChkSelMgr::kInactive) {
        cardScreens = 1;
        return;
    }
    // A ready card leads to the file select; the two choices end the dialogue with their outcomes,
    // and any other active result waits for the next frame.
    const int checked = cardCheck.update(controller);
    if (checked == uxScrMemChkMgr::kReady) {
        startFileSelect();
    } else if (checked == uxScrMemChkMgr::kFirstChoice) {
        state = kEndUnsaved;
        return;
    } else if (checked == uxScrMemChkMgr::kSecondChoice) {
        state = kBackToResult;
        return;
    } else if (checked != uxScrMemChkMgr::kInactive) {
        return;
    }

    timer += gsys->frameDt;
    Q2DPane::update(&first);
    Q2DPane::update(&second);
    // Both questions are updated every frame, but an answer counts only in the state that belongs
    // to its question.
    const int answer1 = question1.update(controller);
    const int answer2 = question2.update(controller);
    for (PaneAlphaFader* f : {&savingCaption, &savedCaption, &savingPartner, &savedPartner}) f->update();

    const float grow = std::min(1.0f, 4.0f * timer);
    switch (state) {
        case kFirstOpening:
            if (timer <= kWindowSeconds) {
                scaleWindow(window1, 4.0f * timer);
                // The call inside the log line is what sets the backdrop's alpha, so removing the
                // print would also stop the fade. The factor 4 matches the quarter second: at 0.1
                // s the scale is 0.4.
                kLog.print("SAVE FADEIN alpha = %d\n", backAlpha(4.0f * timer));
            } else {
                scaleWindow(window1, 1.0f);
                question1.open();
                kLog.print("SAVE FADEIN END \n");
                state = kFirstQuestion;
            }
            break;
        case kFirstQuestion:
            if (answer1 == uxNitaku::kFirst) {
                state = kWriting;
                timer = 0.0f;
                for (Q2DPane* a : answers) a->hide();
                startSaving();
                if (sameFile()) {
                    showBox("SAME FILE");
                } else {
                    showBox("NOT SAME FILE");
                    startCardCheck();
                    // The check is asked once right away, so a card that is already ready goes to
                    // the file select in this frame. Otherwise the state stays kWriting, held by
                    // the card check branch above.
                    if (cardCheck.update(controller) == uxScrMemChkMgr::kReady) startFileSelect();
                }
            } else if (answer1 == uxNitaku::kSecond) {
                state = kToSecond;
                timer = 0.0f;
            } else if (answer1 == uxNitaku::kCancelled) {
                vaudio::playSystemSe(vaudio::SYSSE_CANCEL);
                timer = 0.0f;
                state = kFirstClosing;
                nextState = kBackToResult;
            }
            break;
        case kFirstClosing:
            if (timer <= kWindowSeconds) {
                scaleWindow(window1, 1.0f - 4.0f * timer);
                backAlpha(1.0f - 4.0f * timer);
            } else {
                scaleWindow(window1, 0.0f);
                state = nextState;
            }
            break;
        case kReopening:
            if (timer <= kWindowSeconds) {
                scaleWindow(window1, 4.0f * timer);
                backAlpha(4.0f * timer);
            } else {
                // The timer restarts here, so the caution gets its full second after the window
                // has opened.
                state = kWriting;
                timer = 0.0f;
                scaleWindow(window1, 1.0f);
                startSaving();
                kLog.print("##########################################\n");
                kLog.print("SAVE to (%d)\n", ambrel::card::saveCounters().spareCopy);
                kLog.print("##########################################\n");
            }
            break;
        case kWriting: {
            // Every path to a write passes through this range check, including the one where
            // sameFile() skipped the file select and an earlier spareCopy is used.
            const int slot = ambrel::card::saveCounters().spareCopy;
            if (slot < 1 || slot > kSlotCount) {
                // No file chosen to write into: check the card and choose one first.
                startCardCheck();
                state = kReopening;
                timer = 0.0f;
            } else if (timer < kCautionSeconds) {
                // The caution reaches full size after a third of a second (0.2 s gives 0.6) and
                // stays up for the rest of the second before the write is requested.
                scaleWindow(caution, std::min(1.0f, 3.0f * timer));
            } else {
                state = kWritten;
                timer = 0.0f;
                vaudio::playSystemSe(vaudio::SYSSE_CARDACCESS);
                // The flag is cleared before the request; clearing it afterwards could wipe out an
                // error from this very write.
                ambrel::card::cardErrorFlag().store(0);
                ambrel::card::requestSave();
            }
            break;
        }
        case kWritten:
            scaleWindow(caution, 1.0f);
            // The write is judged only once the worker has finished it.
            if (!ambrel::card::waitIdle()) break;
            if (!ambrel::card::ensureSlotADir() || ambrel::card::cardErrorFlag().load() != 0) {
                // A failed write is shown (and sounds) as a failure and leads back to the result screen.
                vaudio::playSystemSe(vaudio::SYSSE_CARDERROR);
                failNotice.start();
                timer = 0.0f;
                state = kFirstClosing;
                nextState = kBackToResult;
            } else {
                vaudio::playSystemSe(vaudio::SYSSE_CARDOK);
                state = kSaved;
                timer = 0.0f;
                savingCaption.fadeOut();
                savingPartner.fadeOut();
                savedCaption.fadeIn();
                savedPartner.fadeIn();
            }
            break;
        case kSaved:
            // The message stays for a second, then fades out over the same quarter second in which
            // the window closes.
            if (timer > kSavedSeconds) {
                timer = 0.0f;
                state = kFirstClosing;
                nextState = kDoneSaved;
                savedCaption.fadeOut();
                savedPartner.fadeOut();
            }
            break;
        case kToSecond:
            if (timer <= kWindowSeconds) {
                scaleWindow(window1, 1.0f - 4.0f * timer);
            } else {
                scaleWindow(window1, 0.0f);
                state = kSecondOpening;
                timer = 0.0f;
            }
            break;
        case kSecondOpening:
            if (timer <= kWindowSeconds) {
                scaleWindow(window2, grow);
            } else {
                scaleWindow(window2, 1.0f);
                question2.open();
                state = kSecondQuestion;
            }
            break;
        case kSecondQuestion:
            if (answer2 == uxNitaku::kFirst || answer2 == uxNitaku::kSecond || answer2 == uxNitaku::kCancelled) {
                if (answer2 == uxNitaku::kCancelled) vaudio::playSystemSe(vaudio::SYSSE_CANCEL);
                // Cancelling goes back to the first question by opening its window again; the
                // other two answers are outcomes.
                nextState = answer2 == uxNitaku::kFirst    ? kEndUnsaved
                            : answer2 == uxNitaku::kSecond ? kEndOtherwise
                                                           : kFirstOpening;
                state = kSecondClosing;
                timer = 0.0f;
            }
            break;
        case kSecondClosing:
            if (timer <= kWindowSeconds) {
                scaleWindow(window2, 1.0f - 4.0f * timer);
            } else {
                scaleWindow(window2, 0.0f);
                // nextState may be kFirstOpening, which needs the timer at 0 to grow its window
                // from nothing.
                timer = 0.0f;
                state = nextState;
            }
            break;
        default:
            break;
    }
}

void uxScrSaveMgr::draw(Graphics& gfx) {
    if (cardScreens != 0) {
        Q2DPerspGraph port(Q2DScreen::kWidth, Q2DScreen::kHeight);
        port.setPort();
        black.draw(0, 0, &port);
        fileSelect.draw(gfx);
        return;
    }
    Q2DPerspGraph port(Q2DScreen::kWidth, Q2DScreen::kHeight);
    port.setPort();
    first.draw(0, 0, &port);
    second.draw(0, 0, &port);
    cardCheck.draw(gfx);
    // Drawn last so that the notice lies over the windows and the card check.
    if (failNotice.mode != DrawSaveX::kIdle) failNotice.draw();
}

}  // namespace zen
