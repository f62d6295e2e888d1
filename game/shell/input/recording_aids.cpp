/*
 * Holds one shared camera pose that stands in for the game camera while active, moves it from
 * keyboard and mouse, and stores it in a small text file. Stepping, saving and restoring do
 * nothing until startCameraOverride has set a pose. The HUD switch is independent of the camera.
 * The key helper at the end turns held Ctrl+digit keys into single triggers by remembering each
 * slot's state between calls, so it has to be polled regularly.
 */
#include "game/shell/input/recording_aids.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/shell/input/input_layer.h"
#include "game/shell/settings/settings_accessors.h"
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

// Only the flag drops; the last pose stays in the struct until the next start overwrites it.
void endCameraOverride() { cameraOverride.active = false; }

bool cameraOverrideActive() { return cameraOverride.active; }

// Pitch 0 and yaw 0 look along -z; a yaw of a quarter turn (pi/2) looks along -x, and a positive
// pitch looks up along +y.
Direction lookDirection(float pitch, float yaw) {
    return {-std::cos(pitch) * std::sin(yaw), std::sin(pitch), -std::cos(pitch) * std::cos(yaw)};
}

void stepFreeCamera(float dt, const FreeCameraKeys& keys, float mouseX, float mouseY) {
    constexpr float kMaxStep = 0.1f;
    constexpr float kTurnRate = 1.6f;   // radians per second on the arrow keys
    constexpr float kMouseTurn = 2.6f;  // radians per unit of mouse motion
    constexpr float kRollRate = 1.2f;
    // About 0.02 radians short of straight up or down, so the view direction keeps a horizontal
    // part.
    constexpr float kPitchLimit = 1.5507964f;  // the cosine of the pitch stays off zero
    constexpr float kSpeed = 320.0f;           // units per second
    constexpr float kFastFactor = 4.0f;
    constexpr float kPi = 3.14159265f;
    if (!cameraOverride.active) return;
    // A long stall moves the camera by at most 0.1 s worth, 32 units at normal speed, and a
    // negative time by nothing.
    const float t = std::clamp(dt, 0.0f, kMaxStep);
    CameraOverride& c = cameraOverride;
    const float turn = float(int(keys.turnLeft) - int(keys.turnRight));
    // Keys turn at a rate and are scaled by time; mouse motion is already a distance and is not.
    // The result is then wrapped into -pi..pi: 3.2 becomes about -3.083.
    c.yaw += kTurnRate * t * turn + kMouseTurn * mouseX;
    while (c.yaw > kPi) c.yaw -= 2.0f * kPi;
    while (c.yaw < -kPi) c.yaw += 2.0f * kPi;
    const float look = float(int(keys.lookUp) - int(keys.lookDown));
    c.pitch = std::clamp(c.pitch + kTurnRate * t * look - kMouseTurn * mouseY, -kPitchLimit, kPitchLimit);
    if (keys.rollLeft) c.roll -= kRollRate * t;
    if (keys.rollRight) c.roll += kRollRate * t;
    if (keys.rollReset) c.roll = 0.0f;

    // Holding both modifiers cancels out: 320 * 4 / 4 is 320 again.
    float speed = kSpeed;
    if (keys.fast) speed *= kFastFactor;
    if (keys.slow) speed /= kFastFactor;
    const Direction ahead = lookDirection(c.pitch, c.yaw);
    // Sideways stays level.
    const float sideX = std::cos(c.yaw);
    // This vector is perpendicular to the horizontal part of the view direction, so strafing at
    // any pitch changes neither height nor distance along the view.
    const float sideZ = -std::sin(c.yaw);
    const float move = speed * t;
    const float along = float(int(keys.forward) - int(keys.back));
    const float aside = float(int(keys.right) - int(keys.left));
    const float rise = float(int(keys.up) - int(keys.down));
    // Directions are added without normalising, so forward and right together move about 1.41
    // times as fast as one alone. Rise follows the world's vertical axis, not the camera's.
    c.x += (ahead.dx * along + sideX * aside) * move;
    c.y += (ahead.dy * along + rise) * move;
    c.z += (ahead.dz * along + sideZ * aside) * move;
}

void stepFreeCamera(float dt) {
    if (!cameraOverride.active) return;
    int count = 0;
    const Uint8* k = SDL_GetKeyboardState(&count);
    // Checks the array length that SDL reports before indexing; a missing keyboard state reads as
    // no key held.
    const auto down = [&](SDL_Scancode code) { return k != nullptr && int(code) < count && k[code] != 0; };
    FreeCameraKeys keys;
    keys.turnLeft = down(SDL_SCANCODE_LEFT);
    keys.turnRight = down(SDL_SCANCODE_RIGHT);
    keys.lookUp = down(SDL_SCANCODE_UP);
    keys.lookDown = down(SDL_SCANCODE_DOWN);
    keys.rollLeft = down(SDL_SCANCODE_Q);
    keys.rollRight = down(SDL_SCANCODE_E);
    keys.rollReset = down(SDL_SCANCODE_R);
    keys.forward = down(SDL_SCANCODE_W);
    keys.back = down(SDL_SCANCODE_S);
    keys.left = down(SDL_SCANCODE_A);
    keys.right = down(SDL_SCANCODE_D);
    keys.up = down(SDL_SCANCODE_SPACE);
    keys.down = down(SDL_SCANCODE_LCTRL);
    keys.fast = down(SDL_SCANCODE_LSHIFT);
    keys.slow = down(SDL_SCANCODE_LALT);
    const float mouseX = input::aimDeltaX();
    const float mouseY = input::aimDeltaY();
    // Consumed here so the same motion is not applied again in the next step. With the override
    // off, the early return leaves it for the game.
    input::resetMouseDelta();
    stepFreeCamera(dt, keys, mouseX, mouseY);
}

bool hudHidden() { return gHudHidden; }

void toggleHud() {
    const bool wasHidden = gHudHidden;
    gHudHidden = !gHudHidden;
    std::fprintf(stderr, "[RECORD] HUD %s\n", wasHidden ? "shown" : "hidden");
    std::fflush(stderr);
}

void toggleGraphicsLook() { settings::setConsoleLook(!settings::consoleLookOn()); }

void saveCamera() {
    if (!cameraOverride.active) return;
    char line[kCameraLineSize];
    // The order x, y, z, pitch, yaw, roll is the file format; restoreCamera reads the numbers back
    // by position.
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
    // Read into a buffer first, so a short or damaged file leaves the current pose unchanged.
    // Values are not range-checked here; the next stepFreeCamera wraps the yaw and clamps the
    // pitch.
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

// Reports the change from up to down, with Ctrl and the digit together counting as down. Slot 1
// looks at scancode 30; held over three calls it gives true, false, false. Pressing Ctrl while the
// digit is already held triggers too. Both overloads share the remembered state, so asking twice
// for one slot in a frame loses the press for the second caller.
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
