// Import writes nothing until every check has passed, then unpacks into a temporary folder beside
// the destination and renames it into place, so a failed import leaves no half-written map.
#include "maplib/pack/share_pack.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <set>
#include <string_view>

#include "maplib/campaign/campaign.h"
#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "maplib/pack/entry_names.h"
#include "platform/file_tree.h"
#include "platform/files.h"

namespace ambrel {

namespace {

// Turns a map or campaign folder into a zip and installs such a zip as a new folder. Export goes
// from collectPackFiles to writeZip; import goes from readZip through checkEntries and the map or
// campaign parsers to installEntries. Both directions use checkEntries, so names, types, clashes
// and sizes follow one rule. On import the order matters: a shared top folder is stripped before
// the names are checked, and zone ids are checked before they are built into entry names. Failures
// come back as false with a message in error.
constexpr std::size_t kMaxEntryName = 200;
constexpr std::size_t kMaxFolderId = 40;
constexpr const char* kCampaignFile = "campaign.json";
constexpr const char* kMapFile = "map.json";
constexpr const char* kVersusFolder = "vs";  // user/maps/vs holds the versus maps, never a map itself
// Written in lower case because hasPackType compares them with a lowered name, so MAP.JSON passes
// too.
constexpr std::array<std::string_view, 3> kPackTypes{".json", ".png", ".mod"};
// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through unchanged,
// whatever the locale.
char lowerAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

bool hasPackType(const std::string& name) {
    const std::string lower = lowered(name);
    return std::any_of(kPackTypes.begin(), kPackTypes.end(),
                       [&lower](std::string_view t) { return lower.ends_with(t); });
}

bool validName(const std::string& name) { return name.size() <= kMaxEntryName && isSafeRelativeName(name); }

// Two names that differ only in letter case, or a file standing where another name needs a
// folder, would overwrite each other on a case-insensitive file system.
bool findClash(const std::vector<ZipEntry>& entries, std::string& clash) {
    std::set<std::string> files;
    std::set<std::string> folders;
    for (const ZipEntry& entry : entries) {
        const std::string lower = lowered(entry.name);
        // Both orders have to be caught: "a/b" followed by "a" is found here through folders, and
        // "a" followed by "a/b" in the loop below through files.
        if (!files.insert(lower).second || folders.count(lower) != 0) {
            clash = entry.name;
            return true;
        }
        for (std::size_t slash = lower.find('/'); slash != std::string::npos; slash = lower.find('/', slash + 1)) {
            const std::string folder = lower.substr(0, slash);
            if (files.count(folder) != 0) {
                clash = entry.name;
                return true;
            }
            folders.insert(folder);
        }
    }
    return false;
}

bool checkLimits(const std::vector<ZipEntry>& entries, std::string& error) {
    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries) {
        total += entry.data.size();
        if (entry.data.size() > kMaxPackEntrySize || total > kMaxPackTotalSize) {
            error = tr("el paquete es demasiado grande");
            return false;
        }
    }
    if (entries.size() > kMaxPackEntries) {
        error = tr("el paquete tiene demasiados archivos");
        return false;
    }
    return true;
}

// The checks that import and export share: names, types, clashes and sizes.
bool checkEntries(const std::vector<ZipEntry>& entries, std::string& error) {
    for (const ZipEntry& entry : entries) {
        if (!checkPackEntryName(entry.name, error)) return false;
        if (!hasPackType(entry.name)) {
            error = tr("archivo no permitido en el paquete: ") + entry.name;
            return false;
        }
    }
    std::string clash;
    if (findClash(entries, clash)) {
        error = tr("nombre repetido en el paquete: ") + clash;
        return false;
    }
    return checkLimits(entries, error);
}

// Matches the exact spelling, letter case included. The pointer goes into entries, so it is good
// only while the vector is left unchanged.
const ZipEntry* findEntry(const std::vector<ZipEntry>& entries, const std::string& name) {
    for (const ZipEntry& entry : entries) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

bool parseMap(const ZipEntry& entry, std::string& error) {
    MapDoc doc;
    return parseMapJson(reinterpret_cast<const char*>(entry.data.data()), entry.data.size(), doc, error);
}

// Requires the root file to parse, the zones to have distinct valid ids within the limit, and each
// zone to have a level that parses. Zone "cave" needs the entry zones/cave/map.json in exactly
// that spelling.
bool checkCampaign(const std::vector<ZipEntry>& entries, const ZipEntry& root, std::string& error) {
    Campaign campaign;
    if (!readCampaign(std::string(root.data.begin(), root.data.end()), campaign, error)) return false;
    // The zone ids name folders of the pack: they are checked before any is used in a name.
    if (campaign.zones.size() > kMaxZones) {
        error = tr("demasiadas zonas (máximo 30)");
        return false;
    }
    for (std::size_t i = 0; i < campaign.zones.size(); ++i) {
        const std::string& id = campaign.zones[i].id;
        if (!isValidZoneId(id)) {
            error = tr("id de zona no válido (solo letras, números, _ y -): ") + id;
            return false;
        }
        for (std::size_t k = 0; k < i; ++k) {
            if (sameZoneId(campaign.zones[k].id, id)) {
                error = tr("zona repetida: ") + id;
                return false;
            }
        }
    }
    for (const CampaignZone& zone : campaign.zones) {
        const ZipEntry* map = findEntry(entries, "zones/" + zone.id + "/map.json");
        if (!map) {
            error = tr("falta el nivel de la zona ") + zone.id;
            return false;
        }
        std::string message;
        if (!parseMap(*map, message)) {
            error = zone.id + ": " + message;
            return false;
        }
    }
    return true;
}

// Ignores ASCII case, so a new folder does not differ from an existing one by case alone, even
// where the file system would allow both.
bool nameTaken(const std::vector<std::string>& existing, const std::string& name) {
    const std::string lower = lowered(name);
    return std::any_of(existing.begin(), existing.end(),
                       [&lower](const std::string& e) { return lowered(e) == lower; });
}

// The first free name among id, id_2, id_3 ...; a map's id must not be taken in the versus folder
// either, nor be the versus folder itself.
std::string freeFolderName(const std::string& base, const std::string& id, bool map) {
    const std::vector<std::string> existing = platform::listDirectory(base);
    const std::vector<std::string> versus =
        map ? platform::listDirectory(platform::joinPath(base, kVersusFolder)) : std::vector<std::string>{};
    std::string candidate = id;
    for (int n = 2;; ++n) {
        // The listing catches names that differ in case; pathExists asks the file system about the
        // exact name. For a map called vs the versus test refuses the first candidate, and vs_2
        // comes next.
        const bool taken = nameTaken(existing, candidate) ||
                           platform::pathExists(platform::joinPath(base, candidate)) ||
                           (map && (lowered(candidate) == kVersusFolder || nameTaken(versus, candidate)));
        if (!taken) return candidate;
        // Built from id, not from the last candidate: cave_3 follows cave_2, not cave_2_3.
        candidate = id + "_" + std::to_string(n);
    }
}

// Joins name one component at a time, so joinPath and not this code chooses the separator. In
// zones/a/map.json the parts start at 0, 6 and 8; after the last one start becomes 17, beyond the
// size of 16, and the loop ends.
std::string pathInside(const std::string& folder, const std::string& name) {
    std::string path = folder;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        path = platform::joinPath(path, name.substr(start, slash - start));
        start = slash + 1;
    }
    return path;
}

// Writes under folder but reports errors with shownFolder, since the temporary folder is no place
// the user knows. Files already written stay on failure; installEntries removes them.
bool writeEntries(const std::vector<ZipEntry>& entries, const std::string& folder, const std::string& shownFolder,
                  std::string& error) {
    for (const ZipEntry& entry : entries) {
        const std::string path = pathInside(folder, entry.name);
        if (!platform::createDirectories(platform::parentDirectory(path)) ||
            !platform::writeFile(path, entry.data.data(), entry.data.size())) {
            error = tr("no se puede escribir ") + pathInside(shownFolder, entry.name);
            return false;
        }
    }
    return true;
}

// Goes through u8string so the path is read as UTF-8 on Windows as well, where a plain char string
// would be taken in the system code page.
std::string fileName(const std::string& path) {
    const std::u8string name = std::filesystem::path(std::u8string(path.begin(), path.end())).filename().u8string();
    return std::string(name.begin(), name.end());
}

// Writes everything into a temporary folder, then renames it to a free name. destination is set
// only on success, and both failure paths after writing starts remove the temporary folder.
bool installEntries(const std::vector<ZipEntry>& entries, const std::string& base, const std::string& id, bool map,
                    std::string& destination, std::string& error) {
    if (!platform::createDirectories(base)) {
        error = tr("no se puede escribir ") + base;
        return false;
    }
    // A dot-named folder is never taken for a map or a campaign by the game's scans.
    std::string temporary;
    // Takes the first unused number, so the remains of an interrupted import, or one still
    // running, are left alone. The folder lies in base itself, so the rename stays within one
    // directory.
    for (int n = 1;; ++n) {
        temporary = platform::joinPath(base, "." + id + ".import" + std::to_string(n));
        if (!platform::pathExists(temporary)) break;
    }
    std::string name = freeFolderName(base, id, map);
    if (!writeEntries(entries, temporary, platform::joinPath(base, name), error)) {
        platform::removeTree(temporary);
        return false;
    }
    // Another import may have taken the name meanwhile: the rename never replaces anything.
    for (int attempt = 0; !platform::renamePath(temporary, platform::joinPath(base, name)); ++attempt) {
        // Attempts 0 to 8 make nine renames in all. The bound also ends the loop when renaming
        // fails for a reason that a new name cannot cure.
        constexpr int kRenameAttempts = 8;
        if (attempt == kRenameAttempts) {
            platform::removeTree(temporary);
            error = tr("no se puede escribir ") + platform::joinPath(base, name);
            return false;
        }
        name = freeFolderName(base, id, map);
    }
    destination = platform::joinPath(base, name);
    return true;
}

}  // namespace

bool checkPackEntryName(const std::string& name, std::string& error) {
    if (validName(name)) return true;
    error = tr("ruta no válida en el paquete: ") + name;
    return false;
}

// "My Map-v1.2.ambrelpack" loses its extension and gives my_map_v1_2. Other characters, including
// non-ASCII letters, are dropped. The result may still be a Windows device name, which importPack
// checks for.
std::string packFolderId(const std::string& packFileName) {
    const std::size_t dot = packFileName.rfind('.');
    // A dot at the very start is not taken as an extension, so ".ambrelpack" gives ambrelpack and
    // not an empty stem.
    const std::string stem = dot == std::string::npos || dot == 0 ? packFileName : packFileName.substr(0, dot);
    std::string id;
    for (const char ch : stem) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
            id += ch;
        } else if (ch >= 'A' && ch <= 'Z') {
            id += lowerAscii(ch);
        } else if ((ch == ' ' || ch == '-' || ch == '.' || ch == '_') && !id.empty() && id.back() != '_') {
            // A separator counts only after a letter or digit, so runs collapse into one and none
            // leads.
            id += '_';
        }
    }
    while (!id.empty() && id.back() == '_') id.pop_back();
    if (id.empty()) return "paquete";
    // The id is pure ASCII by now, so the cut cannot split a character.
    if (id.size() > kMaxFolderId) id.resize(kMaxFolderId);
    return id;
}

bool collectPackFiles(const std::string& folder, std::vector<ZipEntry>& entries, std::string& error) {
    entries.clear();
    if (!platform::pathExists(platform::joinPath(folder, kCampaignFile)) &&
        !platform::pathExists(platform::joinPath(folder, kMapFile))) {
        error = tr("la carpeta no tiene campaign.json ni map.json");
        return false;
    }
    // A pack that import would refuse is not written: the walk must succeed and its files must
    // meet import's limits.
    const auto files = platform::listFilesBelow(folder);
    if (!files) {
        error = tr("no se puede leer ") + folder;
        return false;
    }
    std::uint64_t total = 0;
    for (const std::string& name : *files) {
        // Files of other types are passed over without an error, and before the name check, so a
        // stray notes.txt does not stop an export.
        if (!hasPackType(name)) continue;
        if (!checkPackEntryName(name, error)) return false;
        // Tested before reading, so at most kMaxPackEntries files are held in memory.
        if (entries.size() == kMaxPackEntries) {
            error = tr("el paquete tiene demasiados archivos");
            return false;
        }
        platform::BoundedRead file = platform::readRegularFile(pathInside(folder, name), kMaxPackEntrySize);
        if (file.status == platform::BoundedReadStatus::tooLarge) {
            error = tr("el paquete es demasiado grande");
            return false;
        }
        if (file.status != platform::BoundedReadStatus::ok) {
            error = tr("no se puede leer ") + name;
            return false;
        }
        total += file.text.size();
        if (total > kMaxPackTotalSize) {
            error = tr("el paquete es demasiado grande");
            return false;
        }
        entries.push_back({name, std::vector<std::uint8_t>(file.text.begin(), file.text.end())});
    }
    // Makes the archive independent of the order in which the folder was walked.
    std::sort(entries.begin(), entries.end(), [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
    // Names, types and sizes were tested above; the clash test is what this adds.
    return checkEntries(entries, error);
}

bool exportPack(const std::string& folder, const std::string& packPath, std::string& error) {
    try {
        std::vector<ZipEntry> entries;
        return collectPackFiles(folder, entries, error) && writeZip(packPath, entries, error);
    } catch (const std::exception& e) {  // an exhausted allocation
        error = e.what();
        return false;
    }
}

bool importPack(const std::string& packPath, const std::string& userFolder, std::string& destination,
                std::string& error) {
    try {
        std::vector<ZipEntry> entries;
        if (!readZip(packPath, entries, error)) return false;
        if (entries.empty()) {
            error = tr("el paquete está vacío");
            return false;
        }
        // Accepts a pack whose files all sit in one top folder: cave/map.json and cave/img/a.png
        // become map.json and img/a.png. The prefix keeps its slash, so cave2/x.png does not count
        // as inside cave. Only one level is removed.
        const std::size_t slash = entries.front().name.find('/');
        if (slash != std::string::npos) {
            const std::string prefix = entries.front().name.substr(0, slash + 1);
            const bool shared = std::all_of(entries.begin(), entries.end(),
                                            [&prefix](const ZipEntry& e) { return e.name.starts_with(prefix); });
            if (shared) {
                for (ZipEntry& entry : entries) entry.name.erase(0, prefix.size());
            }
        }
        // Runs on the stripped names because those are the ones written to disk.
        if (!checkEntries(entries, error)) return false;
        const ZipEntry* campaign = findEntry(entries, kCampaignFile);
        const ZipEntry* map = findEntry(entries, kMapFile);
        if (!campaign && !map) {
            error = tr("el paquete no tiene campaign.json ni map.json");
            return false;
        }
        // With both files present the pack is a campaign, and its root map.json is not parsed.
        if (campaign ? !checkCampaign(entries, *campaign, error) : !parseMap(*map, error)) return false;
        // A folder named like a device could not be made on Windows, nor its files written.
        const std::string id = packFolderId(fileName(packPath));
        // A pack called con.ambrelpack, for example, gives the id con.
        if (isDeviceName(id)) {
            error = tr("nombre de paquete no válido: ") + fileName(packPath);
            return false;
        }
        const std::string base = platform::joinPath(userFolder, campaign ? "campaigns" : "maps");
        // Without a campaign file the pack is a map, so the versus names are checked as well.
        return installEntries(entries, base, id, !campaign, destination, error);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace ambrel
