#pragma once
// The settings page's Texture Packs and HD Models tabs: both draw the game's latest settings
// report and change things only through the game's maintenance options, run by its settings
// client; the texture packs' downloads and the HD model zips' queue live in launcher/content.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/content/hd_models.h"
#include "launcher/content/settings_client.h"
#include "launcher/content/texture_pack_download.h"

namespace budlet::launcher {

struct Hub;

struct ContentPages {
    TexturePackInfo pendingPackDelete, selectedPack;
    TexturePackDownload pendingPackSource;
    std::uint64_t packFreeSpace = 0;
    bool packFreeSpaceKnown = false;
    int packStorageVerdict = 0;
    std::string pendingPackVariant;
    bool openStorageDialog = false, openDeleteDialog = false;
    // Where the free space for a pack is measured (tests give their own amounts).
    std::function<bool(const std::filesystem::path&, std::uint64_t&)> freeSpace = freeSpaceNear;

    // The game command that runs after this frame; a later one queued in the same frame replaces it.
    struct QueuedCommand {
        std::shared_ptr<SettingsClient> client;
        std::vector<std::string> args;
        std::string status;
    } queued;

    HdModelInstaller models;
    bool getHdModelsOpen = false;
    HdModelInfo uninstallRequest;
    bool openUninstall = false;
};

// The settings page's help panel: its height for the rows' free height R (0: no panel).
float settingsHelpPanelHeight(float freeHeight);
// How a row stands: 0 label and value on one line, 1 label wrapped beside the value, 2 stacked.
int settingsRowLayout(float available, float labelWidth, float wrappedLines);
// The page list of a game tab: the report's groups, then (unless `exactF1`) "Texture Packs" and
// "HD Models", and "Saves".
std::vector<std::string> settingsPages(const SettingsSnapshot& snapshot);

// Which lines the settings page's help panel chooses from, and what it shows: a running job's
// status, the last job's error, the saves page's own message, the last command's message on the
// page it came from, then the hovered row's help; a group page with nothing to say invites a hover.
enum class SettingsPageKind { group, saves, other };
enum class HelpTone { text, error, dimmed };
struct SettingsHelpLine {
    std::string text;
    HelpTone tone = HelpTone::text;
};
SettingsHelpLine settingsHelpLine(const SettingsClient& client, SettingsPageKind page, bool atCommandOrigin,
                                  const std::string& hoveredHelp, const std::string& pageMessage,
                                  bool pageMessageIsError);

// A game command after this frame (the client's lock is held while pages draw). A later command
// of the same frame replaces it; an empty list only drops what was queued.
void queueSettingsCommand(Hub& hub, const std::shared_ptr<SettingsClient>& client, std::vector<std::string> args,
                          const std::string& status);
// Before the client's lock is taken: hands over a requested pack install and serves the HD model
// queue while its tab is shown (and stops the Downloads watch while it is not).
void serviceContentPages(Hub& hub, const std::shared_ptr<SettingsClient>& client, int game, bool modelsShown, float dt);
void drawTexturePacks(Hub& hub, const std::shared_ptr<SettingsClient>& client, int game, bool busy);
void drawHdModels(Hub& hub, const std::shared_ptr<SettingsClient>& client, bool busy);

}  // namespace budlet::launcher
