#include "game/world/flow/ux_test_section.h"

#include <algorithm>

#include "game/port/two_pass_tick.h"
#include "game/screens/draw_select_diary.h"
#include "game/screens/key_repeat.h"
#include "game/screens/message_text.h"
#include "game/screens/pause_menu.h"
#include "game/screens/press_start_screen.h"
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
constexpr std::uint32_t kLeftKeys = Controller::kStickLeft | Controller::kCStickLeft;
constexpr std::uint32_t kRightKeys = Controller::kStickRight | Controller::kCStickRight;

}  // namespace

UxTestScreen::UxTestScreen() : Node("UxTestScreen") {
    controller = new Controller(1);
    keyRepeat = new KeyRepeat(controller);
    for (int i = 0; i < KeyRepeat::kEntries; ++i) keyRepeat->entries[i].mask = 1u << i;
}

UxTestScreen::~UxTestScreen() {
    delete pressStart;
    delete diary;
    delete pause;
    delete keyRepeat;
    delete controller;
}

void UxTestScreen::startItem(int item) {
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
        default:
            kLog.print("item %d: its screen is not in this program\n", item);
            mode = kMenuMode;
            break;
    }
}

void UxTestScreen::update() {
    controller->update();
    keyRepeat->update();
    const std::uint32_t pressed = controller->pressed;
    if (mode == kMenuMode) {
        if ((pressed & Controller::kStickUp) != 0) cursor = static_cast<std::int16_t>(std::max(cursor - 1, 0));
        if ((pressed & Controller::kStickDown) != 0) {
            cursor = static_cast<std::int16_t>(std::min(cursor + 1, kItems - 1));
        }
        const std::uint32_t steps = cursor == kTutorial ? keyRepeat->bits : pressed;
        int& value = values[cursor];
        if ((steps & kLeftKeys) != 0) value = std::max(value - 1, 0);
        if ((steps & kRightKeys) != 0) value = std::min(value + 1, kItemMax[cursor]);
        if ((pressed & Controller::kA) != 0) startItem(cursor);
    }
    if (pause->state != ::PauseMenu::kClosed && pause->update(controller) > kPauseDone) mode = kMenuMode;
    if (diary->update(controller) > kDiaryDone) mode = kMenuMode;
    if (pressStart->update(controller) > kPressStartDone) mode = kMenuMode;
    Node::update();
}

void UxTestScreen::draw(Graphics& gfx) {
    if (ambrel::det::glSuppressed()) return;
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
    gfx.setClearColour(Colour{0, 0, 0, 255});
    gfx.applyClearColour();
    if (pause->state != ::PauseMenu::kClosed) pause->draw(gfx);
    diary->draw(gfx);
    if (mode == kPressStart) pressStart->draw();
}

void UxTestSection::init() {
    screen = ambrel::heapObject<UxTestScreen>();
    for (int n = 0; n < kSpecialNumbers; ++n) {
        setSpecialNumber(n, kUnsetNumber);
        kLog.print("special number %d = %d\n", n, kUnsetNumber);
    }
    screen->pause = new zen::PauseMenu();
    screen->diary = new uxDrawSelectDiary();
    screen->pressStart = new PressStartScreen();
    KeyRepeat::firstDelay = kFirstRepeatDelay;
    kLog.print("**************************\n");
    kLog.print("* TEST CONST FINISHED !! *\n");
    kLog.print("**************************\n");
    add(screen);
}

Section* UxTestSection::build() { return ambrel::heapObject<UxTestSection>(); }

}  // namespace zen
