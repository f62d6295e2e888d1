#include <cstdlib>
#include <cstring>

#include "game/shell/overlay/overlay_row_ids.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_host.h"

namespace ambrel::settings {

Settings current;
Settings edited;
Settings lockedSnapshot;

bool fileFound = false;
bool fileUnreadable = false;
RefusedSaveNotice refusedSave;
bool displayChangePending = false;
bool headless = false;
bool bulkStepping = false;

namespace {

// Resolution picker: the overlay's list page of display sizes, and the resolution row.
constexpr int kResolutionPage = 100;

}  // namespace

Bindings defaultKeyBindings() {
    // Space, left Ctrl, X, Y, Z, Return, Q, E, Up, Down, Left, Right, W, S, A, D, T, G, F, H, C,
    // R, V, none, B, F5, none, none, none, F6, F7 (SDL scan codes).
    return {44, 224, 27, 28, 29, 40, 20, 8, 82, 81, 80, 79, 26, 22, 4, 7,
            23, 10,  9,  11, 6,  21, 25, 0, 5,  62, 0,  0,  0,  63, 64};
}

Bindings defaultKeyBindings2() {
    // Left, right and middle mouse button (512 + button) for the first five actions.
    Bindings keys{};
    keys[0] = 513;
    keys[1] = 515;
    keys[4] = 514;
    return keys;
}

Bindings defaultPadBindings() {
    Bindings pad;
    pad.fill(-1);  // the layout's default input
    return pad;
}

void setDefaults() {
    Settings fresh;
    // Kept through a reset: the mission choice, the speedrun options and the online option.
    fresh.missionMap = current.missionMap;
    fresh.speedrunIntroHidden = current.speedrunIntroHidden;
    fresh.speedrunCategory = current.speedrunCategory;
    fresh.speedrunSplitsShown = current.speedrunSplitsShown;
    fresh.speedrunLiveSplit = current.speedrunLiveSplit;
    fresh.speedrunLsHideClock = current.speedrunLsHideClock;
    std::memcpy(fresh.speedrunLsHost, current.speedrunLsHost, sizeof fresh.speedrunLsHost);
    fresh.speedrunLsPort = current.speedrunLsPort;
    fresh.onlineStun = current.onlineStun;
    fresh.keyBindings = defaultKeyBindings();
    fresh.keyBindings2 = defaultKeyBindings2();
    fresh.padBindings = defaultPadBindings();
    fresh.padBindings2 = defaultPadBindings();
    current = std::move(fresh);
}

void copyRecord(Settings& destination, const Settings& source) {
    if (&destination != &source) destination = source;
}

int rowChoiceCount(int page, int row) {
    const Host& h = host();
    if (!h.rowOptions) return 0;
    int at = -1;
    const auto labels = h.rowOptions(page, row, at);
    return at < 0 ? 0 : static_cast<int>(labels.size());
}

void setRowChoice(int page, int row, int choice) {
    const Host& h = host();
    if (!h.rowOptions || !h.stepRow) return;
    int at = -1;
    const auto labels = h.rowOptions(page, row, at);
    if (labels.empty() || choice < 0 || at < 0 || choice >= static_cast<int>(labels.size()) || choice == at) return;
    std::int32_t kind = -1, id = -1;
    if (h.rowKindAndId && h.rowKindAndId(page, row, kind, id) && kind == overlay::kDisplayRow &&
        id == overlay::display_row::kResolution) {
        h.stepRow(kResolutionPage, choice, 1, 1);
        return;
    }
    const int direction = choice > at ? 1 : -1;
    for (int steps = std::abs(choice - at); steps > 0; --steps) {
        // Only the final value may start the confirmation countdown of a display change.
        bulkStepping = steps > 1;
        h.stepRow(page, row, direction, 0);
    }
    bulkStepping = false;
}

}  // namespace ambrel::settings
