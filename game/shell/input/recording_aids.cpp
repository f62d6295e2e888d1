#include "game/shell/input/recording_aids.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/files.h"

namespace ambrel::record {

namespace {

constexpr const char* kCameraFile = "record_camera.txt";
// Six numbers of "%.6f": a float's largest magnitude has 39 digits before the point.
constexpr std::size_t kCameraLineSize = 6 * 48 + 8;
bool gHudHidden = false;

}  // namespace

CameraOverride cameraOverride;

void startCameraOverride(float x, float y, float z, float pitch, float yaw) {
    cameraOverride.active = true;
    cameraOverride.x = x;
    cameraOverride.y = y;
    cameraOverride.z = z;
    cameraOverride.pitch = pitch;
    cameraOverride.yaw = yaw;
    cameraOverride.roll = 0;
}

void endCameraOverride() { cameraOverride.active = false; }

bool cameraOverrideActive() { return cameraOverride.active; }

Direction lookDirection(float pitch, float yaw) {
    return {-std::cos(pitch) * std::sin(yaw), std::sin(pitch), -std::cos(pitch) * std::cos(yaw)};
}

bool hudHidden() { return gHudHidden; }

void toggleHud() {
    const bool wasHidden = gHudHidden;
    gHudHidden = !gHudHidden;
    std::fprintf(stderr, "[RECORD] HUD %s\n", wasHidden ? "shown" : "hidden");
    std::fflush(stderr);
}

void saveCamera() {
    if (!cameraOverride.active) return;
    char line[kCameraLineSize];
    const int length =
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.6f %.6f %.6f", cameraOverride.x, cameraOverride.y,
                      cameraOverride.z, cameraOverride.pitch, cameraOverride.yaw, cameraOverride.roll);
    // A pose too large for the line is not written half: the old file stays.
    const bool fits = length > 0 && static_cast<std::size_t>(length) < sizeof line;
    if (fits && platform::replaceFile(kCameraFile, std::string(line, static_cast<std::size_t>(length)) +
                                                       std::string(platform::kTextLineEnd))) {
        std::fprintf(stderr, "[RECORD] camera saved to %s\n", kCameraFile);
    } else {
        std::fprintf(stderr, "[RECORD] cannot write %s\n", kCameraFile);
    }
    std::fflush(stderr);
}

void restoreCamera() {
    if (!cameraOverride.active) return;
    std::FILE* file = std::fopen(kCameraFile, "r");
    if (!file) {
        std::fprintf(stderr, "[RECORD] no %s yet (Ctrl+7 saves one)\n", kCameraFile);
        std::fflush(stderr);
        return;
    }
    float v[6];
    const int read = std::fscanf(file, "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    std::fclose(file);
    if (read == 6) {
        if (cameraOverride.active) {
            cameraOverride.x = v[0];
            cameraOverride.y = v[1];
            cameraOverride.z = v[2];
            cameraOverride.pitch = v[3];
            cameraOverride.yaw = v[4];
            cameraOverride.roll = v[5];
        }
        std::fprintf(stderr, "[RECORD] camera restored\n");
    } else {
        std::fprintf(stderr, "[RECORD] %s is not a saved camera\n", kCameraFile);
    }
    std::fflush(stderr);
}

}  // namespace ambrel::record

namespace ambrel::input {

namespace {

// SDL scancode of digit key n is 29 + n (SDL_SCANCODE_1 is 30).
constexpr int kDigitScancodeBase = SDL_SCANCODE_1 - 1;
constexpr int kDigitSlots = 10;
bool gSlotDown[kDigitSlots] = {};

}  // namespace

bool keyToggled(int slot, const std::uint8_t* keys, int keyCount, bool ctrlHeld) {
    if (slot < 0 || slot >= kDigitSlots) return false;
    const int scancode = kDigitScancodeBase + slot;
    const bool down = ctrlHeld && keys && keyCount > scancode && keys[scancode];
    const bool toggled = down && !gSlotDown[slot];
    gSlotDown[slot] = down;
    return toggled;
}

bool keyToggled(int slot) {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    return keyToggled(slot, keys, count, (SDL_GetModState() & KMOD_CTRL) != 0);
}

}  // namespace ambrel::input
