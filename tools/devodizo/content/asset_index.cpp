/*
 * Builds the list of the game's asset files and keeps it as JSON in a cache folder, so that a
 * later run need not examine unchanged files again. buildAssetIndex drives it: it loads the
 * previous index, walks the data folder, sorts what it found, reuses or renews each entry and
 * writes the result. Size and modification time decide whether an entry is reused, which is why
 * times are brought to one stored form. Paths are held as UTF-8 text and turned into native paths
 * at the file system calls. Failures come back as false with a translated message.
 */
#include "tools/devodizo/content/asset_index.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <system_error>

#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "tools/devodizo/content/asset_thumbnail.h"

namespace ambrel {

namespace fs = std::filesystem;

namespace {

// Raising this number makes readAssetIndex refuse older files, and buildAssetIndex then examines
// every asset again. It has to rise when the meaning of a stored field changes.
constexpr int kIndexVersion = 3;
// 204 years with 50 leap days (2100 is none) are 74510 days of 86400 seconds.
constexpr std::int64_t kEpochShiftSeconds = 6437664000;  // 1970-01-01 to 2174-01-01
// Far above the index of a whole game disc; a larger file is not ours and is not held whole.
constexpr std::size_t kMaxIndexFileBytes = std::size_t{64} << 20;

// The file is read back from disk: a thumbnail is only ever a file of the thumbnail folder.
bool plainFileName(const std::string& name) {
    // "rock.png" passes; "../rock.png", "C:rock.png" and the empty name do not. Both slashes and
    // the colon are refused on every platform, so the rule does not depend on where the index is
    // read.
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

fs::path nativePath(const std::string& utf8) {
    // Going through char8_t tells the library that the bytes are UTF-8; a plain char string would
    // be read in the system's narrow encoding on Windows.
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8Text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The names are stored in the index and kindNumber reads them back, so a new kind needs a line in
// both. An unknown number is written as "model", and an unknown name is read as 0, the same kind.
const char* kindName(std::int32_t kind) {
    switch (kind) {
        case 1:
            return "texture";
        case 2:
            return "generators";
        case 3:
            return "scene";
        default:
            return "model";
    }
}

std::int32_t kindNumber(const std::string& name) {
    if (name == "texture") return 1;
    if (name == "generators") return 2;
    if (name == "scene") return 3;
    return 0;
}

struct PathLess {
    bool operator()(const std::string& a, const std::string& b) const { return assetPathLess(a, b); }
};

// This toolchain's file clock counts from 2174-01-01 UTC, the stored epoch: whole seconds of it.
std::int64_t storedMtime(fs::file_time_type time) {
    // Present-day times lie before that epoch and are negative, so floor matters: -1.5 s becomes
    // -2 s, not -1 s. Whole seconds are then stored as nanoseconds; 1970 gives about -6.4e18,
    // still inside 64 bits.
    return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count() * 1000000000;
}

std::string genericUtf8(const fs::path& path) {
    // The generic form uses forward slashes on every platform, which the "stages/" test and the
    // stored paths rely on.
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Kind of a file by its extension and place, or -1 when it is not an asset.
std::int32_t assetKind(const std::string& path, const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    // A name that is nothing but an extension, such as ".gen", is no asset either.
    if (dot == std::string::npos || dot == 0) return -1;
    const std::string ext = lowerAscii(fileName.substr(dot));
    if (ext == ".mod") return 0;
    if (ext == ".bti") return 1;
    if (ext == ".gen") return 2;
    // An .ini file counts as a scene by its place under stages/, apart from the list file itself.
    // The extension is compared in lower case, the folder as it is spelt.
    if (ext == ".ini" && path.starts_with("stages/") && path != "stages/stages.ini") return 3;
    return -1;
}

// Compares the normalized spelling without touching the disk, so "data/./x" equals "data/x". Two
// spellings it cannot match merely cost a full rebuild.
bool sameFolder(const std::string& a, const std::string& b) {
    const fs::path pa = nativePath(a).lexically_normal();
    const fs::path pb = nativePath(b).lexically_normal();
    return std::equal(pa.begin(), pa.end(), pb.begin(), pb.end());
}

}  // namespace

// Plain byte order, independent of the locale: bytes from 0x80 up sort after ASCII. When one path
// begins the other, the shorter comes first, so "a" precedes "a/b".
bool assetPathLess(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0;
    return a.size() < b.size();
}

bool assetEntryLess(const AssetEntry& a, const AssetEntry& b) { return assetPathLess(a.path, b.path); }

void sortFoundAssets(std::vector<FoundAsset>& found) {
    std::sort(found.begin(), found.end(),
              [](const FoundAsset& a, const FoundAsset& b) { return assetEntryLess(a.second, b.second); });
}

// Brings a Unix time to the form storedMtime produces: 6437664000 gives 0, and 0 gives
// -6437664000000000000.
std::int64_t assetMtimeFromUnixSeconds(std::int64_t seconds) { return (seconds - kEpochShiftSeconds) * 1000000000; }

std::string cacheDir() {
    // Through the platform layer: on Windows it reads the variable as UTF-8 and sees what the
    // process itself set, which the C library's copy of the environment does not.
    const std::optional<std::string> local = ambrel::platform::getEnv("LOCALAPPDATA");
    // Without the variable the cache is a relative path and lands in the working folder.
    if (!local) return "ambrel_devodizo_cache";
    return utf8Text(nativePath(*local) / "ambrel_devodizo");
}

// Writes the common fields and then those of the entry's kind. readAssetIndex fills whatever is
// absent with defaults, so the two must agree on names and defaults.
nlohmann::json assetEntryJson(const AssetEntry& entry) {
    nlohmann::json j = nlohmann::json::object();
    j["path"] = entry.path;
    j["kind"] = kindName(entry.kind);
    j["category"] = entry.category;
    j["size"] = entry.size;
    j["mtime"] = entry.mtime;
    // The file name alone is stored and the reader puts the folder back in front, so the cache
    // folder can be moved.
    if (!entry.thumb.empty()) j["thumb"] = utf8Text(nativePath(entry.thumb).filename());
    if (!entry.error.empty()) j["error"] = entry.error;
    switch (entry.kind) {
        case 0:
            j["triangles"] = entry.triangles;
            j["vertices"] = entry.vertices;
            j["textures"] = entry.textures;
            j["joints"] = entry.joints;
            j["collisionTris"] = entry.collisionTris;
            j["bounds"] = nlohmann::json::array();
            for (const float b : entry.bounds) j["bounds"].push_back(static_cast<double>(b));
            break;
        case 1:
            j["width"] = entry.width;
            j["height"] = entry.height;
            break;
        case 2:
            j["generators"] = entry.generators;
            break;
        case 3:
            j["mapFile"] = entry.mapFile;
            break;
        default:
            break;
    }
    return j;
}

// Starts from an empty index, and every failure leaves entries empty, so a caller does not get
// half a list. A missing file, another version and broken content are told apart by the message
// alone.
bool readAssetIndex(const std::string& cacheDirText, AssetIndex& index, std::string& error) {
    index = AssetIndex{};
    index.cacheDir = cacheDirText;
    const fs::path dir = nativePath(cacheDirText);
    // Only a regular file of bounded size: a pipe or a device there would block the catalogue.
    const ambrel::platform::BoundedRead read =
        ambrel::platform::readRegularFile(utf8Text(dir / "index.json"), kMaxIndexFileBytes);
    if (read.status != ambrel::platform::BoundedReadStatus::ok) {
        error = ambrel::tr("no hay índice en ") + cacheDirText;
        return false;
    }
    try {
        // Parsing may throw, as may the typed reads below when a field has the wrong type; all of
        // it ends in the one catch.
        const nlohmann::json root = nlohmann::json::parse(read.text, nullptr, true, false);
        // A root that is not an object is a broken file: at() says so in the library's words.
        if (!root.is_object()) (void)root.at("version");
        if (!root.contains("version") || root["version"].get<std::int64_t>() != kIndexVersion) {
            error = ambrel::tr("índice de otra versión");
            return false;
        }
        index.dataDir = root.value("dataDir", std::string());
        const fs::path thumbs = dir / "thumbs";
        const nlohmann::json& entries = root.at("entries");
        if (entries.is_null()) return true;
        for (const nlohmann::json& e : entries) {
            AssetEntry entry;
            // value() falls back to the default for an absent key, so the fields of other kinds
            // simply stay at zero or empty.
            entry.path = e.value("path", std::string());
            entry.kind = kindNumber(e.value("kind", std::string("model")));
            entry.category = e.value("category", std::string("other"));
            entry.size = e.value("size", std::uint64_t{0});
            entry.mtime = e.value("mtime", std::int64_t{0});
            entry.error = e.value("error", std::string());
            entry.triangles = e.value("triangles", 0);
            entry.vertices = e.value("vertices", 0);
            entry.textures = e.value("textures", 0);
            entry.joints = e.value("joints", 0);
            entry.collisionTris = e.value("collisionTris", 0);
            // Bounds are taken when there are exactly six numbers; otherwise the entry keeps its
            // initial ones.
            if (e.contains("bounds") && e["bounds"].size() == 6)
                for (std::size_t i = 0; i < 6; ++i) entry.bounds[i] = e["bounds"][i].get<float>();
            entry.width = e.value("width", 0);
            entry.height = e.value("height", 0);
            entry.generators = e.value("generators", 0);
            entry.mapFile = e.value("mapFile", std::string());
            if (e.contains("thumb")) {
                const std::string name = e["thumb"].get<std::string>();
                if (!plainFileName(name)) {
                    // One bad thumbnail name rejects the whole index, including the entries
                    // already read.
                    index.entries.clear();
                    error =
                        std::string(ambrel::tr("índice roto: ")) + ambrel::tr("miniatura fuera de su carpeta: ") + name;
                    return false;
                }
                entry.thumb = utf8Text(thumbs / nativePath(name));
            }
            index.entries.push_back(std::move(entry));
        }
    } catch (const nlohmann::json::exception& ex) {
        index.entries.clear();
        error = std::string(ambrel::tr("índice roto: ")) + ex.what();
        return false;
    }
    return true;
}

// Writes a temporary file and renames it over index.json, so a reader finds the old index or the
// new one. The folder must exist already; buildAssetIndex creates it.
bool writeAssetIndex(const AssetIndex& index, const std::string& cacheDirText, std::string& error) {
    nlohmann::json root = nlohmann::json::object();
    root["version"] = kIndexVersion;
    root["dataDir"] = index.dataDir;
    root["entries"] = nlohmann::json::array();
    for (const AssetEntry& entry : index.entries) root["entries"].push_back(assetEntryJson(entry));
    // Names and reader messages need not be UTF-8: replace what is not rather than throw.
    const std::string text = root.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);

    const fs::path dir = nativePath(cacheDirText);
    const fs::path tmp = dir / "index.json.tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = ambrel::tr("no se puede escribir ") + utf8Text(tmp);
        return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before the check, since buffered text may fail only when it is flushed, and before
    // the rename, which Windows refuses for a file still open this way.
    out.close();
    if (out.fail()) {
        // A short write must not replace the last good index.
        error = ambrel::tr("no se puede escribir ") + utf8Text(tmp);
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, dir / "index.json", ec);
    if (ec) {
        error = ambrel::tr("no se puede guardar el índice: ") + ec.message();
        return false;
    }
    return true;
}

// Fills index for the given data folder, reporting progress on the calling thread. If just the
// final write fails, the result is false although index is complete.
bool buildAssetIndex(const std::string& dataDirText, const std::string& cacheDirText, AssetIndex& index,
                     std::string& error, const AssetProgress& progress) {
    const fs::path dataDir = nativePath(dataDirText);
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        error = ambrel::tr("no existe la carpeta ") + dataDirText;
        return false;
    }
    const fs::path thumbs = nativePath(cacheDirText) / "thumbs";
    // A folder that exists already is no error here.
    fs::create_directories(thumbs, ec);
    if (ec) {
        error = ambrel::tr("no se puede crear ") + utf8Text(thumbs) + ": " + ec.message();
        return false;
    }

    std::map<std::string, AssetEntry, PathLess> previous;
    {
        AssetIndex old;
        std::string ignored;
        // An unreadable index or one of another data folder leaves previous empty, and every file
        // is then examined afresh. The reason is dropped because a first run has no index either.
        if (readAssetIndex(cacheDirText, old, ignored) && sameFolder(old.dataDir, dataDirText))
            for (AssetEntry& entry : old.entries) previous[entry.path] = std::move(entry);
    }

    std::vector<FoundAsset> found;
    // Files are resolved the same way below, so links in the path of the data folder do not
    // disturb the relative paths.
    const fs::path base = fs::weakly_canonical(dataDir, ec);
    fs::recursive_directory_iterator it(dataDir, fs::directory_options::none, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A separate code per file: trouble with one file must not end the walk, which ec
        // controls.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const fs::path full = it->path();
        const fs::path canon = fs::weakly_canonical(full, fileEc);
        std::string rel = genericUtf8(canon.lexically_relative(base));
        // Falls back to the path as walked when resolving failed or gave nothing relative.
        if (fileEc || rel.empty()) rel = genericUtf8(full.lexically_relative(dataDir));
        AssetEntry entry;
        entry.kind = assetKind(rel, utf8Text(full.filename()));
        if (entry.kind < 0) continue;
        entry.path = rel;
        entry.category = assetCategory(rel, entry.kind);
        const std::uintmax_t size = fs::file_size(full, fileEc);
        // Unreadable sizes and times get extreme values as markers, so the file stays in the index
        // instead of being dropped.
        entry.size = fileEc ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(size);
        const fs::file_time_type time = fs::last_write_time(full, fileEc);
        entry.mtime = fileEc ? std::numeric_limits<std::int64_t>::min() : storedMtime(time);
        // The real path travels with the entry, because the thumbnail step has to open the file
        // and the entry holds the relative path.
        found.emplace_back(full, std::move(entry));
    }
    // The walk returns files in no fixed order; sorting makes the index the same from run to run.
    if (!found.empty()) sortFoundAssets(found);

    index = AssetIndex{};
    index.dataDir = dataDirText;
    index.cacheDir = cacheDirText;
    const std::size_t n = found.size();
    for (std::size_t i = 0; i < n; ++i) {
        AssetEntry& entry = found[i].second;
        if (progress) progress(i, n, entry.path);
        const auto old = previous.find(entry.path);
        // With 500 files and one edited, 499 entries are copied and one goes on to assetThumbnail.
        if (old != previous.end() && old->second.size == entry.size && old->second.mtime == entry.mtime) {
            std::error_code thumbEc;
            // An entry without a thumbnail is reused as it is, so a file that gave none is not
            // tried again until it changes. A thumbnail deleted from the cache causes that one
            // file to be examined again.
            if (old->second.thumb.empty() || fs::exists(nativePath(old->second.thumb), thumbEc)) {
                index.entries.push_back(old->second);
                continue;
            }
        }
        // Called before the entry is moved into the index, with the common fields already set.
        assetThumbnail(found[i].first, thumbs, entry);
        index.entries.push_back(std::move(entry));
    }
    // The loop reports the number finished before each file, so the full count needs this last
    // call, with no path.
    if (progress) progress(n, n, std::string());
    return writeAssetIndex(index, cacheDirText, error);
}

}  // namespace ambrel
