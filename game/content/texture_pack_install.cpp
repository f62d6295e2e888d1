#include "game/content/texture_pack_install.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "game/content/texture_packs.h"
#include "game/content/zip_source.h"
#include "maplib/pack/entry_names.h"
#include "platform/file_handle.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/link_info.h"

namespace ambrel::texpack {

std::atomic<std::uint32_t>& installProgress() {
    static std::atomic<std::uint32_t> files{0};
    return files;
}

std::optional<std::uint32_t> zipEntryCount(const std::string& zipPath) {
    hdmodels::ZipSource zip;
    if (!zip.open(zipPath)) return std::nullopt;
    return static_cast<std::uint32_t>(zip.entries().size());
}

namespace {

constexpr const char* kLayoutKey = "load/textures/";  // a zip in the game folder's own layout
constexpr const char* kMarkerFile = ".ambrel-pack";   // names the variant of an installed pack
constexpr const char* kStagingPrefix = ".install-";
constexpr const char* kLooseStagingPrefix = ".install-files-";  // + a number: an install without a variant
constexpr const char* kPlainRegion = "XQB";                     // the region folder of a variant's loose files
constexpr std::uint64_t kHeadroomTenths = 11;                   // 110 % of the unpacked size must be free

constexpr const char* kUnsafePath = "Unsafe path in texture zip; installation stopped.";
constexpr const char* kSymlink = "Symlink in texture destination.";
constexpr const char* kPending = "Another install is pending; leave its folder untouched.";
constexpr const char* kNoStaging = "Could not create a folder to unpack into in Load/Textures.";

std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(path.substr(start, slash - start));
    parts.push_back(path.substr(start));
    return parts;
}

// A destination that stays inside the install root and lands where it says on every host.
bool safeDestination(const std::string& d) { return isSafeRelativeName(d); }

bool isReplacementImage(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.starts_with("tex1_") && (name.ends_with(".png") || name.ends_with(".dds"));
}

std::string packNameOf(const std::string& zipPath) {
    std::string name = zipPath.substr(zipPath.find_last_of("/\\") + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

int finish(char* message, const std::string& text, int result) {
    if (message != nullptr) std::snprintf(message, kMessageSize, "%s", text.c_str());
    return result;
}

// Removes the staging folder on every way out that did not move it into place.
struct Staging {
    std::string path;
    ~Staging() {
        if (!path.empty()) platform::removeTree(path);
    }
};

}  // namespace

int installFromZip(const std::string& zipPath, char* message, const char* variant) {
    installProgress() = 0;
    hdmodels::ZipSource zip;
    if (!zip.open(zipPath)) return finish(message, zip.failure(), 0);
    const std::string v = variant ? variant : "";
    if (!v.empty() && v != kVariant1080 && v != kVariant4k) return finish(message, "Unknown texture pack variant.", 0);
    const std::string packName = packNameOf(zipPath);
    const std::string t = kTextureFolder;
    if (!platform::createDirectories(t) || !platform::isLinkFreeDirectory(t))
        return finish(message, "Unsafe texture folder.", 0);
    const std::vector<hdmodels::ZipEntry>& entries = zip.entries();
    if (!entries.empty()) {
        std::uint64_t total = 0;
        for (const hdmodels::ZipEntry& entry : entries) total += entry.uncompressedSize;
        // Sizes are at most 2^32 each over 2^16 entries, so the sum times 11 stays far below 2^64.
        const std::uint64_t need = (total * kHeadroomTenths + 9) / 10;
        const auto available = platform::availableSpace(t);
        if (available && *available < need)
            return finish(message,
                          "Not enough space to extract this ZIP (including 10% headroom). No pack was installed.", 0);
    }
    // A refused install leaves none of its files behind: without a variant too, the files are
    // written into a staging folder first and moved into the texture folder once all are good.
    Staging staging;
    std::string root;
    if (v.empty()) {
        // Taken by an exclusive create: an install running at the same time takes the next number.
        std::string s;
        for (int n = 1;; ++n) {
            s = platform::joinPath(t, kLooseStagingPrefix + std::to_string(n));
            const platform::NewDirectory made = platform::createNewDirectory(s);
            if (made == platform::NewDirectory::created) break;
            if (made == platform::NewDirectory::failed) return finish(message, kNoStaging, 0);
        }
        staging.path = s;
        root = s;
    } else {
        const std::string target = platform::joinPath(t, v);
        if (platform::pathExists(target))
            return finish(message, "That pack is already installed. Delete it before replacing it.", 0);
        // Taken by an exclusive create: of two installs of one variant at once, one alone owns it.
        const std::string s = platform::joinPath(t, kStagingPrefix + v);
        switch (platform::createNewDirectory(s)) {
            case platform::NewDirectory::created:
                break;
            case platform::NewDirectory::exists:
                return finish(message, kPending, 0);
            case platform::NewDirectory::failed:
                return finish(message, kNoStaging, 0);
        }
        staging.path = s;
        root = s;
    }
    if (entries.empty())
        return finish(message,
                      v.empty() ? "The zip has no files to install." : "The zip contains no replacement textures.", 0);
    const bool layout = std::any_of(entries.begin(), entries.end(), [](const hdmodels::ZipEntry& e) {
        return e.key.find(kLayoutKey) != std::string::npos;
    });
    int count = 0;
    bool sawTexture = false;
    std::vector<std::string> staged;             // destinations written, in order, each once
    std::unordered_set<std::string> stagedOnce;  // the same, to look up in constant time
    for (const hdmodels::ZipEntry& entry : entries) {
        if (entry.name.empty() || entry.name.back() == '/') continue;
        std::string d;
        const std::size_t p = entry.key.find(kLayoutKey);
        if (p != std::string::npos) {
            d = entry.name.substr(p + std::strlen(kLayoutKey));
        } else if (layout) {
            continue;
        } else if (v.empty()) {
            d = packName + "/" + entry.name;
        } else {
            d = entry.name;
            if (!isGameIdFolder(components(d).front())) d = std::string(kPlainRegion) + "/" + d;
        }
        if (!safeDestination(d)) return finish(message, kUnsafePath, 0);
        const std::vector<std::string> parts = components(d);
        // Without a variant the files land in the texture folder itself, where a staging name would
        // put one into a staging folder, to go with it.
        if (v.empty() && parts.front().starts_with(kStagingPrefix)) return finish(message, kUnsafePath, 0);
        if (!v.empty() && !isGameIdFolder(parts.front())) continue;
        // Without a variant the files end up in the texture folder itself: its paths are the ones checked.
        const std::string destinationRoot = v.empty() ? t : root;
        std::string folder = destinationRoot;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            folder = platform::joinPath(folder, parts[i]);
            if (platform::entryKindNoFollow(folder) == platform::EntryKind::Link) return finish(message, kSymlink, 0);
        }
        if (platform::entryKindNoFollow(platform::joinPath(destinationRoot, d)) == platform::EntryKind::Link)
            return finish(message, kSymlink, 0);
        const std::string f = platform::joinPath(root, d);
        std::vector<std::uint8_t> bytes;
        try {
            bytes = zip.readEntry(entry);
        } catch (const hdmodels::Error& error) {
            return finish(message, error.what(), 0);
        }
        platform::createDirectories(platform::parentDirectory(f));
        if (!platform::writeFile(f, bytes.data(), bytes.size()))
            return finish(message, "Could not write texture file.", 0);
        if (stagedOnce.insert(d).second) staged.push_back(d);
        ++count;
        installProgress() = static_cast<std::uint32_t>(count);
        if (isReplacementImage(d)) sawTexture = true;
    }
    if (!v.empty()) {
        if (!sawTexture) return finish(message, "The zip contains no replacement textures.", 0);
        const std::string marker = std::string(v == kVariant4k ? "4K" : "1080p") + std::string(platform::kTextLineEnd);
        if (!platform::writeFile(platform::joinPath(root, kMarkerFile), marker.data(), marker.size()))
            return finish(message, "Could not mark the installed pack.", 0);
        if (!platform::renamePath(root, platform::joinPath(t, v)))
            return finish(message, "Could not finish the texture install.", 0);
        staging.path.clear();  // in place now
    } else {
        if (count < 1) return finish(message, "The zip has no files to install.", 0);
        for (const std::string& d : staged) {
            const std::string f = platform::joinPath(t, d);
            if (!platform::createDirectories(platform::parentDirectory(f)) ||
                !platform::moveReplacing(platform::joinPath(root, d), f))
                return finish(message, "Could not write texture file.", 0);
        }
    }
    advanceCatalogueGeneration();
    return finish(message, "Texture pack installed (" + std::to_string(count) + " files). Activate it in the list.",
                  count);
}

}  // namespace ambrel::texpack
