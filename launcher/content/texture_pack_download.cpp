/*
 * Fetches a texture pack zip, checks it and has the game program install it, with the outcome
 * shown through the settings client. `installPack` starts `packJob` on a detached thread; that
 * calls `downloadTexturePack` with the real fetch and install functions, asks the game for a new
 * settings report and then releases the client's `busy` flag. The lock is held only for short
 * updates, not during the download or the program runs. The remaining functions work out disk
 * space, progress and the marker files for the hub.
 */
#include "launcher/content/texture_pack_download.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "game/shell/paths/path_text.h"
#include "launcher/content/settings_client.h"
#include "launcher/services/update_package.h"
#include "tools/common/child_process.h"
#include "tools/common/download.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

namespace {

constexpr const char* kPackHost = "https://drive.usercontent.google.com";

std::string packLink(const char* fileId) {
    return std::string(kPackHost) + "/download?export=download&confirm=t&id=" + fileId;
}

// True only when the path is known not to exist. A status that cannot be read counts as present,
// which makes `downloadTexturePack` refuse instead of installing over something it cannot see.
bool missing(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return status.type() == fs::file_type::not_found;
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

std::vector<TexturePackDownload> texturePackSources(int game) {
    if (game == 0) {
        return {{"4K", packLink("ambrel-xqb-hd-4k"), 1'240'690'969ULL},
                {"1080p", packLink("ambrel-xqb-hd-1080p"), 560'393'581ULL}};
    }
    return {{"4K", packLink("ambrel-xqc-hd-4k"), 3'068'646'745ULL},
            {"1080p", packLink("ambrel-xqc-hd-1080p"), 1'116'177'778ULL}};
}

std::string packVariantOf(const TexturePackDownload& download) {
    return std::string(download.label) == "4K" ? "hd-4k" : "hd-1080p";
}

bool downloadTexturePack(const TexturePackDownload& download, const fs::path& gameFolder, const std::string& variant,
                         const PackInstallFunction& install, const PackFetchFunction& fetch,
                         const std::function<void(const std::string&)>& status, std::string& error) {
    error.clear();
    // The variant becomes part of two folder names below, so nothing but these four exact names
    // gets further.
    if (variant != "hd-1080p" && variant != "hd-4k" && variant != "XQB" && variant != "XQC") {
        error = "Unknown texture pack variant.";
        return false;
    }
    const fs::path load = gameFolder / "Load";
    const fs::path target = load / "Textures" / variant;
    if (!missing(target)) {
        error = "This pack is already installed or its destination is unreadable.";
        return false;
    }
    const fs::path work = load / (".download-" + variant);
    std::error_code ec;
    fs::create_directories(load, ec);
    // `create_directory` returns false without an error when the folder already exists, and that
    // is how a second download of the same variant is noticed. This must come before `workspace`
    // is declared, or the refused call would delete the other download's folder.
    if (ec || !fs::create_directory(work, ec) || ec) {
        error = "Another download is pending, or its workspace cannot be created.";
        return false;
    }
    // From here the workspace is this download's; it goes whatever happens, so nothing of a
    // failed download stays behind.
    struct Workspace {
        fs::path path;
        // Runs on each return below and when an exception leaves the block. The `error_code` form
        // is used because an exception escaping a destructor ends the program.
        ~Workspace() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } workspace{work};
    // The callbacks may throw, and `packJob` runs this on its own thread, where an uncaught
    // exception would end the launcher. It becomes an error text instead.
    try {
        status("Downloading");
        const fs::path zip = work / "pack.zip";
        std::string fetchError;
        if (!fetch(download.url, zip, fetchError)) {
            error = "Download failed: " + (fetchError.empty() ? std::string("no data received") : fetchError);
            return false;
        }
        char magic[2] = {};
        std::ifstream in(zip, std::ios::binary);
        // A zip starts with the letters PK, while a web page sent in its place starts with
        // something like "<!". A file shorter than two bytes fails the read and is refused as
        // well.
        if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != 'K') {
            error = "Download failed: the server did not return a ZIP (possibly a download quota).";
            return false;
        }
        // Closed here so the launcher does not hold the zip open while the name check and the game
        // program read it.
        in.close();
        // The game unpacks it; a zip whose names leave the pack folder is not handed over.
        std::string zipError;
        if (!checkZipNames(zip, zipError)) {
            error = "Download failed: the zip cannot be installed (" + zipError + ").";
            return false;
        }
        status("Installing");
        // The two game-code variants pass an empty name, but the folder required afterwards is
        // still `target`, for example Load/Textures/XQC.
        const std::string packName = variant == "XQB" || variant == "XQC" ? std::string() : variant;
        std::string installError;
        if (!install(zip, packName, installError)) {
            error =
                "Install failed: " + (installError.empty() ? std::string("could not extract the ZIP") : installError);
            return false;
        }
        // A successful return from `install` is not enough; the pack counts as installed only if
        // its folder is now there.
        if (!isFolder(target)) {
            error = "Install failed: the texture folder was not created.";
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = std::string("Texture pack installation failed: ") + e.what();
        return false;
    }
}

// Reads the client's `program` and `folder` without the lock, which is fine because both are
// const. The report goes into a scratch snapshot, so the client's own stays untouched.
bool installTexturePackZip(const std::shared_ptr<SettingsClient>& client, const fs::path& zip,
                           const std::string& packName, std::string& error) {
    const auto program = ambrel::paths::pathFromUtf8(client->program).value_or(fs::path{});
    const auto folder = ambrel::paths::pathFromUtf8(client->folder).value_or(fs::path{});
    std::string output;
    std::string runError;
    const bool ran = am::runAndCapture(
        program, {"--texpack-install", ambrel::paths::utf8Text(zip).value_or(std::string{}), packName}, folder, output,
        runError);
    SettingsSnapshot scratch;
    std::string parseError;
    // An error reported by the game wins over the run's result, even if the program ended
    // normally. Without a readable report, the run's result alone decides.
    if (parseSettingsSnapshot(output, scratch, parseError) && scratch.messageError) {
        error = scratch.message;
        return false;
    }
    if (!ran) error = runError;
    return ran;
}

namespace {

void packJob(std::shared_ptr<SettingsClient> client, TexturePackInfo pack, TexturePackDownload download) {
    std::string error;
    const fs::path folder = ambrel::paths::pathFromUtf8(client->folder).value_or(fs::path{});
    const bool installed = downloadTexturePack(
        download, folder, pack.id,
        [&](const fs::path& zip, const std::string& name, std::string& e) {
            return installTexturePackZip(client, zip, name, e);
        },
        am::downloadToFile,
        [&](const std::string& stage) {
            // This callback takes the client's lock, which is not recursive, so `packJob` must not
            // hold it while `downloadTexturePack` runs.
            std::lock_guard<std::mutex> guard(client->lock);
            client->status = stage + " " + pack.name + "...";
        },
        error);
    SettingsSnapshot fresh;
    std::string output;
    std::string refreshError;
    const auto program = ambrel::paths::pathFromUtf8(client->program).value_or(fs::path{});
    // The refresh is made after a failed install too. It needs both a successful run and a
    // readable report; otherwise the previous snapshot stays.
    const bool refreshed = am::runAndCapture(program, {"--settings-dump"}, folder, output, refreshError) &&
                           parseSettingsSnapshot(output, fresh, refreshError);
    std::lock_guard<std::mutex> guard(client->lock);
    // The new snapshot has to be in place before the message is written, since the move would
    // overwrite `message` and `messageError`.
    if (refreshed) client->snapshot = std::move(fresh);
    SettingsSnapshot& s = client->snapshot;
    s.messageError = !installed;
    if (installed) {
        std::string size;
        // The size comes from the list now in the snapshot, which is the earlier one if the
        // refresh failed. Without a matching installed entry the message simply has no size.
        for (const TexturePackInfo& d : s.texturePackDetails) {
            if (d.id == pack.id && d.installed && !d.size.empty()) size = " (" + d.size + ")";
        }
        s.message = "Installed " + pack.name + size + " to " + pack.path;
        if (!refreshed) s.message += ". Refresh failed; reopen Settings.";
    } else {
        s.message = "Could not install " + pack.name + ": " + error;
    }
    client->installingPack.clear();
    client->showResult = true;
    // Released last, under the lock, so that whoever claims the client next finds the message and
    // `showResult` already set.
    client->busy.exchange(false);
}

}  // namespace

// Issues no ticket, so a caller waiting on `finishedTicket` learns nothing from this job. The
// thread gets its own copies of `pack` and `download`, but `label` is copied only as a pointer and
// its text must outlive the job.
void installPack(const std::shared_ptr<SettingsClient>& client, const TexturePackInfo& pack,
                 const TexturePackDownload& download) {
    {
        std::lock_guard<std::mutex> guard(client->lock);
        client->installingPack = pack.id;
        client->showResult = false;
        client->status = "Downloading " + pack.name + "...";
        client->snapshot.message.clear();
    }
    std::thread(packJob, client, pack, download).detach();
}

PackStorage packStorageVerdict(std::uint64_t size, bool freeKnown, std::uint64_t freeBytes) {
    PackStorage s;
    if (size == 0 || !freeKnown) return s;
    // Integer form of 2.2 times the size, rounded up. For 560,393,581 bytes it needs 1,232,865,879
    // and recommends 1,681,180,743, so 1,500,000,000 free bytes give verdict 2.
    s.needed = (size * 22 + 9) / 10;
    s.recommended = size * 3;
    s.verdict = freeBytes < s.needed ? 3 : freeBytes < s.recommended ? 2 : 1;
    return s;
}

bool freeSpaceNear(const fs::path& start, std::uint64_t& freeBytes) {
    fs::path path = start;
    for (;;) {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        // The type is tested before `ec`, because a path that does not exist may set `ec` too and
        // should only send the search one folder up. Other errors end it as unknown.
        if (status.type() != fs::file_type::not_found) {
            if (ec) return false;
            break;
        }
        const fs::path parent = path.parent_path();
        // Ends the climb: a root is its own parent, and a relative path runs out into an empty
        // one.
        if (path.empty() || parent == path) return false;
        path = parent;
    }
    std::error_code ec;
    const fs::space_info space = fs::space(path, ec);
    if (ec || space.available == static_cast<std::uintmax_t>(-1)) return false;
    freeBytes = space.available;
    return true;
}

std::string formatDownloadSize(std::uint64_t bytes) {
    char text[32];
    // The switch is made on the exact byte count, so 999,999,999 prints as "1000 MB" and
    // 1,000,000,000 as "1.0 GB".
    if (bytes > 999'999'999ULL)
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    else
        std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

HdTexturesTarget hdTexturesTarget(int game, const TexturePackDownload& download) {
    // Both downloads of the second game share one folder; the label matters only for the first
    // game.
    if (game != 0) return {"XQC", ""};
    const std::string folder = std::string(download.label).find("4K") != std::string::npos ? "hd-4k" : "hd-1080p";
    return {folder, folder};
}

// For 560,393,581 bytes this asks for 1,389,222,618.
std::uint64_t hdTexturesSpaceNeeded(std::uint64_t size) { return size * 2 + 268'435'456ULL; }

unsigned hdTexturesProgress(std::uint64_t onDisk, std::uint64_t size, bool installing, std::string& detail) {
    detail.clear();
    if (installing || size == 0) return 101;
    detail = formatDownloadSize(onDisk) + " of " + formatDownloadSize(size);
    // Multiplying first keeps the integer division from giving 0 for every unfinished download.
    // The cap also covers a file that grows past the expected size.
    const std::uint64_t percent = onDisk * 100 / size;
    return static_cast<unsigned>(percent > 99 ? 99 : percent);
}

// Call it after the install: `ofstream` creates files but no folders, so the pack's folder must
// exist. The activation names `target.folder` because `packName` is empty for the second game, and
// truncation replaces an earlier pending activation.
void writeHdTexturesMarkers(const fs::path& gameFolder, const HdTexturesTarget& target, const std::string& label) {
    const fs::path textures = gameFolder / "Load" / "Textures";
    std::ofstream(textures / target.folder / ".ambrel-pack", std::ios::binary | std::ios::trunc) << label << '\n';
    std::ofstream(textures / ".activate", std::ios::binary | std::ios::trunc) << target.folder << '\n';
}

}  // namespace budlet::launcher
