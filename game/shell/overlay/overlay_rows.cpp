/*
 * Builds the settings overlay's row model: which rows a page shows, what a confirmed row opens,
 * which help text stands beside it and which choices it offers. The constant tables hold the rows
 * per page; `pageRows` filters them by the settings being edited, and `rowAt` turns a visible row
 * number into its record for the other queries. List pages such as Resolution have no table and
 * are answered by page id instead. Choices are found by stepping a row through `adjustRow` on the
 * live `edited` record and then putting the record back. Opening a binding page first stores its
 * start row, which `initialFocus` returns afterwards. `connectSettings` hands the row queries to
 * the settings code and the cheat check to the achievements.
 */
#include "game/shell/overlay/overlay_rows.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>

#include "game/content/hd_models.h"
#include "game/content/texture_packs.h"
#include "game/port/achievements.h"
#include "game/port/hard_mode.h"
#include "game/port/speedrun_mode.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/settings/settings_host.h"
#include "game/shell/settings/settings_language.h"
#include "game/shell/settings/sim_settings.h"

namespace ambrel::overlay {

// Set while `steppedChoices` steps a row to list its values, so that those steps are not applied
// or saved as real changes.
bool probing = false;
// Row that gets the focus when a binding page opens. `rowOpens` writes it just before returning
// the page and `initialFocus` reads it, so the two calls belong together in that order.
int bindingStartRow = 0;
int bindingPlayer = 0;

namespace {

namespace s = ambrel::settings;

// Bounds the work for long value lists and guarantees that `probe` ends even when a row's text
// neither settles nor comes back to its start.
constexpr int kProbeSteps = 64;  // at most this many steps each way while gathering a row's choices
// The HD Models page has one row per slot, installed or not, so its row count is this constant.
constexpr int kHdSlots = 6;
// Position of this action on the controller binding page, as is `kAimButtonAction` below.
// `rowOpens` stores it as the start row, so both numbers have to follow the order of the actions
// there.
constexpr int kGyroRecenterAction = 23;
constexpr int kAimButtonAction = 28;
constexpr std::int32_t kBorderless = 2;    // displayMode of a borderless window on the desktop
constexpr std::int32_t kAimWhileHeld = 1;  // rsAimMode: the right stick aims while a button is held
// Suffix on a Resolution row's value text that marks the size in use. `resolutionChoices` looks
// for exactly these characters, spaces included, so they have to match what `rowValue` writes.
constexpr const char* kResolutionMark = "  <";

// Table order is screen order. The headings in `kHeaders` refer to rows by their position here,
// counting hidden ones, while values and locks are looked up by kind and id. A row inserted at
// position 2 would therefore mean moving the RENDERING heading from 3 to 4, but would not disturb
// any setting.
constexpr Row kDisplayRows[] = {
    {kDisplayRow, display_row::kDisplayMode, "Display Mode",
     "Windowed, fullscreen, or a borderless window that fills the screen."},
    {kDisplayRow, display_row::kResolution, "Resolution",
     "Size of the window or the fullscreen picture. A: full list. Left/Right: next size."},
    {kDisplayRow, display_row::kAspectRatio, "Aspect Ratio",
     "Auto fills the window. The others keep that shape and add black bars."},
    {kDisplayRow, display_row::kRenderScale, "3D Resolution",
     "Detail of the 3D world. Original renders at the Quadrel's 480 lines, the lightest and the default. Higher looks "
     "sharper, lower runs faster."},
    {kDisplayRow, display_row::kRefreshRate, "Refresh Rate",
     "How often the screen updates in fullscreen. Auto keeps your monitor's setting."},
    {kDisplayRow, display_row::kVsync, "Frame Sync (VSync)",
     "Waits for the screen before showing each frame. Stops tearing (a picture split in two), adds a little input "
     "delay."},
    {kDisplayRow, display_row::kFpsMode, "FPS Mode",
     "Frames per second. 30 is the original and the most stable. 60 and 120 are smoother but experimental."},
};

// Gamma, Brightness and Saturation are listed unconditionally here and dropped by `shown` while
// Colour Adjustments is off. Texture Packs and HD Models open list pages rather than stepping
// through values.
constexpr Row kGraphicsRows[] = {
    {kGraphicsRow, graphics_row::kAntialiasing, "Antialiasing",
     "Smooths jagged edges on characters and scenery. Small performance cost."},
    {kGraphicsRow, graphics_row::kTextureFiltering, "Texture Filtering",
     "Keeps the ground and walls sharp when seen at an angle. Higher costs a little performance."},
    {kGraphicsRow, graphics_row::kLighting, "Lighting",
     "Smooth: softer, more detailed light on characters. Original: as on Quadrel."},
    {kGraphicsRow, graphics_row::kShadows, "Shadows",
     "Original draws the game's own soft shadows under characters and objects. Soft, Normal and Strong replace them "
     "with real-time shadows from the sun."},
    {kGraphicsRow, graphics_row::kFog, "Fog", "The game's own distance fog. On is how the original looks."},
    {kGraphicsRow, graphics_row::kBloom, "Bloom", "Soft glow around bright lights and bright areas."},
    {kGraphicsRow, graphics_row::kAmbientOcclusion, "Ambient Occlusion",
     "Soft shadows in corners and where objects meet the ground."},
    {kGraphicsRow, graphics_row::kDepthOfField, "Depth of Field",
     "Blurs the far distance so what is close to you stands out."},
    {kGraphicsRow, graphics_row::kColourAdjustments, "Colour Adjustments",
     "Turns on the Gamma, Brightness and Saturation sliders below. Off shows the original colours."},
    {kGraphicsRow, graphics_row::kGamma, "Gamma",
     "Lightens or darkens the middle shades, leaving the darkest and brightest parts alone. 1.00 is neutral."},
    {kGraphicsRow, graphics_row::kBrightness, "Brightness",
     "Makes the whole picture lighter or darker. 0.00 is neutral."},
    {kGraphicsRow, graphics_row::kSaturation, "Saturation",
     "Colour strength. 1.00 is neutral, 0.00 is black and white."},
    {kGraphicsRow, graphics_row::kTexturePacks, "Texture Packs",
     "Replacement textures made by the community. Install one from its zip or switch between them. Changes need a "
     "restart."},
    {kGraphicsRow, graphics_row::kHdModels, "HD Models",
     "High-detail character models. Install each one from its zip, then turn it On or Off."},
    {kGraphicsRow, graphics_row::kRedBudlet, "Red Budlet",
     "Model for the red Budlet: the game's, or one made with the Model Maker (Load/Budlet). The leaf, bud and flower "
     "stay the game's."},
    {kGraphicsRow, graphics_row::kYellowBudlet, "Yellow Budlet",
     "Model for the yellow Budlet: the game's, or one made with the Model Maker (Load/Budlet). The leaf, bud and "
     "flower stay the game's."},
    {kGraphicsRow, graphics_row::kBlueBudlet, "Blue Budlet",
     "Model for the blue Budlet: the game's, or one made with the Model Maker (Load/Budlet). The leaf, bud and flower "
     "stay the game's."},
};

// This page mixes several row kinds: input and gameplay settings, links to other pages and two
// shortcuts to a single binding. The links and shortcuts carry id 0 because their kind alone tells
// `rowOpens` where to go. Several rows depend on another row's value, so a visible row number here
// does not equal the table position.
constexpr Row kControlsRows[] = {
    {kInputRow, input_row::kControllerLayout, "Controller Layout",
     "What each controller button does. Quadrel: the original layout. Varnet: as in Budlet 1 + 2 on Varnet (right "
     "stick turns the camera, L + right stick swarms, ZL faces forward, ZR zooms). Buttons you reassigned keep your "
     "choice."},
    {kInputRow, input_row::kRightStickAim, "Right Stick Aim",
     "Controller only. Move the cursor with the right stick, like a mouse. Hold button: only while you hold the button "
     "below (the right stick goes back to the camera when you let go). Always: the right stick always aims; the swarm "
     "button still swarms."},
    {kAimButtonRow, 0, "Right Stick Aim Button",
     "Button to hold so the right stick aims the cursor (Hold button mode). A: choose the button."},
    {kInputRow, input_row::kRightStickAimSensitivity, "Right Stick Aim Sensitivity",
     "How fast the cursor moves with the right stick. 1.00 is the default."},
    {kGuideLink, 0, "Controller Guide",
     "Every controller button and what it does right now, sorted by topic. It follows the layout, your reassigned "
     "buttons and the mods you have on."},
    {kKeyboardLink, 0, "Keyboard Bindings",
     "Two keys or mouse buttons per action. A: main key. Right: second key. Left: back to default. While waiting, "
     "Delete clears it. Shift, Ctrl and Alt can be used."},
    {kGamepadLink, 0, "Controller Bindings", "Choose the controller button for each action."},
    {kGameplayRow, gameplay_row::kControlScheme, "Control Scheme",
     "Classic: the stick moves the cursor, as on Quadrel. Mouse Cursor: aim the cursor with the mouse."},
    {kInputRow, input_row::kMouseSensitivity, "Mouse Sensitivity", "How far the cursor moves when you move the mouse."},
    {kGameplayRow, gameplay_row::kMouseWheel, "Mouse Wheel",
     "What the mouse wheel does: choose the Budlet colour to throw, or zoom the camera."},
    {kGameplayRow, gameplay_row::kHoldToPluck, "Hold to Pluck",
     "Hold the pluck button to pull up sprouts one after another."},
    {kGameplayRow, gameplay_row::kWhistlePluck, "Whistle Pluck",
     "Hold the whistle over sprouts to pluck them one after another."},
    {kGameplayRow, gameplay_row::kThrowWhileMoving, "Throw While Moving",
     "Throw Budlet while running, instead of Vellick stopping first."},
    {kGameplayRow, gameplay_row::kCancelAThrow, "Cancel a Throw",
     "While holding a Budlet ready to throw, press B (the cancel button) to put it back in the squad."},
    {kGameplayRow, gameplay_row::kQuickGrab, "Quick Grab",
     "The next Budlet jumps straight into Vellick's hand, so throwing stays fast even with the squad behind him."},
    {kGameplayRow, gameplay_row::kBudlet2Selection, "Budlet 2 Selection",
     "D-pad as in Budlet 2. Left/Right chooses the colour for every throw. Hold A and press Up/Down to pick leaf, bud, "
     "flower or a Yellow with a bomb rock. Off: Left/Right only picks the next throw."},
    {kGameplayRow, gameplay_row::kOnionMoveTen, "Onion: Move 10 at a Time",
     "In the Onion menu, hold Y while pressing up or down to move 10 Budlet at a time."},
    {kGameplayRow, gameplay_row::kBombControl, "Bomb Control",
     "Bomb button (B on keyboard, set a controller button in Controls): a Yellow with a bomb rock throws it at the "
     "cursor, or drops it at its feet if the cursor is too close. Yellows already thrown go first."},
    {kGameplayRow, gameplay_row::kBombRockRespawn, "Bomb Rock Respawn",
     "Used bomb rock piles grow back one rock at a time during the same day, instead of only the next morning."},
    {kGameplayRow, gameplay_row::kLockOn, "Lock-On",
     "Automatic: locks onto the nearest enemy or object as you approach. Manual: press the Lock-On button (set it in "
     "Controls)."},
    {kGameplayRow, gameplay_row::kCharge, "Charge", "With a target locked, send the whole squad at it."},
    {kInputRow, input_row::kStickDeadZone, "Stick Dead Zone",
     "Ignores tiny stick movements. Raise it if the cursor or Vellick moves on its own (stick drift)."},
    {kInputRow, input_row::kStickInvert, "Stick Invert", "Flips the movement stick: horizontal, vertical or both."},
    {kInputRow, input_row::kCameraStickInvert, "Camera Stick Invert",
     "Flips the right stick (the Quadrel C-Stick): horizontal, vertical or both."},
    {kInputRow, input_row::kGyroAiming, "Gyro Aiming",
     "Aim the cursor by tilting a controller with motion sensors, or your phone. In first person it looks around."},
    {kInputRow, input_row::kGyroSensitivity, "Gyro Sensitivity",
     "How far the cursor moves when you tilt the controller."},
    {kInputRow, input_row::kGyroInvert, "Gyro Invert", "Flips gyro aiming: none, horizontal, vertical or both."},
    {kInputRow, input_row::kGyroCalibrate, "Gyro Calibrate",
     "Put the controller or phone down, keep it still and press A. Fixes a cursor that drifts on its own."},
    {kGyroRecenterRow, 0, "Gyro Recenter Button",
     "Button that brings the cursor back in front of Vellick. A: choose the button."},
};

// These rows have the same kind as those of the Gameplay and Cheats pages. The page decides only
// where a row is drawn; kind and id decide which setting it changes.
constexpr Row kCameraRows[] = {
    {kGameplayRow, gameplay_row::kFreeCamera, "Free Camera",
     "Turn the camera freely, as in Budlet 3. Mouse: push the cursor against the edge of its circle. Controller: right "
     "stick. L puts the camera back behind Vellick. Swarming moves to the Swarm button (assign it in Controls)."},
    {kGameplayRow, gameplay_row::kFreeCameraSpeed, "Free Camera Speed",
     "How fast the right stick turns the free camera. 100% is the default."},
    {kGameplayRow, gameplay_row::kFaceForwardAimsAt, "Face Forward Aims At",
     "With Free Camera, what L (face forward) points the camera at. Captain: behind the captain, and the cursor comes "
     "back in front of him. Cursor: towards the cursor, wherever you left it, as in the original game."},
    {kGameplayRow, gameplay_row::kFirstPerson, "First Person",
     "Look at the world from inside Vellick's helmet. In game, the First Person button (V on keyboard, L3 on a "
     "controller) switches to it."},
    {kGameplayRow, gameplay_row::kCoopSplitScreen, "Co-op Split Screen", "How the screen divides in two-player co-op."},
    {kGameplayRow, gameplay_row::kCoopMergedCamera, "Co-op Merged Camera",
     "Joins both halves into one view while the captains are close."},
};

// A gameplay row can move between this table, Camera, Cheats and Controls without touching the
// code that changes its value, as long as the heading positions of both pages are adjusted.
constexpr Row kGameplayRows[] = {
    {kGameplayRow, gameplay_row::kInstantWhistleResponse, "Instant Whistle Response",
     "Whistled Budlet join the squad at once, without stopping to turn and look first."},
    {kGameplayRow, gameplay_row::kChainBudletActions, "Chain Budlet Actions",
     "Budlet that finish a task go on to the next one nearby."},
    {kGameplayRow, gameplay_row::kBetterPathfinding, "Better Pathfinding",
     "Smarter Budlet: they get unstuck on their way, run back to the squad when thrown with nothing to do, and no "
     "longer stop to pull ambrel grass they walk past (swarm them at it instead)."},
    {kGameplayRow, gameplay_row::kBluesOnlyInWater, "Blues Only In Water",
     "Only blue Budlet walk into water on their own."},
    {kGameplayRow, gameplay_row::kNoTripping, "No Tripping", "Budlet running in the squad never trip and fall behind."},
    {kGameplayRow, gameplay_row::kEternalNight, "Eternal Night",
     "Always night, whatever the day length: night lighting, and the moon crosses the day bar instead of the sun."},
    {kGameplayRow, gameplay_row::kFireflies, "Fireflies", "Fireflies drift around the field, by day or by night."},
    {kGameplayRow, gameplay_row::kIdleBudletCounter, "Idle Budlet Counter",
     "Shows how many Budlet are standing around with nothing to do."},
    {kGameplayRow, gameplay_row::kHideVellickMessages, "Hide Vellick's Messages",
     "Skips the messages Vellick shows while you play (first Budlet, ship parts, tips). The ending messages still "
     "appear."},
};

// Holds line breaks, so whatever draws the help has to cope with several lines. F6 and F7 are
// described twice because Quick Save takes both keys over when it is on.
constexpr const char* kDebugKeysHelp =
    "F5: add up to 20 red leaf Budlet to the red Onion (requires an Onion and respects the Budlet limit).\n"
    "F6: advance the clock by one in-game hour, capped just before sunset (with Infinite Day it only moves the "
    "lighting, except on the last day).\n"
    "F7: grant the story's first ship part, top the red Onion up to 20 Budlet and end the day the normal way.\n"
    "F8 (VS only): append both captains' XYZ coordinates to vs_positions.txt.\n"
    "With Quick Save on, F6 is Quick Save and F7 is Quick Load.";

// Standing on this page does not by itself make a setting count as a cheat for the achievements.
// `cheatsOn` names the settings it looks at, so a new row is not considered there until it is
// added.
constexpr Row kCheatsRows[] = {
    {kGameplayRow, gameplay_row::kDayLength, "Day Length",
     "Minutes of daylight per day. 13.5 is the original; Infinite stops the sun, except on the last day."},
    {kGameplayRow, gameplay_row::kVellickHealth, "Vellick Health",
     "Vellick's toughness, as a share of the original. Infinite takes no damage."},
    {kGameplayRow, gameplay_row::kEnemyHealth, "Enemy Health",
     "Enemy toughness, as a share of the original. Insta Kill drops them in one hit."},
    {kGameplayRow, gameplay_row::kBudletLimit, "Budlet Limit",
     "Most Budlet on the field at once. 100 is the original; more costs performance."},
    {kGameplayRow, gameplay_row::kThrowSpeed, "Throw Speed",
     "How fast Vellick grabs and throws Budlet. 100% is the original."},
    {kGameplayRow, gameplay_row::kWhistleRadius, "Whistle Radius",
     "Size of the whistle circle at full charge. 100% is the original."},
    {kGameplayRow, gameplay_row::kInvincibleBudlet, "Invincible Budlet",
     "Budlet never die: no attacks, fire, water, gas or crushing."},
    {kGameplayRow, gameplay_row::kAllFlowers, "All Flowers",
     "Every Budlet grows a flower as soon as it is plucked or born."},
    {kGameplayRow, gameplay_row::kCarrySpeed, "Carry Speed", "How fast Budlet carry pellets, parts and bodies."},
    {kGameplayRow, gameplay_row::kVellickSpeed, "Vellick Speed", "How fast Vellick walks and runs."},
    {kGameplayRow, gameplay_row::kUnlockAllZones, "Unlock All Zones",
     "Opens every area on the map. Saved into your game."},
    {kGameplayRow, gameplay_row::kNoDayLimit, "No Day Limit",
     "The day counter never advances, so the 30-day limit never comes."},
    {kGameplayRow, gameplay_row::kAllOnions, "All Onions",
     "Red, Yellow and Blue Onions from the start. Saved into your game."},
    {kGameplayRow, gameplay_row::kBreakableReinforcedGates, "Breakable Reinforced Gates",
     "Budlet can break the black reinforced gates by hitting them, without bomb rocks."},
    {kGameplayRow, gameplay_row::kDebugKeys, "Debug Keys (F5-F8)", kDebugKeysHelp},
};

// The two action rows and the two "now" rows do something when confirmed; the Quick Save setting
// between them is stepped like an ordinary value. `quickLoadRow` searches by kind and id, so it
// keeps working if the order changes.
constexpr Row kDataRows[] = {
    {kActionRow, action_row::kOpenSaveFolder, "Open Save Folder",
     "Opens the folder with your saves (card0, card1). Copy it to back up your progress or move it to another "
     "computer."},
    {kActionRow, action_row::kResetAllSettings, "Reset all settings to defaults",
     "Puts every setting back to its default. Saves are not touched."},
    {kQuickSaveRow, quick_save_row::kQuickSaveSetting, "Quick Save (experimental)",
     "Save at any point of a day with Quick Save (F6) and go back to that point with Quick Load (F7). Loading replays "
     "the day, muted, behind a progress screen. F7 asks before it loads. Not in Challenge Mode, Permadeath, Speedrun, "
     "the Randomizer or online play. Any update of the game makes older quick saves unloadable. Takes effect after a "
     "restart."},
    {kQuickSaveRow, quick_save_row::kQuickSaveNow, "Quick Save now",
     "Saves this point of the day, as the Quick Save key (F6) does."},
    {kQuickSaveRow, quick_save_row::kQuickLoadNow, "Quick Load now",
     "Goes back to this file's quick save, as the Quick Load key (F7) does. On the title screen or in the file select: "
     "the newest quick save. Escape cancels the load."},
};

// The Controls headings stand above the first row of their topic, the Camera page's co-op heading
// above the co-op rows.
constexpr SectionHeader kHeaders[] = {
    {kAchievementsPage, 0, "SHIP PARTS"},
    {kAchievementsPage, 30, "BUDLET"},
    {kAchievementsPage, 33, "STORY"},
    {kAchievementsPage, 39, "CHALLENGE MODE"},
    {kDisplayPage, 0, "DISPLAY"},
    {kDisplayPage, 3, "RENDERING"},
    {kGraphicsPage, 0, "IMAGE"},
    {kGraphicsPage, 4, "POST-PROCESSING"},
    {kGraphicsPage, 8, "COLOUR"},
    {kGraphicsPage, 12, "CONTENT"},
    {kGraphicsPage, 14, "BUDLET MODELS"},
    {kControlsPage, 0, "BINDINGS"},
    {kControlsPage, 7, "SCHEME"},
    {kControlsPage, 10, "ACTIONS"},
    {kControlsPage, 17, "COMBAT"},
    {kControlsPage, 21, "STICKS"},
    {kControlsPage, 24, "GYRO"},
    {kCameraPage, 0, "CAMERA"},
    {kCameraPage, 4, "CO-OP"},
    {kGameplayPage, 0, "BUDLET"},
    {kGameplayPage, 5, "WORLD"},
    {kGameplayPage, 7, "HUD"},
    {kCheatsPage, 0, "DAY & HEALTH"},
    {kCheatsPage, 3, "BUDLET"},
    {kCheatsPage, 9, "VELLICK"},
    {kCheatsPage, 10, "PROGRESS"},
    {kCheatsPage, 14, "DEBUG"},
    {kDataPage, 0, "SAVE FILE"},
    {kDataPage, 2, "SETTINGS"},
    {kDataPage, 2, "QUICK SAVE"},
};

// The Achievements page lists the achievements in this order of their ids: ship parts, the
// Budlet colours, the story, then Challenge Mode (the page's headings stand at those positions).
constexpr std::array<std::int32_t, kAchievementCount> kAchievementOrder = {
    22, 23, 29, 26, 27, 0,  30, 32, 28, 31, 15, 25, 24, 2,  6,  3,  4,  1,  5,  12, 10, 14,
    11, 9,  7,  16, 17, 13, 8,  18, 19, 20, 21, 34, 37, 33, 35, 36, 38, 39, 40, 41, 42, 43,
};
// Catches a change in the number of achievements, but not a wrong list: missing entries would be
// filled with id 0, which would then appear more than once. Each id has to be listed exactly once
// by hand.
static_assert(kAchievementCount == achievements::kCount);

// Builds the rows on the first call and keeps them for the rest of the run, so the returned span
// stays valid. The row id is the achievement's own id, not its position: the first row has id 22,
// and unlock checks use that number.
std::span<const Row> achievementRows() {
    static const std::array<Row, kAchievementCount> rows = [] {
        std::array<Row, kAchievementCount> built{};
        for (std::size_t i = 0; i < built.size(); ++i) {
            const std::int32_t id = kAchievementOrder[i];
            const achievements::Achievement& a = achievements::table[static_cast<std::size_t>(id)];
            built[i] = {kAchievementRow, id, a.title, a.description};
        }
        return built;
    }();
    return rows;
}

// Builder installed through `setControllerGuide`; null until then, which gives an empty guide.
std::vector<GuideLine> (*gGuideBuilder)() = nullptr;
// The lines from the last rebuild. They stay as they are between rebuilds, even if bindings change
// meanwhile.
std::vector<GuideLine> gGuide;

// Replaces the whole vector, so references to single lines from an earlier build must not be kept
// across this call. `rowCount` calls it for the guide page, which makes counting the rows the step
// that refreshes the text.
const std::vector<GuideLine>& rebuildGuide() {
    gGuide = gGuideBuilder ? gGuideBuilder() : std::vector<GuideLine>{};
    return gGuide;
}

constexpr std::size_t kAchievementHelpSize = 320;  // the help text is cut to this buffer, terminator included

// Joins the description, the lock state and, if there is one, the reason why achievements are
// refused, separated by blank lines: "description", "Locked.", "reason". The achievements are
// loaded first so that the state is read after loading. Text beyond the buffer is cut from the
// end, so a long description costs part of the reason first.
std::string achievementHelp(const Row& row) {
    achievements::load();
    const char* reason = achievements::refusalReason();
    char text[kAchievementHelpSize];
    // A null reason must not reach `%s`, so both the separator and the text become empty strings
    // in that case.
    std::snprintf(text, sizeof text, "%s\n\n%s%s%s", row.help,
                  achievements::isUnlocked(row.id) ? "Unlocked." : "Locked.", reason ? "\n\n" : "",
                  reason ? reason : "");
    return text;
}

// The gameplay settings in force against their original values. Speedrun and hard mode already
// hold most of them at the originals; only the three they do not hold are looked at then.
bool cheatsOn() {
    constexpr float kOriginalScale = 1.0f;
    constexpr int kOriginalPct = 100;
    constexpr int kOriginalBudletLimit = 100;
    const bool scaleOff = s::carrySpeedScale() != kOriginalScale;
    // Carry speed and Vellick's health count as changed in either direction, so 50% health counts
    // as well as 200%. The Budlet limit counts only when raised: 80 passes, 120 does not.
    const bool held = scaleOff || s::naviHealthPct() != kOriginalPct || s::budlLimit() > kOriginalBudletLimit;
    if (speedrun::isActive() || runmodes::isHard()) return held;
    // Walking speed and enemy health are read straight from the settings in force, `current`, not
    // from `edited`, so a change still being edited does not count here until it reaches that
    // record.
    return held || s::budlInvincible() != 0 || s::allFlowers() != 0 || s::unlockZones() != 0 ||
           s::noDayAdvance() != 0 || s::allOnions() != 0 || s::infiniteDay() != 0 ||
           s::current.naviSpeedPct != kOriginalPct || s::current.tekiHealthPct != kOriginalPct;
}

// List pages and unknown ids yield an empty span. That is why `rowAt` finds no record on them and
// why the callers treat a missing record as a normal case.
std::span<const Row> pageTable(int page) {
    switch (page) {
        case kDisplayPage:
            return kDisplayRows;
        case kGraphicsPage:
            return kGraphicsRows;
        case kControlsPage:
            return kControlsRows;
        case kCameraPage:
            return kCameraRows;
        case kGameplayPage:
            return kGameplayRows;
        case kCheatsPage:
            return kCheatsRows;
        case kDataPage:
            return kDataRows;
        case kAchievementsPage:
            return achievementRows();
        default:
            return {};
    }
}

// Reads the record being edited, so a dependent row appears or vanishes as soon as its parent is
// switched, before the change is applied elsewhere. This shifts the numbers of the rows below: row
// numbers kept from before a change may then mean another row.
bool shown(const Row& row) {
    const s::Settings& e = s::edited;
    switch (row.kind) {
        case kInputRow:
            if (row.id == input_row::kMouseSensitivity) return e.controlMode != 0;
            // A range test on ids: any id placed between these two is hidden along with gyro
            // aiming. The Gyro Aiming switch itself has to stay outside the range, or it could not
            // be turned on again.
            if (row.id >= input_row::kGyroSensitivity && row.id <= input_row::kGyroCalibrate) return e.gyroEnabled != 0;
            if (row.id == input_row::kRightStickAimSensitivity) return e.rsAimMode != 0;
            return true;
        case kGyroRecenterRow:
            return e.gyroEnabled != 0;
        case kAimButtonRow:
            // The button matters only in the mode that aims while it is held; with aiming off or
            // constantly on, the row is hidden, whereas the sensitivity row stays for both active
            // modes.
            return e.rsAimMode == kAimWhileHeld;
        case kGraphicsRow:
            // Hides the ids from Gamma to Saturation while colour adjustments are off and lets all
            // other graphics rows through.
            return row.id < graphics_row::kGamma || row.id > graphics_row::kSaturation || e.colourGrading != 0;
        case kGameplayRow:
            if (row.id == gameplay_row::kCharge) return e.lockOn != 0;
            if (row.id == gameplay_row::kFaceForwardAimsAt) return e.freeCamera != 0;
            return true;
        default:
            return true;
    }
}

// Relies on the list page ids forming one unbroken run from Resolution to the guide. A new list
// page has to get an id inside that run, or `listEntriesFor` would look for headings on it.
bool isListPage(int page) { return page >= kResolutionPage && page <= kGuidePage; }

// Rows that a deterministic recording holds fixed: asking what they open releases a hold whose day is over.
void settleRecordingHold(const Row& row) { s::releaseExpiredLock(row.kind, row.id); }

// Rows whose choices are gathered by stepping them.
bool hasSteppedChoices(const Row& row) {
    switch (row.kind) {
        case kDisplayRow:
            return row.id != display_row::kResolution;
        case kGameplayRow:
            return true;
        case kInputRow:
            return row.id != input_row::kGyroCalibrate;
        case kGraphicsRow:
            return row.id != graphics_row::kTexturePacks && row.id != graphics_row::kHdModels;
        case kQuickSaveRow:
            return row.id == quick_save_row::kQuickSaveSetting;
        default:
            return false;
    }
}

// The choices last gathered, and the row they belong to.
struct ChoiceCache {
    // False until the first row has been gathered, so the zeroes in the other fields cannot pass
    // for a real row.
    bool valid = false;
    // The visible row number alone would not identify a row, because hiding a row above moves
    // another one into its place. Kind and id are stored beside it for that reason.
    int page = 0, row = 0;
    std::int32_t kind = 0, id = 0;
    bool locked = false;  // gathered while the row was locked: no choices
    std::vector<std::string> texts;
};
// Remembers a single row. Choices may be asked for again and again while a row has the focus, and
// stepping through every value each time would be costly.
ChoiceCache gChoices;

// Returns -1 when the text is absent, the same number that means "no current choice" to the
// callers.
int indexOf(const std::vector<std::string>& texts, const std::string& text) {
    const auto it = std::find(texts.begin(), texts.end(), text);
    return it == texts.end() ? -1 : static_cast<int>(it - texts.begin());
}

// Everything stepping may touch, put back after each direction.
struct ProbeState {
    // A full copy of the edited settings, because stepping one row may change more fields than the
    // one it shows.
    s::Settings record;
    int selectedMode;
    std::uint8_t language;

    // Has to be taken before the first step. The selected mode and the language are kept
    // separately because they live outside the settings record.
    static ProbeState take() { return {s::edited, s::selectedMode, *s::readLanguage()}; }
    // Writes all three back, so the next direction starts from the user's value again. A language
    // number outside the known range comes back as 0.
    void restore() const {
        s::copyRecord(s::edited, record);
        s::selectedMode = selectedMode;
        *s::readLanguage() = language < s::kLanguageCount ? language : 0;
    }
};

// Steps the row `direction` up to kProbeSteps times and collects the new texts. True when the
// values came back round to `start` (they wrap), false when they stopped at an end.
bool probe(const Row& row, int direction, const std::string& start, std::vector<std::string>& texts) {
    // Holds the text of the step before, starting with the present value, so that a row which does
    // not move at all is noticed at the first step.
    std::string previous = start;
    for (int i = 0; i < kProbeSteps; ++i) {
        adjustRow(row, direction, false);
        std::string text = rowValue(row);
        // This test has to come before the one for `start`. At the end of a range the first step
        // leaves the text unchanged, so it equals both; reporting that as a wrap would make the
        // caller skip the other direction and lose every value there.
        if (text == previous) return false;
        if (text == start) return true;
        texts.push_back(text);
        previous = std::move(text);
    }
    // Running out of steps counts as not wrapping. The caller then steps the other way as well,
    // which gathers more of a long list.
    return false;
}

// Lists a row's values by stepping left from the present one and, unless that came full circle,
// right as well. The settings are changed for real in between and put back after each direction,
// so nothing may leave this function between the first step and the last restore.
std::vector<std::string> steppedChoices(const Row& row, const std::string& present) {
    // The old flags are remembered rather than cleared at the end, so a caller that had already
    // set them finds them unchanged.
    const bool wasProbing = probing, wasBulk = s::bulkStepping;
    // Both flags must be up before the first `adjustRow`; otherwise display and graphics steps
    // would be applied at once for every value passed.
    probing = true;
    s::bulkStepping = true;
    const ProbeState saved = ProbeState::take();
    std::vector<std::string> left;
    const bool wraps = probe(row, -1, present, left);
    // Needed before the right-hand pass, which would otherwise start at the leftmost value reached
    // instead of the present one.
    saved.restore();
    std::vector<std::string> texts;
    if (wraps) {
        // Walking left in a circle meets the values in reverse, so they are turned round after the
        // present one. With A, B, C, D and B present, the steps give A, D, C and the list becomes
        // B, C, D, A. It starts with the value that was present when it was gathered.
        texts.push_back(present);
        texts.insert(texts.end(), left.rbegin(), left.rend());
    } else {
        std::vector<std::string> right;
        probe(row, +1, present, right);
        saved.restore();
        // With two ends, the left part is reversed to ascend towards the present value. If 100% is
        // present and the steps give 90%, 80% to the left and 110% to the right, the list is 80%,
        // 90%, 100%, 110%.
        texts.assign(left.rbegin(), left.rend());
        texts.push_back(present);
        texts.insert(texts.end(), right.begin(), right.end());
    }
    probing = wasProbing;
    s::bulkStepping = wasBulk;
    // Values with equal texts count once.
    std::vector<std::string> unique;
    for (std::string& text : texts) {
        // Keeps the first occurrence and its place. Besides different values with the same text,
        // this removes overlaps: a circle of 100 values is not closed within 64 steps, so both
        // directions run and 29 of the values are met twice.
        if (indexOf(unique, text) < 0) unique.push_back(std::move(text));
    }
    return unique;
}

// Reads the rows of the Resolution page instead of stepping, so nothing has to be restored. Each
// choice is the row's label, two spaces and its value without the mark, and the marked row becomes
// the current one.
std::vector<std::string> resolutionChoices(const Row& resolution, int& current) {
    std::vector<std::string> texts;
    current = -1;
    const int count = rowCount(kResolutionPage);
    for (int i = 0; i < count; ++i) {
        std::string value = rowValue(kResolutionPage, i);
        const std::size_t mark = std::string_view(kResolutionMark).size();
        // The length test comes first because the subtraction is unsigned and would wrap round for
        // a text shorter than the mark.
        if (value.size() >= mark && value.compare(value.size() - mark, mark, kResolutionMark) == 0) {
            value.resize(value.size() - mark);
            current = i;
        }
        texts.push_back(rowLabel(kResolutionPage, i) + "  " + value);
    }
    // Without a marked row, the entry matching the edited window size is taken, or the first one
    // if none matches.
    if (current < 0) current = initialFocus(kResolutionPage);
    // A locked row still returns its sizes but has no current one. This differs from the stepped
    // rows, which return an empty list while locked.
    if (!s::lockReason(resolution.kind, resolution.id).empty()) current = -1;
    return texts;
}

bool controllerAttached() { return s::controllerConnected(); }

// The row-model hooks of the settings' row addressing.
bool hookKindAndId(int page, int row, std::int32_t& kind, std::int32_t& id) {
    const auto r = rowAt(page, row);
    if (!r) return false;
    kind = r->kind;
    id = r->id;
    return true;
}

std::vector<std::string> hookOptions(int page, int row, int& current) { return rowChoices(page, row, current); }

// `choose` wins over the direction: a confirm is passed on with direction 0, so one call never
// both steps and confirms.
void hookStep(int page, int row, int direction, int choose) {
    adjustRow(page, row, choose ? 0 : direction, choose != 0);
}

}  // namespace

const char* pageTitle(int page) {
    switch (page) {
        case kDisplayPage:
            return "Display";
        case kGraphicsPage:
            return "Graphics";
        case kControlsPage:
            return "Controls";
        case kCameraPage:
            return "Camera";
        case kGameplayPage:
            return "Gameplay";
        case kCheatsPage:
            return "Cheats";
        case kDataPage:
            return "Data";
        case kAchievementsPage:
            return "Achievements";
        case kResolutionPage:
            return "Resolution";
        case kTexturePacksPage:
            return "Texture Packs";
        case kHdModelsPage:
            return "HD Models";
        case kKeyboardPage:
            return "Keyboard";
        case kGamepadPage:
            return "Gamepad";
        case kGuidePage:
            return "Controller Guide";
        default:
            return "";
    }
}

std::span<const SectionHeader> sectionHeaders() { return kHeaders; }

// Produces the visible rows together with their table positions; the two vectors run in parallel
// and must stay equally long. The limit counts visible rows, not table rows, so hidden ones do not
// use up room.
PageRows pageRows(int page) {
    PageRows result;
    const std::span<const Row> table = pageTable(page);
    for (std::size_t i = 0; i < table.size() && result.rows.size() < kMaxVisibleRows; ++i) {
        if (!shown(table[i])) continue;
        result.rows.push_back(table[i]);
        result.tableIndex.push_back(static_cast<int>(i));
    }
    return result;
}

// Filters the page anew on each call, so the answer follows the settings as they are now. The
// record is returned by value and stays usable after a change that hides the row.
std::optional<Row> rowAt(int page, int row) {
    const PageRows rows = pageRows(page);
    if (row < 0 || row >= static_cast<int>(rows.rows.size())) return std::nullopt;
    return rows.rows[static_cast<std::size_t>(row)];
}

// Looks for a heading anywhere from just after the previous visible row up to this one, so a
// heading whose own row is hidden moves to the next visible row. With Charge hidden, Stick Dead
// Zone covers table positions 20 to 21 and gets STICKS, which stands at 21. Null means no heading.
const char* sectionTitle(int page, const PageRows& rows, int row) {
    if (row < 0 || row >= static_cast<int>(rows.tableIndex.size())) return nullptr;
    const int lo = row == 0 ? 0 : rows.tableIndex[static_cast<std::size_t>(row - 1)] + 1;
    const int hi = rows.tableIndex[static_cast<std::size_t>(row)];
    const char* title = nullptr;
    for (const SectionHeader& header : kHeaders) {
        if (header.page == page && header.tableRow >= lo && header.tableRow <= hi) title = header.title;
    }
    return title;
}

// Flattens a page into drawable entries: a row as its number, the heading above row i as ~i. The
// complement is negative even for row 0, where a minus sign would not tell the two apart. The
// seven Display rows become -1, 0, 1, 2, -4, 3, 4, 5, 6.
std::vector<int> listEntriesFor(int page, int capacity) {
    std::vector<int> entries;
    const int count = rowCount(page);
    const PageRows rows = pageRows(page);
    for (int i = 0; i < count && static_cast<int>(entries.size()) < capacity; ++i) {
        if (!isListPage(page) && sectionTitle(page, rows, i)) {
            entries.push_back(~i);
            // A heading may take the last free place, so the row must be checked against the
            // capacity again before it is added.
            if (static_cast<int>(entries.size()) >= capacity) break;
        }
        entries.push_back(i);
    }
    return entries;
}

// For the guide page this is more than a count: it rebuilds the lines that `controllerGuide`
// returns, so ask for the count before reading them.
int rowCount(int page) {
    switch (page) {
        case kResolutionPage:
            return static_cast<int>(displayModeChoices().size());
        case kTexturePacksPage:
            // The two fixed entries come before the packs, so the page has two rows even with no
            // pack installed, and pack n stands at row n + 2.
            return static_cast<int>(texpack::listPacks().size()) + 2;  // Off, Install, the packs
        case kHdModelsPage:
            return kHdSlots;
        case kKeyboardPage:
        case kGamepadPage:
            return kActionCount;
        case kGuidePage:
            return static_cast<int>(rebuildGuide().size());
        default:
            return static_cast<int>(pageRows(page).rows.size());
    }
}

// Rows without a record, such as those of the list pages, count as enabled. For achievements,
// enabled means unlocked; the other rows are enabled while no lock reason is given.
bool rowEnabled(int page, int row) {
    const auto r = rowAt(page, row);
    if (!r) return true;
    if (r->kind == kAchievementRow) {
        achievements::load();
        return r->id < achievements::kCount && achievements::isUnlocked(r->id);
    }
    return s::lockReason(r->kind, r->id).empty();
}

// True for rows that do something themselves when confirmed. The two list pages are answered by
// page id first, because `rowAt` knows no rows there and would turn them into false.
bool rowActsOnConfirm(int page, int row) {
    if (page == kTexturePacksPage || page == kHdModelsPage) return true;
    const auto r = rowAt(page, row);
    if (!r) return false;
    return r->kind == kActionRow || (r->kind == kInputRow && r->id == input_row::kGyroCalibrate) ||
           (r->kind == kQuickSaveRow &&
            (r->id == quick_save_row::kQuickSaveNow || r->id == quick_save_row::kQuickLoadNow));
}

// Returns the page a row leads to, or 0 for none. Asking has effects: an expired recording hold is
// released, and binding links set the focus for the page they name. Call it when the row is about
// to be opened, and `initialFocus` after it.
int rowOpens(int page, int row) {
    const auto r = rowAt(page, row);
    if (!r) return 0;
    settleRecordingHold(*r);
    switch (r->kind) {
        case kDisplayRow:
            // A borderless window fills the desktop, so there is no size to choose and the list
            // stays closed in that mode.
            return r->id == display_row::kResolution && s::edited.displayMode != kBorderless ? kResolutionPage : 0;
        case kGraphicsRow:
            if (r->id == graphics_row::kTexturePacks) return kTexturePacksPage;
            return r->id == graphics_row::kHdModels ? kHdModelsPage : 0;
        case kKeyboardLink:
            // Resets the start row, which may still hold the action of an earlier shortcut.
            bindingStartRow = 0;
            return kKeyboardPage;
        case kGamepadLink:
            bindingStartRow = 0;
            return kGamepadPage;
        case kGyroRecenterRow:
            if (s::edited.gyroEnabled == 0) return 0;
            // Leads to the same page as Controller Bindings, but with the focus already on the
            // recenter action.
            bindingStartRow = kGyroRecenterAction;
            return kGamepadPage;
        case kGuideLink:
            return kGuidePage;
        case kAimButtonRow:
            // Without a connected controller the shortcut stays shut, even though the row itself
            // remains visible in the hold mode.
            if (!controllerAttached() || s::edited.rsAimMode != kAimWhileHeld) return 0;
            bindingStartRow = kAimButtonAction;
            return kGamepadPage;
        default:
            return 0;
    }
}

// On the Resolution page the result is the position among the offered sizes, not the index in
// `displayModes`. A custom window size that matches no entry falls back to the first row.
int initialFocus(int page) {
    if (page == kResolutionPage) {
        const std::vector<int> choices = displayModeChoices();
        for (std::size_t i = 0; i < choices.size(); ++i) {
            const s::DisplayMode& m = s::displayModes[static_cast<std::size_t>(choices[i])];
            if (m.width == s::edited.windowWidth && m.height == s::edited.windowHeight) return static_cast<int>(i);
        }
        return 0;
    }
    if (page == kKeyboardPage || page == kGamepadPage) return bindingStartRow;
    return 0;
}

// Fixed texts serve the list pages. For the other rows the most urgent text wins: an armed quick
// load question first, then the reason for a lock, then the row's own help.
std::string rowHelp(int page, int row) {
    switch (page) {
        case kResolutionPage:
            return "A: use this size. You then get a few seconds to keep or revert it.";
        case kTexturePacksPage:
            return "Choose Off or an installed pack. Applies next start. Delete packs in the launcher.";
        case kHdModelsPage:
            return "A: pick the model's zip to install it. Needs a restart.";
        case kKeyboardPage:
            return "A: press the new key or mouse button. Left/Right: back to default.";
        case kGamepadPage:
            return "A: press the new button. Left/Right: default or none. Delete: none.";
        case kGuidePage:
            return "What each controller button does now. Change it in Controller Layout and Controller Bindings.";
        default:
            break;
    }
    const auto r = rowAt(page, row);
    if (!r) return {};
    if (r->kind == kAchievementRow) return achievementHelp(*r);
    if (r->kind == kQuickSaveRow && r->id == quick_save_row::kQuickLoadNow) {
        // Replaces the help only while the load is waiting for its confirmation; a null prompt
        // falls through to the normal text.
        if (const char* prompt = quickLoadPrompt()) return prompt;
    }
    std::string reason = s::lockReason(r->kind, r->id);
    return reason.empty() ? std::string(r->help) : reason;
}

// Returns the value texts and the position of the present one, or -1. The texts are gathered once
// per row, while the position is looked up on each call, so changing the value moves the marker
// without stepping through the row again.
std::vector<std::string> rowChoices(int page, int row, int& current) {
    current = -1;
    const auto r = rowAt(page, row);
    if (!r) return {};
    if (r->kind == kDisplayRow && r->id == display_row::kResolution) return resolutionChoices(*r, current);
    // Read before any stepping, since this text is both the starting point for `probe` and the one
    // looked up at the end.
    const std::string present = rowValue(*r);
    const bool locked = !s::lockReason(r->kind, r->id).empty();
    // The lock state is part of the key: a row gathered while locked has an empty list, which must
    // be replaced once the lock goes.
    const bool sameRow = gChoices.valid && gChoices.page == page && gChoices.row == row && gChoices.kind == r->kind &&
                         gChoices.id == r->id && gChoices.locked == locked;
    if (!sameRow) {
        // The key is stored even for rows without choices, so an empty result is remembered as
        // well.
        gChoices = {true, page, row, r->kind, r->id, locked, {}};
        if (hasSteppedChoices(*r) && !locked) gChoices.texts = steppedChoices(*r, present);
    }
    current = locked ? -1 : indexOf(gChoices.texts, present);
    return gChoices.texts;
}

// The row number among the visible rows of the Data page, ready for use as a focus; 0 if the row
// is not there.
int quickLoadRow() {
    const PageRows rows = pageRows(kDataPage);
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        if (rows.rows[i].kind == kQuickSaveRow && rows.rows[i].id == quick_save_row::kQuickLoadNow)
            return static_cast<int>(i);
    }
    return 0;
}

bool hdSlotInstalled(int slot) { return hdmodels::isInstalled(slot); }

// Maps rows of the Resolution page to entries of `displayModes`. If entry 1 of five is not
// offered, the result is 0, 2, 3, 4 and row 1 means mode 2, so a row number must go through this
// list before it is used as an index.
std::vector<int> displayModeChoices() {
    std::vector<int> choices;
    for (std::size_t i = 0; i < s::displayModes.size(); ++i) {
        if (s::modeOffered(s::displayModes[i])) choices.push_back(static_cast<int>(i));
    }
    return choices;
}

// Reduces the size by its greatest common divisor and swaps some exact ratios for their usual
// names: 1920x1200 gives 8:5, shown as 16:10, and both 2560x1080 (64:27) and 3440x1440 (43:18) are
// shown as 21:9.
std::string aspectLabel(int width, int height) {
    // Also keeps zero away from the divisions below.
    if (width <= 0 || height <= 0) return "?";
    const int divisor = std::gcd(width, height);
    const int w = width / divisor, h = height / divisor;
    if (w == 8 && h == 5) return "16:10";
    if ((w == 64 && h == 27) || (w == 43 && h == 18)) return "21:9";
    if (w == 32 && h == 9) return "32:9";
    constexpr int kLargestRatioTerm = 64;  // beyond this a ratio reads better as a quotient
    char text[32];                         // room for any two ints; the label itself stays within 15 characters
    // Catches sizes that hardly reduce: 1366x768 becomes 683:384, which is shown as 1.78.
    if (w > kLargestRatioTerm || h > kLargestRatioTerm) {
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(width) / height);
    } else {
        std::snprintf(text, sizeof text, "%d:%d", w, h);
    }
    return text;
}

// Installing a builder does not run it. The old lines remain until the guide's rows are next
// counted; null brings back an empty guide from then on.
void setControllerGuide(std::vector<GuideLine> (*build)()) { gGuideBuilder = build; }
bool controllerGuideInstalled() { return gGuideBuilder != nullptr; }

// Returns the lines of the last count without building anything, so it can be called for each
// drawn row cheaply.
const std::vector<GuideLine>& controllerGuide() { return gGuide; }

// Reads each structure, replaces the entries that belong here and writes it back, so hooks
// installed by others survive. Until this has run, the settings code has none of these row hooks,
// and a second call installs the same ones again.
void connectSettings() {
    achievements::Eligibility eligibility = achievements::eligibility();
    eligibility.cheatsOn = cheatsOn;
    eligibility.ticksMs = SDL_GetTicks;
    achievements::setEligibility(eligibility);
    s::Host host = s::host();
    host.rowKindAndId = hookKindAndId;
    host.rowOptions = hookOptions;
    host.stepRow = hookStep;
    s::setHost(host);
}

}  // namespace ambrel::overlay
