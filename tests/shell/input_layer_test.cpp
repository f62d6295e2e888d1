/*
 * Drives the input layer one poll at a time and checks the pad records, log text and queries that
 * come out of it. A test prepares virtual controllers, queued SDL events or the injected key
 * table, calls poll(), and then reads pads_, log_ or an input function. Changes to bindings, stick
 * inversion or the pad scheme are followed by apply() before they are checked. The surroundings of
 * the layer, such as an open menu or overlay, are played by callbacks given to input::setServices.
 * Tests that look at game-only records call inGame() first, because the default services let the
 * fixed menu keys into the records.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/shell/input/button_prompts.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/input/pointer_input.h"
#include "src/sysBrisel/console/pad_status.h"
#include "tests/shell/input_fixture.h"

namespace {

using ambrel::test::InputTest;
namespace input = ambrel::input;
namespace settings = ambrel::settings;
namespace det = ambrel::det;
namespace window = ambrel::window;

// The services ask through callbacks rather than flags, so a fixed answer has to be a function.
bool no() { return false; }
bool yes() { return true; }

// The game section with no screen up: the fixed menu keys stay out of the records.
void inGame() {
    input::Services services;
    services.menuKeysApply = no;
    input::setServices(services);
}

TEST_F(InputTest, ControllerStickConvertsWithDeadZoneAndInversion) {
    struct Case {
        int axis;
        int invert;
        int stick;
    };
    // Beyond the dead zone the value is the axis divided by 256 and limited to 127 either way:
    // 2049 gives 8, -2304 gives -9, and -32768 would give -128 but stops at -127. The threshold
    // itself, 8 * 256 = 2048, still counts as centred. An inversion setting of 3 flips both axes.
    const Case cases[] = {
        {-32768, 0, -127}, {-32768, 3, 127}, {32767, 0, 127},
        {32767, 3, -127},  {2048, 0, 0},  // exactly the dead-zone threshold of the default dead zone 8
        {2049, 0, 8},      {-2304, 0, -9},   {-2048, 0, 0},
    };
    // The controller is opened by a poll, not by attaching it, so one poll has to pass before it
    // can drive pad 0.
    const SDL_JoystickID id = attachPad();
    poll();
    ASSERT_NE(input::controllerForPad(0), nullptr) << log_;
    for (const Case& c : cases) {
        settings::current.stickInvert = c.invert;
        apply();
        setAxis(id, SDL_CONTROLLER_AXIS_LEFTX, c.axis);
        setAxis(id, SDL_CONTROLLER_AXIS_LEFTY, c.axis);
        poll();
        EXPECT_EQ(pads_[0].stickX, c.stick) << c.axis << " invert " << c.invert;
        EXPECT_EQ(pads_[0].stickY, -c.stick) << c.axis << " invert " << c.invert;  // SDL's y points down
        EXPECT_EQ(pads_[0].error, 0);
    }
    // A pad without a device reports -1, which tells it from a connected pad at rest.
    EXPECT_EQ(pads_[2].error, -1);
}

TEST_F(InputTest, KeyboardStickDirectionsCancelWhenOppositesAreHeld) {
    struct Case {
        std::vector<SDL_Scancode> held;
        int stickX, stickY, cStickX;
    };
    // W gives a positive stickY, so up is positive in the record, the reverse of SDL's axis. F and
    // H are the two directions of the C-Stick's x.
    const Case cases[] = {
        {{SDL_SCANCODE_D}, 127, 0, 0},  {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0, 0},
        {{SDL_SCANCODE_A}, -127, 0, 0}, {{SDL_SCANCODE_W, SDL_SCANCODE_S}, 0, 0, 0},
        {{SDL_SCANCODE_W}, 0, 127, 0},  {{SDL_SCANCODE_F, SDL_SCANCODE_H}, 0, 0, 0},
        {{SDL_SCANCODE_H}, 0, 0, 127},
    };
    inGame();
    for (const Case& c : cases) {
        // The key table lasts from case to case; a key left held would cancel or add to the next
        // direction.
        releaseAll();
        for (const SDL_Scancode key : c.held) hold(key);
        poll();
        EXPECT_EQ(pads_[0].stickX, c.stickX) << c.held.size();
        EXPECT_EQ(pads_[0].stickY, c.stickY);
        EXPECT_EQ(pads_[0].cStickX, c.cStickX);
    }
}

TEST_F(InputTest, ReturnBoundToStartGivesAInMenusAndStartInTheGame) {
    struct Case {
        bool menu;
        std::uint16_t buttons;
    };
    // Return stays held through both cases and only the service's answer changes. The comparison
    // is exact, so the menu must give A without Start, and the game Start without A.
    for (const Case c : {Case{true, input::kPadA}, Case{false, input::kPadStart}}) {
        input::Services services;
        services.menuKeysApply = c.menu ? yes : no;
        input::setServices(services);
        hold(SDL_SCANCODE_RETURN);
        poll();
        EXPECT_EQ(pads_[0].buttons, c.buttons) << (c.menu ? "menu" : "game");
    }
}

TEST_F(InputTest, MenuKeysTurnDirectionsIntoFullPadAndStick) {
    hold(SDL_SCANCODE_LEFT);  // D-pad left by binding, and the menu's left
    poll();
    EXPECT_EQ(pads_[0].buttons, input::kPadLeft);
    EXPECT_EQ(pads_[0].stickX, -127);
    hold(SDL_SCANCODE_BACKSPACE);
    poll();
    // Left is still held, so the record must carry both bits: a new key adds to the held ones.
    EXPECT_EQ(pads_[0].buttons, input::kPadLeft | input::kPadB);
}

// A key pressed and released between two polls (a quick tap at a low frame rate) reaches the
// next frame's pad record once, and the frame after has it no more.
TEST_F(InputTest, AKeyTappedBetweenTwoPollsPressesItsButtonForOneFrame) {
    struct Case {
        SDL_Scancode key;
        std::uint16_t button;
    };
    for (const Case c : {Case{SDL_SCANCODE_DOWN, input::kPadDown}, Case{SDL_SCANCODE_RETURN, input::kPadA},
                         Case{SDL_SCANCODE_BACKSPACE, input::kPadB}}) {
        pushKey(c.key);  // down and up again before the poll: SDL's key state shows it released
        poll();
        // Only the tapped button's bit is compared, because menu keys may put other input into the
        // same record.
        EXPECT_EQ(pads_[0].buttons & c.button, c.button) << c.key;
        // No event has arrived since, so this poll shows that the tap was used up by the one
        // before.
        poll();
        EXPECT_EQ(pads_[0].buttons & c.button, 0) << c.key;
    }
}

// The same for a controller's buttons: a button pressed and released between two polls presses
// its pad button for the next frame only.
TEST_F(InputTest, AControllerButtonTappedBetweenTwoPollsPressesItsButtonForOneFrame) {
    struct Case {
        SDL_GameControllerButton button;
        std::uint16_t pad;
    };
    // The controller has to be open before the events are queued, since they name it by its
    // instance id.
    const SDL_JoystickID id = attachPad();
    poll();
    ASSERT_NE(input::controllerForPad(0), nullptr) << log_;
    inGame();
    for (const Case c : {Case{SDL_CONTROLLER_BUTTON_A, input::kPadA}, Case{SDL_CONTROLLER_BUTTON_Y, input::kPadY},
                         Case{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, input::kPadZ}}) {
        // Down and up again before the poll: the controller's state shows it released.
        SDL_Event event{};
        // Only the event is queued and the virtual button is never set, so the press can reach the
        // record through the event alone.
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.which = id;
        event.cbutton.button = static_cast<Uint8>(c.button);
        event.cbutton.state = SDL_PRESSED;
        SDL_PushEvent(&event);
        poll();
        EXPECT_EQ(pads_[0].buttons & c.pad, c.pad) << c.button;
        poll();
        EXPECT_EQ(pads_[0].buttons & c.pad, 0) << c.button;
    }
}

TEST_F(InputTest, ControllerCountsAsInUseOnlyBeyondHalfDeflection) {
    const SDL_JoystickID id = attachPad();
    poll();
    EXPECT_TRUE(input::controllerInUse());  // set when the first controller opens
    inGame();
    // A key press hands the input over to the keyboard, which gives the following steps a false
    // state to start from.
    hold(SDL_SCANCODE_D);
    poll();
    EXPECT_FALSE(input::controllerInUse());
    releaseAll();
    // The stick does move the record, 10000 / 256 = 39, but a deflection this small must not take
    // the input back from the keyboard.
    setAxis(id, SDL_CONTROLLER_AXIS_LEFTX, 10000);  // beyond the dead zone, below 16384
    poll();
    EXPECT_EQ(pads_[0].stickX, 39);
    EXPECT_FALSE(input::controllerInUse());
    setAxis(id, SDL_CONTROLLER_AXIS_LEFTX, 17000);
    poll();
    EXPECT_TRUE(input::controllerInUse());
    EXPECT_EQ(input::lastInputSource(), input::kInputController);
}

TEST_F(InputTest, ControllerButtonsFollowThePadScheme) {
    struct Case {
        int scheme;
        SDL_GameControllerButton button;
        std::uint16_t buttons;
        int triggerL;
    };
    // In scheme 0 the left shoulder is a digital button that also fills the analogue trigger to
    // 255. The rows with 0 buttons are actions kept out of the pad record, and the exact
    // comparison would catch a stray bit.
    const Case cases[] = {
        {0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, input::kPadZ, 0},
        {1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, input::kPadRight, 0},
        {0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, input::kPadL, 255},
        {1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 0},  // the swarm stick hold
        {0, SDL_CONTROLLER_BUTTON_Y, input::kPadY, 0},
        {1, SDL_CONTROLLER_BUTTON_Y, 0, 0},  // Bomb
        {1, SDL_CONTROLLER_BUTTON_X, input::kPadX, 0},
    };
    const SDL_JoystickID id = attachPad();
    poll();
    inGame();
    for (const Case& c : cases) {
        settings::current.padScheme = c.scheme;
        apply();
        setButton(id, c.button, true);
        poll();
        EXPECT_EQ(pads_[0].buttons, c.buttons) << "scheme " << c.scheme << " button " << c.button;
        EXPECT_EQ(pads_[0].triggerL, c.triggerL);
        // The release needs a poll of its own; otherwise this button would still be in the next
        // case's record.
        setButton(id, c.button, false);
        poll();
    }
}

TEST_F(InputTest, VarnetTriggersStillFeedTheAnalogueValue) {
    const SDL_JoystickID id = attachPad();
    poll();
    inGame();
    settings::current.padScheme = 1;
    apply();
    setAxis(id, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    poll();
    // The expectation is built from what SDL reports rather than from the raw value set above,
    // because SDL's controller mapping can alter it. A full 32767 gives 32767 / 128 = 255.
    const int value = SDL_GameControllerGetAxis(input::controllerForPad(0), SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    ASSERT_GT(value, 30000);
    EXPECT_EQ(pads_[0].buttons, input::kPadR);
    EXPECT_EQ(pads_[0].triggerR, value / 128);
}

TEST_F(InputTest, FirstControllerDrivesPlayerOneAndAPressSwapsThem) {
    const SDL_JoystickID first = attachPad();
    const SDL_JoystickID second = attachPad();
    poll();
    ASSERT_EQ(input::openControllers().size(), 2u) << log_;
    // Both controllers open in the same poll, and the order of attaching decides the players.
    EXPECT_EQ(input::controllerForPad(0), input::findController(first));
    EXPECT_EQ(input::controllerForPad(1), input::findController(second));
    EXPECT_EQ(pads_[1].error, 0);  // player 2 has a controller

    // A press on player two's controller makes it player one's, and the former first controller
    // moves to pad 1 instead of being dropped.
    setButton(second, SDL_CONTROLLER_BUTTON_A, true);
    poll();
    EXPECT_EQ(input::controllerForPad(0), input::findController(second));
    EXPECT_EQ(input::controllerForPad(1), input::findController(first));
    EXPECT_NE(log_.find("Opened Game Controller #2 (id " + std::to_string(second) + "): "), std::string::npos) << log_;
}

TEST_F(InputTest, ManualSlotOfAnUnpluggedControllerTakesTheNextOne) {
    const SDL_JoystickID first = attachPad();
    poll();
    input::manualAssignment = true;
    // Manual slots name a controller by its instance id, not by its place in the device list; the
    // keyboard has no id and uses -1.
    input::manualSlots[0] = {input::kSourceController, first};
    input::manualSlots[1] = {input::kSourceKeyboard, -1};
    // The slots were written directly, so the assignment has to be run by hand before they have an
    // effect.
    input::assignControllers();
    EXPECT_EQ(input::firstPlayerSourceFlag, 1);
    EXPECT_EQ(input::controllerForPad(0), input::findController(first));

    // Unplugging leaves player one without a controller, and the pending flag remembers that the
    // slot is waiting for another.
    detachPad(first);
    poll();
    EXPECT_TRUE(input::pendingReassignment[0]);
    EXPECT_EQ(input::controllerForPad(0), nullptr);
    EXPECT_NE(log_.find("[PC Port] Game Controller (id " + std::to_string(first) + ") disconnected\n"),
              std::string::npos);

    // SDL gives the new device a fresh instance id, so the slot can work again only if its stored
    // id is replaced.
    const SDL_JoystickID next = attachPad();
    poll();
    EXPECT_FALSE(input::pendingReassignment[0]);
    EXPECT_EQ(input::manualSlots[0].id, next);
    EXPECT_EQ(input::controllerForPad(0), input::findController(next));
    EXPECT_NE(log_.find("[PC Port] Controller (id " + std::to_string(next) + ") reassigned to P1\n"), std::string::npos)
        << log_;
}

TEST_F(InputTest, AnUnpluggedControllerLeavesNoCameraTurnOrPadDownStanding) {
    const SDL_JoystickID id = attachPad();
    poll();
    inGame();
    settings::current.padScheme = 1;  // the right stick turns the free camera
    apply();
    // The extended records are filled only in deterministic mode, so without this the flag checked
    // below would stay 0.
    det::setRunModes(true, false);
    setAxis(id, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    setButton(id, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    poll();
    input::ExtControlRecord held[input::kPadCount] = {};
    input::extendedControls(held);
    EXPECT_NE(input::cameraPitchRate(), 0.0f);
    EXPECT_EQ(held[0].flags & 0x04, 0x04);

    // The controller goes while its stick is deflected and its button is down. No release or
    // centring follows, so the layer itself has to clear the camera rate and the flag.
    detachPad(id);
    poll();
    ASSERT_EQ(input::controllerForPad(0), nullptr);
    input::ExtControlRecord gone[input::kPadCount] = {};
    input::extendedControls(gone);
    EXPECT_EQ(input::cameraPitchRate(), 0.0f);
    EXPECT_EQ(gone[0].flags & 0x04, 0);
}

TEST_F(InputTest, MotionSubDevicesAreIgnored) {
    // The device has the same axes and buttons as the usable virtual controllers; only its name
    // differs, so the name is what gets it ignored.
    attachPad("DualSense Motion Sensors");
    poll();
    EXPECT_TRUE(input::openControllers().empty());
    EXPECT_NE(log_.find("[PC Port] Ignored joystick #0 \"DualSense Motion Sensors\" (vid 0000 pid 0000, guid "),
              std::string::npos)
        << log_;
    EXPECT_NE(log_.find("): motion/touchpad sub-device\n"), std::string::npos) << log_;
}

TEST_F(InputTest, GamepadInputDownTestsButtonsAndAxisDirections) {
    const SDL_JoystickID id = attachPad();
    poll();
    SDL_GameController* pad = input::controllerForPad(0);
    struct Case {
        int leftY;
        std::int32_t code;
        bool down;
    };
    // An axis direction is coded as 1000 + 2 * axis, plus 1 for the positive side: the left
    // stick's y is axis 1, so up is 1002 and down is 1003. Six axes end at 1011, which leaves 1012
    // without an axis. The deflection must exceed 12000, so 12000 itself is not enough.
    const Case cases[] = {
        {12001, 1003, true}, {12000, 1003, false}, {-12001, 1002, true}, {-12001, 1003, false}, {0, 1012, false},
    };
    for (const Case& c : cases) {
        setAxis(id, SDL_CONTROLLER_AXIS_LEFTY, c.leftY);
        // The controller is asked directly here, so its state is refreshed without a poll of the
        // input layer.
        SDL_GameControllerUpdate();
        EXPECT_EQ(input::gamepadInputDown(pad, c.code), c.down) << c.leftY << " " << c.code;
    }
    EXPECT_FALSE(input::gamepadInputDown(nullptr, 0));
    EXPECT_STREQ(input::padCodeName(1003), "L Stick Down");
}

TEST_F(InputTest, CaptureTakesTheFirstButtonButNeverGuideThenTheWidestAxis) {
    const SDL_JoystickID id = attachPad();
    poll();
    SDL_GameController* pad = input::controllerForPad(0);
    setButton(id, SDL_CONTROLLER_BUTTON_GUIDE, true);
    SDL_GameControllerUpdate();
    // Guide is the only button down, and the answer is -1: nothing captured.
    EXPECT_EQ(input::captureGamepadInput(pad), -1);
    setAxis(id, SDL_CONTROLLER_AXIS_LEFTX, 17000);
    setAxis(id, SDL_CONTROLLER_AXIS_RIGHTY, -20000);
    SDL_GameControllerUpdate();
    // Both axes are deflected and the larger one wins whatever its sign: 20000 beats 17000. Axis
    // 3, negative side, gives 1000 + 2 * 3 = 1006.
    EXPECT_EQ(input::captureGamepadInput(pad), 1006);  // right stick up
    setButton(id, SDL_CONTROLLER_BUTTON_X, true);
    SDL_GameControllerUpdate();
    // The sticks are still deflected and Guide is still down, yet the X button, SDL's number 2,
    // goes before them.
    EXPECT_EQ(input::captureGamepadInput(pad), 2);
}

TEST_F(InputTest, KeyRepeatWaitsThenRepeats) {
    struct Step {
        bool down;
        std::uint32_t time;
        bool fires;
    };
    // The press fires at once, the first repeat comes 450 ms later and the next after another 175
    // ms: 1000, 1450, 1625. A release starts the sequence afresh, so the press at 1701 fires
    // without waiting.
    const Step steps[] = {{true, 1000, true}, {true, 1449, false},  {true, 1450, true}, {true, 1624, false},
                          {true, 1625, true}, {false, 1700, false}, {true, 1701, true}};
    for (const Step& s : steps) EXPECT_EQ(input::keyRepeat(s.down, 3, s.time), s.fires) << s.time;
    // The slot number is one past the last slot; it is refused rather than used as an index.
    EXPECT_FALSE(input::keyRepeat(true, input::kKeyRepeatSlots, 0));
}

TEST_F(InputTest, TextEntryKeepsCapitalsDigitsAndMinus) {
    input::Services services;
    services.textEntryActive = yes;
    input::setServices(services);
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Small letters become capitals, while the question mark, the space and the full stop are
    // dropped.
    std::strcpy(event.text.text, "ab-9?zZ .");
    SDL_PushEvent(&event);
    poll();
    EXPECT_STREQ(input::textEntry(), "AB-9ZZ");
    // Six characters are already entered and 36 more arrive, 42 in all; the entry stops growing at
    // 31.
    for (int i = 0; i < 6; ++i) {
        std::strcpy(event.text.text, "abcdef");
        SDL_PushEvent(&event);
    }
    poll();
    EXPECT_EQ(std::strlen(input::textEntry()), 31u);
}

TEST_F(InputTest, WheelStepsAreClampedAndFollowTheFlippedDirection) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = 3;
    // Four events of 3 steps make 12, which is limited to 8. Taking the steps empties the count,
    // so the second call gives 0.
    for (int i = 0; i < 4; ++i) SDL_PushEvent(&event);
    poll();
    EXPECT_EQ(input::takeScrollSteps(), 8);
    EXPECT_EQ(input::takeScrollSteps(), 0);
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&event);
    poll();
    EXPECT_EQ(input::takeScrollSteps(), -3);
}

// The radar map's zoom from the pointer and the keyboard: a wheel step (taken) counts before the keys
// of C-Stick up and down (T and G by default), and deterministic play has none.
TEST_F(InputTest, TheZoomAxisTakesTheWheelFirstThenTheCStickKeys) {
    struct Case {
        const char* name;
        int wheel;
        bool in, out, deterministic;
        float zoom;
    };
    // The "wheel down" row holds the C-Stick up key as well, and -1 shows that the wheel outranks
    // it. Two steps up still give 1: only the direction counts, not the number of steps.
    const Case cases[] = {
        {"nothing", 0, false, false, false, 0.0f},          {"wheel up", 2, false, false, false, 1.0f},
        {"wheel down", -1, true, false, false, -1.0f},      {"C-Stick up key", 0, true, false, false, 1.0f},
        {"C-Stick down key", 0, false, true, false, -1.0f}, {"both keys", 0, true, true, false, 0.0f},
        {"deterministic play", 2, true, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        releaseAll();
        // Drops steps that an earlier case left behind, since they would outrank the keys of this
        // one.
        input::takeScrollSteps();
        if (c.wheel != 0) {
            SDL_Event event{};
            event.type = SDL_MOUSEWHEEL;
            event.wheel.y = c.wheel;
            SDL_PushEvent(&event);
            poll();
        }
        // The keys are set after the poll and no other poll follows, so zoomAxis reads the key
        // table at the time of the call.
        hold(SDL_SCANCODE_T, c.in);
        hold(SDL_SCANCODE_G, c.out);
        // The mode changes only after the wheel event was polled, so the deterministic row has
        // steps waiting and must still answer 0.
        det::setRunModes(c.deterministic, false);
        EXPECT_EQ(input::zoomAxis(), c.zoom);
        det::setRunModes(false, false);
        if (!c.deterministic) {
            EXPECT_EQ(input::takeScrollSteps(), 0) << "the zoom takes its wheel steps";
        }
    }
}

TEST_F(InputTest, FocusLossReleasesHeldMouseButtons) {
    pushMouseButton(SDL_BUTTON_RIGHT, true);
    poll();
    // Button n has bit n - 1: the right button is SDL's 3, so the mask is 4.
    EXPECT_EQ(input::mouseHeldMask(), 1u << (SDL_BUTTON_RIGHT - 1));
    EXPECT_TRUE(input::takePointerBack());
    // No button-up event is sent; losing the focus has to clear the mask by itself, or the button
    // would stay held.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
    poll();
    EXPECT_EQ(input::mouseHeldMask(), 0u);
}

TEST_F(InputTest, AClickOnAPromptPressesItsButtonAndNotAlsoA) {
    window::noteWindowSize(640, 480);
    input::recordDrawnPrompt(input::kPadB, {100, 100, 140, 120}, "screens/menu.blo", "b_btn.bti", true, nullptr);
    input::promptFramePresented();
    // The point lies inside the prompt's rectangle, 100 to 140 across and 100 to 120 down. The
    // exact comparison below rules out an A from the same click.
    pushMouseButton(SDL_BUTTON_LEFT, true, 120, 110);  // drawable 640 x 480 before the first frame
    poll();
    EXPECT_EQ(pads_[0].buttons, input::kPadB);
    EXPECT_FALSE(input::takePointerClick(nullptr, nullptr));  // the prompt took it
}

TEST_F(InputTest, AClickMoreThanOneFrameOldIsDropped) {
    window::noteWindowSize(640, 480);
    pushMouseButton(SDL_BUTTON_LEFT, true, 320, 240);
    // A click outlives the poll that recorded it and one more; with a third poll, as below, it is
    // gone. The position comes back as a share of the window: 320 / 640 and 240 / 480 are both
    // 0.5.
    poll();
    poll();
    float x = 0, y = 0;
    ASSERT_TRUE(input::takePointerClick(&x, &y));
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    pushMouseButton(SDL_BUTTON_LEFT, true, 320, 240);
    poll();
    poll();
    poll();
    EXPECT_FALSE(input::takePointerClick(nullptr, nullptr));
}

TEST_F(InputTest, DeterministicModeRecordsNoClicks) {
    window::noteWindowSize(640, 480);
    det::setRunModes(true, false);
    pushMouseButton(SDL_BUTTON_LEFT, true, 320, 240);
    // Both buttons are pressed because the left one would leave a click and the right one a
    // request to go back.
    pushMouseButton(SDL_BUTTON_RIGHT, true, 320, 240);
    poll();
    EXPECT_FALSE(input::takePointerClick(nullptr, nullptr));
    EXPECT_FALSE(input::takePointerBack());
}

// The service callbacks below are lambdas without captures, so what they count and return has to
// live outside the test body. The test resets these values before use.
int gQuickSaves = 0;
int gQuickLoads = 0;
int gLoadState = 0;
int gCancels = 0;
int gDrops = 0;
std::string gMessage;

TEST_F(InputTest, QuickSaveKeysRaiseRequestsOnTheirPressEdge) {
    gQuickSaves = gQuickLoads = gCancels = gDrops = 0;
    gLoadState = 0;
    gMessage.clear();
    input::Services services;
    services.requestQuickSave = [] { ++gQuickSaves; };
    // The Quick Load key's request lives for the tick: the dispatcher, run by the poll, sees it.
    services.overlayUpdate = [](PadRecord*) { gQuickLoads += input::quickLoadRequested ? 1 : 0; };
    services.quickLoadState = [] { return gLoadState; };
    services.quickLoadName = [] { return "day 3"; };
    services.requestLoadCancel = [] { ++gCancels; };
    services.loadCancelRequested = [] { return gCancels > 0; };
    services.dropPendingLoad = [] { ++gDrops; };
    services.showMessage = [](int, const char* text) { gMessage = text; };
    input::setServices(services);

    hold(SDL_SCANCODE_F6);
    poll();
    EXPECT_EQ(gQuickSaves, 0);  // the quickSave setting is off
    settings::current.quickSave = 1;
    // The key has to be seen released by a poll before it can give a new press edge; F6 was held
    // while the setting was still off.
    releaseAll();
    poll();
    hold(SDL_SCANCODE_F6);
    poll();
    // The key is still down in this second poll, and it must not ask for another save.
    poll();
    EXPECT_EQ(gQuickSaves, 1);

    hold(SDL_SCANCODE_F7);
    poll();
    poll();
    EXPECT_EQ(gQuickLoads, 1);
    // The request is gone once the poll has returned, so code that wants it must look during the
    // tick, as the overlay callback does.
    EXPECT_FALSE(input::quickLoadRequested);

    gLoadState = 2;  // requested, not begun
    hold(SDL_SCANCODE_ESCAPE);
    poll();
    EXPECT_EQ(gDrops, 1);
    EXPECT_EQ(gMessage, "Quick Load cancelled.");
    EXPECT_NE(log_.find("[quicksave] load of day 3 cancelled before it began\n"), std::string::npos) << log_;

    gLoadState = 5;  // running
    // Each round releases Escape, polls, and presses it again, which makes two real press edges.
    // Only the first cancels: from then on loadCancelRequested answers true.
    for (int i = 0; i < 2; ++i) {
        hold(SDL_SCANCODE_ESCAPE, false);
        poll();
        hold(SDL_SCANCODE_ESCAPE);
        poll();
    }
    EXPECT_EQ(gCancels, 1);
    EXPECT_NE(log_.find("[quicksave] cancelling the load of day 3\n"), std::string::npos) << log_;
}

TEST_F(InputTest, ExtendedControlsAreFilledOnlyInDeterministicMode) {
    inGame();
    hold(SDL_SCANCODE_R);  // Lock-On
    hold(SDL_SCANCODE_F3);
    poll();
    input::ExtControlRecord records[input::kPadCount] = {};
    input::extendedControls(records);
    // The press goes to one reader only: in live mode it is left for takeLockOn, while in
    // deterministic mode the record takes it and takeLockOn finds nothing.
    EXPECT_EQ(records[0].edges, 0);  // live mode leaves them alone
    EXPECT_TRUE(input::takeLockOn(0));

    det::setRunModes(true, false);
    // R and F3 are still down from the live part, so they must be seen released before they can
    // press again.
    releaseAll();
    poll();
    hold(SDL_SCANCODE_R);
    hold(SDL_SCANCODE_F3);
    poll();
    input::extendedControls(records);
    EXPECT_EQ(records[0].edges, 0x02);
    EXPECT_EQ(records[0].flags, 0x10);   // F3; no aim in the Classic mode
    EXPECT_FALSE(input::takeLockOn(0));  // the record took the edge

    input::ExtControlRecord again[input::kPadCount] = {};
    // Both keys are still held, yet the edge and the F3 flag are 0: each press is reported once.
    poll();
    input::extendedControls(again);
    EXPECT_EQ(again[0].edges, 0);
    EXPECT_EQ(again[0].flags, 0);
}

TEST_F(InputTest, F2SwitchesTheControlModeUnlessTheOverlayIsOpen) {
    pushKey(SDL_SCANCODE_F2);
    poll();
    EXPECT_EQ(input::controlMode(), input::kControlMouseCursor);
    EXPECT_NE(log_.find("[PC Port] Control mode: Mouse Cursor\n"), std::string::npos) << log_;
    input::Services services;
    services.overlayOpen = yes;
    input::setServices(services);
    // The mode is already Mouse Cursor, so a key that got past the open overlay would show as a
    // change of mode.
    pushKey(SDL_SCANCODE_F2);
    poll();
    EXPECT_EQ(input::controlMode(), input::kControlMouseCursor);
}

TEST_F(InputTest, OverlayOwningTheInputCentresTheRecords) {
    input::Services services;
    services.overlayOwnsInput = yes;
    services.menuKeysApply = no;
    input::setServices(services);
    hold(SDL_SCANCODE_D);
    hold(SDL_SCANCODE_SPACE);
    poll();
    EXPECT_EQ(pads_[0].buttons, 0);
    EXPECT_EQ(pads_[0].stickX, 0);
    // The record is emptied but stays connected: an error here would look like an unplugged pad.
    EXPECT_EQ(pads_[0].error, 0);
}

TEST_F(InputTest, PublishedPadsFeedTheEngineCore) {
    inGame();
    hold(SDL_SCANCODE_X);
    poll();
    EXPECT_EQ(ambrel::pad::buttons(0), input::kPadX);
    // The change to pads_ after this call shows up in the engine's status, so the core reads these
    // records in place. They must live as long as it uses them.
    input::installPadStatus(pads_.data());
    pads_[0].stickX = 55;
    EXPECT_EQ(ambrel::pad::status(0).stickX, 55);
    EXPECT_EQ(ambrel::pad::status(0).buttons, input::kPadX);
    EXPECT_EQ(ambrel::pad::status(3).error, -1);
    EXPECT_EQ(input::controllerState(), pads_.data());
}

TEST_F(InputTest, BindingsNameAndResolveTheirCodes) {
    struct Name {
        std::int32_t code;
        const char* name;
    };
    // Codes below 512 are SDL scancodes, such as 44 for Space, and mouse button n is 512 + n: 513
    // is the left button and 515 the right. A code past the named range, such as 521, gives a
    // question mark instead of a null pointer.
    for (const Name n : {Name{0, "None"}, Name{44, "Space"}, Name{512, "Mouse 0"}, Name{513, "Mouse Left"},
                         Name{515, "Mouse Right"}, Name{519, "Mouse 7"}, Name{521, "?"}}) {
        EXPECT_STREQ(input::bindingName(n.code), n.name) << n.code;
    }
    struct Resolve {
        std::int32_t stored;
        int action;
        std::int32_t effective;
    };
    // A stored -2 means no button, and -1 means the action's own default, which is 1 for action 1
    // and none for action 7. Another negative value, -7 for action 4, isn't used as a code either
    // and resolves to 10.
    for (const Resolve r : {Resolve{-2, 1, -1}, Resolve{-1, 1, 1}, Resolve{-7, 4, 10}, Resolve{3, 1, 3},
                            Resolve{-1, 7, -1}, Resolve{5, 31, -1}}) {
        settings::current.padBindings.fill(-1);
        // An action number past the end must not index the settings array; it is passed to
        // bindingFor alone, which answers -1.
        if (r.action < input::kActionCount)
            settings::current.padBindings[static_cast<std::size_t>(r.action)] = r.stored;
        apply();
        EXPECT_EQ(input::bindingFor(r.action), r.effective) << r.stored << " for " << r.action;
    }
}

TEST_F(InputTest, MouseBindingZeroIsNeverHeld) {
    // 512 is "Mouse 0", and SDL numbers its buttons from 1, so no press can match this binding.
    settings::current.keyBindings[0] = 512;
    apply();
    // No release is ever sent, so the left button stays held for the rest of the test and only the
    // bindings and the mode change.
    pushMouseButton(SDL_BUTTON_LEFT, true);
    poll();
    EXPECT_FALSE(input::actionHeld(0));
    settings::current.keyBindings[0] = 513;
    apply();
    // There is no poll after the new binding: actionHeld combines the current binding with the
    // buttons already known to be held.
    EXPECT_TRUE(input::actionHeld(0));
    settings::current.keyBindings[0] = 0;
    apply();
    EXPECT_FALSE(input::actionHeld(0));  // the secondary Mouse Left counts only in the Mouse Cursor mode
    setMode(input::kControlMouseCursor);
    EXPECT_TRUE(input::actionHeld(0));
}

}  // namespace
