#pragma once
// The port's end-of-frame pass: once at the end of every presented frame (and twice when the
// video mode changes), in a fixed order: the emulated retrace with its callback, the result
// overlays, the speedrun timer, the idle counter, the achievement toast, the quick-load progress
// screen, the repair notice (or the refused-settings-save notice), the settings panel, the options overlay's frame, the
// scene onto the window, keycaps over the button prompts, the buffer swap and the window's events. Main thread.
#include <cstdint>

namespace ambrel::overlay {

struct KeycapTarget;

// What the pass calls of other layers and of overlay parts built elsewhere. The program's wiring
// fills them; an empty entry is skipped (a query answers false or nothing).
struct FrameHooks {
    // Program shell.
    bool (*hudHidden)() = nullptr;         // the recording aid hid the HUD
    bool (*idleCounterOn)() = nullptr;     // the idleCounter setting
    void (*swapBuffers)() = nullptr;       // the window's buffers swapped; prompts become targets
    void (*pumpEvents)() = nullptr;        // the input poll without a pad record
    int (*promptTargetCount)() = nullptr;  // this frame's prompt targets
    KeycapTarget (*promptTarget)(int index) = nullptr;
    void (*clearPromptTargets)() = nullptr;
    std::int32_t (*primaryKey)(int action) = nullptr;  // keyboard binding of an action, 0 for none
    // The keep-or-revert window of a display change: true while pending, with its start.
    bool (*keepSettingsPending)(std::uint32_t& startedAt) = nullptr;
    bool (*rowActsOnConfirm)(int page, int row) = nullptr;
    // Creature AI: the idle creatures of each colour.
    void (*idleCounts)(std::int32_t (&counts)[3]) = nullptr;
    // The in-game section's last update (0 for none).
    std::uint32_t (*gameFrameStamp)() = nullptr;
    void (*drawVersusOverlay)() = nullptr;
    void (*drawMissionOverlay)() = nullptr;
    void (*speedrunFrame)() = nullptr;
    void (*drawQuickLoadProgress)() = nullptr;
    // Progression repair: while its notice is up, its start and lines; clearing ends it.
    bool (*repairNotice)(std::uint32_t& startedAt, const char* const*& lines, int& count) = nullptr;
    void (*clearRepairNotice)() = nullptr;
    // Program shell: a settings save refused (the file read at start is kept), as the repair notice.
    bool (*refusedSaveNotice)(std::uint32_t& startedAt, const char* const*& lines, int& count) = nullptr;
    void (*clearRefusedSaveNotice)() = nullptr;
    // Missions: the command line's map start was refused, as the repair notice.
    bool (*mapStartRefusedNotice)(std::uint32_t& startedAt, const char* const*& lines, int& count) = nullptr;
    void (*clearMapStartRefusedNotice)() = nullptr;
    // The settings panel: open, and its draw.
    bool (*settingsPanelOpen)() = nullptr;
    void (*drawSettingsPanel)() = nullptr;
    // The options overlay's columns: row clamp, left and right column.
    void (*keepFocusVisible)() = nullptr;
    void (*drawRowColumn)() = nullptr;
    void (*drawDetailColumn)() = nullptr;
    // Texture packs and HD models: a restart is pending to apply a choice.
    bool (*restartPending)() = nullptr;
};
void setFrameHooks(const FrameHooks& hooks);
const FrameHooks& frameHooks();

void drawAndHandle();

// The fade of a notice shown `t` seconds of a `lifetime`: 255 in full, 0 when gone.
int noticeAlpha(float t, float lifetime);
// The idle counter's text size and line height for a screen `height` pixels high.
void idleTextSize(int height, int& size, int& lineHeight);
// The keep-settings countdown shown `elapsedMs` after a display change.
int keepSettingsSecondsLeft(std::uint32_t elapsedMs);
// The options overlay's title for a page (and the page a list was entered from).
const char* optionsPageTitle(int page, int enteredFrom);
// The options overlay's footer help line.
const char* optionsHelpLine(int page, bool valueListOpen, bool rowActsOnConfirm);

// Frames the pass has presented (tests and the program's start check).
std::uint64_t framesPresented();

}  // namespace ambrel::overlay
