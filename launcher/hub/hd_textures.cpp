/*
 * Leads the user from choosing a texture pack to having it installed: pick one of two, check for
 * an existing copy and for disk space, confirm, then download and install behind a progress
 * display. A failed attempt can continue with a zip picked from disk. The flow talks to the user
 * only through HdTexturesUi, and the install step and file picker come in as functions, so it does
 * not depend on the hub window. The last overload connects it to the real window and settings
 * client.
 */
#include "launcher/hub/hd_textures.h"

#include <memory>

#include "game/shell/paths/path_text.h"
#include "launcher/content/settings_client.h"
#include "launcher/hub/hub_window.h"
#include "tools/common/download.h"
#include "tools/common/native_dialogs.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

namespace {

std::string choiceLabel(const TexturePackDownload& d) {
    return std::string(d.label) + " (" + formatDownloadSize(d.size) + ")";
}

// Fallback after a failed download. The zip is installed under the chosen target's pack name,
// whatever the file itself is called; picking nothing ends quietly.
void installZipYouHave(HdTexturesUi& ui, const std::string& gameName, const fs::path& gameFolder,
                       const HdTexturesTarget& target, const std::string& label, const PackInstallFunction& install,
                       const std::function<std::string()>& pick) {
    const std::string chosen = ui.runDialog(pick, "file picker");
    if (chosen.empty()) return;
    const fs::path zip = ambrel::paths::pathFromUtf8(chosen).value_or(fs::path(chosen));
    std::string error;
    const bool ok = runPainting(
        ui, "Installing HD textures", [&] { return install(zip, target.packName, error); },
        [](std::string& detail) {
            // There is no download to measure here, so each call gives the same value and an empty
            // detail.
            detail.clear();
            return 101u;
        });
    if (!ok) {
        ui.ask("Install failed",
               "Could not install that zip" + (error.empty() ? std::string(".") : " (" + error + ")."), "OK", "", true,
               "");
        return;
    }
    // The user's zip may not produce the expected folder, so the markers are written only if it
    // exists. The error_code form turns a failed lookup into false instead of an exception.
    std::error_code ec;
    if (fs::is_directory(gameFolder / "Load" / "Textures" / target.folder, ec))
        writeHdTexturesMarkers(gameFolder, target, label);
    ui.ask("HD textures installed",
           "The pack is active the next time you play " + gameName +
               ". You can turn it off in the game's settings (Graphics > Texture packs).",
           "OK", "", false, "");
}

}  // namespace

// If the path yields no UTF-8 text the result is empty, which installZipYouHave treats as no
// choice.
std::string pickTexturePackZip() {
    return ambrel::paths::utf8Text(am::openFileDialog("Choose the texture pack zip", "Texture pack zip", "*.zip *.ZIP"))
        .value_or(std::string{});
}

void runTexturePackDownload(HdTexturesUi& ui, int game, const fs::path& gameFolder,
                            const std::vector<TexturePackDownload>& downloads, const PackInstallFunction& install,
                            const std::function<std::string()>& pick) {
    // Both entries are indexed below, so a shorter list ends without a dialog. Entries past the
    // second are not offered.
    if (downloads.size() < 2) return;
    const std::string gameName = game == 0 ? "Budlet" : "Budlet 2";
    const int choice =
        ui.ask("HD textures for " + gameName,
               "Choose the texture pack to download.\n" + std::string(downloads[0].label) +
                   " is the sharpest and needs a strong graphics card; " + downloads[1].label + " is lighter.",
               choiceLabel(downloads[0]), choiceLabel(downloads[1]), false, "Cancel");
    // Cancel gives neither index and must stop here, before choice is used as one.
    if (choice != 0 && choice != 1) return;
    const TexturePackDownload& download = downloads[static_cast<std::size_t>(choice)];
    const std::string label = download.label;
    const HdTexturesTarget target = hdTexturesTarget(game, download);
    const fs::path textures = gameFolder / "Load" / "Textures";
    std::error_code ec;
    // Anything found at the target path, even a plain file, counts as installed and stops the flow
    // before a download begins. If the status cannot be read, the flow goes on.
    const fs::file_status status = fs::status(textures / target.folder, ec);
    if (!ec && status.type() != fs::file_type::not_found) {
        ui.ask("HD textures installed",
               "The " + label +
                   " pack is already installed. Choose it in Settings > Texture packs. To replace it, delete that "
                   "pack there first; other installed packs stay.",
               "OK", "", false, "");
        return;
    }
    // Compared with the space needed during installation, not just the zip's size. A failed query
    // does not block the download.
    const fs::space_info space = fs::space(gameFolder, ec);
    if (!ec && space.available < hdTexturesSpaceNeeded(download.size)) {
        ui.ask("Not enough space",
               "The " + label + " pack needs about " + formatDownloadSize(hdTexturesSpaceNeeded(download.size)) +
                   " free while it installs (" + formatDownloadSize(space.available) + " free now).",
               "OK", "", true, "");
        return;
    }
    if (ui.ask("Download HD textures",
               "The " + label + " pack for " + gameName + " is " + formatDownloadSize(download.size) +
                   ". It downloads and installs by itself, and it is used the next time you play.",
               "Download", "Cancel", false, "") != 0) {
        return;
    }
    // Shared by the two lambdas below: the stage callback sets it and the progress callback reads
    // it, hence the atomic.
    std::atomic<bool> installing{false};
    std::string error;
    // Must name the file downloadTexturePack is filling; with a different path the progress would
    // stay at zero bytes.
    const fs::path part = gameFolder / "Load" / (".download-" + target.folder) / "pack.zip.part";
    const bool ok = runPainting(
        ui, "Downloading / installing HD textures",
        [&] {
            return downloadTexturePack(
                download, gameFolder, target.folder, install, am::downloadToFile,
                [&](const std::string& stage) { installing.store(stage == "Installing"); }, error);
        },
        [&](std::string& detail) {
            std::error_code sizeError;
            // On error file_size returns the largest possible value, so sizeError is checked
            // before the number is used. A part file that does not exist yet therefore counts as 0
            // bytes, and during installation the file is not looked at.
            const auto onDisk = installing.load() ? 0 : fs::file_size(part, sizeError);
            return hdTexturesProgress(sizeError ? 0 : onDisk, download.size, installing.load(), detail);
        });
    if (!ok) {
        // Button index 1 is the zip choice; it keeps the same target and label, so the result
        // takes the place the download would have had.
        if (ui.ask("Download or install failed", error + " Try again, or install a zip you already have.", "OK",
                   "Use a .zip I have", true, "") == 1) {
            installZipYouHave(ui, gameName, gameFolder, target, label, install, pick);
        }
        return;
    }
    writeHdTexturesMarkers(gameFolder, target, label);
    ui.ask("HD textures installed",
           "The " + label + " pack is active the next time you play " + gameName +
               ". You can turn it off in the game's settings (Graphics > Texture packs).",
           "OK", "", false, "");
}

namespace {

// Forwards each request to the hub window unchanged. It holds a reference, so the window must
// outlive it.
class HubTexturesUi : public HdTexturesUi {
public:
    explicit HubTexturesUi(HubWindow& window) : window_(window) {}
    int ask(const std::string& title, const std::string& message, const std::string& first, const std::string& second,
            bool emphasis, const std::string& dismiss) override {
        return window_.ask(title, message, first, second, emphasis, dismiss);
    }
    std::string runDialog(const std::function<std::string()>& dialog, const std::string& name) override {
        return window_.runDialog(dialog, name);
    }
    void showProgress(unsigned percent, const std::string& detail, const std::string& stage) override {
        window_.showProgress(percent, detail, stage);
    }

private:
    HubWindow& window_;
};

}  // namespace

// The install function holds its own shared pointer to the client, keeping it alive as long as the
// function exists. A folder that cannot be converted from UTF-8 becomes an empty path.
void runTexturePackDownload(HubWindow& window, int game, const std::string& program, const std::string& folder) {
    auto client = std::make_shared<SettingsClient>(program, folder);
    HubTexturesUi ui(window);
    runTexturePackDownload(ui, game, ambrel::paths::pathFromUtf8(folder).value_or(fs::path{}), texturePackSources(game),
                           [client](const fs::path& zip, const std::string& name, std::string& error) {
                               return installTexturePackZip(client, zip, name, error);
                           });
}

}  // namespace budlet::launcher
