/*
 * Advances the game world by one frame. run drives it in two parts: the clock, the presence texts
 * and the section's own nodes stop when the game is paused, while the second part follows the mode
 * flags and takes care of cameras, focus, day signals, moving shapes and the object managers. The
 * parts meet in GameFlow, whose pause words are read and, for the free camera, written here, and
 * in the light and clock values at the top. Moving shapes are stepped before the managers, and the
 * camera before the focus distance taken from it.
 */
#include "game/world/flow/world_update_pass.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "game/audio/system_sounds.h"
#include "game/gx/gl/gl_startup.h"
#include "game/port/chat_presence.h"
#include "game/port/input_hook.h"
#include "game/port/run_mode.h"
#include "game/screens/draw_game_info.h"
#include "game/screens/movie_player.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/fader_list.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/demo_flags.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "game/world/plug_budl_app.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/update_mgr.h"

namespace worldpass {

// The hour the light is at, kept apart from the clock so that it can run at another pace or stand
// at night. advanceClock writes it and debugKeys may overwrite it later in the frame.
float lightHour = kStartLightHour;
// With shownMinute, a copy of the clock for display; in the infinite day it runs on while the real
// clock stands.
float shownHourSeconds = 0.0f;
std::int32_t shownMinute = 0;
std::int32_t optLevel = kStartOptLevel;
std::int32_t cullCounters[kCullCounters] = {};
std::uint8_t fastInsert = 1;

namespace {

constexpr float kHoursPerDay = 24.0f;
constexpr float kMinutesPerHour = 60.0f;
constexpr int kFirstDay = 1;
constexpr int kLastDay = 30;
// With the dayLength setting n the light keeps the pace of the console's day: an hour of light
// takes secondsPerHour x 27 / (2n) seconds.
constexpr float kLightPaceNumerator = 27.0f;
constexpr int kOptLevel1Budlets = 31;
constexpr int kOptLevel2Budlets = 51;
constexpr int kQuarterSound = 29;  // system sounds
constexpr int kHalfSound = 21;
constexpr int kThreeQuarterRow = 299;  // SE-table row
constexpr int kHalfDayDemoFlag = 31;
constexpr std::int32_t kReplacesWorld = 0x80;
constexpr int kTickStatsChannel = 4;
constexpr std::size_t kPresenceDetailsBytes = 96;
// The debug keys: Ctrl + 1 the HUD, 2 the graphics look, 3/4/5 the light at the day's start, noon
// and late evening, 7 and 8 the free camera's pose saved and restored.
constexpr int kHudKey = 1;
constexpr int kGraphicsLookKey = 2;
constexpr int kFirstLightKey = 3;
constexpr int kSaveCameraKey = 7;
constexpr int kLoadCameraKey = 8;
constexpr float kNoonHour = 12.0f;
constexpr float kEveningBeforeEnd = 0.6f;

constexpr float kFreeCameraReach = 100.0f;  // the target lies this far along the view
constexpr float kShortestView = 1e-6f;
constexpr float kShortestFocusView = 0.0001f;

// What the free camera holds while it is on: the world's overlay and pause words and the roll of
// the game camera.
struct FreeCameraRecord {
    std::int32_t overlayOpen = 0;
    std::int32_t paused = 0;
    float roll = 0.0f;
};
// Filled when the free camera goes on and read back when it goes off, so it means something only
// in between.
FreeCameraRecord gFreeCamera;

// The camera inside the current manager, or null when there is no manager or it has no camera
// attached. The pointer belongs to the manager, and callers must test it.
BcamCamera* currentGameCamera() {
    BcamCameraManager* manager = BcamCameraManager::currentCameraMgr;
    return manager != nullptr && manager->camera.camera != nullptr ? &manager->camera : nullptr;
}

const char* const kCourseTexts[][2] = {
    {"The Impact Site", "impact_site"},   {"The Forest of Hope", "forest_of_hope"},
    {"The Forest Navel", "forest_navel"}, {"The Distant Spring", "distant_spring"},
    {"The Final Trial", "final_trial"},
};
// Must match the number of rows above; presenceTexts uses it as the bound for its index.
constexpr int kCourses = 5;

// Brings an hour below 24: 24 gives 0 and 24.5 gives 0.5. A negative hour comes back unchanged.
float wrapHours(float h) {
    while (h >= kHoursPerDay) h -= kHoursPerDay;
    return h;
}

// The hours the light moves in dt seconds. With 60 seconds to the hour and a setting of 27, a
// light hour lasts 60 x 27 / 54 = 30 seconds, so half a second moves it by 1/60 hour. An hour
// length of 0 or less gives no movement instead of a division by zero.
float lightHourStep(float dt, float secondsPerHour) {
    const int n = ambrel::mainGameHooks().length();
    const float perHour = n > 0 ? secondsPerHour * kLightPaceNumerator / (2.0f * float(n)) : secondsPerHour;
    return perHour > 0.0f ? dt / perHour : 0.0f;
}

// True outside cut scenes. During one it needs a current section with the keep-enemies flag;
// without a section the answer is false.
bool enemiesRunInCutScene() {
    return !cinematicPlaying() ||
           (GameCoreSection::current != nullptr &&
            (GameCoreSection::current->cutSceneFlags & GameCoreSection::kCutSceneKeepsEnemies) != 0);
}

void collide(ObjectMgr* a, ObjectMgr* b) {
    if (a != nullptr && b != nullptr) a->searchNeighbours(*b);
}

// The fixed pairs of the collision pass; a missing manager skips its pairs.
void collisionPass() {
    ObjectMgr* budl = budlMgr;
    ObjectMgr* navi = naviMgr;
    ObjectMgr* item = itemMgr;
    ObjectMgr* goal = goalItemMgr;
    ObjectMgr* teki = dayTekiMgr;
    ObjectMgr* boss = dayBossMgr;
    ObjectMgr* pellet = pelletMgr;
    ObjectMgr* plant = plantMgr;
    // Has to be a named local: it lives until the function returns and so spans the searches
    // below, where a temporary would be gone before the first.
    const ObjectMgr::NeighbourSearches searches;
    // The first manager of a pair does the searching, and a pair is not repeated the other way
    // round. No pair here joins teki and boss.
    for (ObjectMgr* other : {item, goal, teki, boss, budl, pellet}) collide(budl, other);
    for (ObjectMgr* other : {item, goal, teki, boss, navi, pellet, plant}) collide(navi, other);
    collide(budl, plant);
    collide(teki, plant);
    collide(budl, navi);
    for (ObjectMgr* other : {item, goal}) collide(item, other);
    for (ObjectMgr* other : {item, goal}) collide(pellet, other);
    collide(boss, boss);
    collide(boss, pellet);
    for (ObjectMgr* other : {teki, item, goal, pellet}) collide(teki, other);
    collide(pellet, pellet);
    collide(boss, item);
    collide(boss, goal);
}

// Updates the object managers, then gives them their post-updates. An open pause menu stops
// everything; the plain pause still lets the captains update and the collision pass run. A
// negative ItemCreature::freeze holds the others back but not the captains or the items.
void updateManagers() {
    GameFlow& flow = gameflow();
    if (flow.pauseMenuOpen != 0) return;
    if (naviMgr != nullptr) naviMgr->update();
    // The enemy manager decides about the collision pass and the post-updates; without it neither
    // happens.
    const bool enemies = dayTekiMgr != nullptr;
    if (enemies) {
        // The stale contact records are cleared by the captains' code with its contact check.
        collisionPass();
    }
    if (flow.paused == 0) {
        if (ItemCreature::freeze >= 0) {
            if (dayBossMgr != nullptr && enemiesRunInCutScene()) dayBossMgr->update();
            // freeze is read again because the boss update just before may have changed it.
            if (ItemCreature::freeze >= 0 && budlMgr != nullptr) budlMgr->update();
        }
        if (itemMgr != nullptr) itemMgr->update();
        if (ItemCreature::freeze >= 0) {
            for (ObjectMgr* mgr : {static_cast<ObjectMgr*>(workObjectMgr), static_cast<ObjectMgr*>(plantMgr)}) {
                if (mgr != nullptr) mgr->update();
            }
            // The keep-enemies flag does not count here: bosses may go on during a cut scene, but
            // this update waits for its end.
            if (dayTekiMgr != nullptr && !cinematicPlaying()) dayTekiMgr->update();
            if (pelletMgr != nullptr) pelletMgr->update();
        }
    } else if (!enemies) {
        return;
    }
    // Post-updates.
    if (!enemies || flow.pauseMenuOpen != 0) return;
    if (naviMgr != nullptr) naviMgr->postUpdate();
    // The captains have had their post-update by now even when paused or frozen; the remaining
    // managers get theirs only in a running world.
    if (ItemCreature::freeze < 0 || flow.pauseMenuOpen != 0 || flow.paused != 0) return;
    for (ObjectMgr* mgr : {static_cast<ObjectMgr*>(budlMgr), static_cast<ObjectMgr*>(itemMgr),
                           static_cast<ObjectMgr*>(pelletMgr), static_cast<ObjectMgr*>(plantMgr)}) {
        if (mgr != nullptr) mgr->postUpdate();
    }
    if (!enemiesRunInCutScene()) return;
    // Needs no null test: this point is reached only when the manager was there at the start.
    dayTekiMgr->postUpdate();
    if (dayBossMgr != nullptr) dayBossMgr->postUpdate();
}

// From a steady clock, which does not jump when the system time is set. Only differences between
// two readings mean anything.
double nowMilliseconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

}  // namespace

void updateDynShapes(MapMgr& map) {
    // The nodes in this list must be DynCollShape objects for the cast below. The next link is
    // read after update, so a shape must not remove itself from the list while updating.
    for (CoreNode* n = map.dynShapes.child; n != nullptr; n = n->next) {
        auto* shape = static_cast<DynCollShape*>(n);
        if (!shapeRests(*shape)) shape->update();
        // The count is of the creatures that stood on it since its last update: the managers'
        // moves after this pass count this frame's riders again.
        shape->standingCount = 0;
    }
}

// Builds the texts for one state of the game: day 3 with 5 of 30 parts reads "Day 3 · 5/30 parts",
// while challenge mode leaves day and parts out. A course outside 0 to 4, such as the -1 run
// passes without a stage, becomes "Exploring".
PresenceTexts presenceTexts(int course, bool challenge, int day, int parts, int partsNeeded) {
    PresenceTexts texts;
    char details[kPresenceDetailsBytes];
    if (challenge) {
        std::snprintf(details, sizeof details, "Challenge Mode");
    } else {
        std::snprintf(details, sizeof details, "Day %d \u00b7 %d/%d parts", day, parts, partsNeeded);
    }
    texts.details = details;
    if (course >= 0 && course < kCourses) {
        texts.large = kCourseTexts[course][0];
        texts.key = kCourseTexts[course][1];
    } else {
        texts.large = "Exploring";
        texts.key = "app";
    }
    return texts;
}

namespace {

// The presence texts change only with the course, the mode, the day and the parts: they are made
// again when one of them changes, and handed on every frame from the same buffers.
void publishPresence(int course, bool challenge, int day, int parts, int partsNeeded) {
    struct Shown {
        // Forces the first build; without it a first call whose values equal the zeros below would
        // hand on empty texts.
        bool made = false;
        int course = 0;
        bool challenge = false;
        int day = 0;
        int parts = 0;
        int partsNeeded = 0;
        PresenceTexts texts;
    };
    static Shown shown;
    if (!shown.made || course != shown.course || challenge != shown.challenge || day != shown.day ||
        parts != shown.parts || partsNeeded != shown.partsNeeded) {
        shown.texts = presenceTexts(course, challenge, day, parts, partsNeeded);
        shown.made = true;
        shown.course = course;
        shown.challenge = challenge;
        shown.day = day;
        shown.parts = parts;
        shown.partsNeeded = partsNeeded;
    }
    ambrel::presence::setText(shown.texts.large.c_str(), shown.texts.key.c_str(), shown.texts.details.c_str());
}

}  // namespace

// Moves the clock, its display copy and the light by dt seconds. Stopping clockRuns holds the
// clock, but a light with its own day length still moves on.
void advanceClock(float dt, bool clockRuns) {
    GameFlow& flow = gameflow();
    const ambrel::MainGameHooks& hooks = ambrel::mainGameHooks();
    const float perHour = flow.secondsPerHour;
    // The infinite day does not apply to days 1 and 30, which keep the normal clock.
    const bool normalClock = !hooks.infinite() || flow.day == kLastDay || flow.day == kFirstDay;
    if (normalClock) {
        if (clockRuns) {
            flow.secondsIntoHour += dt;
            if (perHour > 0.0f && flow.secondsIntoHour >= perHour) {
                // The remainder is carried into the next hour: with 60 seconds to the hour, 60.02
                // leaves 0.02. One call moves on by one hour at most, so dt should be shorter than
                // an hour.
                flow.secondsIntoHour -= perHour;
                if (++flow.hour >= int(kHoursPerDay)) {
                    flow.hour = 0;
                    ++flow.day;
                }
            }
            // With 60 seconds to the hour, 45 seconds into hour 13 give a fraction of 0.75, minute
            // 45 and a time of day of 13.75.
            const float fraction = perHour > 0.0f ? flow.secondsIntoHour / perHour : 0.0f;
            flow.minute = int(kMinutesPerHour * fraction);
            flow.timeOfDay = float(flow.hour) + fraction;
            float advanced = flow.timeOfDay - flow.previousTimeOfDay;
            // Past midnight the difference turns negative: from 23.99 to 0.01 it is -23.98, and
            // adding 24 gives the true step of 0.02.
            if (advanced < 0.0f) advanced += kHoursPerDay;
            flow.hourStep = advanced;
            flow.previousTimeOfDay = flow.timeOfDay;
        }
        shownHourSeconds = flow.secondsIntoHour;
        shownMinute = flow.minute;
        if (hooks.night()) {
            lightHour = 0.0f;
        } else if (hooks.length() > 0) {
            lightHour = wrapHours(lightHour + lightHourStep(dt, perHour));
        } else {
            lightHour = flow.timeOfDay;
        }
        return;
    }
    // The infinite day: the clock stands, its shown mirror and the light go round.
    shownHourSeconds += dt;
    if (perHour > 0.0f && shownHourSeconds >= perHour) shownHourSeconds -= perHour;
    shownMinute = perHour > 0.0f ? int(kMinutesPerHour / perHour * shownHourSeconds) : 0;
    lightHour = hooks.night() ? 0.0f : wrapHours(lightHour + lightHourStep(dt, perHour));
}

// Switches the free camera on or off. While on, it holds the world by setting both pause words,
// which stops the clock and the managers; run's second part goes on, so the camera can still be
// moved.
void toggleFreeCamera(bool toggled) {
    const ambrel::MainGameHooks& hooks = ambrel::mainGameHooks();
    if (!toggled || hooks.enableFreeCamera == nullptr || hooks.disableFreeCamera == nullptr) return;
    GameFlow& flow = gameflow();
    BcamCamera* camera = currentGameCamera();
    // Switching off comes before the test for a game camera, so it works even when that camera has
    // gone.
    if (hooks.freeCamera()) {
        hooks.disableFreeCamera();
        // The saved words are put back rather than cleared, so a pause that was there before the
        // free camera stays in force.
        flow.pauseMenuOpen = gFreeCamera.overlayOpen;
        flow.paused = gFreeCamera.paused;
        if (camera != nullptr) camera->roll = gFreeCamera.roll;
        return;
    }
    if (camera == nullptr) return;
    // Saved before the two words are set below; afterwards the old values would be lost.
    gFreeCamera = FreeCameraRecord{flow.pauseMenuOpen, flow.paused, camera->roll};
    flow.pauseMenuOpen = 1;
    flow.paused = 1;
    const Vector3f& eye = camera->viewpoint;
    const Vector3f& target = camera->watchpoint;
    const float dx = target.x - eye.x;
    const float dy = target.y - eye.y;
    const float dz = target.z - eye.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    float pitch = 0.0f;
    float yaw = 0.0f;
    // With eye and target at the same point there is no direction to take, and pitch and yaw stay
    // 0.
    if (length >= kShortestView) {
        // Rounding can push the quotient slightly past 1, where asin gives no number, hence the
        // clamp. A yaw of 0 looks along negative z, the same convention followFreeCamera uses to
        // turn the angles back into a direction.
        pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, dy / length)));
        yaw = std::atan2(-dx, -dz);
    }
    hooks.enableFreeCamera(eye.x, eye.y, eye.z, pitch, yaw);
}

// Copies the free camera's pose into the game camera while it is on, and otherwise leaves the game
// camera alone.
void followFreeCamera(float dt) {
    const ambrel::MainGameHooks& hooks = ambrel::mainGameHooks();
    BcamCamera* camera = currentGameCamera();
    if (!hooks.freeCamera() || camera == nullptr || hooks.freeCameraPose == nullptr) return;
    // Stepped before the pose is read, so the picture shows this frame's movement.
    if (hooks.stepFreeCamera != nullptr) hooks.stepFreeCamera(dt);
    const ambrel::FreeCameraPose pose = hooks.freeCameraPose();
    // The view direction of a pitch and yaw, as the free camera looks.
    const float cp = std::cos(pose.pitch);
    const Vector3f direction{-std::sin(pose.yaw) * cp, std::sin(pose.pitch), -std::cos(pose.yaw) * cp};
    camera->viewpoint = Vector3f{pose.x, pose.y, pose.z};
    camera->watchpoint = Vector3f{pose.x + kFreeCameraReach * direction.x, pose.y + kFreeCameraReach * direction.y,
                                  pose.z + kFreeCameraReach * direction.z};
    camera->roll = pose.roll;
    // The matrix and the angles are made again only after viewpoint, watchpoint and roll have all
    // been set.
    camera->makeMatrix();
    camera->makeAngles();
}

// How far the first captain lies along the view direction, not the straight distance: from the
// origin looking along (0, 0, -10), a captain at (3, 0, -4) gives 40 / 10 = 4, not 5. A captain
// behind the eye, a cut scene, or a missing camera or captain gives 0.
float focusDistance() {
    BcamCamera* camera = currentGameCamera();
    Navi* captain = naviMgr != nullptr ? naviMgr->getNavi(0) : nullptr;
    if (camera == nullptr || captain == nullptr || cinematicPlaying()) return 0.0f;
    const Vector3f& eye = camera->viewpoint;
    Vector3f view{camera->watchpoint.x - eye.x, camera->watchpoint.y - eye.y, camera->watchpoint.z - eye.z};
    const float length = std::sqrt(view.x * view.x + view.y * view.y + view.z * view.z);
    if (length < kShortestFocusView) return 0.0f;
    const Vector3f& p = captain->position;
    const float along = ((p.x - eye.x) * view.x + (p.y - eye.y) * view.y + (p.z - eye.z) * view.z) / length;
    return along > 0.0f ? along : 0.0f;
}

// A moving collision shape stays as it is while its owner's AI rests and it lies near an occupied
// cell of the AI grid: an owner marked with flag 0x08 (not in deterministic play), or a sluice or
// a work object.
bool shapeRests(const DynCollShape& shape) {
    constexpr int kFirstSluice = 22;
    constexpr int kLastSluice = 25;
    constexpr int kWorkObject = 38;
    Creature* owner = shape.owner;
    // The owner is tested for null first because the other tests read it. A shape without an owner
    // never rests.
    if (owner == nullptr || owner->isAIActive() || owner->grid.isAreaClear()) return false;
    const bool marked = !ambrel::det::isDeterministic() && (owner->flags & Creature::kResetMark) != 0;
    const int type = owner->objType;
    return marked || (type >= kFirstSluice && type <= kLastSluice) || type == kWorkObject;
}

void updateOptLevel(int budletsInPlay) {
    // Up to 30 in play give level 0, 31 to 50 level 1, and 51 or more level 2. The line below
    // returns when nothing has changed, so the log gets one entry for each change.
    const int level = budletsInPlay >= kOptLevel2Budlets ? 2 : budletsInPlay >= kOptLevel1Budlets ? 1 : 0;
    if (level == optLevel) return;
    optLevel = level;
    ambrel::ModuleLog{"gameCoreSection"}.print("________________________________________ opt level %d!\n", level);
}

// Plays a sound at a quarter, half and three quarters of the day, each once for the current
// section. The hours are whole numbers: a day from 7 to 19 signals at 10, 13 and 16.
void daySignals() {
    if (GameCoreSection::current == nullptr) return;
    GameFlow& flow = gameflow();
    const GamePrms defaults;
    const GamePrms& prms = flow.parameters != nullptr ? *flow.parameters : defaults;
    const int start = int(prms.dayStartHour.value);
    const int end = int(prms.dayEndHour.value);
    const int span = end - start;
    const int quarter = span / 4;
    const int half = span / 2;
    const int h = flow.hour;
    // One signal a call: if the hour has jumped past several, they follow on successive frames in
    // this order.
    if (!GameCoreSection::current->quarterDaySignal && h >= start + quarter) {
        GameCoreSection::current->quarterDaySignal = true;
        vaudio::playSystemSe(kQuarterSound);
    } else if (!GameCoreSection::current->halfDaySignal && h >= start + half) {
        GameCoreSection::current->halfDaySignal = true;
        vaudio::playSystemSe(kHalfSound);
        // The demo flag lives in the player state and not in the section, so a new section plays
        // the sound again but does not repeat the message while the flag is set.
        if (playerState != nullptr && !playerState->demoFlags.isFlag(kHalfDayDemoFlag)) {
            playerState->demoFlags.setFlagOnly(kHalfDayDemoFlag);
            if (flow.gameInterface != nullptr) flow.gameInterface->message(0, kHalfDayDemoFlag);
        }
    } else if (!GameCoreSection::current->threeQuarterDaySignal && h >= start + 3 * quarter) {
        GameCoreSection::current->threeQuarterDaySignal = true;
        playSysSeByIndex(kThreeQuarterRow);
    }
}

// Handles the debug keys when they are switched on. Deterministic runs skip them, so live key
// presses cannot change a replay.
void debugKeys() {
    const ambrel::MainGameHooks& hooks = ambrel::mainGameHooks();
    if (!hooks.debugKeysOn() || ambrel::det::isDeterministic()) return;
    const GameFlow& flow = gameflow();
    const GamePrms defaults;
    const GamePrms& prms = flow.parameters != nullptr ? *flow.parameters : defaults;
    // The recording aids print their own "[RECORD] HUD" and "[RECORD] graphics" lines.
    if (hooks.keyToggled(kHudKey) && hooks.toggleHud != nullptr) hooks.toggleHud();
    if (hooks.keyToggled(kGraphicsLookKey) && hooks.toggleGraphicsLook != nullptr) hooks.toggleGraphicsLook();
    // In the order of keys 3, 4 and 5, so key 4 takes index 1 and noon.
    const float lightHours[] = {prms.dayStartHour.value, kNoonHour, prms.dayEndHour.value - kEveningBeforeEnd};
    for (int k = 0; k < 3; ++k) {
        if (!hooks.keyToggled(kFirstLightKey + k)) continue;
        // Comes after advanceClock in the frame. A light that follows the clock is overwritten at
        // its next step, one with its own pace goes on from here, and under a pause the value
        // stays.
        lightHour = lightHours[k];
        std::fprintf(stderr, "[RECORD] light -> %.1f h\n", double(lightHour));
        std::fflush(stderr);
    }
    if (hooks.keyToggled(kSaveCameraKey) && hooks.freeCamera() && hooks.saveCamera != nullptr) hooks.saveCamera();
    if (hooks.keyToggled(kLoadCameraKey) && hooks.freeCamera() && hooks.loadCamera != nullptr) hooks.loadCamera();
}

// The frame's entry point. The second part is not tied to the pause words as a whole, because the
// free camera sets them itself and still has to be moved; updateManagers makes its own pause
// tests.
void run(NewBudlGameSetupSection& section) {
    const AppHooks& app = PlugBudlApp::hooks();
    const bool tickStats = app.tickStatsEnabled != nullptr && app.tickStatsEnabled();
    const double started = tickStats ? nowMilliseconds() : 0.0;
    GameFlow& flow = gameflow();
    const float dt = gsys != nullptr ? gsys->frameDt : 0.0f;

    if (flow.pauseMenuOpen == 0 && flow.paused == 0) {
        const ambrel::MainGameHooks& hooks = ambrel::mainGameHooks();
        if (hooks.noteWorldFrame != nullptr) hooks.noteWorldFrame();
        const StageInfo* stage = stageList().current;
        const int course = stage != nullptr ? stage->courseId : -1;
        const bool challenge = playerState != nullptr && playerState->challengeMode != 0;
        // Under the open settings overlay the texts are left to go stale: the presence tells of the menus.
        const bool overlayOpen = hooks.settingsOverlayOpen != nullptr && hooks.settingsOverlayOpen();
        if (!overlayOpen) {
            publishPresence(course, challenge, flow.day, playerState != nullptr ? playerState->partsCollected : 0,
                            playerState != nullptr ? playerState->requiredPartCount : PlayerState::kShipParts);
        }
        // The clock needs the mode's clock flag, no cut scene and a player who is not in the
        // tutorial.
        const bool clockRuns = !cinematicPlaying() && (section.modeFlags & kModeClock) != 0 &&
                               !(playerState != nullptr && playerState->inTutorial());
        advanceClock(dt, clockRuns);
        // The qualified name calls Node's own update directly and passes over an override in the
        // section.
        section.Node::update();
    }
    if (GameCoreSection::current != nullptr) {
        for (zen::DrawGameInfo* info : GameCoreSection::current->gameInfo) {
            if (info != nullptr) info->update();
        }
    }
    if ((section.modeFlags & kModeSimulate) != 0 && (flow.cutSceneDisplayFlags & kReplacesWorld) == 0) {
        // The free camera cannot be switched during a cut scene, but one already on is still
        // followed below.
        if (!cinematicPlaying()) {
            const ambrel::MainGameHooks& hooks = ambrel::mainGameHooks();
            // A deterministic run takes the toggle from the tick's recorded input, so replays repeat it.
            const bool recorded = ambrel::det::isDeterministic() && ambrel::det::inputHookRan();
            const bool toggled = recorded ? (ambrel::det::extButtons(0) & ambrel::det::kExtFreeCamera) != 0
                                          : hooks.freeCameraKey != nullptr && hooks.freeCameraKey();
            toggleFreeCamera(toggled);
        }
        debugKeys();
        followFreeCamera(dt);
        // Taken after the camera has been moved, so the focus belongs to the view of this frame.
        ambrel::gl::setDofFocus(focusDistance());
        updateOptLevel(GameStat::map.total());
        if (GameCoreSection::current != nullptr && GameCoreSection::current->faderList != nullptr) {
            GameCoreSection::current->faderList->step();
        }
        daySignals();
        // Cleared before the managers run, so the counts do not add up from frame to frame.
        for (std::int32_t& counter : cullCounters) counter = 0;
        for (UpdateMgr* table : GameCoreSection::updateTables) {
            if (table != nullptr) table->nextSlot();
        }
        if (mapMgr != nullptr) {
            // The map and its moving shapes go first, so the managers move their creatures against
            // this frame's shapes.
            mapMgr->updateDynamics(dt);
            updateDynShapes(*mapMgr);
        }
        updateManagers();
    }
    if (tickStats && app.pushSample != nullptr) app.pushSample(kTickStatsChannel, nowMilliseconds() - started);
}

}  // namespace worldpass
