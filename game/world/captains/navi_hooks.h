#pragma once
// What the captains read from the program shell's settings, installed by the wiring place.
#include <cstdint>

class Graphics;
class Shape;

namespace night {
struct Flower;
}

struct NaviHooks {
    float (*throwSpeedScale)() = nullptr;  // ambrel::settings::throwSpeedScale (1 when empty)
    float (*naviSpeedScale)() = nullptr;   // ambrel::settings::naviSpeedScale (1 when empty)
    int (*whistleRadiusPct)() = nullptr;   // ambrel::settings::whistleRadiusPct (100 when empty)
    int (*instantWhistle)() = nullptr;     // ambrel::settings::instantWhistle (off when empty)
    int (*p2Selection)() = nullptr;        // ambrel::settings::p2Selection: the wheel steps kinds too
    int (*quickGrab)() = nullptr;          // ambrel::settings::quickGrab
    int (*throwCancelB)() = nullptr;       // ambrel::settings::throwCancelB
    int (*throwWhileMoving)() = nullptr;   // ambrel::settings::throwWhileMoving
    int (*holdToPluck)() = nullptr;        // ambrel::settings::holdToPluck
    int (*whistlePluck)() = nullptr;       // ambrel::settings::whistlePluck (off when empty)
    // The free camera: its setting, the player's first-person look, and the camera-turn input the
    // cursor pushes when it presses against its limit (clamped to -1..1 by the input layer).
    int (*freeCamera)() = nullptr;                  // ambrel::settings::freeCamera (off when empty)
    int (*firstPersonLook)(int player) = nullptr;   // ambrel::settings::firstPersonActive (off when empty)
    void (*addCameraTurn)(float amount) = nullptr;  // ambrel::input::addYawLook
    // The live formation-to-cursor key: one for player index 0, one for every other index.
    bool (*formationToCursorHeld)(int player) = nullptr;  // ambrel::input::swarmToCursorHeld(P2)
    // The live mouse of the keyboard player (outside deterministic runs): which player has it, its
    // motion since the last take (cleared by the game core's resetMouseDelta), the control mode
    // (0 "Classic", 1 "Mouse Cursor") and the pointer-cursor offset stick of the Mouse Cursor mode.
    int (*mousePlayer)() = nullptr;                      // ambrel::input::firstPlayerSourceFlag
    void (*mouseDelta)(float& dx, float& dy) = nullptr;  // ambrel::input::aimDeltaX and aimDeltaY
    int (*pointerMode)() = nullptr;                      // ambrel::input::effectiveControlMode
    void (*mouseStick)(int& x, int& y) = nullptr;        // ambrel::input::mouseStickX and mouseStickY
    int (*naviHealthPct)() = nullptr;                    // ambrel::settings::naviHealthPct (100 when empty)
    // The night effects: their two settings (off when empty) and the grown palm flowers that glow,
    // written into `out` (at most `capacity`), their count returned.
    int (*eternalNight)() = nullptr;                                  // ambrel::settings::eternalNight
    int (*fireflies)() = nullptr;                                     // ambrel::settings::fireflies
    int (*nightFlowers)(night::Flower* out, int capacity) = nullptr;  // the enemies' palms
    // Lock-on and charge: the mode (0 off, 1 toggle, 2 automatic) and charge (both off when empty),
    // and the live latched key presses, cleared when taken (0 the first latch, 1 the second).
    int (*lockOnMode)() = nullptr;               // ambrel::settings::lockOn
    int (*chargeOn)() = nullptr;                 // ambrel::settings::charge
    bool (*takeLockKey)(int latch) = nullptr;    // ambrel::input::takeLockOn
    bool (*takeChargeKey)(int latch) = nullptr;  // ambrel::input::takeSwarmEdge
    // The bomb command: its setting (off when empty) and the live latched bomb key.
    int (*bombControl)() = nullptr;            // ambrel::settings::bombControl
    bool (*takeBombKey)(int latch) = nullptr;  // ambrel::input::takeBomb
    // The captain's HD body in place of its shape, by character id and colour (red in the lowest
    // byte); false when none was drawn.
    bool (*drawHdCaptain)(Graphics& gfx, Shape& shape, int characterId, std::uint32_t colour) = nullptr;
};

void setNaviHooks(const NaviHooks& hooks);
const NaviHooks& naviHooks();
