/*
 * Runs a paged message window as a state machine stepped by `update`: opening frames, fade in,
 * showing, fade out and a brief closing status. Loading a page collects its panes into `panes` and
 * their texts into `fullText`; the reveal copies a growing prefix into `display` and hands that to
 * the text box. `typeTime` is the one clock for typing, picture reveals and pauses, a negative
 * value being a pause still to run. `boxDone` marks a finished text box and `allTyped` a finished
 * page, which changes what A and B do. The page table has to be set before `open`, which looks its
 * page up there.
 */
#include "game/screens/ux_scr_message_mgr.h"

#include <cstdio>
#include <cstring>

#include "game/audio/system_sounds.h"
#include "game/gx/state/gx_state.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/screen_prompt_hooks.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxMessageSection"};
constexpr std::uint32_t kFogOff = 0;
constexpr std::uint32_t kTurnKeys = Controller::kA | Controller::kB;
constexpr float kFullAlpha = 255.0f;
constexpr float kPictureRevealSeconds = 1.0f;  // a picture fades in over its reveal
constexpr float kCompleted = 100.0f;           // the typewriter clock of a completed page

// Only a picture can pulse: for another kind of pane `animator.pane` stays null, the pulse isn't
// started and `runPulse` skips it. The pane must not be null, as its kind is read first.
void makePulse(PaneAnimator& animator, Q2DPane* pane, float period) {
    animator = PaneAnimator{};
    animator.pane = pane->kind == Q2DPane::kPicture ? static_cast<Q2DPicture*>(pane) : nullptr;
    animator.period = period;
    animator.amplitude = kFullAlpha;
    animator.base = 0;
    if (animator.pane != nullptr) animator.start();
}

void runPulse(PaneAnimator& animator) {
    if (animator.pane != nullptr) animator.update();
}

bool isTextBox(const Q2DPane* pane) { return pane->kind == Q2DPane::kTextBox; }

}  // namespace

uxScrMessageMgr::uxScrMessageMgr() {
    base.set("screen/blo/tu_base.blo", true, false);
    Q2DPane::makeResidentTree(&base);
    alwaysPrompt = 0;
    loadWaitCharacters(waitChars);
    waitFrames = kPageDrawWait;
    currentPage = 0;
    status = kClosed;
    externalPaging = pageDrawn = 0;
    shownInGroup = 0;
    if (Q2DPane* backing = base.search(Q2DPane::tagOf("base"), false);
        backing != nullptr && backing->kind == Q2DPane::kPicture) {
        static_cast<Q2DPicture*>(backing)->white = q2d::Rgba{0, 0, 0, 255};
    }
    // The backing picture above is optional, but the cursor and prompt are used from here on
    // without a null test.
    cursor = base.search(Q2DPane::tagOf("curs"), true);
    prompt = base.search(Q2DPane::tagOf("a_bt"), true);
    makePulse(cursorBlink, cursor, kCursorPeriod);
    makePulse(promptBlink, prompt, kPromptPeriod);
    prompt->hide();
    allTyped = boxDone = 0;
    typingPane = -1;
    typeTime = 0.0f;
    typePos = paneIndex = 0;
    Q2DPane::setAlpha(&base, 0);
}

void uxScrMessageMgr::setPageTable(const PageTable& table) {
    table_ = table;
    // The records are built from the member copy, so they don't depend on the caller's table after
    // this call.
    pageCount = flattenPageTable(table_, pages, kMostPages);
    setMessagePage(0);
}

const PageInfo* uxScrMessageMgr::currentInfo() const {
    // Null covers an empty table, a page number out of range and a record without a name.
    if (currentPage < 0 || currentPage >= pageCount || pages[currentPage].name == nullptr) return nullptr;
    return &pages[currentPage];
}

int uxScrMessageMgr::firstPageOfGroup(int group) const {
    for (int p = 0; p < pageCount; ++p) {
        if (pages[p].group == group) return p;
    }
    return 0;
}

void uxScrMessageMgr::setMessagePage(int pageNumber) {
    currentPage = static_cast<std::int16_t>(pageNumber);
    const PageInfo* info = currentInfo();
    if (info == nullptr) {
        kLog.print("========== ERR!!! PageInfo[%d] is NULL !!! ==========\n", pageNumber);
    } else {
        // The previous page goes before the next is read, so paging never grows memory.
        paneCount = 0;
        // `panes` points into the old page, so the count is zeroed before the page is freed.
        page.reset();
        page = std::make_unique<Q2DScreen>();
        page->set(info->name, true, false);
        Q2DPane::makeResidentTree(page.get());
        waitFrames = kPageDrawWait;
        for (int n = 0; n < kMostPanes; ++n) {
            char tag[8];
            std::snprintf(tag, sizeof tag, "tx%02d", n);
            Q2DPane* pane = page->search(Q2DPane::tagOf(tag), false);
            // Gaps in the numbering are skipped and the kept panes packed: with only tx00 and tx02
            // present, tx02 gets index 1. After this test a pane that isn't a text box must be a
            // picture, which the cast in `completePage` relies on.
            if (pane == nullptr || (pane->kind != Q2DPane::kPicture && !isTextBox(pane))) continue;
            const int k = paneCount++;
            panes[k] = pane;
            if (!isTextBox(pane)) {
                pane->hide();
                continue;
            }
            auto* box = static_cast<Q2DTextBox*>(pane);
            // The text is taken out before the box is emptied. `fullText` stays the source for
            // typing; special numbers are expanded later, in `display`.
            std::snprintf(fullText[k], kMessageTextBytes, "%s", box->textOrEmpty());
            resolveChoiceTags(fullText[k], kMessageTextBytes);
            cnvButtonIcon(fullText[k], kMessageTextBytes);
            box->setText("");
        }
    }
    kLog.print("setMessagePage(%d)\n", pageNumber);
    startTyping();
}

void uxScrMessageMgr::startTyping() {
    // The clock starts below zero, at -0.25 for the first page after `open` and at -0.5 otherwise,
    // and the first letter waits until it has climbed to kStepSeconds. Clearing the flag here
    // keeps the short pause to one page.
    typeTime = firstPage != 0 ? -kFirstPagePause : -kPageStartPause;
    firstPage = 0;
    typePos = paneIndex = 0;
    waitFrames = kPageDrawWait;
    typingPane = -1;
    if (paneCount > 0) {
        cursor->move(panes[0]->rect.x0, panes[0]->rect.y0);
    } else {
        cursor->move(0, 0);
    }
    allTyped = boxDone = 0;
    for (int k = 0; k < paneCount; ++k) {
        if (isTextBox(panes[k])) {
            display[k][0] = '\0';
            static_cast<Q2DTextBox*>(panes[k])->setText("");
        } else {
            panes[k]->hide();
        }
    }
}

void uxScrMessageMgr::open(int pageNumber) {
    status = kOpening;
    openFrames = kOpenFrames;
    fadeTime = 0.0f;
    // Has to come before setMessagePage, which reaches `startTyping` and uses the flag up.
    firstPage = 1;
    prompt->hide();
    setMessagePage(pageNumber);
}

void uxScrMessageMgr::placeCursor() {
    // Until a text box has begun typing there is nothing to follow, and the cursor stays where
    // `startTyping` put it.
    if (typingPane < 0 || typingPane >= paneCount || !isTextBox(panes[typingPane])) return;
    const auto* box = static_cast<const Q2DTextBox*>(panes[typingPane]);
    // Box origin plus text end, raised by the lift: a box at (100, 300) whose text ends at (40,
    // 50) puts the cursor at (140, 326).
    cursorX = static_cast<std::int16_t>(box->rect.x0 + box->cursorX);
    cursorY = static_cast<std::int16_t>(box->rect.y0 + box->cursorY - kCursorLift);
    cursor->move(cursorX, cursorY);
}

void uxScrMessageMgr::setFrameAlpha(std::uint8_t alpha) {
    Q2DPane::setAlpha(&base, alpha);
    if (page != nullptr) Q2DPane::setAlpha(page.get(), alpha);
}

void uxScrMessageMgr::completePage() {
    typingPane = -1;
    for (int k = 0; k < paneCount; ++k) {
        Q2DPane* pane = panes[k];
        if (!isTextBox(pane)) {
            auto* picture = static_cast<Q2DPicture*>(pane);
            picture->show();
            picture->white = q2d::Rgba{255, 255, 255, 255};
            Q2DPane::setAlpha(picture, 255);
            continue;
        }
        std::snprintf(display[k], kMessageTextBytes, "%s", fullText[k]);
        expandSpecialNumbers(display[k], kMessageTextBytes);
        static_cast<Q2DTextBox*>(pane)->setText(display[k]);
        // The last text box of the page wins, so the cursor ends up at its text.
        typingPane = static_cast<std::int16_t>(k);
    }
    // With `allTyped` set, `update` neither changes pane nor reveals, so this value goes unused
    // until `startTyping` resets the clock.
    typeTime = kCompleted;
    paneIndex = static_cast<std::int16_t>(paneCount > 0 ? paneCount - 1 : 0);
    allTyped = boxDone = 1;
    if (externalPaging != 0) cursor->hide();
    placeCursor();
}

// Shows the next page already completed and wraps to page 0 after the last page of the table. It
// leaves `externalPaging` set, so `update` stops acting on A and B, and the cursor is hidden and
// no longer pulses. A message of one page returns false with nothing changed.
bool uxScrMessageMgr::nextPage() {
    const PageInfo* info = currentInfo();
    if (info == nullptr || info->groupSize < 2) return false;
    externalPaging = 1;
    setMessagePage(currentPage + 1 < pageCount ? currentPage + 1 : 0);
    completePage();
    return true;
}

void uxScrMessageMgr::revealPane(Controller* controller) {
    const bool held = controller != nullptr && (controller->buttons & Controller::kA) != 0;
    // Pauses run on the same clock, so holding A shortens them fivefold too.
    typeTime += gsys->frameDt * (held ? kHeldSpeedUp : 1.0f);
    if (paneIndex >= paneCount) {
        allTyped = 1;
        return;
    }
    Q2DPane* pane = panes[paneIndex];
    if (!isTextBox(pane)) {
        pane->show();
        // Halfway through, at 0.5, the level is 127. A pause counts as level 0, because a negative
        // value must not be cast to an unsigned byte.
        const float level = typeTime < 0.0f ? 0.0f : typeTime * kFullAlpha;
        // A finished picture moves straight on with the clock at zero; kPanePause follows text
        // boxes only.
        if (typeTime >= kPictureRevealSeconds) {
            Q2DPane::setAlpha(pane, 255);
            typeTime = 0.0f;
            typePos = 0;
            ++paneIndex;
        } else {
            Q2DPane::setAlpha(pane, static_cast<std::uint8_t>(level));
        }
    } else if (typeTime >= kStepSeconds) {
        typingPane = paneIndex;
        // The remainder is dropped, so one update types one step at most. At 60 frames a second
        // that is a step every second frame, or every frame with A held.
        typeTime = 0.0f;
        int pos = typePos;
        float pause = 0.0f;
        if (typeStep(waitChars, fullText[paneIndex], pos, pause)) boxDone = 1;
        if (pause > 0.0f) typeTime = -pause;
        // `typePos` counts bytes of `fullText`, capped to leave room for the terminator. The
        // prefix is copied afresh at each step because the expansion below rewrites `display`,
        // whose length may then differ.
        const int most = static_cast<int>(kMessageTextBytes) - 1;
        typePos = static_cast<std::int16_t>(pos < most ? pos : most);
        std::memcpy(display[paneIndex], fullText[paneIndex], static_cast<std::size_t>(typePos));
        display[paneIndex][typePos] = '\0';
        expandSpecialNumbers(display[paneIndex], kMessageTextBytes);
        static_cast<Q2DTextBox*>(pane)->setText(display[paneIndex]);
        // After a page turn the prompt stays up through the starting pause, until the first step
        // is typed.
        prompt->hide();
    }
    if (paneIndex >= paneCount) allTyped = 1;
}

int uxScrMessageMgr::update(Controller* controller) {
    if (status == kClosed) return kClosed;
    if (const q2d::ScreenPromptHooks& hooks = q2d::screenPromptHooks(); hooks.noteMessageWindow != nullptr) {
        hooks.noteMessageWindow();
    }
    // An owner sees kJustClosed once per closing, as the result of the update that ends the fade,
    // so it has to check each return value.
    if (status == kJustClosed) {
        status = kClosed;
        return kClosed;
    }
    if (status == kOpening) {
        // From 3, two updates still answer kOpening and the third starts the fade.
        if (--openFrames > 0) return kOpening;
        fadeTime = 0.0f;
        status = kFadingIn;
        return status;
    }
    const PageInfo* info = currentInfo();
    if (info == nullptr) {
        kLog.print("uxScrMessageMgr::update() ERROR !!!  tutorial_num = %d\n", currentPage);
        return status;
    }
    Q2DPane::update(&base);
    if (externalPaging == 0) runPulse(cursorBlink);
    if (page != nullptr) Q2DPane::update(page.get());

    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    switch (status) {
        case kFadingIn:
            fadeTime += gsys->frameDt;
            if (fadeTime >= kFadeSeconds) {
                setFrameAlpha(255);
                status = kShowing;
            } else {
                // The 4 is 1 / kFadeSeconds and has to change with it: at 0.125 seconds the alpha
                // is 127. The test above keeps the product below 255, within a byte.
                setFrameAlpha(static_cast<std::uint8_t>(fadeTime * kFullAlpha * 4.0f));
            }
            break;
        case kFadingOut:
            fadeTime += gsys->frameDt;
            if (fadeTime >= kFadeSeconds) {
                setFrameAlpha(0);
                status = kJustClosed;
            } else {
                setFrameAlpha(static_cast<std::uint8_t>((kFadeSeconds - fadeTime) * kFullAlpha * 4.0f));
            }
            break;
        case kShowing:
            // `revealPane` only flags a finished box; the pane changes here, one update later.
            // With two panes, finishing the second takes `paneIndex` to 2, which sets `allTyped`
            // and puts the index back to 1.
            if (boxDone != 0 && allTyped == 0) {
                typeTime = -kPanePause;
                typePos = 0;
                ++paneIndex;
                if (paneIndex >= paneCount) {
                    allTyped = 1;
                    paneIndex = static_cast<std::int16_t>(paneCount > 0 ? paneCount - 1 : 0);
                }
                boxDone = 0;
            }
            placeCursor();
            if (allTyped != 0) {
                // This decides the prompt only: the keys below also work on a single page that
                // shows none.
                if (info->groupSize > 1 || alwaysPrompt != 0) {
                    prompt->show();
                    runPulse(promptBlink);
                }
                if (externalPaging == 0 && (pressed & kTurnKeys) != 0) {
                    // Counts finished pages: in a group of three, two presses turn the page and
                    // the third starts the fade.
                    if (++shownInGroup < info->groupSize) {
                        setMessagePage(currentPage + 1 < pageCount ? currentPage + 1 : 0);
                    } else {
                        fadeTime = 0.0f;
                        shownInGroup = 0;
                        status = kFadingOut;
                        vaudio::playSystemSe(vaudio::SYSSE_MESSAGE_CLOSE);
                        kLog.print("END MESSAGE!\n");
                    }
                }
            } else if (externalPaging == 0 && (pressed & kTurnKeys) != 0) {
                completePage();
            } else {
                revealPane(controller);
            }
            break;
        default:
            break;
    }
    return status;
}

void uxScrMessageMgr::draw(Graphics& /*gfx*/) {
    ambrel::gx::setFog(kFogOff, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    Q2DPerspGraph port(Q2DScreen::kWidth, Q2DScreen::kHeight);
    port.setPort();
    base.draw(0, 0, &port);
    // Counted in draws, not updates: after a page change the base is drawn alone five times and
    // the page joins on the sixth.
    if (waitFrames > 0) {
        --waitFrames;
        pageDrawn = 0;
        return;
    }
    if (page == nullptr) return;
    page->draw(0, 0, &port);
    pageDrawn = 1;
}

}  // namespace zen
