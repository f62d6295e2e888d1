/*
 * Owns the list of open game controllers and keeps the player assignment in step with it. Opening
 * filters out unmapped devices and sensor halves, drops duplicates and then reassigns the players;
 * removal closes the handle, frees the manual slots that held it and reassigns too. Opening takes
 * SDL's device index, while everything afterwards goes by the instance id, which stays the same as
 * long as the controller is connected.
 */
#include "game/shell/input/input_devices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_layer.h"

namespace ambrel::input {

namespace {

// Sensor and touchpad halves of some controllers show up as devices of their own.
constexpr std::array<const char*, 4> kSubDeviceWords = {"motion", "touchpad", "accelerometer", "gyro"};
constexpr int kGuidTextSize = 33;  // 32 hexadecimal digits and the terminator

std::vector<OpenController>& list() {
    static std::vector<OpenController> controllers;
    return controllers;
}

void ignore(int index, const char* reason) {
    const char* name = SDL_JoystickNameForIndex(index);
    char guid[kGuidTextSize] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    std::printf("[PC Port] Ignored joystick #%d \"%s\" (vid %04x pid %04x, guid %s): %s\n", index,
                name != nullptr ? name : "?", SDL_JoystickGetDeviceVendor(index), SDL_JoystickGetDeviceProduct(index),
                guid, reason);
    std::fflush(stdout);
}

// Matches any of the words anywhere in the name, whatever its case, so "Pad Motion Sensors" is a
// sub-device. A device with no name at all is let through.
bool isSubDevice(int index) {
    const char* name = SDL_JoystickNameForIndex(index);
    if (name == nullptr) name = SDL_GameControllerNameForIndex(index);
    if (name == nullptr) return false;
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(kSubDeviceWords.begin(), kSubDeviceWords.end(),
                       [&](const char* word) { return lower.find(word) != std::string::npos; });
}

}  // namespace

const std::vector<OpenController>& openControllers() { return list(); }

bool controllerConnected() { return !list().empty(); }

SDL_GameController* findController(SDL_JoystickID id) {
    for (const OpenController& entry : list()) {
        if (entry.id == id && entry.handle != nullptr) return entry.handle;
    }
    return nullptr;
}

SDL_GameController* controllerForPad(int pad) { return pad == 0 || pad == 1 ? playerController(pad) : nullptr; }

void openController(int joystickIndex) {
    if (!SDL_IsGameController(joystickIndex)) {
        ignore(joystickIndex, "no GameController mapping");
        return;
    }
    if (isSubDevice(joystickIndex)) {
        ignore(joystickIndex, "motion/touchpad sub-device");
        return;
    }
    SDL_GameController* handle = SDL_GameControllerOpen(joystickIndex);
    if (handle == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    // SDL hands out the same controller again when it is opened twice, and a second entry could
    // give it to both players.
    if (findController(id) != nullptr) {
        SDL_GameControllerClose(handle);  // SDL counts opens: this gives back the second one
        return;
    }
    list().push_back({handle, id});
    // Reported only when the list goes from empty to one entry; removeController reports the
    // opposite change.
    if (list().size() == 1) setControllerInUse(true);
    const char* name = SDL_GameControllerName(handle);
    std::printf("[PC Port] Opened Game Controller #%d (id %d): %s\n", static_cast<int>(list().size()),
                static_cast<int>(id), name != nullptr ? name : "?");
    std::fflush(stdout);
    assignControllers();
}

void removeController(SDL_JoystickID id) {
    auto& controllers = list();
    const auto found = std::find_if(controllers.begin(), controllers.end(),
                                    [&](const OpenController& entry) { return entry.id == id; });
    if (found != controllers.end()) {
        // Has to run while the handle is still open, before SDL closes it.
        controllerClosed(found->handle);
        if (found->handle != nullptr) SDL_GameControllerClose(found->handle);
        controllers.erase(found);
        // Comes after the erase and before assignControllers, so that the slot is already pending
        // when players are reassigned and cannot be given the departed controller again.
        releaseManualSlots(id);
        if (controllers.empty()) setControllerInUse(false);
        std::printf("[PC Port] Game Controller (id %d) disconnected\n", static_cast<int>(id));
        std::fflush(stdout);
    }
    // Also replaces the player's handle, which was closed above; an id that is not in the list
    // merely causes a recompute.
    assignControllers();
}

void closeControllers() {
    for (const OpenController& entry : list()) {
        controllerClosed(entry.handle);
        if (entry.handle != nullptr) SDL_GameControllerClose(entry.handle);
    }
    list().clear();
    // The players still point at the handles closed above, so these must be forgotten too.
    clearPlayerControllers();
}

}  // namespace ambrel::input
