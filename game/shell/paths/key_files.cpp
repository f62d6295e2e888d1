/*
 * Reads, writes and copies the key files and switches the settings between the user folder and the
 * game folder. Reading and writing both ask keyFileBase whether a file's values are relative, so a
 * path written relative to the game folder comes back absolute wherever that folder now is.
 * copyKeyFiles goes through this pair instead of copying bytes, and both adoptUserKeyFiles and
 * moveSettingsLocation rest on it. The move itself is made by creating or deleting
 * portable-off.txt, which decidePortableMode looks for on its next call; nothing is held in memory
 * here.
 */
#include "game/shell/paths/key_files.h"

#include <array>
#include <fstream>
#include <string_view>

#include "game/shell/paths/game_folders.h"
#include "game/shell/paths/path_text.h"
#include "platform/files.h"

namespace ambrel::paths {

namespace fs = std::filesystem;

namespace {

// The keys that follow the settings from one location to the other, in this order.
constexpr std::array<std::string_view, 2> kMovingKeys = {"budlet2_dir", "dolphin_tool"};
// This name and the two after it repeat constants of game_folders.cpp and must stay equal to them:
// configFolder appends the same "config", and decidePortableMode looks for the marker written
// here.
constexpr std::string_view kConfigName = "config";
constexpr std::string_view kPortableOffMarker = "portable-off.txt";
constexpr std::string_view kTranslocationMark = "/AppTranslocation/";
// Holds the carriage return because key files are read in binary mode, where a "\r\n" line end
// leaves "\r" at the end of the line.
constexpr std::string_view kTrailingBlanks = "\t\n\r ";
constexpr std::string_view kLeadingBlanks = "\t ";

constexpr const char* kPortableOffText =
    "While this file is here, Free Ambrel keeps its settings in your user folder\n"
    "instead of this game folder. Delete it, or turn on \"Keep settings in the\n"
    "game folder\" in the launcher, to keep them here again.\n";

// The files are text files: their line ends are the host's own, as a text-mode stream writes them.
constexpr std::string_view kLineEnd = platform::kTextLineEnd;

std::string textWithLineEnds(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += kLineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

// Whole-file write through the host's atomic replace: a failed write keeps the old file.
bool replaceWhole(const fs::path& file, std::string_view text) {
    // A path without a host text counts as a failed write, so callers have one failure to handle.
    const auto host = hostText(file);
    return host && platform::replaceFile(*host, text);
}

fs::path fixedName(std::string_view name) { return pathFromUtf8(name).value_or(fs::path{}); }

// Any kind of entry counts, folders included, and a status that cannot be read counts as absent.
bool existsHere(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && status.type() != fs::file_type::not_found;
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Only the reason is filled in, because describePortableDecision reads nothing else.
std::string reasonText(PortableReason reason) {
    PortableDecision decision;
    decision.reason = static_cast<std::int32_t>(reason);
    return describePortableDecision(decision);
}

}  // namespace

bool samePath(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    // For existing paths the file system decides, so two spellings or a link and its target
    // compare equal.
    if (existsHere(a) && existsHere(b)) return fs::equivalent(a, b, error) && !error;
    // When either is missing, the existing leading part is resolved and the rest only normalised
    // as text. An error gives "not the same".
    const fs::path canonicalA = fs::weakly_canonical(a, error);
    if (error) return false;
    const fs::path canonicalB = fs::weakly_canonical(b, error);
    if (error) return false;
    return canonicalA == canonicalB;
}

// For /games/fa/config/dolphin_tool the base is /games/fa. If the "config" folder turns out to be
// the user-data folder itself, there is no base and its values are not made relative.
fs::path keyFileBase(const fs::path& keyFile) {
    const fs::path folder = keyFile.parent_path();
    if (folder.filename() != fixedName(kConfigName)) return {};
    if (samePath(folder, userDataFolder())) return {};
    return folder.parent_path();
}

fs::path readKeyFile(const fs::path& keyFile) {
    std::error_code error;
    return readKeyFile(keyFile, error);
}

fs::path readKeyFile(const fs::path& keyFile, std::error_code& error) {
    // A missing file or a blank line also gives an empty path but leaves the error clear, so a
    // caller can tell "nothing stored" from "not valid text".
    error.clear();
    std::ifstream in(keyFile, std::ios::binary);
    if (!in) return {};
    std::string line;
    if (!std::getline(in, line)) return {};
    const auto last = line.find_last_not_of(kTrailingBlanks);
    if (last == std::string::npos) return {};
    line.erase(last + 1);
    // A non-blank character is certain to remain here, so the search finds a position. Blanks
    // inside the path are kept: "  my games/b2 \r" becomes "my games/b2".
    line.erase(0, line.find_first_not_of(kLeadingBlanks));

    const auto value = pathFromUtf8(line);
    if (!value) {
        error = std::make_error_code(std::errc::illegal_byte_sequence);
        return {};
    }
    if (value->is_absolute()) return *value;
    const fs::path base = keyFileBase(keyFile);
    // Without a base the relative value is returned as stored.
    if (base.empty()) return *value;
    const fs::path joined = base / *value;
    std::error_code canonicalError;
    fs::path canonical = fs::weakly_canonical(joined, canonicalError);
    // If links or ".." cannot be resolved, the plain joined path is still returned.
    return canonicalError ? joined : canonical;
}

bool writeKeyFile(const fs::path& keyFile, const fs::path& value) {
    std::error_code error;
    return writeKeyFile(keyFile, value, error);
}

bool writeKeyFile(const fs::path& keyFile, const fs::path& value, std::error_code& error) {
    error.clear();
    if (keyFile.empty()) return false;
    std::error_code ignored;
    fs::path full = fs::absolute(value, ignored);
    // If the path cannot be made absolute, the value is stored as given.
    if (ignored) full = value;
    auto text = utf8Text(full);
    if (!text) {
        error = std::make_error_code(std::errc::illegal_byte_sequence);
        return false;
    }
    if (const fs::path base = keyFileBase(keyFile); !base.empty()) {
        std::error_code relativeError;
        // Both sides are resolved through links first. With base /games/fa, the value /games/fa/b2
        // gives "b2" and is inside, while /games/other gives "../other" and stays absolute. An
        // empty result means there is no relative path between them, as with two Windows drives.
        const fs::path relative = fs::relative(full, base, relativeError);
        bool inside = !relativeError && !relative.empty();
        for (const auto& element : relative) {
            if (element == "..") inside = false;
        }
        if (inside) {
            // Stored with forward slashes, so the file reads the same on each host. If the
            // conversion fails, text keeps the absolute path and is still set for the line end
            // added below.
            if (auto generic = genericUtf8Text(relative)) text = std::move(generic);
        }
    }
    // The error is ignored because a folder that could not be made shows up as a failed write just
    // below.
    if (keyFile.has_parent_path()) fs::create_directories(keyFile.parent_path(), ignored);
    *text += kLineEnd;
    if (!replaceWhole(keyFile, *text)) {
        error = std::make_error_code(std::errc::io_error);
        return false;
    }
    return true;
}

// A key file already in the target keeps its value. Each value is read and written anew, so "b2"
// from /games/fa/config arrives in the user folder as /games/fa/b2. Missing, blank and unreadable
// keys are skipped and not counted.
std::uint32_t copyKeyFiles(const fs::path& from, const fs::path& to) {
    if (from.empty() || to.empty() || samePath(from, to)) return 0;
    std::uint32_t written = 0;
    for (auto key : kMovingKeys) {
        const fs::path source = from / fixedName(key);
        const fs::path target = to / fixedName(key);
        if (!isRegularFile(source) || isRegularFile(target)) continue;
        const fs::path value = readKeyFile(source);
        if (value.empty()) continue;
        if (writeKeyFile(target, value)) ++written;
    }
    return written;
}

bool adoptUserKeyFiles() {
    const PortableDecision decision = decidePortableMode();
    if (decision.userFolder != 0) return false;
    const fs::path portableConfig = decision.gameFolder / fixedName(kConfigName);
    // An existing portable configuration, even an empty one, is never overwritten.
    if (existsHere(portableConfig)) return false;
    const fs::path user = userDataFolder();
    if (user.empty()) return false;
    for (auto key : kMovingKeys) {
        // The first key file found is enough, since copyKeyFiles handles all the keys in one call.
        // With none, no "config" folder is created and a later start can still adopt.
        if (isRegularFile(user / fixedName(key))) return copyKeyFiles(user, portableConfig) > 0;
    }
    return false;
}

bool moveSettingsLocation(bool toGameFolder, std::string& message) {
    const PortableDecision decision = decidePortableMode();
    // Only these two reasons leave a choice to the user. With the others the environment,
    // portable.txt or the folder itself decides, and the message says which.
    if (decision.reason != static_cast<std::int32_t>(PortableReason::InstalledFolder) &&
        decision.reason != static_cast<std::int32_t>(PortableReason::PortableOffFile)) {
        message = describePortableDecision(decision);
        return false;
    }
    const fs::path& game = decision.gameFolder;
    const fs::path portableConfig = game / fixedName(kConfigName);
    const fs::path user = userDataFolder();
    const fs::path marker = game / fixedName(kPortableOffMarker);

    if (toGameFolder) {
        if (decision.userFolder == 0) {
            message = "Settings are already kept in the game folder.";
            return true;
        }
        // decidePortableMode returns at portable-off.txt before it looks at the location, so the
        // same two checks are made here before anything is changed.
        const auto generic = genericUtf8Text(game);
        if (generic && generic->find(kTranslocationMark) != std::string::npos) {
            message = reasonText(PortableReason::Translocated);
            return false;
        }
        if (!isWritableFolder(game)) {
            message = reasonText(PortableReason::ReadOnlyFolder);
            return false;
        }
        std::error_code ignored;
        // While the marker exists the decision stays with the user folder. Success is judged by
        // the marker being gone, not by the error code, so one that had already vanished is no
        // failure.
        fs::remove(marker, ignored);
        if (isRegularFile(marker)) {
            message = "Couldn't remove " + displayText(marker) + ".";
            return false;
        }
        copyKeyFiles(user, portableConfig);
        message = "Settings are now kept in the game folder (" + displayText(portableConfig) +
                  "). The copy in your user folder was left as it is. No restart needed.";
        return true;
    }

    if (decision.userFolder != 0) {
        message = "Settings are already kept in your user folder.";
        return true;
    }
    if (user.empty()) {
        message = "Couldn't find your user folder, so settings stay in the game folder.";
        return false;
    }
    // Copied before the marker is written, so the values are in the user folder when the decision
    // changes. If the marker cannot be written, the game folder stays in use.
    copyKeyFiles(portableConfig, user);
    if (!replaceWhole(marker, textWithLineEnds(kPortableOffText))) {
        message = "Couldn't write " + displayText(marker) + ".";
        return false;
    }
    message = "Settings are now kept in your user folder (" + displayText(user) +
              "). The copy in the game folder was left as it is. No restart needed.";
    return true;
}

}  // namespace ambrel::paths
