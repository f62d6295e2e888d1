/*
 * Turns display and graphics settings into window and renderer state and runs the edit session
 * around them. beginEdits copies `current` into `edited` and rebuilds the mode list; applyDisplay
 * reads `edited`, while applyGraphics takes the record it is given. Committing copies `edited`
 * into `current` and saves, and reverting copies the other way. A shown display change is timed by
 * noteDisplayChange and settled by decideDisplayChange. selectedMode and resolutionChoices hold
 * indices into displayModes, so they must be set again after the list is rebuilt.
 */
#include "game/shell/settings/display_settings.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/gx/backends/backend.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/graphics_options.h"
#include "game/gx/state/gx_state.h"
#include "game/port/speedrun_mode.h"
#include "game/shell/settings/settings_host.h"
#include "game/shell/window.h"
#include "platform/system_info.h"

namespace ambrel::settings {

std::vector<DisplayMode> displayModes;
std::int32_t desktopWidth = 0;
std::int32_t desktopHeight = 0;
int selectedMode = 0;
std::vector<int> resolutionChoices;
int resolutionChoice = 0;
bool resolutionPickerOpen = false;
std::uint32_t displayChangeTicks = 0;

namespace {

constexpr std::int32_t kMinModeWidth = 320;  // smaller display modes are not offered
constexpr std::int32_t kMinModeHeight = 240;
constexpr std::int32_t kMinScaledWidth = 318;  // fractions of the desktop must be larger than this
constexpr std::int32_t kMinScaledHeight = 238;
constexpr std::int32_t kFallbackWidth = 1280;
constexpr std::int32_t kFallbackHeight = 720;
// Fractions of the desktop offered for windowed use. Single precision on purpose: 2/3 of 1080
// must come out as 720, not 719.99.
constexpr float kDesktopFractions[] = {0.75f, 2.0f / 3.0f, 0.5f};
constexpr double kRefreshTolerance = 0.5;  // Hz; closer rates count as the same
constexpr double kMinRefreshRate = 20.0;   // Hz accepted as a pacing rate
constexpr double kMaxRefreshRate = 1000.0;
constexpr float kMinRenderScale = 0.25f;
constexpr float kMaxRenderScale = 4.0f;
constexpr int kMaxAspectMode = 4;
constexpr int kFullscreenMode = 1;
constexpr int kEffectLevels = 4;  // post-processing levels 0..3

// Per post-processing level 0..3; a level outside that range takes level 0's values.
struct Pair {
    // applyGraphics puts `a` into element 0 and `b` into element 1 of the effect's parameter
    // array.
    float a, b;
};
constexpr Pair kAmbientOcclusion[kEffectLevels] = {{40, 0}, {28, 0.5f}, {40, 0.8f}, {55, 1.2f}};
constexpr Pair kBloom[kEffectLevels] = {{0.75f, 0}, {0.8f, 0.35f}, {0.72f, 0.6f}, {0.62f, 1.0f}};
constexpr Pair kDepthOfField[kEffectLevels] = {{0, 0.3f}, {0.55f, 0.34f}, {0.75f, 0.28f}, {0.92f, 0.22f}};
constexpr float kDepthOfFieldFactor[kEffectLevels] = {1.0f, 1.1f, 0.8f, 0.55f};
constexpr int kDepthOfFieldPasses[kEffectLevels] = {1, 1, 2, 3};
constexpr float kShadowStrength[kEffectLevels] = {0, 0.25f, 0.38f, 0.5f};

// Keeps a value from a hand-edited settings file from indexing past the tables.
int level(std::int32_t value) { return value >= 0 && value < kEffectLevels ? value : 0; }
// Agrees with `level` on bad values: a stored 4 turns the effect off and takes the parameters of
// level 0.
bool levelOn(std::int32_t value) { return value >= 1 && value < kEffectLevels; }

// While this holds, records are still copied and saved, but the window and the renderer are left
// alone; stepping a row through its values would otherwise apply each one in passing.
bool suppressed() { return headless || bulkStepping; }

bool hasMode(std::int32_t width, std::int32_t height) {
    return std::any_of(displayModes.begin(), displayModes.end(),
                       [&](const DisplayMode& m) { return m.width == width && m.height == height; });
}

// The first entry of a size wins and keeps its `scaled` flag, so real modes have to be added
// before the fractions of the desktop.
void pushUniqueDisplayMode(std::int32_t width, std::int32_t height, bool scaled) {
    if (!hasMode(width, height)) pushDisplayMode(width, height, scaled);
}

// Only whether the variable is set counts; its text is not looked at.
bool aoDebugView() { return platform::getEnv("BUDLET_AO_DEBUG").has_value(); }

void applyControlMode() {
    if (host().applyControlMode) host().applyControlMode();
}

// Compares the same fields that copyDisplayFields copies. Keep the two lists equal, or finishEdits
// would miss a change or fail to take it back. Rates of 59.94 and 60 differ by 0.06 and count as
// the same.
bool displayFieldsDiffer(const Settings& a, const Settings& b) {
    return a.windowWidth != b.windowWidth || a.windowHeight != b.windowHeight || a.displayMode != b.displayMode ||
           a.vsync != b.vsync || a.renderScale != b.renderScale || a.aspectRatioMode != b.aspectRatioMode ||
           std::fabs(a.refreshRate - b.refreshRate) > kRefreshTolerance;
}

void copyDisplayFields(Settings& to, const Settings& from) {
    to.windowWidth = from.windowWidth;
    to.windowHeight = from.windowHeight;
    to.displayMode = from.displayMode;
    to.vsync = from.vsync;
    to.renderScale = from.renderScale;
    to.aspectRatioMode = from.aspectRatioMode;
    to.refreshRate = from.refreshRate;
}

}  // namespace

void pushDisplayMode(std::int32_t width, std::int32_t height, bool scaled) {
    // Compared with the desktop size known at this moment, so desktopWidth and desktopHeight must
    // be set before entries are added.
    const bool desktop = width == desktopWidth && height == desktopHeight;
    displayModes.push_back({width, height, desktop, scaled});
}

void buildDisplayModes(std::int32_t desktopW, std::int32_t desktopH,
                       std::span<const std::pair<std::int32_t, std::int32_t>> reported) {
    displayModes.clear();
    // An unknown desktop size (0) leaves the one learned earlier in force.
    if (desktopW > 0) {
        desktopWidth = desktopW;
        desktopHeight = desktopH;
    }
    for (const auto& [w, h] : reported) {
        if (w < kMinModeWidth || h < kMinModeHeight) continue;
        pushUniqueDisplayMode(w, h, false);
    }
    if (desktopWidth > 0) {
        if (desktopWidth >= kMinModeWidth && desktopHeight >= kMinModeHeight) {
            pushUniqueDisplayMode(desktopWidth, desktopHeight, false);
        }
        for (const float fraction : kDesktopFractions) {
            // Clearing the lowest bit rounds down to an even size: a 1366x768 desktop gives
            // 1024x576, 910x512 and, from 683, 682x384.
            const auto w = static_cast<std::int32_t>(static_cast<float>(desktopWidth) * fraction) & ~1;
            const auto h = static_cast<std::int32_t>(static_cast<float>(desktopHeight) * fraction) & ~1;
            // Both numbers are even here, so passing this test means at least 320x240.
            if (w > kMinScaledWidth && h > kMinScaledHeight) pushUniqueDisplayMode(w, h, true);
        }
    }
    // Guarantees at least one entry, which makes index 0 valid after each build.
    if (displayModes.empty()) pushDisplayMode(kFallbackWidth, kFallbackHeight, false);
    // Largest first, by width and then height. This moves entries, so indices may only be taken
    // after it.
    std::stable_sort(displayModes.begin(), displayModes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return a.width != b.width ? a.width > b.width : a.height > b.height;
    });
}

void listDisplayModes() {
    int display = 0;
    // SDL reports a failure as a negative index; the first display is used then, as it is without
    // a window.
    if (SDL_Window* window = window::handle()) display = std::max(0, SDL_GetWindowDisplayIndex(window));
    std::int32_t desktopW = 0, desktopH = 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
        desktopW = mode.w;
        desktopH = mode.h;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> reported;
    // Negative on failure, in which case the loop does not run. SDL lists a size once per refresh
    // rate, and buildDisplayModes drops the repeats.
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        if (SDL_GetDisplayMode(display, i, &mode) == 0) reported.emplace_back(mode.w, mode.h);
    }
    buildDisplayModes(desktopW, desktopH, reported);
}

// The result can be 0 for an empty list too, so it is no proof that an entry exists.
int modeOfSize(std::int32_t width, std::int32_t height) {
    for (std::size_t i = 0; i < displayModes.size(); ++i) {
        if (displayModes[i].width == width && displayModes[i].height == height) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < displayModes.size(); ++i) {
        if (displayModes[i].desktop) return static_cast<int>(i);
    }
    return 0;
}

bool modeOffered(const DisplayMode& m) {
    // Only mode 1 counts as fullscreen here; borderless (2) follows the window rule below.
    if (edited.displayMode == kFullscreenMode) return !m.scaled;
    return desktopWidth <= 0 || (m.width <= desktopWidth && m.height <= desktopHeight);
}

void openResolutionList() {
    resolutionChoices.clear();
    resolutionChoice = 0;
    for (std::size_t i = 0; i < displayModes.size(); ++i) {
        const DisplayMode& m = displayModes[i];
        if (!modeOffered(m)) continue;
        if (m.width == edited.windowWidth && m.height == edited.windowHeight) {
            // A position in resolutionChoices, not in displayModes: if entry 0 is filtered out,
            // entry 1 gets position 0. It stays 0 when the edited size is not offered.
            resolutionChoice = static_cast<int>(resolutionChoices.size());
        }
        resolutionChoices.push_back(static_cast<int>(i));
    }
    resolutionPickerOpen = true;
}

void beginEdits() {
    if (host().scanBudletModels) host().scanBudletModels();
    copyRecord(edited, current);
    // A speedrun or an open controller forces the classic scheme in the working copy; otherwise
    // the scheme really in use replaces the stored one.
    if (ambrel::speedrun::isActive() || anyControllerOpen()) {
        edited.controlMode = 0;
    } else if (host().controlModeInUse) {
        edited.controlMode = host().controlModeInUse();
    }
    displayChangePending = false;
    listDisplayModes();
    // Looks up the window's actual size, which can differ from the stored one, and needs the list
    // rebuilt just above.
    selectedMode = modeOfSize(window::width(), window::height());
}

void commitEdits() {
    // Comes first because save writes `current`.
    copyRecord(current, edited);
    if (!suppressed()) applyDisplay();
    applyControlMode();
    if (!suppressed()) applyGraphics(current);
    save();
    // Stops the countdown, so decideDisplayChange cannot revert what was just kept.
    displayChangePending = false;
}

void revertEdits() {
    // Must precede applyDisplay, which reads `edited`.
    copyRecord(edited, current);
    if (!suppressed()) applyDisplay();
    selectedMode = modeOfSize(edited.windowWidth, edited.windowHeight);
    displayChangePending = false;
}

void revertDisplayEdits() {
    copyDisplayFields(edited, current);
    if (!suppressed()) applyDisplay();
    selectedMode = modeOfSize(edited.windowWidth, edited.windowHeight);
    displayChangePending = false;
}

void finishEdits() {
    // The comparison also catches display edits that never started a countdown, as when
    // noteDisplayChange was suppressed. Taking them back before the full copy below keeps an
    // unconfirmed mode out of `current` and the file.
    if (displayChangePending || displayFieldsDiffer(edited, current)) {
        copyDisplayFields(edited, current);
        displayChangePending = false;
        if (!suppressed()) applyDisplay();
        selectedMode = modeOfSize(edited.windowWidth, edited.windowHeight);
    }
    copyRecord(current, edited);
    applyControlMode();
    if (!suppressed()) applyGraphics(current);
    save();
}

void noteDisplayChange(std::uint32_t nowTicks) {
    if (suppressed()) return;
    displayChangeTicks = nowTicks;
    displayChangePending = true;
}

bool displayChangeWaiting(std::uint32_t& startedAt) {
    // Written even when the answer is false; it is then the time of an earlier change, or 0.
    startedAt = displayChangeTicks;
    return displayChangePending;
}

DisplayChangeOutcome decideDisplayChange(std::uint32_t nowTicks, bool confirmed, bool cancelled) {
    if (!displayChangePending) return DisplayChangeOutcome::NonePending;
    // Unsigned difference: right across the wrap of the 32-bit tick counter.
    if (nowTicks - displayChangeTicks < kDisplayConfirmMs) {
        // A confirmation wins over a cancel in the same frame. It counts up to 7999 ms after the
        // change was shown; from 8000 ms on the change is reverted regardless.
        if (confirmed) {
            commitEdits();
            return DisplayChangeOutcome::Kept;
        }
        if (!cancelled) return DisplayChangeOutcome::Waiting;
    }
    // Only the display change is taken back: the other edits of the session stay.
    revertDisplayEdits();
    return DisplayChangeOutcome::Reverted;
}

void applyDisplay() {
    // Goes first because the choice below between noting and setting the size depends on the
    // resulting fullscreen state.
    window::setFullscreenMode(edited.displayMode);
    if (window::handle() && edited.windowWidth > 0 && edited.windowHeight > 0) {
        if (window::isFullscreen()) {
            window::noteWindowSize(edited.windowWidth, edited.windowHeight);
        } else {
            window::setWindowSize(edited.windowWidth, edited.windowHeight);
        }
    }
    // The default rate of 0 falls outside the range, so setRefreshRate is not called for it.
    if (edited.refreshRate >= kMinRefreshRate && edited.refreshRate <= kMaxRefreshRate) {
        window::setRefreshRate(edited.refreshRate);
    }
    window::applyVsyncSetting(edited.vsync);
    window::resetPacingDeadline();

    // Zero or less selects the console's resolution, with the scale fixed at 1. Other values are
    // clamped: 0.1 becomes 0.25 and 6 becomes 4.
    gl::settingsState().consoleResolution = edited.renderScale <= 0.0f;
    gl::renderScale() =
        gl::settingsState().consoleResolution ? 1.0f : std::clamp(edited.renderScale, kMinRenderScale, kMaxRenderScale);
    std::printf("[PC Port] Internal render scale set to %.2f\n", gl::renderScale());
    gx::aspectMode() = std::clamp(edited.aspectRatioMode, 0, kMaxAspectMode);
}

GraphicsParams applyGraphics(const Settings& record) {
    gl::fogAllowed() = record.fog != 0;
    // Passed on only when it differs from the back end's value, so applying unchanged settings
    // costs no update.
    if (record.anisotropy != gl::settingsState().anisotropy) gx::backend().setAnisotropy(record.anisotropy);
    if (const bool smooth = record.perPixelLighting != 0; smooth != gl::perPixelLighting()) {
        gl::perPixelLighting() = smooth;
        // The program cache chooses programs anew when either change counter moves.
        gx::state_touched();
        ++gl::stateEpoch();
    }

    GraphicsParams p;
    p.antialiasing = record.antialiasing != 0;
    p.ambientOcclusion = levelOn(record.ssao);
    p.ambientOcclusionDebug = aoDebugView();
    // Parameters are filled in even for an effect that is off; they are then those of level 0.
    p.ambientOcclusionParams[0] = kAmbientOcclusion[level(record.ssao)].a;
    p.ambientOcclusionParams[1] = kAmbientOcclusion[level(record.ssao)].b;
    p.bloom = levelOn(record.bloom);
    p.bloomParams[0] = kBloom[level(record.bloom)].a;
    p.bloomParams[1] = kBloom[level(record.bloom)].b;
    p.depthOfField = levelOn(record.dof);
    p.depthOfFieldParams[0] = kDepthOfField[level(record.dof)].a;
    p.depthOfFieldParams[1] = kDepthOfField[level(record.dof)].b;
    p.depthOfFieldFactor = kDepthOfFieldFactor[level(record.dof)];
    p.depthOfFieldPasses = kDepthOfFieldPasses[level(record.dof)];
    p.shadows = record.shadows != 0;
    p.shadowStrength = kShadowStrength[level(record.shadows)];
    p.colourAdjust = record.colourGrading != 0;
    p.gamma = record.gamma;
    p.brightness = record.brightness;
    p.saturation = record.saturation;
    gx::backend().setPostProcessing(p);
    return p;
}

void selectStartMode() {
    const auto& modes = displayModes;
    selectedMode = 0;
    if (modes.empty()) return;
    // A stored size that is no longer in the list falls through to the desktop choice below, just
    // like a missing file.
    if (fileFound) {
        for (std::size_t i = 0; i < modes.size(); ++i) {
            if (modes[i].width == current.windowWidth && modes[i].height == current.windowHeight) {
                selectedMode = static_cast<int>(i);
                return;
            }
        }
    }
    const auto desktop = std::find_if(modes.begin(), modes.end(), [](const auto& m) { return m.desktop; });
    // Without a desktop entry this takes index 0, the largest size, as buildDisplayModes sorts in
    // descending order.
    const std::size_t chosen = desktop == modes.end() ? 0 : static_cast<std::size_t>(desktop - modes.begin());
    selectedMode = static_cast<int>(chosen);
    // Both records get the size, so displayFieldsDiffer sees no edit in it. Nothing is saved here.
    for (Settings* record : {&current, &edited}) {
        record->windowWidth = modes[chosen].width;
        record->windowHeight = modes[chosen].height;
    }
}

}  // namespace ambrel::settings
