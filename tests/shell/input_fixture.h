#pragma once
// Real SDL2 input for the input layer's tests: SDL's events and game-controller subsystems with a
// headless video driver, virtual game controllers, pushed keyboard and mouse events and an
// injected keyboard state (pushed key events do not change SDL's own). Every test starts from
// default settings and a fresh input state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/gx/pad_record.h"
#include "game/port/run_mode.h"
#include "game/port/speedrun_mode.h"
#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_devices.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/settings/settings.h"
#include "game/shell/window.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/environment_skip.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {

class InputTest : public ::testing::Test {
protected:
    // The standard layout of SDL's virtual game controller: six axes and fifteen buttons.
    static constexpr int kVirtualAxes = 6;
    static constexpr int kVirtualButtons = 15;

    void SetUp() override {
        if (!platform::getEnv("SDL_VIDEODRIVER")) env_.set("SDL_VIDEODRIVER", "dummy");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
#if defined(_WIN32)
            AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "SDL cannot initialise here: " << SDL_GetError();
#else
            FAIL() << "SDL_Init: " << SDL_GetError();
#endif
        }
        sdlUp_ = true;
        settings::current = settings::Settings{};
        settings::setDefaults();
        det::setRunModes(false, false);
        speedrun::setActive(false);
        StdoutCapture quiet;
        input::resetInputState();
        input::setKeyboardState(keys_.data(), static_cast<int>(keys_.size()));
        window::noteWindowSize(0, 0);
    }

    void TearDown() override {
        if (!sdlUp_) return;
        StdoutCapture quiet;
        input::resetInputState();
        input::setServices({});
        while (!virtualPads_.empty()) detachPad(virtualPads_.back());
        det::setRunModes(false, false);
        speedrun::setActive(false);
        SDL_Quit();
    }

    // Attaches a virtual game controller and lets one poll open it; returns its instance id.
    SDL_JoystickID attachPad(const char* name = nullptr) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = kVirtualAxes;
        desc.nbuttons = kVirtualButtons;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        virtualPads_.push_back(id);
        return id;
    }
    // Unplugs a virtual controller (the next poll sees it go).
    void detachPad(SDL_JoystickID id) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
        std::erase(virtualPads_, id);
    }

    SDL_Joystick* joystick(SDL_JoystickID id) { return SDL_JoystickFromInstanceID(id); }
    void setAxis(SDL_JoystickID id, SDL_GameControllerAxis axis, int value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick(id), axis, static_cast<Sint16>(value)), 0) << SDL_GetError();
    }
    void setButton(SDL_JoystickID id, SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick(id), button, down ? 1 : 0), 0) << SDL_GetError();
    }

    void hold(SDL_Scancode key, bool down = true) { keys_[key] = down ? 1 : 0; }
    void releaseAll() { keys_.fill(0); }

    static void pushKey(SDL_Scancode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = key;
        event.key.state = SDL_PRESSED;
        SDL_PushEvent(&event);
    }
    static void pushMouseButton(Uint8 button, bool down, int x = 0, int y = 0) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    // The settings applied to the input layer, and a control mode set, keeping their messages out.
    static void apply() {
        StdoutCapture quiet;
        input::applyControlMode();
    }
    static void setMode(int mode) {
        StdoutCapture quiet;
        input::setControlMode(mode);
    }

    // One poll with its standard output captured into `log_`.
    void poll() {
        StdoutCapture out;
        input::pollFrame(pads_.data());
        log_ += out.take();
    }

    std::array<PadRecord, input::kPadCount> pads_{};
    std::array<std::uint8_t, SDL_NUM_SCANCODES> keys_{};
    std::string log_;
    ScopedEnv env_;

private:
    bool sdlUp_ = false;
    std::vector<SDL_JoystickID> virtualPads_;
};

}  // namespace ambrel::test
