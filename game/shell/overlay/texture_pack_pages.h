#pragma once
// The Graphics page's sub-pages Texture Packs and HD Models: their rows' actions, the file
// choice that a texture pack zip or an HD model zip comes from, and their drawing. Main thread.
#include <atomic>
#include <string>
#include <vector>

namespace ambrel::overlay {

constexpr int kHdModelSlots = 6;

// What a share pack chosen in the custom maps menu goes through: that menu's message and error
// lines, the custom-map importer and the rebuild of the mission lists. Installed by the program's
// wiring; an empty import leaves the choice unused.
struct SharePackHooks {
    void (*clearLines)() = nullptr;
    bool (*importSharePack)(const std::string& path, std::string& message) = nullptr;
    void (*setMessage)(const std::string& text) = nullptr;
    void (*setError)(const std::string& text) = nullptr;
    void (*rebuildMissionList)(bool rescan) = nullptr;
};
void setSharePackHooks(const SharePackHooks& hooks);
const SharePackHooks& sharePackHooks();

// Set while a texture-pack or HD-model file choice is under way, until its result is consumed.
extern std::atomic<bool> installBusy;

// Consumes a pending file choice (the start of every settings panel frame).
void takeFileChoice();
// The action of a Texture Packs row: 0 Off, 1 install from a file, 2 + i the listed pack i.
void activateTexturePackRow(int row, const std::vector<std::string>& packs);
// Flips HD model slot n on or off in both copies and saves, when the slot is installed.
void toggleHdModelSlot(int slot);
// Opens the file picker for HD model slot n; true when it started.
bool pickHdModelZip(int slot);
// The HD model slot whose zip is being chosen; -1 when none.
int pickedHdModelSlot();
const char* hdSlotName(int slot);

void drawTexturePacksPage();
void drawHdModelsPage();
void drawRestartDialog(const char* first, const char* second);

}  // namespace ambrel::overlay
