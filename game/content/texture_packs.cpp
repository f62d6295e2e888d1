/*
 * Finds the pack folders in a texture folder, words their names and sizes for the settings pages,
 * and brings the configured pack into line with what is on disk. Listing, lookup, details and
 * activation all build on scanPacks, which walks the files for sizes only when asked. Settings are
 * reached through the function pointers in gHost, each tested before it is called. gGeneration
 * ties the cache of packDetails to the installed packs: code that adds or removes one has to
 * advance it, or the old text stays.
 */
#include "game/content/texture_packs.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/files.h"
#include "platform/link_info.h"

namespace ambrel::texpack {

namespace {

constexpr const char* kActivationFile = ".activate";
constexpr const char* kLegacyMarker = ".ambrel-pack";

Host gHost;
// Changes to the installed packs; 1 at start. The installer and the delete option move it on.
std::atomic<std::uint32_t> gGeneration{1};

// The last catalogue with sizes that packDetails looked at.
struct DetailCache {
    // False until the first scan; without it an unfilled cache would look like a folder that has
    // no packs.
    bool valid = false;
    std::string folder;
    std::uint32_t generation = 0;
    std::vector<PackEntry> packs;
};
DetailCache gDetailCache;

// ASCII only and independent of the locale: bytes above 0x7F pass through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

std::string sizeText(std::uint64_t bytes) {
    return gHost.byteSizeText ? gHost.byteSizeText(bytes) : std::to_string(bytes) + " B";
}

bool isVariant(std::string_view id) { return id == kVariant1080 || id == kVariant4k; }

// A plain pack folder may carry the marker of an older installer that says which variant it was.
// Only a regular file counts: a marker that is a link or a folder is not read.
std::string legacyName(const std::string& packPath) {
    const std::string marker = platform::joinPath(packPath, kLegacyMarker);
    if (platform::entryKindNoFollow(marker) != platform::EntryKind::File) return {};
    const auto text = platform::readTextFile(marker);
    if (!text) return {};
    // Only the first line counts. Without a '\n', find gives npos and substr takes the whole text.
    // Folding lets a marker "4K" match "4k" below.
    const std::string firstLine = lowered(text->substr(0, text->find('\n')));
    if (firstLine.find("1080") != std::string::npos) return "HD 1080p (legacy)";
    if (firstLine.find("4k") != std::string::npos) return "HD 4K (legacy)";
    return {};
}

std::string displayName(const std::string& id, const std::string& packPath) {
    // The variant ids are decided before any marker is read, so an "hd-4k" folder that holds a
    // marker file is still "HD 4K", without "(legacy)".
    if (id == kVariant1080) return "HD 1080p";
    if (id == kVariant4k) return "HD 4K";
    if (std::string legacy = legacyName(packPath); !legacy.empty()) return legacy;
    return "Custom (" + id + ")";
}

// Adds the sizes of the plain files below `path` to `total`; false at the first link, junction,
// other entry or error (a folder that cannot be listed among them), with what was counted before
// it kept.
bool addTreeSize(const std::string& path, std::uint64_t& total) {
    const auto names = platform::readDirectory(path);
    if (!names) return false;
    for (const std::string& name : *names) {
        const std::string child = platform::joinPath(path, name);
        // The kind is taken without following links, so a link back to a parent cannot make the
        // recursion endless and no bytes outside the pack are counted.
        switch (platform::entryKindNoFollow(child)) {
            case platform::EntryKind::File: {
                const auto size = platform::fileSize(child);
                if (!size) return false;
                total += *size;
                break;
            }
            case platform::EntryKind::Directory:
                if (!addTreeSize(child, total)) return false;
                break;
            default:
                return false;
        }
    }
    return true;
}

int catalogueRank(const std::string& id) {
    if (id == kVariant1080) return 0;
    if (id == kVariant4k) return 1;
    return 2;
}

PackEntry placeholder(const std::string& folder, const char* id, const char* name) {
    PackEntry info;
    info.name = id;
    info.label = name;
    // The path the pack would have once installed. totalBytes stays 0 and fullyScanned false, as
    // nothing was measured.
    info.folder = platform::absolutePath(platform::joinPath(folder, id));
    info.installed = false;
    return info;
}

// First word of the activation file, without trailing blanks and carriage returns.
std::string activationName(const std::string& text) {
    // "hd-4k\r\n" gives "hd-4k". A text that starts with a blank or line end gives an empty word,
    // which findPack matches to no pack.
    std::string word = text.substr(0, text.find_first_of(" \t\r\n"));
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t' || word.back() == '\r')) word.pop_back();
    return word;
}

}  // namespace

void setHost(const Host& host) { gHost = host; }
const Host& host() { return gHost; }

bool isGameIdFolder(std::string_view name) {
    // The installer uses this list too, to choose which top-level folders of a zip go into a
    // variant, so a name added here changes both scanning and installing.
    static constexpr std::string_view kNames[] = {"xqb", "xqbe", "xqbp", "xqbj", "xqbe7k", "xqbp7k", "xqbj7k", "all"};
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](std::string_view n) { return equalsIgnoreCase(n, name); });
}

std::vector<PackEntry> scanPacks(const std::string& folder, bool withSizes) {
    std::vector<PackEntry> packs;
    if (!platform::isLinkFreeDirectory(folder)) return packs;
    for (const std::string& id : platform::listDirectory(folder)) {
        // Variant ids must match exactly, game id folders in any case: "XQBE" is listed, "HD-4K"
        // is not. Staging folders such as ".install-hd-4k" drop out here as well.
        if (!isVariant(id) && !isGameIdFolder(id)) continue;
        const std::string packPath = platform::joinPath(folder, id);
        // The entry itself must be a folder: a link to one is no pack.
        if (platform::entryKindNoFollow(packPath) != platform::EntryKind::Directory) continue;
        PackEntry info;
        info.name = id;
        info.label = displayName(id, packPath);
        info.folder = platform::absolutePath(packPath);
        // Without withSizes, fullyScanned stays false merely because no walk was made.
        if (withSizes) info.fullyScanned = addTreeSize(packPath, info.totalBytes);
        packs.push_back(std::move(info));
    }
    // findPack takes the first match, so this order also settles ties: where "XQB" and "xqb" both
    // exist, "XQB" comes first by byte value.
    std::sort(packs.begin(), packs.end(), packLess);
    return packs;
}

bool packLess(const PackEntry& a, const PackEntry& b) {
    const int ra = catalogueRank(a.name), rb = catalogueRank(b.name);
    return ra != rb ? ra < rb : a.name < b.name;  // std::string compares its bytes as unsigned values
}

std::vector<std::string> listPacks() {
    std::vector<std::string> ids;
    for (PackEntry& pack : scanPacks(kTextureFolder, false)) ids.push_back(std::move(pack.name));
    return ids;
}

std::string findPack(const std::string& folder, const std::string& name) {
    for (PackEntry& pack : scanPacks(folder, false)) {
        // Hands back the folder's own spelling rather than the caller's; applyPendingActivation
        // relies on this to correct a configured name.
        if (equalsIgnoreCase(pack.name, name)) return std::move(pack.name);
    }
    return {};
}

std::string packDetails(const std::string& folder, const std::string& name) {
    // Walking every file is slow, so the result is kept for one folder and one generation. Files
    // changed on disk without advanceCatalogueGeneration are not noticed.
    if (!gDetailCache.valid || gDetailCache.folder != folder || gDetailCache.generation != gGeneration.load()) {
        gDetailCache.packs = scanPacks(folder, true);
        gDetailCache.folder = folder;
        gDetailCache.generation = gGeneration.load();
        gDetailCache.valid = true;
    }
    for (const PackEntry& pack : gDetailCache.packs) {
        if (pack.name != name) continue;
        return pack.label + " (" + (pack.fullyScanned ? sizeText(pack.totalBytes) : std::string("size unavailable")) +
               ")";
    }
    return name;
}

std::vector<PackEntry> detailList(const std::string& folder) {
    std::vector<PackEntry> packs = scanPacks(folder, true);
    std::vector<PackEntry> list;
    // Moves the variant from packs to list, or adds a placeholder. Since a found variant is erased
    // from packs, the last loop cannot add it a second time.
    const auto takeVariant = [&](const char* id, const char* name) {
        const auto it = std::find_if(packs.begin(), packs.end(), [&](const PackEntry& p) { return p.name == id; });
        if (it == packs.end()) {
            list.push_back(placeholder(folder, id, name));
        } else {
            list.push_back(std::move(*it));
            packs.erase(it);
        }
    };
    takeVariant(kVariant1080, "HD 1080p");
    takeVariant(kVariant4k, "HD 4K");
    for (PackEntry& pack : packs) list.push_back(std::move(pack));
    return list;
}

std::uint32_t catalogueGeneration() { return gGeneration.load(); }
// packDetails tests only for inequality, so the number's size carries no meaning.
void advanceCatalogueGeneration() { gGeneration.fetch_add(1); }

void applyPendingActivation() {
    const std::string folder = kTextureFolder;
    // Nothing is read from or removed in a texture folder reached through a link.
    if (!platform::isLinkFreeDirectory(folder)) return;
    const std::string activation = platform::joinPath(folder, kActivationFile);
    const auto configure = [](const std::string& name, bool on) {
        if (gHost.configurePack) gHost.configurePack(name, on);
    };
    // A missing file or an unknown name leaves the settings alone here; the check below still
    // runs.
    if (const auto text = platform::readTextFile(activation)) {
        const std::string found = findPack(folder, activationName(*text));
        if (!found.empty()) configure(found, true);
    }
    // Read only after the activation was applied, so a pack just taken up goes through the same
    // check.
    const std::string configured = gHost.configuredPack ? gHost.configuredPack() : std::string();
    const bool on = gHost.packSwitchOn && gHost.packSwitchOn();
    const std::string found = findPack(folder, configured);
    // Configured "XQBE" with a folder "xqbe" is rewritten as "xqbe" and keeps its switch. A
    // configured pack that is gone becomes an empty name with the switch off. When the name
    // already agrees and no switch is on without a pack, nothing is saved.
    if (configured != found || (on && found.empty())) configure(found, on && !found.empty());
    // Removed even when its name matched no pack, so that a request is considered once and not
    // again at each call.
    if (platform::entryKindNoFollow(activation) != platform::EntryKind::Missing) platform::removeFile(activation);
}

}  // namespace ambrel::texpack
