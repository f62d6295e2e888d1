/*
 * Runs a debug selector for 2D screens: a text menu picks an item and its start value, and that
 * item's screen then runs until it answers that it is done. The section's init builds the screens
 * once and adds the node that drives them. startItem opens one screen and records it in mode;
 * update feeds one controller to the screens and puts mode back to kMenuMode when an answer passes
 * that screen's limit. The typing test and the final result have small state machines here,
 * stepped from update. Drawing mostly follows the same mode and state words.
 */
#include "game/world/flow/ux_test_section.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/port/two_pass_tick.h"
#include "game/screens/draw_final_result.h"
#include "game/screens/draw_menu.h"
#include "game/screens/draw_select_diary.h"
#include "game/screens/file_chk_sel_mgr.h"
#include "game/screens/key_repeat.h"
#include "game/screens/message_pages.h"
#include "game/screens/message_text.h"
#include "game/screens/pause_menu.h"
#include "game/screens/press_start_screen.h"
#include "game/screens/q2d_font.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_print.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/ux_scr_mem_chk_mgr.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "game/screens/ux_scr_result_mgr.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/bench_camera.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/title_menu_screen.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxTestSection"};

constexpr int kSpecialNumbers = 100;
constexpr std::int32_t kUnsetNumber = -123;
constexpr float kFirstRepeatDelay = 0.5f;
// The items' value ranges (inclusive upper bounds), in item order.
constexpr int kItemMax[UxTestScreen::kItems] = {1, 152, 7, 1, 9, 1, 30, 0, 1, 0, 0};
constexpr int kPauseDone = 4;       // the pause menu's answers above this end it
constexpr int kPressStartDone = 2;  // the press-start screen's answers above this end it
constexpr int kDiaryDone = 3;       // the diary's answers above this end it
// The selector's lines: its title centred at the top, the items' labels and the cursor mark.
constexpr UxTestScreen::Labels kJapaneseLabels = {
    "２Ｄスクリーン・セレクター",
    {
        "タイトル (%d)",
        "チュートリアル (%d)",
        "セーブセレクト (%d)",
        "テスト (%d)",
        "メモリーチェック(%d)",
        "チェック＆セレクト(%d)",
        "日記 (%d)",
        "リザルト",
        "ポーズ (%d)",
        "トータル成績",
        "スタート",
    },
    "<<< チュ−トリアル >>> tx??の数(%d個)",
};
// The label set in use, shared by the selector and the tutorial's page line; setLabels swaps this
// pointer and copies nothing. Each item label is a printf format that receives one int, so it may
// hold one %d or none.
const UxTestScreen::Labels* gLabels = &kJapaneseLabels;
constexpr int kTitleY = 20, kLabelX = 200, kLabelTop = 60, kLabelStep = 30, kMarkX = 170;
constexpr int kScreenWidth = 640;
constexpr int kDebugX = 30, kDebugY = 20, kDebugStep = 20;  // the tutorial's page lines
constexpr int kLabelBytes = 64;
constexpr float kFadeRate = 3.0f;
// The day-end result's answers above this end it; 0 to 6 keep it open.
constexpr int kResultDone = 6;
constexpr int kTitleDone = 2;        // the title menu's states above this end it
constexpr float kTypingStep = 4.0f;  // pixels a frame the stick moves the typing test's panes
constexpr int kTypingCursorLift = 24;
constexpr float kTwoPi = 6.2831853f;
constexpr std::uint32_t kCStick = Controller::kCStickUp | Controller::kCStickRight | Controller::kCStickDown |
                                  Controller::kCStickLeft;  // the result screen's answers above this end it
constexpr const char* kReportPage = "screen/blo/re_a_00.blo";
constexpr int kCardCheckDone = 18;        // the card check's answers above this end it
constexpr int kCardCheckStateOffset = 7;  // a start value n opens the check in its state n + 7
constexpr float kFinalFadeSeconds = 1.0f;
enum FinalState { kFinalIdle, kFinalFadingIn, kFinalShown, kFinalFadingOut };
constexpr std::uint32_t kAnyKey = 0x1ffff00;  // the buttons and START
constexpr std::uint32_t kLeftKeys = Controller::kStickLeft | Controller::kCStickLeft;
constexpr std::uint32_t kRightKeys = Controller::kStickRight | Controller::kCStickRight;

}  // namespace

UxTestScreen::UxTestScreen() : Node("UxTestScreen") {
    controller = new Controller(1);
    font = new Q2DFont("bigFont.bti");
    keyRepeat = new KeyRepeat(controller);
    // Entry i watches bit i, so keyRepeat->bits has the same layout as the controller's own words
    // and update can test either with kLeftKeys and kRightKeys.
    for (int i = 0; i < KeyRepeat::kEntries; ++i) keyRepeat->entries[i].mask = 1u << i;
}

// Releases what the constructor and UxTestSection::init made. The title goes through destroy
// because it came from create, and keyRepeat goes before the controller it was built on.
UxTestScreen::~UxTestScreen() {
    ::TitleMenuScreen::destroy(title);
    delete fileSelect;
    delete tutorial.manager;
    delete result;
    delete font;
    delete finalResult;
    delete cardCheck;
    delete pressStart;
    delete diary;
    delete pause;
    delete keyRepeat;
    delete controller;
}

// Opens the screen of one item with the value chosen for it. Several screens are updated and drawn
// only while mode names them, so mode must change together with the start call.
void UxTestScreen::startItem(int item) {
    // Set before the switch, so that the default case can put the selector back for a number
    // without a screen.
    mode = item;
    switch (item) {
        case kDiary:
            diary->start(nullptr);
            break;
        case kPause:
            pause->open(values[kPause] != 0);
            break;
        case kPressStart:
            pressStart->start();
            break;
        case kTitle:
            title->open(gameflow().gamePrefs);
            // After the open, which takes the flag from the preferences: the item's flag picks the variant.
            title->challengeOpen = static_cast<std::uint8_t>(values[kTitle]);
            break;
        case kTyping:
            startTyping();
            break;
        case kTutorial:
            // The value is a message group: the window looks up that group's first page. While
            // playerState is null it also sets special numbers 1 to 5 to its test values 1, 10,
            // 30, 1 and 77.
            tutorial.start(values[kTutorial]);
            break;
        case kSaveSelect:
            // The save and the check items share this one manager; only the start call differs,
            // and update and draw treat both modes alike.
            fileSelect->startForSave();
            break;
        case kCheckSelect:
            fileSelect->startCheck(values[kCheckSelect] != 0);
            break;
        case kResult:
            result->start(ResultDay{});
            break;
        case kCardCheck:
            if (values[kCardCheck] == 0) {
                cardCheck->uxMemChk();
            } else {
                // Values 1 to 9 open states 8 to 16; value 0 took the normal entry above.
                const int opened = values[kCardCheck] + kCardCheckStateOffset;
                if (opened == uxScrMemChkMgr::kNewFile) {
                    cardCheck->startNewFile();  // the dialog has no message of its own to type
                } else {
                    cardCheck->state = opened;
                    cardCheck->startDisplay();
                }
            }
            kLog.print("card check start %d: state %d\n", values[kCardCheck], cardCheck->state);
            break;
        case kFinalResult:
            startFinalResult();
            break;
        default:
            kLog.print("item %d: its screen is not in this program\n", item);
            mode = kMenuMode;
            break;
    }
}

// One tick: input, then the selector, then the screens. Because the selector is read first, the
// press that closes a screen is not also taken by the menu in that tick. An item started here does
// get its first update in the same tick, with the starting press still in the controller.
void UxTestScreen::update() {
    controller->update();
    // Follows controller->update so that the repeat works from this tick's buttons.
    keyRepeat->update();
    const std::uint32_t pressed = controller->pressed;
    if (mode == kMenuMode) {
        if ((pressed & Controller::kStickUp) != 0) cursor = static_cast<std::int16_t>(std::max(cursor - 1, 0));
        if ((pressed & Controller::kStickDown) != 0) {
            cursor = static_cast<std::int16_t>(std::min(cursor + 1, kItems - 1));
        }
        // The tutorial's value runs up to 152, so held keys repeat for it; the other items move
        // one step for each press.
        const std::uint32_t steps = cursor == kTutorial ? keyRepeat->bits : pressed;
        int& value = values[cursor];
        // Clamped to 0 and the item's maximum without wrapping round. An item whose maximum is 0,
        // such as the result, stays at 0 whichever way the stick goes.
        if ((steps & kLeftKeys) != 0) value = std::max(value - 1, 0);
        if ((steps & kRightKeys) != 0) value = std::min(value + 1, kItemMax[cursor]);
        if ((pressed & Controller::kA) != 0) startItem(cursor);
    }
    if (pause->state != ::PauseMenu::kClosed && pause->update(controller) > kPauseDone) mode = kMenuMode;
    // The diary and the press-start screen are updated in every mode. While idle they must answer
    // no more than their limits, or they would throw another running screen back to the selector.
    if (diary->update(controller) > kDiaryDone) mode = kMenuMode;
    if (pressStart->update(controller) > kPressStartDone) mode = kMenuMode;
    if (mode == kCardCheck && cardCheck->update(controller) > kCardCheckDone) mode = kMenuMode;
    if (mode == kTitle) {
        const int status = title->update(controller);
        if (status > kTitleDone) {
            kLog.print("Title Status (%d)\n", status);
            mode = kMenuMode;
        }
    }
    updateTyping();
    if (mode == kResult) {
        const int status = result->update(controller);
        if (status > kResultDone) {
            kLog.print("Result status = (%d)\n", status);
            mode = kMenuMode;
        }
    }
    // Runs on the window's own state and not on mode; TutorialWindow::start sets that state to 1.
    if (tutorial.state != TutorialWindow::kIdle) {
        const int status = tutorial.manager->update(controller);
        // The manager's answer becomes the window's state and decides whether the next tick
        // updates it. kFinished is turned into kIdle at once, so a finished window is neither
        // updated nor drawn again.
        tutorial.state = status;
        if (status == TutorialWindow::kFinished) {
            tutorial.state = TutorialWindow::kIdle;
            mode = kMenuMode;
        }
    }
    if (mode == kSaveSelect || mode == kCheckSelect) {
        // The update call needs room for its answer words, but the test looks only at the status:
        // 1 or more ends the screen and the words are dropped.
        std::int32_t answer[uxScrFileChkSelMgr::kAnswerWords] = {};
        const int status = fileSelect->update(controller, answer);
        if (status >= 1) {
            kLog.print("File Check & Select (%d)\n", status);
            mode = kMenuMode;
        }
    }
    updateFinalResult();
    Node::update();
}

void UxTestScreen::setLabels(const Labels& labels) { gLabels = &labels; }

// Draws back to front: the bench camera first, then the screens, then the debug text and the
// selector on top.
void UxTestScreen::draw(Graphics& gfx) {
    if (ambrel::det::glSuppressed()) return;
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
    gfx.setClearColour(Colour{0, 0, 0, 255});
    gfx.applyClearColour();
    setBenchCamera(gfx, camera, nullptr);
    if (mode == kResult) result->draw(gfx);
    // The title may have no current menu at the moment, and then nothing is drawn for it.
    if (mode == kTitle) {
        if (zen::DrawMenu* menu = title->currentMenu()) menu->draw();
    }
    if (pause->state != ::PauseMenu::kClosed) pause->draw(gfx);
    if (typing.state != TypingTest::kOff) {
        Q2DPerspGraph port(Q2DScreen::kWidth, Q2DScreen::kHeight);
        port.setPort();
        (typing.variant == 1 ? typing.typed : typing.plain).draw(typing.screenX, typing.screenY, &port);
    }
    // A window that is still opening is updated but not drawn.
    if (tutorial.state != TutorialWindow::kIdle && tutorial.manager->status != uxScrMessageMgr::kClosed &&
        tutorial.manager->status != uxScrMessageMgr::kOpening) {
        tutorial.manager->draw(gfx);
    }
    diary->draw(gfx);
    if (mode == kSaveSelect || mode == kCheckSelect) fileSelect->draw(gfx);
    if (finalState != kFinalIdle) {
        finalResult->draw(gfx);
    }
    if (mode == kPressStart) pressStart->draw();
    if (mode == kCardCheck) cardCheck->draw(gfx);
    // Set after the screens because the typing test installs a perspective port of its own; the
    // text lines below rely on this one.
    Q2DOrthoGraph ortho(Q2DScreen::kWidth, Q2DScreen::kHeight);
    ortho.setPort();
    if (mode == kTutorial && tutorial.manager->page != nullptr) {
        char line[kLabelBytes];
        // The label is the format and takes the pane count as its one int. A text longer than the
        // buffer is cut at 63 bytes plus the terminator.
        std::snprintf(line, sizeof line, gLabels->tutorial, tutorial.manager->paneCount);
        printLine(font, line, kDebugX, kDebugY, kScreenWidth - kDebugX, Q2DTextBox::kLeft, q2d::kWhite, q2d::kWhite);
        // The page index is checked against the table before use; outside it there is no name
        // line.
        const PageInfo* info =
            tutorial.manager->currentPage >= 0 && tutorial.manager->currentPage < tutorial.manager->pageCount
                ? &tutorial.manager->pages[tutorial.manager->currentPage]
                : nullptr;
        if (info != nullptr && info->name != nullptr) {
            printLine(font, info->name, kDebugX, kDebugY + kDebugStep, kScreenWidth - kDebugX, Q2DTextBox::kLeft,
                      q2d::kWhite, q2d::kWhite);
        }
    }
    // With a screen open the selector's lines are left out; the tutorial's page lines above have
    // already been drawn.
    if (mode != kMenuMode) return;
    MenuLine lines[kMenuLines];
    composeMenuLines(*gLabels, values, cursor, lines);
    for (const MenuLine& line : lines) {
        printLine(font, line.text, line.x, line.y, line.boxWidth, line.binding, q2d::kWhite, q2d::kWhite);
    }
}

// Fills the 13 lines from its arguments alone, without touching the screen: entry 0 is the
// heading, 1 to 11 are the items and 12 is the cursor mark. The caller provides kMenuLines
// entries, and the cursor must be a valid item for the mark to stand beside one.
void UxTestScreen::composeMenuLines(const Labels& labels, const int* values, int cursor, MenuLine* out) {
    const auto put = [](MenuLine& line, int x, int y, int boxWidth, int binding) {
        line.x = x;
        line.y = y;
        line.boxWidth = boxWidth;
        line.binding = binding;
    };
    // The heading goes through "%s" so that a percent sign in it is printed and not read as a
    // format.
    std::snprintf(out[0].text, sizeof out[0].text, "%s", labels.title);
    put(out[0], 0, kTitleY, kScreenWidth, Q2DTextBox::kCentreH);
    for (int i = 0; i < kItems; ++i) {
        MenuLine& line = out[1 + i];
        // The value is passed for every item; a label without a %d ignores it.
        std::snprintf(line.text, sizeof line.text, labels.items[i], values[i]);
        // Items stand 30 pixels apart from y 60, so item 0 is at 60 and item 10 at 360.
        put(line, kLabelX, kLabelTop + kLabelStep * i, kScreenWidth - kLabelX, Q2DTextBox::kLeft);
    }
    MenuLine& mark = out[kMenuLines - 1];
    std::snprintf(mark.text, sizeof mark.text, "%s", "＞");
    // Uses the same step as the items. The mark's box runs from x 170 to the labels' edge at 200.
    put(mark, kMarkX, kLabelTop + kLabelStep * cursor, kLabelX - kMarkX, Q2DTextBox::kLeft);
}

void UxTestScreen::startTyping() {
    // The first updateTyping call only turns this into kRunning, so keys are read from the second
    // call on.
    typing.state = TypingTest::kStarting;
    typing.variant = values[kTyping];
    typing.timer = 0.0f;
    if (typing.variant == 1) {
        typing.text.start();
        // Takes the pane's present position, so the stick moves it on from where it lies. The
        // offset of the whole screen is not reset here and carries over from the previous start.
        typing.x = float(typing.moving->rect.x0);
        typing.y = float(typing.moving->rect.y0);
    }
}

// Steps the typing test. B leads through kLeaving and kLeft to kOff, one state a tick, so the
// selector returns on the second tick after the press and the panes are still drawn in between.
void UxTestScreen::updateTyping() {
    TypingTest& t = typing;
    if (t.state == TypingTest::kOff) return;
    t.timer += gsys->frameDt;
    switch (t.state) {
        case TypingTest::kStarting:
            t.state = TypingTest::kRunning;
            return;
        case TypingTest::kLeaving:
            t.state = TypingTest::kLeft;
            return;
        case TypingTest::kLeft:
            t.state = TypingTest::kOff;
            mode = kMenuMode;
            return;
        default:
            break;
    }
    const std::uint32_t pressed = controller->pressed;
    const std::uint32_t held = controller->buttons;
    if ((pressed & Controller::kB) != 0) {
        t.state = TypingTest::kLeaving;
        return;
    }
    if (t.variant == 1) {
        t.text.update();
        // Read after the text's update, so the mark stands where this tick's typing has reached,
        // raised by 24 pixels.
        t.cursor->move(t.text.textBox->cursorX, t.text.textBox->cursorY - kTypingCursorLift);
        // One sine wave a second around 1, so the scale runs between 0 and 2. At 2.25 s the
        // fraction is 0.25 and the scale 2; at 2.75 s it is 0.
        const float pulse = 1.0f + std::sin(kTwoPi * (t.timer - std::floor(t.timer)));
        // The pivot is centred before scaling so that the pane grows and shrinks about its middle.
        t.moving->pivotToCentre();
        t.moving->scale[0] = t.moving->scale[1] = pulse;
        if ((held & Controller::kStickLeft) != 0) t.x -= kTypingStep;
        if ((held & Controller::kStickRight) != 0) t.x += kTypingStep;
        if ((held & Controller::kStickUp) != 0) t.y -= kTypingStep;
        if ((held & Controller::kStickDown) != 0) t.y += kTypingStep;
        t.moving->move(int(t.x), int(t.y));
    }
    // The C stick shifts the whole screen by the offset draw passes on, while the main stick above
    // moves only the one pane.
    if ((held & kCStick) != 0) {
        if ((held & Controller::kCStickLeft) != 0) t.screenX = static_cast<std::int16_t>(t.screenX - kTypingStep);
        if ((held & Controller::kCStickRight) != 0) t.screenX = static_cast<std::int16_t>(t.screenX + kTypingStep);
        if ((held & Controller::kCStickUp) != 0) t.screenY = static_cast<std::int16_t>(t.screenY - kTypingStep);
        if ((held & Controller::kCStickDown) != 0) t.screenY = static_cast<std::int16_t>(t.screenY + kTypingStep);
    }
    // Only the variant on show is updated; the other screen stands still.
    Q2DPane::update(t.variant == 1 ? &t.typed : &t.plain);
}

// Begins the final result's fade-in. Particles left from an earlier showing are killed, and the
// alpha goes to 0 so that the shown screen does not flash up at full strength before the first
// step.
void UxTestScreen::startFinalResult() {
    finalState = kFinalFadingIn;
    finalTimer = 0.0f;
    finalResult->particles.manager.killAll();
    finalResult->screen.screen.move(0, 0);
    finalResult->screen.screen.show();
    Q2DPane::setAlpha(&finalResult->screen.screen, 0);
    Q2DPane::makeResidentTree(&finalResult->screen.screen);
    finalResult->list.startPop();
}

// The test's own presentation of the final result: a fade-in over a second with the sparkles at
// its end (placed without the menu offset the game adds), the highlights while shown, and a fade
// out on any key.
void UxTestScreen::updateFinalResult() {
    if (finalState == kFinalIdle) return;
    finalTimer += gsys->frameDt;
    // Held at 1 so that the alpha casts stay within 0 to 255. A quarter of the way, k is 0.25 and
    // the alpha is 63 fading in and 191 fading out.
    const float k = std::min(finalTimer / kFinalFadeSeconds, 1.0f);
    const FinalResultRecord& r = finalResult->record;
    // The ranks in the order of the window and effect tables below. A rank below 0 or from kRows
    // up has no row, so it gets neither sparkles nor a highlight.
    const std::int16_t places[3] = {r.partsRank, r.bornRank, r.lostRank};
    if (finalState == kFinalFadingIn) {
        Q2DPane::setAlpha(&finalResult->screen.screen, static_cast<std::uint8_t>(k * 255.0f));
        if (k >= 1.0f) {
            // Leaving the fade-in state here makes the sparkles start once only.
            finalState = kFinalShown;
            // The first rank has two windows and the others one, with null filling the gap. With
            // two effects for each window, three valid ranks start eight generators.
            static constexpr const char* kWindows[3][2] = {{"win1", "win2"}, {"win3", nullptr}, {"win4", nullptr}};
            static constexpr int kEffects[3][2] = {{2, 3}, {0, 1}, {0, 1}};
            for (int t = 0; t < 3; ++t) {
                if (places[t] < 0 || places[t] >= DrawFinalResult::kRows) continue;
                for (const char* tag : kWindows[t]) {
                    if (tag == nullptr) continue;
                    const Q2DPane* picture = finalResult->screen.screen.search(Q2DPane::tagOf(tag), true);
                    for (int effect : kEffects[t]) {
                        finalResult->particles.createGenerator(effect, paneEffectPosition(picture));
                    }
                }
            }
        }
    } else if (finalState == kFinalShown) {
        const Q2DPane* newd = finalResult->screen.screen.search(Q2DPane::tagOf("newd"), true);
        // The cast holds only for a picture pane; any other kind gives plain white. The colour is
        // read again each tick, so the highlighted rows follow "newd" if its white changes.
        const q2d::Rgba colour =
            newd->kind == Q2DPane::kPicture ? static_cast<const Q2DPicture*>(newd)->white : q2d::kWhite;
        for (int t = 0; t < 3; ++t) {
            if (places[t] < 0 || places[t] >= DrawFinalResult::kRows) continue;
            finalResult->highlight(t, places[t], colour);
        }
        if ((controller->pressed & kAnyKey) != 0) {
            finalState = kFinalFadingOut;
            // The timer has run on while the screen was shown; without this reset k would already
            // be 1 and the fade-out would end on its first step.
            finalTimer = 0.0f;
        }
    } else if (finalState == kFinalFadingOut) {
        Q2DPane::setAlpha(&finalResult->screen.screen, static_cast<std::uint8_t>(255.0f - k * 255.0f));
        if (k >= 1.0f) {
            finalState = kFinalIdle;
            finalResult->particles.manager.killAll();
            finalResult->screen.screen.hide();
            mode = kMenuMode;
        }
    }
    // Also reached in the tick that fades out completely; from the next tick the idle test at the
    // top stops it.
    finalResult->screen.update();
    finalResult->list.update();
    if (ambrel::det::isFirstDrawPass()) finalResult->particles.update();
}

// Builds the section in an order that matters: the message heap first, then the screen and its
// parts, and the tree last.
void UxTestSection::init() {
    ambrel::flow::makeOwnedHeap(ambrel::flow::kMessageHeap, "message", ambrel::flow::kMessageHeapBytes, Heap::Stack);
    screen = ambrel::heapObject<UxTestScreen>();
    gsys->fadeTarget = 1.0f;  // as the title section sets them
    gsys->fadeRate = kFadeRate;
    // Numbers 0 to 99 start at -123, so a message that shows a number nobody has set is easy to
    // spot. This has to come before DrawFinalResult is made, which fills some of them.
    for (int n = 0; n < kSpecialNumbers; ++n) {
        setSpecialNumber(n, kUnsetNumber);
        kLog.print("special number %d = %d\n", n, kUnsetNumber);
    }
    screen->pause = new zen::PauseMenu();
    screen->diary = new uxDrawSelectDiary();
    screen->pressStart = new PressStartScreen();
    screen->cardCheck = new uxScrMemChkMgr();
    kLog.print("**************************\n");
    kLog.print("Target Mgr. MemSize = %d\n", gsys->heaps[gsys->currentHeap].used);
    kLog.print("**************************\n");
    screen->result = new uxScrResultMgr({kReportPage, "END"});
    screen->tutorial.manager = new uxScrMessageMgr();
    screen->tutorial.manager->setPageTable(tutorialPageTable());
    screen->tutorial.manager->alwaysPrompt = 1;
    screen->fileSelect = new uxScrFileChkSelMgr();
    screen->title = ::TitleMenuScreen::create();
    UxTestScreen::TypingTest& typing = screen->typing;
    typing.plain.set("screen/blo/test.blo", true, false);
    typing.typed.set("screen/blo/test2.blo", true, false);
    // The result is read at once, so "test2.blo" must contain "tx00". The same pane serves twice:
    // its text types out and the stick moves it.
    Q2DPane* box = typing.typed.search(Q2DPane::tagOf("tx00"), true);
    if (box->kind == Q2DPane::kTextBox) typing.text.attach(static_cast<Q2DTextBox*>(box));
    typing.cursor = typing.typed.search(Q2DPane::tagOf("curs"), true);
    typing.moving = box;
    screen->finalResult = new DrawFinalResult(nullptr);  // its fixed record, also special numbers 1..20
    // A static of KeyRepeat, so other users of the class see this delay too.
    KeyRepeat::firstDelay = kFirstRepeatDelay;
    kLog.print("**************************\n");
    kLog.print("* TEST CONST FINISHED !! *\n");
    kLog.print("**************************\n");
    // Added last because update and draw use the pause menu, diary, press-start screen and others
    // without a null test.
    add(screen);
}

Section* UxTestSection::build() { return ambrel::heapObject<UxTestSection>(); }

}  // namespace zen
