#pragma once
// The display and graphics fields of the settings turned into effects on the window and the
// OpenGL back end; the overlay's editing (working copy, commit, revert, finish, and the timed
// keep-or-revert of a display change); the list of display sizes offered as resolutions.
// Main thread only.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "game/gx/gl/gl_options.h"
#include "game/shell/settings/settings.h"

namespace ambrel::settings {

struct DisplayMode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool desktop = false;  // the desktop size when it was added
    bool scaled = false;   // a fraction of the desktop for windowed use, not a mode the display reports
};

extern std::vector<DisplayMode> displayModes;
extern std::int32_t desktopWidth;  // 0 until known
extern std::int32_t desktopHeight;
extern int selectedMode;                    // index of the entry of the current size
extern std::vector<int> resolutionChoices;  // indices into displayModes offered by the picker
extern int resolutionChoice;                // position of the current size among them
extern bool resolutionPickerOpen;
extern std::uint32_t displayChangeTicks;  // SDL ticks of the pending display change

// How long a shown display change waits for the player's confirmation.
constexpr std::uint32_t kDisplayConfirmMs = 8000;

// Rebuilds displayModes from the window's display.
void listDisplayModes();
// The same from a desktop size (0 unknown) and the sizes the display reports.
void buildDisplayModes(std::int32_t desktopW, std::int32_t desktopH,
                       std::span<const std::pair<std::int32_t, std::int32_t>> reported);
void pushDisplayMode(std::int32_t width, std::int32_t height, bool scaled);
// Index of the entry of that size; else the first desktop entry; else 0.
int modeOfSize(std::int32_t width, std::int32_t height);
// The display mode chosen at the game's start, after loading and listing the modes: the mode of
// the settings' size when a settings file gave one, else the desktop's (the first mode when none
// is flagged), whose size then goes into both `current` and `edited`. Index 0 with no modes.
void selectStartMode();
// Whether the edited display mode offers that entry: fullscreen offers the real modes, a window
// every size that fits the desktop (all of them while the desktop size is unknown).
bool modeOffered(const DisplayMode& mode);
void openResolutionList();

void beginEdits();
void commitEdits();
void revertEdits();
// Takes back only the display fields of the edits (the timed revert of a display change).
void revertDisplayEdits();
// Keeps every edit except a display change that was never confirmed.
void finishEdits();

// The overlay has shown a display change: unless suppressed, the confirmation countdown starts.
void noteDisplayChange(std::uint32_t nowTicks);
// True while a display change waits for its keep-or-revert answer, with the time it was shown.
bool displayChangeWaiting(std::uint32_t& startedAt);
enum class DisplayChangeOutcome { NonePending, Waiting, Kept, Reverted };
// One frame of a pending display change: a confirmation before the countdown ends commits it,
// a cancel or the end of the countdown reverts it.
DisplayChangeOutcome decideDisplayChange(std::uint32_t nowTicks, bool confirmed, bool cancelled);

// Applies the display fields of `edited` to the window and the presentation.
void applyDisplay();
// Applies the graphics fields of a record to the GL back end and returns the parameter block.
GraphicsParams applyGraphics(const Settings& record);

}  // namespace ambrel::settings
