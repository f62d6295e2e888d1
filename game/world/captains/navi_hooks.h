#pragma once
// What the captains read from the program shell's settings, installed by the wiring place.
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
};

void setNaviHooks(const NaviHooks& hooks);
const NaviHooks& naviHooks();
