/*
 * Handles choosing, installing and showing texture packs and HD models. An install action opens
 * the file picker under a request id, and takeFileChoice later uses that id to send the chosen
 * path to the pack installer, the model installer or the share pack hooks. Selections and on/off
 * switches are written to both settings copies and saved at once. The page functions draw from the
 * settings, the installers' state and the panel's selection on each call, and installBusy with
 * gPickedSlot tells them which row shows progress.
 */
#include "game/shell/overlay/texture_pack_pages.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "game/content/hd_models.h"
#include "game/content/texture_pack_install.h"
#include "game/content/texture_packs.h"
#include "game/gx/textures/texture_pack_index.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/ui/notification_log.h"
#include "game/shell/overlay/binding_pages.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/overlay/settings_panel.h"
#include "game/shell/port_helpers.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_language.h"
#include "platform/files.h"
#include "platform/link_info.h"

namespace ambrel::overlay {

std::atomic<bool> installBusy{false};

namespace {

SharePackHooks gSharePack;
int gPickedSlot = -1;  // the HD model slot whose zip is being chosen

constexpr int kPackPickerKind = 1;
constexpr int kSharePackKind = 2;
constexpr int kSpanishLanguage = 3;
// HD requests use this base plus the slot, so slot 3 is sent as 103 and comes back as 103 - 100 =
// 3. Other request kinds must stay outside 100..105.
constexpr int kHdPickerBase = 100;
constexpr std::size_t kPathLimit = 4095;
constexpr int kPageX = 54, kPageY = 78, kPageW = 532, kPageH = 360;
constexpr int kRowX = 74, kRowW = 492;
constexpr int kPackRowsShown = 9;
constexpr ui::Rgba kStatusColour{180, 190, 215, 255};
constexpr ui::Rgba kHintColour{150, 160, 190, 255};
constexpr ui::Rgba kPageOutline{10, 16, 36, 255};
constexpr ui::Rgba kDialogText{255, 240, 180, 255};
constexpr ui::Rgba kDialogOutline{18, 26, 56, 255};
constexpr const char* kIncompleteMarker = ".incomplete";

constexpr const char* kHdSlotNames[kHdModelSlots] = {
    "Vellick HD", "Duffo (Budlet 2 zip)", "Duffo HD (Budlet 3 zip)", "Budlet HD (red/yellow/blue)",
    "Grumpet HD", "Dwarf Grumpet HD"};
constexpr const char* kHdSlotTitles[kHdModelSlots] = {
    "Choose the Budlet 3 Vellick zip", "Choose the Budlet 2 Duffo zip",   "Choose the Budlet 3 Duffo zip",
    "Choose the Budlet 3 Budlet zip",  "Choose the Budlet 3 Grumpet zip", "Choose the Budlet 3 Dwarf Grumpet zip"};

// Both copies change together, so neither still names the old pack when the settings are saved.
void setPack(const std::string& name, bool on) {
    for (settings::Settings* r : {&settings::edited, &settings::current}) {
        r->texturePack = name;
        r->texturePackEnabled = on ? 1 : 0;
    }
    settings::save();
}

// "Installing... %d files" once the installer has counted files, else "Selecting file...".
std::string busyText() {
    const std::uint32_t files = texpack::installProgress();
    if (files == 0) return "Selecting file...";
    char text[48];
    std::snprintf(text, sizeof text, "Installing... %d files", static_cast<int>(files));
    return text;
}

// Measured as drawTextf draws it, so that the line is centred on the page.
void centredf(int y, const char* text, ui::Rgba colour, ui::Rgba outline) {
    // 320 is the middle of the 640-wide layer, so a text 200 wide starts at 220. Passing the text
    // through "%s" keeps a percent sign in it from being read as a format.
    ui::drawTextf(320 - ui::menuTextWidth(text) / 2, y, "%s", colour, outline, text);
}

// Each hook may be null. Without an importer the choice is dropped before the menu's lines are
// touched.
void takeSharePack(bool chosen, bool noDialog, const std::string& path) {
    const SharePackHooks& h = gSharePack;
    if (noDialog && h.setError != nullptr) h.setError(kNoFileDialogText);  // shown where the import was asked
    if (!chosen || h.importSharePack == nullptr) return;
    // Comes after the early return, so a cancelled picker leaves the menu's current lines in
    // place.
    if (h.clearLines != nullptr) h.clearLines();
    std::string message;
    // The importer fills message either way: it follows the "Installed: " prefix on success and is
    // shown as the error on failure.
    if (h.importSharePack(path, message)) {
        const char* installed = settings::cachedLanguage() == kSpanishLanguage ? "Instalado: " : "Installed: ";
        if (h.setMessage != nullptr) h.setMessage(installed + message);
    } else if (h.setError != nullptr) {
        h.setError(message);
    }
    // Runs after a failed import as well.
    if (h.rebuildMissionList != nullptr) h.rebuildMissionList(true);
}

}  // namespace

void setSharePackHooks(const SharePackHooks& hooks) { gSharePack = hooks; }
const SharePackHooks& sharePackHooks() { return gSharePack; }

const char* hdSlotName(int slot) { return slot >= 0 && slot < kHdModelSlots ? kHdSlotNames[slot] : ""; }

void takeFileChoice() {
    FilePickerResult& r = filePickerResult;
    if (!r.pending) return;
    // Cleared before anything else, so each result is handled once, even a cancelled one.
    r.pending = false;
    const int kind = r.requestId;
    const bool chosen = r.chosen;
    const std::string path = r.path.substr(0, kPathLimit);
    // Returns before installBusy and gPickedSlot are reset, because a share pack choice does not
    // belong to a pack or model install.
    if (kind == kSharePackKind) return takeSharePack(chosen, r.noDialog, path);
    installBusy = false;
    // Meaningful only for HD requests; for a texture pack it is 1 - 100 = -99 and goes unused.
    const int slot = kind - kHdPickerBase;
    // Reset before the check for a cancelled choice, so that cancelling also ends the busy
    // display.
    gPickedSlot = -1;
    if (r.noDialog) ui::postNotification(true, kNoFileDialogText);
    if (!chosen) return;
    char message[texpack::kMessageSize] = {};
    if (kind == kPackPickerKind) {
        // A result below 1 is posted as an error, with the installer's own message as the text.
        const int n = texpack::installFromZip(path, message, nullptr);
        ui::postNotification(n < 1, message);
    } else if (kind >= kHdPickerBase && kind < kHdPickerBase + kHdModelSlots) {
        const int n = hdmodels::installModelZip(path, slot, message);
        ui::postNotification(n < 1, message);
        // Makes drawHdModelsPage show its restart dialog; a failed install leaves the flag as it
        // was.
        if (n >= 1) settingsPanel.hdModelRestartPending = true;
    }
}

// The row is an index into packs, so pass the list in the order the page shows it: row 4 is
// packs[2].
void activateTexturePackRow(int row, const std::vector<std::string>& packs) {
    if (row == 0) {
        if (installBusy) {
            ui::postNotification(true, "Wait: a pack is still installing.");
            return;
        }
        setPack("", false);
        ui::postNotification(false, "Off selected. Applies next time the game starts.");
        return;
    }
    if (row == 1) {
        if (installBusy) return;
        // Busy is set only when the picker opened, since otherwise no result would arrive to clear
        // it.
        if (openFilePicker(kPackPickerKind, "Choose the texture pack zip", "Texture pack zip", "*.zip *.ZIP") != 0) {
            texpack::installProgress() = 0;  // the last install's count is not this one's
            installBusy = true;
        }
        return;
    }
    const int i = row - 2;
    if (i < 0 || i >= static_cast<int>(packs.size())) return;
    const std::string& pack = packs[static_cast<std::size_t>(i)];
    // Choosing the pack already in use saves nothing and posts no confirmation.
    const bool active = settings::current.texturePackEnabled != 0 && settings::current.texturePack == pack;
    if (active) {
        if (installBusy) ui::postNotification(true, "Wait: the pack is still being installed.");
        return;
    }
    if (installBusy) {
        ui::postNotification(true, "Wait: the pack is still being installed.");
        return;
    }
    setPack(pack, true);
    ui::postNotification(false, "Pack selected. Applies next time the game starts.");
}

void toggleHdModelSlot(int slot) {
    if (slot < 0 || slot >= kHdModelSlots || !hdSlotInstalled(slot)) return;
    // A set bit means the slot is off. Slot 2 has mask 4, so a value of 0 becomes 4 and then 0
    // again. Each copy is flipped on its own, so they match afterwards only if they matched
    // before.
    settings::edited.hdModelsDisabled ^= 1 << slot;
    settings::current.hdModelsDisabled ^= 1 << slot;
    settings::save();
}

// The slot is recorded only after the picker opened, so a failed start leaves gPickedSlot
// unchanged. installBusy is not set here, and drawHdModelsPage needs it as well before it shows
// progress.
bool pickHdModelZip(int slot) {
    if (slot < 0 || slot >= kHdModelSlots) return false;
    if (openFilePicker(kHdPickerBase + slot, kHdSlotTitles[slot], "Model zip", "*.zip *.ZIP") == 0) return false;
    texpack::installProgress() = 0;  // the last install's count is not this one's
    gPickedSlot = slot;
    return true;
}

int pickedHdModelSlot() { return gPickedSlot; }

void drawRestartDialog(const char* first, const char* second) {
    ui::drawWindow(40, 165, 560, 150, 18);
    centredf(207, first, kDialogText, kDialogOutline);
    centredf(233, second, kDialogText, kDialogOutline);
    ui::drawHintLine(320, 271, "A: Restart now   B: Not yet", ui::Rgba{255, 255, 255, 255}, 570);
}

void drawTexturePacksPage() {
    const SettingsPanel& p = settingsPanel;
    ui::drawDialog(kPageX, kPageY, kPageW, kPageH, "Texture Packs", "A: choose (applies next start)",
                   "Up/Down: select   Esc/B: back");
    // Listed again on every call, so added or removed packs show without a refresh step.
    const std::vector<std::string> packs = texpack::listPacks();
    const int total = static_cast<int>(packs.size()) + 2;
    // With no packs, the two fixed rows sit at 140 and 166 and the "No packs installed" line
    // follows at 192.
    const int step = packs.empty() ? 26 : 22;
    // The stored row may lie past the end if the list has shrunk; it is clamped for drawing only
    // and not written back.
    const int s = std::clamp(p.texturePackRow, 0, total - 1);
    // Scrolls just enough to keep the selection on the last visible line: row 8 still starts at 0,
    // while row 10 starts at 2 and shows rows 2 to 10.
    const int first = s < kPackRowsShown ? 0 : s - (kPackRowsShown - 1);
    const int last = std::min(total, first + kPackRowsShown);
    const bool enabled = settings::current.texturePackEnabled != 0;
    const texpack::RendererStatus renderer = texpack::rendererStatus();
    int y = 140;
    for (int row = first; row < last; ++row, y += step) {
        std::string label, value;
        if (row == 0) {
            label = "Off (original textures)";
            value = enabled ? "" : "Selected";
        } else if (row == 1) {
            label = "Install from file (ZIP / RAR)";
            value = installBusy ? busyText() : "manual";
        } else {
            const std::string& pack = packs[static_cast<std::size_t>(row - 2)];
            label = texpack::packDetails(texpack::kTextureFolder, pack);
            const std::string marker =
                platform::joinPath(platform::joinPath(texpack::kTextureFolder, pack), kIncompleteMarker);
            // Tested before the selected state, so a selected pack with a marker reads as
            // incomplete. During an install the marker is ignored.
            if (!installBusy && platform::entryKindNoFollow(marker) != platform::EntryKind::Missing) {
                value = "INCOMPLETE: install again";
            } else if (enabled && settings::current.texturePack == pack) {
                // The renderer's status counts only if it names this same pack; a pack selected
                // since the start therefore shows as active on restart.
                if (renderer.loaded && renderer.pack == pack) {
                    value = "Active";
                } else if (renderer.failed && renderer.pack == pack) {
                    value = "Failed to load (see below)";
                } else {
                    value = "Active  (on restart)";
                }
            } else {
                value = "Inactive";
            }
        }
        ui::drawLabelValue(kRowX, y, kRowW, label.c_str(), value.c_str(), row == s);
    }
    if (packs.empty()) ui::drawLabelValue(kRowX, y, kRowW, "No packs installed", "install one above", false);
    if (total > kPackRowsShown) drawPageCounter(s, total);
    // The extra 16 bytes leave room for the "Loader: " prefix, and snprintf cuts off anything
    // longer.
    char line[texpack::kMessageSize + 16];
    std::snprintf(line, sizeof line, "Loader: %s", renderer.loader);
    centredf(390, line, kStatusColour, kPageOutline);
    std::snprintf(line, sizeof line, "Textures: %zu replaced, %zu not in pack, %zu failed", renderer.replaced,
                  renderer.notInPack, renderer.failedTextures);
    centredf(408, line, kStatusColour, kPageOutline);
    ui::drawToastLine(320, 430);
    // Drawn last so that the dialog lies over the rows and status lines.
    if (p.texturePackRestartPending) drawRestartDialog("Texture pack active.", "Restart now so it takes effect.");
}

void drawHdModelsPage() {
    const SettingsPanel& p = settingsPanel;
    ui::drawDialog(kPageX, kPageY, kPageW, kPageH, "HD Models", "Up/Down: model   Left/Right: on/off   A: install zip",
                   "Esc/B: back   A new install needs a restart");
    for (int n = 0; n < kHdModelSlots; ++n) {
        std::string value = "Not installed";
        // Checked first, so a slot being reinstalled shows progress instead of On or Off.
        if (installBusy && n == gPickedSlot) {
            value = busyText();
        } else if (hdSlotInstalled(n)) {
            value = (settings::current.hdModelsDisabled & (1 << n)) != 0 ? "Off" : "On";
        }
        // Six rows, from 148 to 148 + 28 * 5 = 288, leave the hint at 324 clear.
        ui::drawLabelValue(kRowX, 148 + 28 * n, kRowW, kHdSlotNames[n], value.c_str(), n == p.hdModelSlot);
    }
    centredf(324, "The original model zips are offered on the HD model project's website.", kHintColour, kPageOutline);
    ui::drawToastLine(320, 430);
    if (p.hdModelRestartPending) drawRestartDialog("HD model installed.", "Restart now so the HD models are loaded.");
}

}  // namespace ambrel::overlay
