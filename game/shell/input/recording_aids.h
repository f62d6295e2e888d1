#pragma once
// Recording aids for capturing video: a free camera that overrides the game camera (its pose
// can be saved to "record_camera.txt" and restored), a switch that hides the HUD, the graphics
// look's switch, and the edge-triggered Ctrl+digit keys that drive them. The game section reads
// the keys and calls these while the debugKeys setting is on. Messages go to standard error.
#include <cstdint>

namespace ambrel::record {

struct CameraOverride {
    bool active = false;        // replaces the game camera
    float x = 0, y = 0, z = 0;  // eye position, world units
    float pitch = 0;            // radians, up/down
    float yaw = 0;              // radians, heading
    float roll = 0;             // radians, tilt; 0 when the override starts
};

extern CameraOverride cameraOverride;

struct Direction {
    float dx, dy, dz;
};

void startCameraOverride(float x, float y, float z, float pitch, float yaw);
void endCameraOverride();
bool cameraOverrideActive();
// Unit view direction of a pitch and yaw.
Direction lookDirection(float pitch, float yaw);

// The keys that drive the free camera in one step.
struct FreeCameraKeys {
    bool turnLeft = false, turnRight = false, lookUp = false, lookDown = false;
    bool rollLeft = false, rollRight = false, rollReset = false;  // Q, E, R
    bool forward = false, back = false, left = false, right = false, up = false, down = false;
    bool fast = false, slow = false;  // Left Shift, Left Alt
};

// One step of the free camera over a frame time (clamped to 0..0.1 s) with the keys and the
// accumulated mouse motion; nothing while the override is off.
void stepFreeCamera(float dt, const FreeCameraKeys& keys, float mouseX, float mouseY);
// The same from SDL's keyboard state and the input layer's mouse motion, which it consumes.
void stepFreeCamera(float dt);

bool hudHidden();
void toggleHud();
// Switches between the console game's graphics look and the port's own one; the settings print
// "[RECORD] graphics: %s" with the look now in force.
void toggleGraphicsLook();
// Only while the override is active.
void saveCamera();
void restoreCamera();

}  // namespace ambrel::record

namespace ambrel::input {

// True exactly once per press of digit key `slot` (1 is the "1" key, ... 9 the "9" key) while
// either Ctrl key is held; releasing the key or Ctrl re-arms it. Reads SDL's keyboard state.
bool keyToggled(int slot);
// The same over a given keyboard state (indexed by scancode).
bool keyToggled(int slot, const std::uint8_t* keys, int keyCount, bool ctrlHeld);

}  // namespace ambrel::input
