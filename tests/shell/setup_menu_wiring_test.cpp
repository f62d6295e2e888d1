// The setup menus as the real program wires them: the input poll hands each tick to the menu
// dispatcher, whose first consumer is the open setup menu, reading the keys, the console pad and
// the controllers through the menu input routines; the game's pad record is blanked meanwhile.
#include <gtest/gtest.h>

#include "game/port/menus/captain_select.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/menus/setup_menu_dispatch.h"
#include "game/port/run_mode.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/overlay/menu_dispatch.h"
#include "game/shell/overlay/menu_input.h"
#include "game/shell/overlay/setup_menu_signals.h"
#include "game/shell/wiring/wiring.h"
#include "tests/shell/input_fixture.h"

namespace ambrel::test {
namespace {

class SetupMenuWiringTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        menu::setClock([] { return clock_; });
        menu::captainMenuClock = [] { return clock_; };
        shell::wireInput(pads_.data());
        shell::wireOverlay();
    }
    void TearDown() override {
        menu::resetNewGameMenus();
        menu::resetCaptainMenus();
        menu::resetSetupMenuSignals();
        menu::resetDispatch();
        menu::setConsumers({});
        menu::setMenuHooks({});
        menu::setClock(nullptr);
        menu::captainMenuClock = nullptr;
        InputTest::TearDown();
    }

    // One tick with the key held, then one with it released.
    void tap(SDL_Scancode key) {
        hold(key);
        tick();
        hold(key, false);
        tick();
    }
    void tick() {
        clock_ += 17;
        poll();
    }

    static inline std::uint32_t clock_ = 1000;
};

TEST_F(SetupMenuWiringTest, TheFileSelectsNewGameMenuIsDrivenByTheProgramsInput) {
    // The file select asks a new file's options only when a menu input source is wired.
    EXPECT_TRUE(menu::menuInputAvailable());
    menu::openNewGameMenu();

    hold(SDL_SCANCODE_DOWN);
    tick();
    EXPECT_EQ(menu::lastConsumer(), menu::Consumer::SetupMenu);
    EXPECT_EQ(menu::newGameMenu().row, menu::kNewGameMode);
    EXPECT_EQ(pads_[0].buttons, 0) << "the game sees nothing while the menu is up";
    hold(SDL_SCANCODE_DOWN, false);
    tick();
    EXPECT_EQ(menu::newGameMenu().row, menu::kNewGameMode) << "a held key moves once";

    tap(SDL_SCANCODE_D);  // the marker to Permadeath
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(menu::newGameMenu().mode, 1);
    tap(SDL_SCANCODE_W);  // Up: Difficulty, then Start
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(menu::newGameMenu().row, menu::kNewGameStart);
    tap(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(menu::newGameMenu().open);
    EXPECT_EQ(menu::newGameResult(), 2);

    // Closed, the frame goes on to the settings panel and the game's pad is the game's again.
    hold(SDL_SCANCODE_DOWN);
    tick();
    EXPECT_EQ(menu::lastConsumer(), menu::Consumer::SettingsPanel);
    EXPECT_NE(pads_[0].buttons, 0);
}

// Outside deterministic mode the frame in which the new-game menu read its input is kept.
TEST_F(SetupMenuWiringTest, TheFrameInWhichAMenuReadInputIsKeptOutsideDeterministicMode) {
    tick();
    const std::int32_t before = input::menuReadInputFrame();
    menu::openNewGameMenu();
    tick();
    const std::int32_t read = input::menuReadInputFrame();
    EXPECT_GT(read, before);
    tick();
    EXPECT_EQ(input::menuReadInputFrame(), read + 1);
    det::setRunModes(true, false);
    tick();
    EXPECT_EQ(input::menuReadInputFrame(), read + 1) << "not kept in deterministic mode";
    det::setRunModes(false, false);
}

TEST_F(SetupMenuWiringTest, AControllerAndTheConsolePadDriveTheMenuAndBackClosesIt) {
    const SDL_JoystickID pad = attachPad();
    tick();
    menu::openNewGameMenu();
    setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    tick();
    EXPECT_EQ(menu::newGameMenu().row, menu::kNewGameMode);
    setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    tick();
    setButton(pad, SDL_CONTROLLER_BUTTON_B, true);
    tick();
    EXPECT_FALSE(menu::newGameMenu().open);
    EXPECT_EQ(menu::newGameResult(), 0);
}

TEST_F(SetupMenuWiringTest, TheControllersMenuTakesEachPlayersDeviceFromAPress) {
    const SDL_JoystickID pad = attachPad();
    tick();
    menu::openControllersMenu();
    clock_ += 400;  // past the opening guard
    setButton(pad, SDL_CONTROLLER_BUTTON_X, true);
    tick();
    EXPECT_EQ(menu::controllersMenu().step, menu::kFirstCaptain);
    EXPECT_EQ(menu::controllersMenu().kind[0], menu::kDeviceGamepad);
    EXPECT_EQ(menu::controllersMenu().gamepad[0], pad);
    setButton(pad, SDL_CONTROLLER_BUTTON_X, false);
    clock_ += 500;
    tick();
    setButton(pad, SDL_CONTROLLER_BUTTON_A, true);  // Vellick for player 1
    tick();
    setButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(menu::controllersMenu().step, menu::kWaitSecondDevice);
    clock_ += 400;
    // Player 1's own pad does not count for player 2; a key does.
    setButton(pad, SDL_CONTROLLER_BUTTON_Y, true);
    tick();
    EXPECT_EQ(menu::controllersMenu().step, menu::kWaitSecondDevice);
    setButton(pad, SDL_CONTROLLER_BUTTON_Y, false);
    tap(SDL_SCANCODE_K);
    EXPECT_EQ(menu::controllersMenu().step, menu::kSecondCaptain);
    EXPECT_EQ(menu::controllersMenu().kind[1], menu::kDeviceKeyboard);

    // Player 2 on the keyboard: player 1's pad neither moves nor confirms player 2's captain.
    clock_ += 400;
    tick();
    const int second = menu::controllersMenu().captain[1];
    for (const SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A}) {
        setButton(pad, button, true);
        tick();
        setButton(pad, button, false);
        tick();
    }
    EXPECT_EQ(menu::controllersMenu().captain[1], second);
    EXPECT_EQ(menu::controllersMenu().step, menu::kSecondCaptain);
    tap(SDL_SCANCODE_RIGHT);  // the keys are player 2's
    EXPECT_NE(menu::controllersMenu().captain[1], second);
}

}  // namespace
}  // namespace ambrel::test
