#pragma once
// What the game core asks of the layers above it: the settings it reads and the managers of the enemy library (built
// above this one). The program's wiring installs them; an empty entry answers with the setting's default and plays or
// makes nothing.
#include <cstdint>

#include "game/world/gen_object.h"

class Creature;
class ObjectMgr;
struct Vector3f;

struct GameCoreHooks {
    int (*budlLimit)() = nullptr;     // ambrel::settings::budlLimit (100 when empty)
    int (*allOnions)() = nullptr;     // ambrel::settings::allOnions
    int (*noDayAdvance)() = nullptr;  // ambrel::settings::noDayAdvance: the day counter stays
    int (*unlockZones)() = nullptr;   // ambrel::settings::unlockZones
    // ambrel::settings: pins the simulation-relevant settings while a quick load replays the day.
    void (*lockSimSettings)() = nullptr;
    // The input layer: the pointer's gameplay mode at the stage start, and the accumulated mouse
    // motion dropped while a cut scene, an overlay or the pause holds the game.
    void (*applyPointerMode)(bool gameplayActive) = nullptr;
    void (*resetMouseDelta)() = nullptr;
    // ambrel::input::setActivePlayer: the player whose captain is in charge, -1 without a second captain.
    void (*setActivePlayer)(int player) = nullptr;
    // The camera's settings and look input: the mouse-wheel action setting, and the wheel steps and
    // the vertical look accumulated since the last call (both taken and cleared). The settings the
    // main game's passes share with the core (day length, co-op views, first person) come through
    // ambrel::mainGameHooks.
    int (*mouseWheelAction)() = nullptr;
    int (*takeScrollSteps)() = nullptr;
    float (*takePitchLook)() = nullptr;
    // The camera-turn input of player 0 or 1 (-1..1) and the look-reset request, both taken and
    // cleared.
    float (*takeTurnAxis)(int player) = nullptr;
    bool (*takeLookReset)() = nullptr;
    // The freeCamera and faceCursor settings the camera's L press reads.
    int (*freeCameraSetting)() = nullptr;
    int (*faceCursorSetting)() = nullptr;
    // The captains' part of the camera, filled by their own code: the positions of the captain's
    // followers within the horizontal range summed (answers how many), the captain's aim point
    // (false: none), the free camera's re-aim of the cursor straight ahead of the captain, and its
    // cursor and aim vectors turned with the camera.
    int (*sumFollowers)(const Creature& captain, float range, Vector3f& sum) = nullptr;
    bool (*captainAimPoint)(const Creature& captain, Vector3f& point) = nullptr;
    void (*reaimCursorAhead)(Creature& captain) = nullptr;
    void (*turnCaptainAim)(Creature& captain, float angle) = nullptr;
    // The enemy and boss managers of a day, made on the current heap and published.
    ObjectMgr* (*makeEnemyMgr)() = nullptr;
    ObjectMgr* (*makeBossMgr)() = nullptr;
    // The final setup asks the boss manager to run the bosses' one-time start pass at its next draw.
    void (*restartBossFirstDraw)() = nullptr;
    // A cut scene's start switches every enemy kind off, its end back on.
    void (*pauseEnemyKinds)() = nullptr;
    void (*resumeEnemyKinds)() = nullptr;
    // The enemy kind of the generator-object factory.
    GenObjectFactory::Member (*tekiFactoryMember)() = nullptr;
    // A new enemy of a kind (reset at the point with "TERRITORY_RANGE" 250, its AI started, turned
    // to the facing) and a boss of a kind at the point; null when none can be made.
    Creature* (*spawnEnemy)(int kind, const Vector3f& at, float facing) = nullptr;
    Creature* (*spawnBoss)(int kind, const Vector3f& at, float facing) = nullptr;
    // The stage start loads the resources of the enemy and boss kinds in use.
    void (*loadEnemyResources)() = nullptr;
    // Whether the day uses an enemy kind (the pellets of its inner parts load with it), and marks
    // a kind as used (a custom map's enemies and spawns).
    bool (*enemyKindUsed)(int kind) = nullptr;
    void (*useEnemyKind)(int kind) = nullptr;
};

GameCoreHooks& gameCoreHooks();

// The day's enemy and boss managers as the world's passes see them (the enemy library, above this
// one, keeps them under their own types); set by the game core, null outside a day.
extern ObjectMgr* dayTekiMgr;
extern ObjectMgr* dayBossMgr;
void setGameCoreHooks(const GameCoreHooks& hooks);

namespace gamecore {

int budlLimit();
int setting(int (*accessor)());  // 0 for an empty entry

}  // namespace gamecore
