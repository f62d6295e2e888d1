/*
 * Defines the wiring's shared state and argument-free adapters that fit plain function hooks.
 */
#include "game/shell/wiring/shared.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>

#include "game/shell/input/input_layer.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/overlay/settings_panel.h"

namespace ambrel::shell {

bool gCrashWired = false;

const AppFrame* gApplication = nullptr;

MainLoopHooks gMainLoopHooks;

bool settingsFrontEndOpen() { return overlay::settingsPanelOpen() || overlay::isOpen(); }

// Milliseconds that wrap after about 49 days, so compare by unsigned subtraction.
std::uint32_t windowTicks() { return SDL_GetTicks(); }

void pumpWindowEvents() { input::pollFrame(nullptr); }

double nowSeconds() {
    using Clock = std::chrono::steady_clock;
    // The steady clock's epoch is arbitrary: only differences between results mean anything.
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace ambrel::shell
