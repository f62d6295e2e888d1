#pragma once
// The catalogue of installed texture packs: one entry per pack folder inside the texture folder,
// the names the settings pages show, and the activation that the launcher leaves behind in
// ".activate". Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel::texpack {

inline constexpr const char* kTextureFolder = "Load/Textures";  // relative to the game folder
inline constexpr const char* kVariant1080 = "hd-1080p";
inline constexpr const char* kVariant4k = "hd-4k";

struct PackEntry {
    std::string name;    // the folder's name under the texture folder
    std::string label;   // what the settings pages call it
    std::string folder;  // absolute
    std::uint64_t totalBytes = 0;
    bool fullyScanned = false;  // the size walk went through the whole tree and met only plain files and folders
    bool installed = true;      // false only for the placeholder of a variant that is not there
};

// What the catalogue asks of the settings around it. The shell installs it; an empty entry stands
// for: byte counts as "<n> B", no pack configured, and nothing saved.
struct Host {
    std::string (*byteSizeText)(std::uint64_t bytes) = nullptr;
    std::string (*configuredPack)() = nullptr;  // the pack named in the settings in force
    bool (*packSwitchOn)() = nullptr;           // texture replacement switched on in them
    // Makes `name` the configured pack with the switch as given, refreshes the overlay's working
    // copy and saves the settings.
    void (*configurePack)(const std::string& name, bool on) = nullptr;
};
void setHost(const Host& host);
const Host& host();

// "xqb" alone or with a region letter e, p or j, "xqbe7k", "xqbp7k", "xqbj7k" or "all", ignoring
// ASCII case: the folder names the texture loader looks for.
bool isGameIdFolder(std::string_view name);

// The packs inside `folder`, "hd-1080p" and "hd-4k" first, then by name. withSizes walks each
// pack's files; a link, junction or anything but plain files and folders leaves its size unknown.
// A folder that is not link-free gives no packs.
// A size walk that stops early (a link, a special file, a folder that cannot be listed, any error)
// keeps the bytes it counted, with fullyScanned false.
std::vector<PackEntry> scanPacks(const std::string& folder, bool withSizes);
// The catalogue order: "hd-1080p", "hd-4k", then the other ids in ascending byte order.
bool packLess(const PackEntry& a, const PackEntry& b);
// The ids of the packs in the texture folder, in catalogue order.
std::vector<std::string> listPacks();
// The id of the first pack whose id equals `name` ignoring ASCII case; empty when none.
std::string findPack(const std::string& folder, const std::string& name);
// "<display name> (<size>)" of the pack with exactly that id (the size "size unavailable" when
// unknown); the name itself when there is no such pack. Rescans only when the folder or the
// catalogue generation changed.
std::string packDetails(const std::string& folder, const std::string& name);
// The catalogue with sizes: the "hd-1080p" entry, the "hd-4k" entry (placeholders when they are
// not installed), then every other pack.
std::vector<PackEntry> detailList(const std::string& folder);
inline std::vector<PackEntry> packVariants(const std::string& folder) { return detailList(folder); }

// Moves on after a pack was installed or deleted, so that cached catalogues are rebuilt; 1 at
// start, atomic.
std::uint32_t catalogueGeneration();
void advanceCatalogueGeneration();

// Takes up the pack named in "Load/Textures/.activate", then makes sure the configured pack is
// an installed pack's own name (or Off), and removes ".activate".
void applyPendingActivation();

}  // namespace ambrel::texpack
