#pragma once
// What the captains read from the program shell's settings, installed by the wiring place.
struct NaviHooks {
    float (*throwSpeedScale)() = nullptr;  // ambrel::settings::throwSpeedScale (1 when empty)
    float (*naviSpeedScale)() = nullptr;   // ambrel::settings::naviSpeedScale (1 when empty)
    int (*whistleRadiusPct)() = nullptr;   // ambrel::settings::whistleRadiusPct (100 when empty)
    int (*instantWhistle)() = nullptr;     // ambrel::settings::instantWhistle (off when empty)
    int (*naviHealthPct)() = nullptr;      // ambrel::settings::naviHealthPct (100 when empty)
};

void setNaviHooks(const NaviHooks& hooks);
const NaviHooks& naviHooks();
