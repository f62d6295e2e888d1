#pragma once
// The gameplay options in force. Game code asks these instead of reading `current`: speedrun
// mode, hard mode, two-captain mode and a running mission replace the player's choice by the
// console game's value (or the mission's) without touching the player's settings.
// Main thread only; cheap enough to be called every frame.
#include <cstdint>

#include "game/shell/settings/settings.h"

namespace ambrel::settings {

int fpsMode();
int chainActions();
int betterPathfinding();
int bluesOnlyWater();
int naviHealthPct();
int infiniteDay();
int faceCursor();
int freeCamera();
int whistleRadiusPct();
float throwSpeedScale();
int throwCancelB();
int quickGrab();
int noTrip();
int whistlePluck();
int hideVellickText();
int breakableGates();
int p2Selection();
int eternalNight();
int fireflies();
int bombControl();
int bombRespawnSec();
int onionStep10();
int budlInvincible();
int allFlowers();
float carrySpeedScale();
float naviSpeedScale();
int unlockZones();
int noDayAdvance();
int allOnions();
int instantWhistle();
int lockOn();
int throwWhileMoving();
int charge();
int holdToPluck();
int mouseWheelAction();
int budlLimit();
int dayLength();
int coopSplit();
int shadows();
int coopMergeCamera();
int debugKeys();

// The damage an enemy takes from `damage`, by the enemy health percentage in force.
float tekiDamageScale(float damage);

// Per player (index 0 and 1): set while that player looks through the first-person view.
extern std::int32_t firstPersonView[2];
// Whether the player (1 the second, any other number the first) is in the first-person view;
// while the firstPerson setting is off both players are taken out of it.
int firstPersonActive(int player);
int firstPersonActiveFirst();

// The recording aids' graphics look: on sets the console game's look in `current` (keeping the
// player's values aside), off puts the player's values back.
void setConsoleLook(bool on);
bool consoleLookOn();
// While the console look is on: the player's own values of the fields it changes, put into a
// record about to be saved, so that the file keeps the player's choice.
void keepPlayerGraphics(Settings& record);

}  // namespace ambrel::settings
