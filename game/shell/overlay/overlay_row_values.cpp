/*
 * Turns a settings row into the text shown for it, and applies a left, right or confirm press to
 * it. rowValue and rowLabel read and adjustRow writes; they dispatch by row kind for the table
 * pages and by page for list pages such as sizes, packs and bindings. Changes go to the shared
 * draft s::edited, and display and graphics changes are usually applied at once as well. While
 * probing is set the draft can still change, but applying, saving, captures and outside actions
 * are skipped. setRowActions supplies the host callbacks, and resetRowActionState drops the
 * calibration countdown and any binding capture.
 */
#include "game/shell/overlay/overlay_row_values.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>

#include "game/content/budlet_models.h"
#include "game/content/hd_models.h"
#include "game/content/texture_packs.h"
#include "game/port/hard_mode.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/overlay/binding_pages.h"
#include "game/shell/overlay/texture_pack_pages.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_host.h"
#include "game/shell/settings/sim_settings.h"
#include "game/shell/window.h"
#include "platform/files.h"

namespace ambrel::overlay {

namespace {

namespace s = ambrel::settings;
using S = s::Settings;

// Values of Settings::displayMode, which also index the mode names in displayValue; 0 is windowed.
// The order of those names and these two numbers must stay in step.
constexpr std::int32_t kFullscreen = 1;
constexpr std::int32_t kBorderless = 2;
constexpr int kGyroRecenterAction = input::kActionGyroRecenter;
constexpr int kAimButtonAction = input::kActionAimStick;
constexpr int kHdModelFiles = 11;  // model file table entries 0..10 that the HD Models row counts
// Rows 0..5 of the HD models page. It is a separate count from the 11 files above, so a slot
// number must not be used as a file number.
constexpr int kHdSlots = 6;

constexpr float kCalibrationSeconds = 2.0f;  // the gyro calibration keeps the controller still this long
constexpr float kMsPerSecond = 1000.0f;

// Stored floats are matched to the lists within a tolerance, since a value that was rounded when
// written would fail an exact compare. A stored scale of 0.67 is 0.0033 away from kNativeScale and
// so still counts as native.
constexpr float kScaleTolerance = 0.01f;    // a stored render scale this close counts as a listed one
// Half a hertz lets a stored fractional rate find its listed neighbour: 59.94 matches 60, so Right
// goes on to 120 rather than starting again from the head of the list.
constexpr double kRefreshTolerance = 0.5;   // Hz
constexpr float kColourTolerance = 0.001f;  // gamma, brightness and saturation steps
constexpr float kOriginalScale = 0.0f;      // the console's 480 lines
constexpr float kNativeScale = 0.6666667f;  // shown as "Auto (native)"

// Left and Right walk these lists in order and wrap at the ends. An unlisted stored value is
// treated as the first entry, so what stands at position 0 also decides where such a value steps
// to.
constexpr float kRenderScales[] = {kOriginalScale, 0.5f, kNativeScale, 1.0f, 1.5f, 2.0f};
// 0 is the entry shown as "Auto".
constexpr double kRefreshRates[] = {0, 60, 120, 144, 165, 240};
// Values below 2 are shown as "Standard", the others as "Sharp 2x" to "Sharp 16x".
constexpr int kAnisotropy[] = {0, 2, 4, 8, 16};
constexpr float kGammas[] = {0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.4f, 1.6f};
constexpr float kBrightnesses[] = {-0.15f, -0.1f, -0.05f, 0.0f, 0.05f, 0.1f, 0.15f, 0.2f};
constexpr float kSaturations[] = {0.0f, 0.5f, 0.8f, 1.0f, 1.2f, 1.5f, 2.0f};
// Indexed by the stored level. The two level lists must keep as many entries as kLevels in
// changeGraphicsRow, because pick shows the first text for a level beyond the end.
constexpr const char* kEffectLevels[] = {"Off", "Subtle", "Normal", "Strong"};
constexpr const char* kShadowLevels[] = {"Original", "Soft", "Normal", "Strong"};

// Clamped steps of the sensitivity rows.
struct Range {
    // The step of one press and the inclusive limits. clampStep stops at the limits instead of
    // wrapping round.
    float step, lo, hi;
};
constexpr Range kSensitivity = {0.1f, 0.1f, 5.0f};
constexpr Range kAimSensitivity = {0.25f, 0.25f, 3.0f};
constexpr int kDeadZoneStep = 4;
constexpr int kDeadZoneMax = 127;  // a stick axis' full deflection

// Gameplay rows.
constexpr std::int32_t kBudletLimits[] = {50, 100, 150, 200, 300, 500, 750, 999};
// The 0 sits between 10 and 15 because the list is ordered by real length, not by stored number.
// Infinite is not an entry: it is the extra position kInfiniteDayIndex after the last one.
constexpr std::int32_t kDayLengths[] = {5, 7, 10, 0, 15, 20, 30};  // minutes; 0 the console game's 13.5
constexpr std::int32_t kHealthPcts[] = {25, 50, 75, 100, 150, 200, 300, 500, -1};
constexpr std::int32_t kWhistleRadii[] = {50, 75, 100, 125, 150, 200, 250, 300};
constexpr std::int32_t kThrowSpeeds[] = {50, 75, 100, 125, 150, 175, 200};
constexpr std::int32_t kSpeedPcts[] = {100, 150, 200, 250, 300, 400, 500};
constexpr std::int32_t kFreeCamSpeeds[] = {25, 50, 75, 100, 125, 150, 200};
constexpr std::int32_t kBombRespawns[] = {0, 30, 60, 120};  // seconds; 0 off
constexpr std::int32_t kLockOnModes[] = {0, 1, 2};          // off, manual, automatic
// One past the last day length, here 7. It must never be used to index kDayLengths;
// changeGameplayRow tests for it first.
constexpr int kInfiniteDayIndex = static_cast<int>(std::size(kDayLengths));
// Hard mode's limit and day length are used here for the row texts only. The player's stored
// values stay as they are underneath and are shown again when hard mode is off.
constexpr std::int32_t kHardBudletLimit = 80;  // what hard mode holds the limit at
constexpr std::int32_t kHardDayMinutes = 8;
constexpr std::int32_t kOriginalPct = 100;
// Stored in the health settings in place of a percentage, so it has to be tested before the number
// is formatted; otherwise the row would read "-1%".
constexpr std::int32_t kUnlimitedPct = -1;       // infinite health, or every hit kills
constexpr std::int32_t kPlainBudletLimit = 200;  // above this the limit may cost performance
constexpr int kSecondsPerMinute = 60;

// Describes one gameplay setting: the member of Settings it edits and how that member steps. The
// pointer to member lets one piece of code read and change them all, so a plain new toggle needs
// only a table entry, while a new list of values also needs its text in gameplayValue.
struct GameplayRow {
    std::int32_t id;
    // Points into the Settings type, not at an object. It is combined with s::edited at each use,
    // so the table stays valid when the draft is replaced.
    std::int32_t S::*field;
    // Views one of the constant arrays above, which live as long as the program; a temporary list
    // here would leave the span dangling.
    std::span<const std::int32_t> values;  // empty: a toggle
    int unknownAt = 0;                     // the position an unlisted stored value counts as
    bool hardLocked = false;               // held at the console game's value in hard mode
    const char* on = "On";
    const char* off = "Off (original)";
};

// Looked up by id, so the order of the entries has no effect on the page. An id without an entry,
// such as kUnlistedHardModeRow, shows an empty value and ignores changes. In kBombRockRespawn the
// final 3 makes an unlisted time count as 120 seconds, so from 45 Right gives 0 (off) and Left
// gives 60.
const GameplayRow kGameplayRows[] = {
    {gameplay_row::kControlScheme, &S::controlMode, {}, 0, false, "Mouse Cursor", "Classic (original)"},
    {gameplay_row::kChainBudletActions, &S::chainActions, {}},
    {gameplay_row::kHoldToPluck, &S::holdToPluck, {}},
    {gameplay_row::kMouseWheel, &S::mouseWheelAction, {}, 0, false, "Camera Zoom", "Budlet Colour"},
    {gameplay_row::kBudletLimit, &S::budlLimit, kBudletLimits, 0, true},
    {gameplay_row::kDayLength, &S::dayLength, kDayLengths, 0, true},
    {gameplay_row::kCoopSplitScreen, &S::coopSplit, {}, 0, false, "Horizontal (top/bottom)", "Vertical (left/right)"},
    {gameplay_row::kCoopMergedCamera, &S::coopMergeCamera, {}, 0, false, "On (dynamic)", "Off (static split)"},
    {gameplay_row::kBetterPathfinding, &S::betterPathfinding, {}},
    {gameplay_row::kBluesOnlyInWater, &S::bluesOnlyWater, {}},
    {gameplay_row::kIdleBudletCounter, &S::idleCounter, {}},
    {gameplay_row::kVellickHealth, &S::naviHealthPct, kHealthPcts, 0, true},
    {gameplay_row::kEnemyHealth, &S::tekiHealthPct, kHealthPcts, 0, true},
    {gameplay_row::kFreeCamera, &S::freeCamera, {}},
    {gameplay_row::kLockOn, &S::lockOn, kLockOnModes},
    {gameplay_row::kCharge, &S::charge, {}},
    {gameplay_row::kThrowWhileMoving, &S::throwWhileMoving, {}},
    {gameplay_row::kFirstPerson, &S::firstPerson, {}},
    {gameplay_row::kDebugKeys, &S::debugKeys, {}, 0, false, "On", "Off"},
    {gameplay_row::kWhistleRadius, &S::whistleRadiusPct, kWhistleRadii},
    {gameplay_row::kThrowSpeed, &S::throwSpeedPct, kThrowSpeeds},
    {gameplay_row::kCancelAThrow, &S::throwCancelB, {}},
    {gameplay_row::kNoTripping, &S::noTrip, {}},
    {gameplay_row::kOnionMoveTen, &S::onionStep10, {}},
    {gameplay_row::kInstantWhistleResponse, &S::instantWhistle, {}},
    {gameplay_row::kInvincibleBudlet, &S::budlInvincible, {}, 0, true},
    {gameplay_row::kAllFlowers, &S::allFlowers, {}, 0, true},
    {gameplay_row::kCarrySpeed, &S::carrySpeedPct, kSpeedPcts, 0, true},
    {gameplay_row::kVellickSpeed, &S::naviSpeedPct, kSpeedPcts, 0, true},
    {gameplay_row::kUnlockAllZones, &S::unlockZones, {}, 0, true},
    {gameplay_row::kNoDayLimit, &S::noDayAdvance, {}, 0, true},
    {gameplay_row::kAllOnions, &S::allOnions, {}, 0, true},
    {gameplay_row::kQuickGrab, &S::quickGrab, {}},
    {gameplay_row::kWhistlePluck, &S::whistlePluck, {}},
    {gameplay_row::kBombControl, &S::bombControl, {}},
    {gameplay_row::kHideVellickMessages, &S::hideVellickText, {}},
    {gameplay_row::kBreakableReinforcedGates, &S::breakableGates, {}, 0, true},
    {gameplay_row::kFreeCameraSpeed, &S::freeCamPadPct, kFreeCamSpeeds},
    {gameplay_row::kBudlet2Selection, &S::p2Selection, {}, 0, false, "On", "Off"},
    {gameplay_row::kEternalNight, &S::eternalNight, {}},
    {gameplay_row::kFireflies, &S::fireflies, {}},
    {gameplay_row::kBombRockRespawn, &S::bombRespawnSec, kBombRespawns, 3},
    {gameplay_row::kFaceForwardAimsAt, &S::faceCursor, {}, 0, false, "Cursor", "Captain (default)"},
};

// The attribute lets GCC and Clang check the arguments against a literal pattern. Output longer
// than 255 characters is cut by vsnprintf, which still ends it with a null.
[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// The step a change makes: Left is previous, Right and the confirm button next.
int stepOf(int direction, bool confirm) {
    // Left wins when a direction and confirm arrive together: (-1, true) gives -1, (0, true) gives
    // 1 and (0, false) gives 0, which the callers take as no change.
    if (direction < 0) return -1;
    return direction > 0 || confirm ? 1 : 0;
}
bool anyChange(int direction, bool confirm) { return direction != 0 || confirm; }

// The remainder of a negative number is negative or zero in C++, so the count is added before the
// second remainder. wrap(-1, 7) goes through -1 + 7 = 6 and gives 6, the last index. The count
// must be above zero.
int wrap(int index, int count) { return ((index % count) + count) % count; }

// Returns the first match, or unknownAt when nothing matches. Template deduction does not turn an
// array into a span, so callers that hold a bare array have to name the span type themselves.
template <typename T, typename Match>
int positionWhere(std::span<const T> values, Match matches, int unknownAt = 0) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (matches(values[i])) return static_cast<int>(i);
    }
    return unknownAt;
}

int positionOf(std::span<const std::int32_t> values, std::int32_t value, int unknownAt) {
    return positionWhere(
        values, [&](std::int32_t v) { return v == value; }, unknownAt);
}

// Finds the stored value in the list, moves by step and writes the entry reached. With {0, 2, 4,
// 8, 16}, a stored 16 and Right go from position 4 to wrap(5, 5) = 0 and store 0. An empty list is
// not allowed, as wrap would divide by zero.
void cycle(std::int32_t& value, std::span<const std::int32_t> values, int step, int unknownAt = 0) {
    if (step == 0) return;
    value = values[static_cast<std::size_t>(
        wrap(positionOf(values, value, unknownAt) + step, static_cast<int>(values.size())))];
}

// For settings whose value is itself the position, 0 to count - 1. An out-of-range stored value is
// treated as 0 before the step, so a 9 with count 3 becomes 1 on Right and 2 on Left.
void cycleCount(std::int32_t& value, int count, int step) {
    if (step == 0) return;
    const int at = value >= 0 && value < count ? value : 0;
    value = wrap(at + step, count);
}

// Works like cycle but matches within a tolerance. The exact list entry is written back, so small
// errors do not build up over repeated presses. A brightness of 0.2, the last entry, wraps to
// -0.15 on Right.
template <typename T>
void cycleNear(T& value, std::span<const T> values, T tolerance, int step) {
    if (step == 0) return;
    const int at = positionWhere(values, [&](T v) { return std::fabs(v - value) <= tolerance; });
    value = values[static_cast<std::size_t>(wrap(at + step, static_cast<int>(values.size())))];
}

void toggle(std::int32_t& value) { value = value != 0 ? 0 : 1; }

// Rounding in the sum cannot carry the value past a limit, because the clamp comes after the
// addition. With step 0 the value is left alone, even one that lies outside the range.
void clampStep(float& value, const Range& range, int step) {
    if (step != 0) value = std::clamp(value + static_cast<float>(step) * range.step, range.lo, range.hi);
}

// A damaged or unknown stored number shows the first text rather than reading past the array. The
// list must hold at least one entry, since texts[0] is the fallback.
const char* pick(std::span<const char* const> texts, std::int32_t value) {
    return value >= 0 && value < static_cast<std::int32_t>(texts.size()) ? texts[static_cast<std::size_t>(value)]
                                                                         : texts[0];
}

// Bit 0 inverts X and bit 1 inverts Y: 2 reads "NorX / InvY" and 3 reads "InvX / InvY".
std::string invertText(std::int32_t bits) {
    return format("%s / %s", bits & 1 ? "InvX" : "NorX", bits & 2 ? "InvY" : "NorY");
}

bool hard() { return runmodes::isHard(); }
bool gyroPresent() { return s::gyroInUse(); }

// The host callback is optional. Without it quick save counts as inactive, and a setting that is
// on is then shown as needing a restart.
bool quickSaveActive() { return s::host().quickSaveActive && s::host().quickSaveActive(); }

// Callbacks into the rest of the shell, set by setRowActions. Members can be null, so each use
// tests the pointer first and either falls back to a default or does nothing.
RowActions gActions;

// The calibration's start and its countdown both read this clock, so a replaced tick source stays
// consistent across the two.
std::uint32_t nowMs() { return gActions.ticks ? gActions.ticks() : SDL_GetTicks(); }

// The one gate for actions with outside effects such as a reset or a quick load: a missing
// callback is ignored, and nothing runs while probing.
void run(void (*action)()) {
    if (action && !probing) action();
}

// The gyro calibration started from its row: counted down here for the row's text.
struct Calibration {
    // Kept apart from startMs because 0 is a valid tick count and could not stand for "not
    // running".
    bool running = false;
    std::uint32_t startMs = 0;
};
Calibration gCalibration;

// Seconds left of the calibration; 0 when none is running (a finished one is forgotten).
float calibrationLeft() {
    if (!gCalibration.running) return 0.0f;
    // The subtraction is done on unsigned 32-bit ticks before the conversion, so it stays right
    // when the counter wraps. Started at 1000 and read at 1500, it gives 2.0 - 0.5 = 1.5 seconds.
    const float left = kCalibrationSeconds - static_cast<float>(nowMs() - gCalibration.startMs) / kMsPerSecond;
    if (left > 0.0f) return left;
    // Reading the row's text is what ends the countdown. Clearing the flag here also keeps a
    // finished calibration from coming back to life once the tick counter has wrapped.
    gCalibration.running = false;
    return 0.0f;
}

// Needs a gyro in use. The countdown begins only if the start call reports success, so after a
// refusal the row keeps its usual text instead of "Hold still...".
void startCalibration() {
    if (probing || !gyroPresent()) return;
    const bool started = gActions.startGyroCalibration ? gActions.startGyroCalibration(kCalibrationSeconds)
                                                       : input::startGyroCalibration(kCalibrationSeconds);
    if (started) gCalibration = {true, nowMs()};
}

// The controller binding table of the player the binding rows act for.
s::Bindings& padTable() { return bindingPlayer == 1 ? s::edited.padBindings2 : s::edited.padBindings; }

// Guards the binding tables: callers test the row here before casting it to an unsigned index,
// where -1 would become a huge number.
bool isAction(int row) { return row >= 0 && row < kActionCount; }

// The controller input an action answers to for the panel's player, a default named by the
// layout's own input (the binding pages' name).
std::string padInputName(int action) {
    char name[64];
    padBindingName(action, name, sizeof name);
    return name;
}

// After a change of a display row: shown on the window at once, with the keep-or-revert countdown.
void afterDisplayChange() {
    // Without a window, or while only probing, the draft keeps the new value but neither the
    // window nor the countdown is touched.
    if (s::headless || probing) return;
    s::applyDisplay();
    s::noteDisplayChange(SDL_GetTicks());
}

// Graphics changes are applied from the draft straight away but start no keep-or-revert countdown,
// unlike display changes.
void afterGraphicsChange() {
    if (s::headless || probing) return;
    s::applyGraphics(s::edited);
}

// --- Display rows ---------------------------------------------------------------------------------

bool resolutionOffered(const s::DisplayMode& m) {
    // Fullscreen leaves out the modes marked scaled. Otherwise a size is offered if it fits the
    // desktop in both directions, and an unknown desktop size (0 or less) offers everything. On a
    // 1920x1080 desktop, 1600x1200 is refused for its height alone.
    if (s::edited.displayMode == kFullscreen) return !m.scaled;
    return s::desktopWidth <= 0 || (m.width <= s::desktopWidth && m.height <= s::desktopHeight);
}

// Sets the selected index and the draft's width and height together, since stepResolution trusts
// the index while the value texts read the size. The index must be valid for s::displayModes; both
// callers check it or derive it from the list.
void useMode(int index) {
    const s::DisplayMode& m = s::displayModes[static_cast<std::size_t>(index)];
    s::selectedMode = index;
    s::edited.windowWidth = m.width;
    s::edited.windowHeight = m.height;
    afterDisplayChange();
}

void stepResolution(int step) {
    const int count = static_cast<int>(s::displayModes.size());
    // Borderless shows the desktop's own size, so there is nothing to step. An empty mode list is
    // caught here too.
    if (step == 0 || count == 0 || s::edited.displayMode == kBorderless) return;
    // The remembered index is preferred to the size; the size is looked up only when that index is
    // out of range.
    const int at = s::selectedMode >= 0 && s::selectedMode < count
                       ? s::selectedMode
                       : s::modeOfSize(s::edited.windowWidth, s::edited.windowHeight);
    // Skips sizes that are not offered and does not wrap. In fullscreen, with mode 4 scaled, Right
    // from 3 lands on 5. If nothing suitable is left in that direction, the size stays as it was.
    for (int i = at + step; i >= 0 && i < count; i += step) {
        if (resolutionOffered(s::displayModes[static_cast<std::size_t>(i)])) {
            useMode(i);
            return;
        }
    }
}

// Reads the draft, not the applied settings, so the row shows a change as soon as it is made. An
// unknown id gives an empty text.
std::string displayValue(std::int32_t id) {
    const S& e = s::edited;
    switch (id) {
        case display_row::kDisplayMode: {
            static constexpr const char* kModes[] = {"Windowed", "Fullscreen", "Borderless"};
            return pick(kModes, e.displayMode);
        }
        case display_row::kResolution:
            // The stored width and height are ignored in borderless mode, so the desktop's size is
            // shown, or just "Desktop" while that size is unknown.
            if (e.displayMode == kBorderless) {
                if (s::desktopWidth <= 0) return "Desktop";
                return format("Desktop (%dx%d)", s::desktopWidth, s::desktopHeight);
            }
            return format("%dx%d  %s%s", e.windowWidth, e.windowHeight,
                          aspectLabel(e.windowWidth, e.windowHeight).c_str(),
                          e.windowWidth == s::desktopWidth && e.windowHeight == s::desktopHeight ? "  (native)" : "");
        case display_row::kAspectRatio: {
            static constexpr const char* kAspects[] = {"Auto", "4:3", "16:10", "16:9", "21:9"};
            return pick(kAspects, e.aspectRatioMode);
        }
        case display_row::kRenderScale:
            // The original scale is 0 and has to be tested first; in the general format it would
            // read "0.00x".
            if (e.renderScale <= 0.0f) return "Original (Quadrel, 480p)";
            if (std::fabs(e.renderScale - kNativeScale) <= kScaleTolerance) return "Auto (native)";
            return format("%.2fx", e.renderScale);
        case display_row::kRefreshRate:
            return e.refreshRate <= 0 ? std::string("Auto") : format("%.0f Hz", e.refreshRate);
        case display_row::kVsync:
            return e.vsync ? "On" : "Off";
        case display_row::kFpsMode: {
            switch (e.fpsMode) {
                case 1:
                    return "60 FPS (experimental)";
                case 2:
                    return "120 FPS (experimental)";
                case 3:
                    return format("Monitor (%.0f Hz)", window::refreshRate());
                default:
                    return "30 FPS (stable)";
            }
        }
        default:
            return {};
    }
}

void changeDisplayRow(std::int32_t id, int direction, bool confirm) {
    S& e = s::edited;
    const int step = stepOf(direction, confirm);
    // These counts must equal the number of names displayValue has for each setting. With a larger
    // count, a step could store a number that is shown under the first name.
    constexpr int kDisplayModes = 3, kAspectModes = 5, kFpsModes = 4;
    switch (id) {
        case display_row::kDisplayMode:
            cycleCount(e.displayMode, kDisplayModes, step);
            break;
        case display_row::kResolution:
            // Confirming opens the list of sizes instead.
            if (direction != 0) stepResolution(direction < 0 ? -1 : 1);
            // Returns instead of breaking because useMode has already applied the size; falling
            // through would apply it and note the change a second time.
            return;
        case display_row::kAspectRatio:
            cycleCount(e.aspectRatioMode, kAspectModes, step);
            break;
        case display_row::kRenderScale:
            cycleNear(e.renderScale, std::span<const float>(kRenderScales), kScaleTolerance, step);
            break;
        case display_row::kRefreshRate:
            cycleNear(e.refreshRate, std::span<const double>(kRefreshRates), kRefreshTolerance, step);
            break;
        case display_row::kVsync:
            if (!anyChange(direction, confirm)) return;
            e.vsync = !e.vsync;
            break;
        case display_row::kFpsMode:
            cycleCount(e.fpsMode, kFpsModes, step);
            return;  // takes effect at the next start
        default:
            return;
    }
    // A call with neither direction nor confirm must not reset the window or start the countdown.
    if (step != 0) afterDisplayChange();
}

// --- Input rows ------------------------------------------------------------------------------------

std::string inputValue(std::int32_t id) {
    const S& e = s::edited;
    switch (id) {
        case input_row::kMouseSensitivity:
            return format("%.2f", e.mouseSensitivity);
        case input_row::kStickDeadZone:
            return format("%d", e.stickDeadZone);
        case input_row::kStickInvert:
            return invertText(e.stickInvert);
        case input_row::kCameraStickInvert:
            return invertText(e.cStickInvert);
        case input_row::kGyroAiming:
            return e.gyroEnabled ? (gyroPresent() ? "On" : "On (no sensor)") : "Off";
        case input_row::kGyroSensitivity:
            return format("%.2f", e.gyroSensitivity);
        case input_row::kGyroInvert:
            return invertText(e.gyroInvert);
        case input_row::kGyroCalibrate:
            // calibrationLeft is tested first, so the countdown hides the usual prompt until it
            // reaches 0; the same call also clears the finished calibration.
            if (const float left = calibrationLeft(); left > 0.0f) return format("Hold still... %.1f", left);
            return gyroPresent() ? "Press A (keep still)" : "No sensor";
        case input_row::kControllerLayout:
            return e.padScheme == 1 ? "Varnet" : "Quadrel (original)";
        case input_row::kRightStickAim: {
            static constexpr const char* kAimModes[] = {"Off", "Hold button", "Always"};
            return pick(kAimModes, e.rsAimMode);
        }
        case input_row::kRightStickAimSensitivity:
            return format("%.2f", e.rsAimSens);
        default:
            return {};
    }
}

// Sensitivities and the dead zone stop at their limits, while modes wrap round. Only the draft is
// changed here; unlike display and graphics rows, nothing is applied.
void changeInputRow(std::int32_t id, int direction, bool confirm) {
    S& e = s::edited;
    const int step = stepOf(direction, confirm);
    constexpr int kInvertModes = 4, kAimModes = 3;
    constexpr std::int32_t kBothAxes = 3;
    switch (id) {
        case input_row::kMouseSensitivity:
            clampStep(e.mouseSensitivity, kSensitivity, step);
            break;
        case input_row::kStickDeadZone:
            // The dead zone moves by 4 but its top is 127, so 124 goes to 127 rather than 128, and
            // Left from there gives 123.
            e.stickDeadZone = std::clamp(e.stickDeadZone + step * kDeadZoneStep, 0, kDeadZoneMax);
            break;
        case input_row::kStickInvert:
            // Flips both axis bits in one press: 0 and 3 swap, and so do 1 and 2. The gyro row
            // below steps through all four combinations instead.
            if (step != 0) e.stickInvert ^= kBothAxes;
            break;
        case input_row::kCameraStickInvert:
            if (step != 0) e.cStickInvert ^= kBothAxes;
            break;
        case input_row::kGyroAiming:
            if (anyChange(direction, confirm)) toggle(e.gyroEnabled);
            break;
        case input_row::kGyroSensitivity:
            clampStep(e.gyroSensitivity, kSensitivity, step);
            break;
        case input_row::kGyroInvert:
            cycleCount(e.gyroInvert, kInvertModes, step);
            break;
        case input_row::kGyroCalibrate:
            // Calibration asks for a deliberate confirm; Left and Right do nothing on this row.
            if (confirm) startCalibration();
            break;
        case input_row::kControllerLayout:
            if (anyChange(direction, confirm)) e.padScheme = e.padScheme == 1 ? 0 : 1;
            break;
        case input_row::kRightStickAim:
            cycleCount(e.rsAimMode, kAimModes, step);
            break;
        case input_row::kRightStickAimSensitivity:
            clampStep(e.rsAimSens, kAimSensitivity, step);
            break;
        default:
            break;
    }
}

// --- Graphics rows ---------------------------------------------------------------------------------

struct BudletRow {
    int colour;
    std::string S::*field;
};
// An index other than red or yellow is taken as blue, so callers must pass one of the three Budlet
// row ids; graphicsValue and changeGraphicsRow do so from their case labels.
BudletRow budletRow(int index) {
    if (index == graphics_row::kRedBudlet) return {kRedBudlet, &S::budletModelRed};
    if (index == graphics_row::kYellowBudlet) return {kYellowBudlet, &S::budletModelYellow};
    return {kBlueBudlet, &S::budletModelBlue};
}

// Shows the name of the catalogue entry whose id is stored. An empty setting, an id no longer in
// the catalogue and a model without a name all read "Game".
std::string budletValue(int index) {
    const BudletRow row = budletRow(index);
    const std::string& configured = s::edited.*row.field;
    for (const int i : budletModelsForColour(row.colour)) {
        const BudletModelEntry& model = budletModelCatalogue()[static_cast<std::size_t>(i)];
        if (model.info.id == configured && !model.info.name.empty()) return model.info.name;
    }
    return "Game";
}

void stepBudletModel(int index, int step) {
    if (step == 0) return;
    const BudletRow row = budletRow(index);
    const int count = static_cast<int>(budletModelsForColour(row.colour).size());
    std::string& configured = s::edited.*row.field;
    // Position 0 stands for the empty setting, and model i of the colour sits at position i + 1. A
    // stored id that is not found also starts from 0, so Right from it picks the first model.
    int at = 0;  // the game's own model
    for (int i = 0; i < count; ++i) {
        if (budletModelName(row.colour, i) == configured) at = i + 1;
    }
    // With two models there are three positions: Right from the second model is wrap(3, 3) = 0,
    // which stores the empty string and so returns to the game's own model.
    const int next = wrap(at + step, count + 1);
    configured = next == 0 ? std::string() : budletModelName(row.colour, next - 1);
    if (probing) return;
    // A model choice is kept at once; it takes effect at the next start.
    s::current.*row.field = configured;
    s::save();
}

// Shows "--" while colour adjustments are off, although the stored value can still be changed.
// Each pattern must take exactly one floating-point argument. Brightness uses a signed pattern, so
// 0.05 reads "+0.05".
std::string colourValue(float value, float neutral, const char* pattern, const char* neutralPattern) {
    if (s::edited.colourGrading == 0) return "--";
    return std::fabs(value - neutral) <= kColourTolerance ? format(neutralPattern, value) : format(pattern, value);
}

// Checks the disk for 11 files at each call, and thus whenever the row's text is asked for. An
// empty path counts as absent and is not looked up.
int hdModelFilesPresent() {
    int present = 0;
    for (int kind = 0; kind < kHdModelFiles; ++kind) {
        const std::string path = hdModelPath(kind);
        if (!path.empty() && platform::fileExists(path)) ++present;
    }
    return present;
}

std::string graphicsValue(std::int32_t id) {
    const S& e = s::edited;
    switch (id) {
        case graphics_row::kAntialiasing:
            return e.antialiasing ? "On" : "Off";
        case graphics_row::kFog:
            return e.fog ? "On  (original)" : "Off";
        case graphics_row::kBloom:
            return pick(kEffectLevels, e.bloom);
        case graphics_row::kAmbientOcclusion:
            return pick(kEffectLevels, e.ssao);
        case graphics_row::kDepthOfField:
            return pick(kEffectLevels, e.dof);
        case graphics_row::kTextureFiltering:
            return e.anisotropy < 2 ? std::string("Standard") : format("Sharp %dx", e.anisotropy);
        case graphics_row::kColourAdjustments:
            return e.colourGrading ? "On" : "Off";
        case graphics_row::kGamma:
            return colourValue(e.gamma, 1.0f, "%.2f", "%.2f  (neutral)");
        case graphics_row::kBrightness:
            return colourValue(e.brightness, 0.0f, "%+.2f", "%+.2f  (neutral)");
        case graphics_row::kSaturation:
            return colourValue(e.saturation, 1.0f, "%.2f", "%.2f  (neutral)");
        case graphics_row::kTexturePacks:
            // The switch and the pack name are separate settings. A pack counts as active only
            // with both, so a remembered name with packs switched off shows the number installed.
            if (e.texturePackEnabled && !e.texturePack.empty()) {
                return texpack::packDetails(texpack::kTextureFolder, e.texturePack) + "  >";
            }
            return format("%d installed  >", static_cast<int>(texpack::listPacks().size()));
        case graphics_row::kHdModels:
            return format("%d / %d files  >", hdModelFilesPresent(), kHdModelFiles);
        case graphics_row::kLighting:
            return e.perPixelLighting ? "Smooth" : "Original";
        case graphics_row::kShadows:
            return pick(kShadowLevels, e.shadows);
        case graphics_row::kRedBudlet:
        case graphics_row::kYellowBudlet:
        case graphics_row::kBlueBudlet:
            return budletValue(id);
        default:
            return {};
    }
}

// --- Gameplay rows ---------------------------------------------------------------------------------

const GameplayRow* gameplayRow(std::int32_t id) {
    for (const GameplayRow& row : kGameplayRows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

std::string percentText(std::int32_t pct) {
    return pct == kOriginalPct ? format("%d%%  (original)", pct) : format("%d%%", pct);
}

std::string healthText(std::int32_t pct, const char* unlimited) {
    if (hard()) return "100% (Hard)";
    if (pct == kUnlimitedPct) return unlimited;
    if (pct == kOriginalPct) return "100% (original)";
    return format("%d%%", pct);
}

// Whole multiples drop the decimal: 200 reads "2x", while 150 gives 150 / 100 = 1 and 50 / 10 = 5,
// so "1.5x". Only tenths are shown, so entries of kSpeedPcts should stay multiples of 10 to read
// exactly.
std::string speedText(std::int32_t pct) {
    if (hard()) return "1x (Hard)";
    if (pct == kOriginalPct) return "1x (original)";
    if (pct % kOriginalPct == 0) return format("%dx", pct / kOriginalPct);
    return format("%d.%dx", pct / kOriginalPct, pct % kOriginalPct / 10);
}

std::string gameplayValue(std::int32_t id) {
    const GameplayRow* row = gameplayRow(id);
    if (!row) return {};
    const S& e = s::edited;
    // The arrow binds tighter than the pointer-to-member operator, so this is e.*(row->field): the
    // draft's value of the row's setting.
    const std::int32_t value = e.*row->field;
    switch (id) {
        case gameplay_row::kBudletLimit:
            if (hard()) return format("%d (Hard)", kHardBudletLimit);
            // The original limit is the same number as kOriginalPct, which is reused here although
            // this value is a count and not a percentage.
            if (value == kOriginalPct) return "100 (original)";
            return value <= kPlainBudletLimit ? format("%d", value) : format("%d  (may cost performance)", value);
        case gameplay_row::kDayLength:
            if (hard()) return format("%d min (Hard)", kHardDayMinutes);
            // The infinite flag is tested before the minutes, which keep their last choice while
            // it is set.
            if (e.infiniteDay) return "Infinite";
            return value == 0 ? std::string("13.5 min (original)") : format("%d min", value);
        case gameplay_row::kVellickHealth:
            return healthText(value, "Infinite");
        case gameplay_row::kEnemyHealth:
            return healthText(value, "Insta Kill");
        case gameplay_row::kLockOn: {
            static constexpr const char* kModes[] = {"Off (original)", "Manual", "Automatic"};
            return pick(kModes, value);
        }
        case gameplay_row::kCharge:
            // Charge depends on lock-on, so with lock-on off its own value is hidden but kept.
            // Otherwise it is shown by the common toggle text below the switch.
            if (e.lockOn == 0) return "Needs Lock-On";
            break;
        case gameplay_row::kWhistleRadius:
        case gameplay_row::kThrowSpeed:
        case gameplay_row::kFreeCameraSpeed:
            return percentText(value);
        case gameplay_row::kCarrySpeed:
        case gameplay_row::kVellickSpeed:
            return speedText(value);
        case gameplay_row::kBombRockRespawn:
            if (value < 1) return "Off (original)";
            return value >= kSecondsPerMinute ? format("Every %d min", value / kSecondsPerMinute)
                                              : format("Every %d s", value);
        default:
            break;
    }
    // Reached only by toggles, since rows with a value list have returned above. A new row with a
    // list therefore needs its own case, or it would be shown with the toggle's two texts.
    if (row->hardLocked && hard()) return "Off (Hard)";
    return value ? row->on : row->off;
}

void changeGameplayRow(std::int32_t id, int direction, bool confirm) {
    const GameplayRow* row = gameplayRow(id);
    // Hard mode blocks the change here as well as in the text, so the stored value survives
    // unchanged.
    if (!row || (row->hardLocked && hard())) return;
    S& e = s::edited;
    const int step = stepOf(direction, confirm);
    if (row->values.empty()) {
        if (anyChange(direction, confirm)) toggle(e.*row->field);
        return;
    }
    if (id == gameplay_row::kDayLength) {
        // The list ends with Infinite, which keeps the minutes and sets the infinite flag.
        if (step == 0) return;
        // Infinite counts as position 7 after the seven lengths. From 30 (position 6) Right gives
        // 7 and sets the flag; Right again is wrap(8, 8) = 0, which clears it and stores 5. Left
        // from Infinite gives position 6, so 30.
        const int at = e.infiniteDay ? kInfiniteDayIndex : positionOf(row->values, e.dayLength, 0);
        const int next = wrap(at + step, kInfiniteDayIndex + 1);
        e.infiniteDay = next == kInfiniteDayIndex ? 1 : 0;
        // Skipped for Infinite: it avoids reading past the list and leaves the previous minutes in
        // place.
        if (next != kInfiniteDayIndex) e.dayLength = kDayLengths[next];
        return;
    }
    cycle(e.*row->field, row->values, step, row->unknownAt);
}

// --- Data and quick save rows ---------------------------------------------------------------------

std::string quickSaveValue(std::int32_t id) {
    switch (id) {
        case quick_save_row::kQuickSaveSetting: {
            const bool on = s::edited.quickSave != 0;
            // Compares the draft with what is running now. Turning the setting on while quick save
            // is inactive adds "(restart required)", and turning it back off removes the note.
            return format("%s%s", on ? "On" : "Off", on != quickSaveActive() ? "  (restart required)" : "");
        }
        case quick_save_row::kQuickSaveNow:
            return "A: save";
        case quick_save_row::kQuickLoadNow:
            return quickLoadPrompt() ? "A: confirm" : "A: load";
        default:
            return {};
    }
}

// --- List pages ------------------------------------------------------------------------------------

std::string resolutionEntryValue(int row) {
    // A row is an index into the choices, and a choice is an index into s::displayModes. rowLabel
    // makes the same two steps, so name and value describe one mode.
    const std::vector<int> choices = displayModeChoices();
    if (row < 0 || row >= static_cast<int>(choices.size())) return {};
    const s::DisplayMode& m = s::displayModes[static_cast<std::size_t>(choices[static_cast<std::size_t>(row)])];
    // The desktop's own size is marked native even if the mode is also scaled, because that test
    // comes first.
    const char* mark = m.desktop ? "  (native)" : m.scaled ? "  (window)" : "";
    const bool present = m.width == s::edited.windowWidth && m.height == s::edited.windowHeight;
    return format("%s%s%s", aspectLabel(m.width, m.height).c_str(), mark, present ? "  <" : "");
}

std::string texturePackEntryValue(int row) {
    const S& e = s::edited;
    const bool packOn = e.texturePackEnabled && !e.texturePack.empty();
    // The first two rows are fixed and packs begin at row 2, so row 3 is packs[1]. rowLabel uses
    // the same offset and the two must change together.
    if (row == 0) return packOn ? "" : "Selected";
    if (row == 1) return installBusy ? "Installing..." : "A: choose zip";
    const std::vector<std::string> packs = texpack::listPacks();
    const int index = row - 2;
    if (index < 0 || index >= static_cast<int>(packs.size())) return {};
    return packOn && packs[static_cast<std::size_t>(index)] == e.texturePack ? "Active" : "";
}

std::string hdModelEntryValue(int slot) {
    if (slot < 0 || slot >= kHdSlots) return {};
    // An install in progress is tested before the installed state, so a slot being filled does not
    // read "Not installed".
    if (installBusy && slot == pickedHdModelSlot()) return "Installing...";
    if (!hdSlotInstalled(slot)) return "Not installed";
    // One bit per slot, set when the slot is switched off: a stored 5 (bits 0 and 2) turns slots 0
    // and 2 off and leaves the rest on.
    return s::edited.hdModelsDisabled & (1 << slot) ? "Off" : "On";
}

std::string keyboardEntryValue(int row) {
    if (!isAction(row)) return {};
    // The row being captured shows a prompt in place of its keys, and the prompt tells whether the
    // first or the second key is being set.
    if (bindingCapture.page == kKeyboardPage && bindingCapture.row == row) {
        return bindingCapture.secondary ? "[2nd: press a key / Del: none]" : "[Press a key / Del: none]";
    }
    const auto action = static_cast<std::size_t>(row);
    std::string text = input::bindingName(s::edited.keyBindings[action]);
    if (const std::int32_t second = s::edited.keyBindings2[action]; second != input::kKeyNone) {
        text += " / ";
        text += input::bindingName(second);
    }
    return text;
}

// Names the input through padInputName, so a default binding appears as the layout's own input.
std::string gamepadEntryValue(int row) {
    if (!isAction(row)) return {};
    if (bindingCapture.page == kGamepadPage && bindingCapture.row == row) return "[Press a button...]";
    return padInputName(row);
}

std::string guideEntryValue(int row) {
    const std::vector<GuideLine>& lines = controllerGuide();
    return row >= 0 && row < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row)].buttons
                                                            : std::string();
}

void startCapture(int page, int row, bool secondary) {
    if (probing) return;
    // Only marks which row is waiting for an input; the binding itself is not changed here.
    // input::mouseHeldMask() is read at this moment and kept with the capture.
    bindingCapture = {page, row, secondary, input::mouseHeldMask()};
}

void changeKeyboardEntry(int row, int direction, bool confirm) {
    if (!isAction(row)) return;
    if (confirm || direction > 0) {
        // Confirm captures the first key and Right the second, hence the negated flag.
        startCapture(kKeyboardPage, row, !confirm);
    } else if (direction < 0) {
        const auto action = static_cast<std::size_t>(row);
        // Left restores both keys together from the defaults, so a custom second key does not
        // remain beside a restored first one.
        s::edited.keyBindings[action] = s::defaultKeyBindings()[action];
        s::edited.keyBindings2[action] = s::defaultKeyBindings2()[action];
    }
}

void changeGamepadEntry(int row, int direction, bool confirm) {
    if (!isAction(row)) return;
    if (confirm) {
        startCapture(kGamepadPage, row, false);
    } else if (direction != 0) {
        // A reference into the current player's table, so the assignment below edits that player
        // alone. The stored code is either an input (0 or more) or one of the special codes.
        std::int32_t& code = padTable()[static_cast<std::size_t>(row)];
        // A stored input or none goes back to the layout's default; the default becomes none.
        code = code >= 0 || code == input::kPadUnbound ? input::kPadDefault : input::kPadUnbound;
    }
}

std::string listValue(int page, int row) {
    switch (page) {
        case kResolutionPage:
            return resolutionEntryValue(row);
        case kTexturePacksPage:
            return texturePackEntryValue(row);
        case kHdModelsPage:
            return hdModelEntryValue(row);
        case kKeyboardPage:
            return keyboardEntryValue(row);
        case kGamepadPage:
            return gamepadEntryValue(row);
        case kGuidePage:
            return guideEntryValue(row);
        default:
            return {};
    }
}

}  // namespace

// For rows of the page tables; list pages go through listValue instead. An unknown kind gives an
// empty text.
std::string rowValue(const Row& row) {
    switch (row.kind) {
        case kDisplayRow:
            return displayValue(row.id);
        case kInputRow:
            return inputValue(row.id);
        case kGraphicsRow:
            return graphicsValue(row.id);
        case kGameplayRow:
            return gameplayValue(row.id);
        case kActionRow:
            return row.id == action_row::kOpenSaveFolder     ? "A: open"
                   : row.id == action_row::kResetAllSettings ? "A: reset"
                                                             : "";
        case kKeyboardLink:
        case kGamepadLink:
        case kGuideLink:
            return "Open  >";
        case kGyroRecenterRow:
            return padInputName(kGyroRecenterAction) + "  >";
        case kAimButtonRow:
            return padInputName(kAimButtonAction) + "  >";
        case kQuickSaveRow:
            return quickSaveValue(row.id);
        default:
            return {};
    }
}

void adjustRow(const Row& row, int direction, bool confirm) {
    // The lock is tested once here, ahead of the kinds, so a row with a lock reason ignores Left,
    // Right and confirm alike.
    if (!s::lockReason(row.kind, row.id).empty()) return;
    switch (row.kind) {
        case kDisplayRow:
            changeDisplayRow(row.id, direction, confirm);
            break;
        case kInputRow:
            changeInputRow(row.id, direction, confirm);
            break;
        case kGraphicsRow: {
            const bool subPage = row.id == graphics_row::kTexturePacks || row.id == graphics_row::kHdModels;
            // Texture packs and HD models are links, so Left and Right are stopped before
            // changeGraphicsRow, where Right would otherwise count as opening the page.
            if (subPage && !confirm) break;
            // changeGraphicsRow needs somewhere to report that a page should open; the answer is
            // not used here. A confirm on texture packs still makes it create the folder.
            bool open = false;
            changeGraphicsRow(row.id, direction<0, direction> 0 || confirm, open);
            break;
        }
        case kGameplayRow:
            changeGameplayRow(row.id, direction, confirm);
            break;
        case kActionRow:
            // Actions need confirm, so moving Left or Right across a row cannot reset the
            // settings.
            if (!confirm) break;
            if (row.id == action_row::kOpenSaveFolder) run(gActions.openSaveFolder);
            if (row.id == action_row::kResetAllSettings) run(gActions.resetAllSettings);
            break;
        case kQuickSaveRow:
            if (row.id == quick_save_row::kQuickSaveSetting && anyChange(direction, confirm))
                toggle(s::edited.quickSave);
            if (row.id == quick_save_row::kQuickSaveNow && confirm) run(gActions.quickSaveNow);
            if (row.id == quick_save_row::kQuickLoadNow && confirm) run(gActions.quickLoadNow);
            break;
        default:
            break;  // links and binding buttons are handled by the settings panel
    }
}

void changeGraphicsRow(int index, bool left, bool next, bool& open) {
    if (!left && !next) return;
    S& e = s::edited;
    // Left wins if both flags are set. The call has already returned when neither is, so a toggle
    // below changes exactly once.
    const int step = left ? -1 : 1;
    constexpr int kLevels = 4;  // post-processing and shadow levels 0..3
    switch (index) {
        case graphics_row::kAntialiasing:
            toggle(e.antialiasing);
            break;
        case graphics_row::kFog:
            toggle(e.fog);
            break;
        case graphics_row::kBloom:
            cycleCount(e.bloom, kLevels, step);
            break;
        case graphics_row::kAmbientOcclusion:
            cycleCount(e.ssao, kLevels, step);
            break;
        case graphics_row::kDepthOfField:
            cycleCount(e.dof, kLevels, step);
            break;
        case graphics_row::kTextureFiltering:
            cycle(e.anisotropy, std::span<const std::int32_t>(kAnisotropy), step);
            break;
        case graphics_row::kColourAdjustments:
            toggle(e.colourGrading);
            break;
        case graphics_row::kGamma:
            cycleNear(e.gamma, std::span<const float>(kGammas), kColourTolerance, step);
            break;
        case graphics_row::kBrightness:
            cycleNear(e.brightness, std::span<const float>(kBrightnesses), kColourTolerance, step);
            break;
        case graphics_row::kSaturation:
            cycleNear(e.saturation, std::span<const float>(kSaturations), kColourTolerance, step);
            break;
        case graphics_row::kTexturePacks:
            // The folder is created before the page opens, and only when moving forward; Left
            // reports that nothing opens.
            if (next && !probing) platform::createDirectories(texpack::kTextureFolder);
            open = next;
            return;
        case graphics_row::kHdModels:
            open = next;
            return;
        case graphics_row::kLighting:
            toggle(e.perPixelLighting);
            break;
        case graphics_row::kShadows:
            cycleCount(e.shadows, kLevels, step);
            break;
        case graphics_row::kRedBudlet:
        case graphics_row::kYellowBudlet:
        case graphics_row::kBlueBudlet:
            stepBudletModel(index, step);
            // Returns without applying graphics, because stepBudletModel saves its own choice and
            // that takes effect at the next start.
            return;
        default:
            return;
    }
    afterGraphicsChange();
}

std::string rowLabel(int page, int row) {
    if (row < 0) return {};
    switch (page) {
        case kResolutionPage: {
            const std::vector<int> choices = displayModeChoices();
            if (row >= static_cast<int>(choices.size())) return {};
            const s::DisplayMode& m = s::displayModes[static_cast<std::size_t>(choices[static_cast<std::size_t>(row)])];
            return format("%dx%d", m.width, m.height);
        }
        case kTexturePacksPage: {
            if (row == 0) return "Off (original textures)";
            if (row == 1) return "Install pack";
            const std::vector<std::string> packs = texpack::listPacks();
            if (row - 2 >= static_cast<int>(packs.size())) return {};
            return texpack::packDetails(texpack::kTextureFolder, packs[static_cast<std::size_t>(row - 2)]);
        }
        case kHdModelsPage: {
            // kindLabel's result is checked because building a std::string from a null pointer is
            // undefined.
            const char* label = hdmodels::kindLabel(row);
            return label ? label : "";
        }
        case kKeyboardPage:
        case kGamepadPage:
            return isAction(row) ? input::actionName(row) : "";
        case kGuidePage: {
            const std::vector<GuideLine>& lines = controllerGuide();
            return row < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row)].text : "";
        }
        default:
            break;
    }
    // Pages without a case above take the label from their row table; a row that is not in the
    // table gives an empty label.
    const auto r = rowAt(page, row);
    return r ? r->label : "";
}

std::string rowValue(int page, int row) {
    // Page numbers from kResolutionPage up are treated as list pages and lower ones as table
    // pages. A new page has to be numbered on the right side of that line.
    if (page >= kResolutionPage) return listValue(page, row);
    const auto r = rowAt(page, row);
    return r ? rowValue(*r) : std::string();
}

// Copies the value into the caller's buffer, cut to fit and always ended with a null. With a size
// of 8, "Windowed" becomes "Windowe". A null buffer or a size of 0 is left untouched.
void rowValueText(int page, int row, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    const std::string text = rowValue(page, row);
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// The list pages are handled first, each with its own meaning for the buttons, and return before
// the row tables are consulted. What remains is a table row, which goes through the lock check of
// the other adjustRow.
void adjustRow(int page, int row, int direction, bool confirm) {
    if (page == kResolutionPage) {
        const std::vector<int> choices = displayModeChoices();
        // The row may be out of date or negative, so it is checked against a fresh list before it
        // is used. Left and Right do nothing on this page.
        if (confirm && row >= 0 && row < static_cast<int>(choices.size()))
            useMode(choices[static_cast<std::size_t>(row)]);
        return;
    }
    if (page == kKeyboardPage) return changeKeyboardEntry(row, direction, confirm);
    if (page == kGamepadPage) return changeGamepadEntry(row, direction, confirm);
    if (page == kTexturePacksPage) {
        if (confirm && !probing) activateTexturePackRow(row, texpack::listPacks());
        return;
    }
    if (page == kHdModelsPage) {
        if (probing) return;
        // A direction switches the slot on or off and takes precedence over confirm, which picks a
        // file to install. installBusy is tested before the picker is called, so no second picker
        // opens during an install, and it is set only when the picker reports success.
        if (direction != 0) {
            toggleHdModelSlot(row);
        } else if (confirm && !installBusy && pickHdModelZip(row)) {
            installBusy = true;
        }
        return;
    }
    if (page >= kResolutionPage) return;  // the guide's lines do nothing
    if (const auto r = rowAt(page, row)) adjustRow(*r, direction, confirm);
}

// The one capture in progress, shared by both binding pages; its page and row decide which entry
// shows the prompt.
BindingCapture bindingCapture;

// Puts the capture back to its default state. No binding is changed, since starting a capture does
// not alter one.
void cancelBindingCapture() { bindingCapture = {}; }

// Keeps its own copy, so the caller's object need not outlive the call, but the functions it
// points to must stay valid.
void setRowActions(const RowActions& actions) { gActions = actions; }
const RowActions& rowActions() { return gActions; }

// Null means that no confirmation is pending, or that no callback is set. The quick load row uses
// this to choose between "A: load" and "A: confirm".
const char* quickLoadPrompt() { return gActions.quickLoadPrompt ? gActions.quickLoadPrompt() : nullptr; }

// Forgets only what the rows themselves track: the calibration countdown and the pending capture.
// The callbacks in gActions stay set.
void resetRowActionState() {
    gCalibration = {};
    cancelBindingCapture();
}

}  // namespace ambrel::overlay
