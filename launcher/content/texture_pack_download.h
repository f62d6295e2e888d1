#pragma once
// The two high-definition texture packs of each game that the launcher downloads itself: their
// links, the download into a private workspace beside the texture folder, the checks before the
// game program is handed the zip, and the settings client's download-and-install job. The
// launcher never unpacks a pack; the game's `--texpack-install` does.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace budlet::launcher {

struct SettingsClient;
struct TexturePackInfo;

struct TexturePackDownload {
    const char* label = "";
    std::string url;
    std::uint64_t size = 0;  // bytes; 0 unknown
};

// Game 0: the first game; any other value the second. "4K" first, "1080p" second.
std::vector<TexturePackDownload> texturePackSources(int game);
// "hd-4k" for the label "4K", "hd-1080p" for any other.
std::string packVariantOf(const TexturePackDownload& download);

using PackInstallFunction =
    std::function<bool(const std::filesystem::path& zip, const std::string& packName, std::string& error)>;
using PackFetchFunction =
    std::function<bool(const std::string& url, const std::filesystem::path& target, std::string& error)>;

// Downloads into G/Load/.download-<variant>/pack.zip, checks it is a ZIP with safe names, installs
// it with `install` and requires G/Load/Textures/<variant> afterwards. The workspace is removed
// whatever the outcome; its existence keeps two downloads of one variant apart.
bool downloadTexturePack(const TexturePackDownload& download, const std::filesystem::path& gameFolder,
                         const std::string& variant, const PackInstallFunction& install, const PackFetchFunction& fetch,
                         const std::function<void(const std::string&)>& status, std::string& error);
// The game's `--texpack-install` run in the client's folder.
bool installTexturePackZip(const std::shared_ptr<SettingsClient>& client, const std::filesystem::path& zip,
                           const std::string& packName, std::string& error);
// The download-and-install job; the caller has claimed the client's `busy` flag.
void installPack(const std::shared_ptr<SettingsClient>& client, const TexturePackInfo& pack,
                 const TexturePackDownload& download);

// The storage check before a pack install: 0 unknown, 1 enough, 2 below the recommended amount
// (three times the download), 3 below the needed amount (2.2 times).
struct PackStorage {
    int verdict = 0;
    std::uint64_t needed = 0, recommended = 0;
};
PackStorage packStorageVerdict(std::uint64_t downloadSize, bool freeKnown, std::uint64_t freeBytes);
// Free bytes at the nearest existing folder on the way up from `path`; false when unknown.
bool freeSpaceNear(const std::filesystem::path& path, std::uint64_t& freeBytes);

// "%.1f GB" above 999,999,999 bytes, else "%.0f MB".
std::string formatDownloadSize(std::uint64_t bytes);

// The hub's HD-textures flow: the folder a chosen download installs to and the pack name passed to
// the game (the second game's packs go to its game code and let the game name them).
struct HdTexturesTarget {
    std::string folder, packName;
};
HdTexturesTarget hdTexturesTarget(int game, const TexturePackDownload& download);
// Twice the download plus 256 MiB must be free while a pack installs.
std::uint64_t hdTexturesSpaceNeeded(std::uint64_t size);
// The progress page while downloading: percent (capped at 99) and "<done> of <size>"; 101 (not
// measured) with no detail once installing or when the size is unknown.
unsigned hdTexturesProgress(std::uint64_t onDisk, std::uint64_t size, bool installing, std::string& detail);
// The pack's marker (its label) and the pending activation the game takes up at its next start.
void writeHdTexturesMarkers(const std::filesystem::path& gameFolder, const HdTexturesTarget& target,
                            const std::string& label);

}  // namespace budlet::launcher
