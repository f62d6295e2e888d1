/*
 * Brings a save from an export or a raw card file into an install's memory-card folder, and keeps
 * dated backups that can be put back. importSave reads and checks the source and fills a
 * PreparedSave without touching the card; writePreparedSave then stores it. Storing and restoring
 * both go through replaceCardSave, which stages the new files, backs up the current ones and only
 * then renames the staged files over them. On the card a save is two files, the data under its own
 * name and a status record under ".meta_" plus that name, and the two have to stay in step.
 * Nothing is held in memory between calls, and failures come back as a result value with a message
 * for the user.
 */
#include "launcher/content/saves.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "game/port/card/memory_card_folders.h"
#include "game/shell/paths/path_text.h"
#include "maplib/pack/entry_names.h"
#include "platform/file_handle.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kGciHeader = 64;
constexpr std::size_t kBlock = 8192;
// 19 and 27 blocks of 8192 bytes. identifyCardFile accepts no other sizes, and its fixed offsets
// rely on them.
constexpr std::size_t kFirstCardSize = 0x26000;
constexpr std::size_t kSecondCardSize = 0x36000;
constexpr std::size_t kKeptBackups = 5;
constexpr std::uint16_t kMostBlocks = 2043;  // a whole memory card less its system blocks
// No file the saves page reads (an export, a card file, a status record) is larger than the largest export.
constexpr std::uint64_t kLargestExport = kGciHeader + kBlock * kMostBlocks;
// importSave compares readGciSave's message with this text to tell "not an export" from "an export
// with an unusable name", so no other refusal there may use the same words.
const char* kNotAnExport =
    "This doesn't look like a Quadrel save export (.gci). Export the save from Dolphin's Memory Card Manager and "
    "pick that file.";
const char* kDamaged =
    "This looks like an Free Ambrel save file, but it is damaged or incomplete, so it can't be imported.";
// Starts with a full stop because it is appended to messages that end without one.
const char* kUnchanged = ". The save on the memory card was not changed.";

// Text that cannot be converted becomes an empty string or path here, not an error.
std::string utf8(const fs::path& path) { return ambrel::paths::utf8Text(path).value_or(std::string{}); }
fs::path named(const std::string& name) { return ambrel::paths::pathFromUtf8(name).value_or(fs::path{}); }

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
// Status records are little-endian while export headers are big-endian, so a header number has to
// pass through be32 or be16 before it is stored with put32 or put16.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// The name field is 32 bytes. It is cleared first so that nothing of a longer old name remains,
// and at most 31 bytes are copied so that it ends in a zero.
void putName(std::vector<std::uint8_t>& b, const std::string& name) {
    std::fill(b.begin(), b.begin() + 32, 0);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 31), b.begin());
}

bool isRegular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}
// Looks at the link itself, so a symbolic link whose target is gone still counts as something in
// the way.
bool existsAt(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool readWholeFile(const fs::path& path, std::vector<std::uint8_t>& out, std::string& message) {
    // Opened at the end so that the first position read is the file's size. An empty file is read
    // successfully as no bytes.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) {
        message = "Could not read " + utf8(path);
        return false;
    }
    // Sized before anything is held: a file of gigabytes is no save and must not stop the launcher.
    if (static_cast<std::uint64_t>(size) > kLargestExport) {
        message = "This file is too large to be a save (a save export is at most " + std::to_string(kLargestExport) +
                  " bytes): " + utf8(path);
        return false;
    }
    out.assign(static_cast<std::size_t>(size), 0);
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        message = "Could not read " + utf8(path);
        return false;
    }
    return true;
}

// Staged files reach the disk before anything is moved over the card's own.
bool writeSynced(const fs::path& path, const std::vector<std::uint8_t>& data, std::string& message) {
    ambrel::platform::OutputFile out;
    // The steps stop at the first failure, and a failing close counts as a failed write too.
    const bool ok = out.create(ambrel::paths::hostText(path).value_or(std::string{})) &&
                    out.write(data.data(), data.size()) && out.sync() && out.close();
    if (!ok) message = "Could not write " + utf8(path);
    return ok;
}

// Callers stage the file in the target's own folder, so this is a rename within one folder that
// replaces an existing target whole, not a copy that could stop halfway.
bool moveSaveIntoPlace(const fs::path& staged, const fs::path& target, std::string& message) {
    std::error_code ec;
    fs::rename(staged, target, ec);
    if (ec) message = "Could not move the new save into place: " + ec.message();
    return !ec;
}

// Why a card file name from outside cannot be kept as a file, or "" when it can: no separators,
// controls, ':' or names Windows cannot keep.
std::string cardFileNameProblem(const std::string& name) {
    // `name` must not be empty, which readGciSave ensures by refusing a zero first byte. A leading
    // dot is kept for the ".meta_" and ".tmp_" files that share the card folder, and
    // restoreNewestBackup skips such names when it looks for the save.
    if (name.front() == '.') return "it starts with a dot";
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return "it holds a control character";
        if (c == ':') return "it holds a ':'";
    }
    if (name.back() == '.' || name.back() == ' ') return "it ends in a dot or a space, which Windows drops";
    if (ambrel::isDeviceName(name)) return "Windows keeps that name for a device";
    if (!ambrel::isSafeRelativeName(name)) return "it holds a character Windows does not allow in a file name";
    return {};
}

// Gives 15 characters, eight digits, a dash and six digits, which is the form parseBackupName
// accepts. All fields have a fixed width, so sorting the text sorts by time.
std::string localStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

bool readGciSave(const std::vector<std::uint8_t>& b, GciSave& save, std::string& message) {
    // Set before the checks so that each plain `return false` below already carries its message.
    // `save` is filled only after the last check and stays untouched on failure.
    message = kNotAnExport;
    if (b.size() < kGciHeader) return false;
    for (int i = 0; i < 6; ++i) {
        if (!((b[i] >= 'A' && b[i] <= 'Z') || (b[i] >= '0' && b[i] <= '9'))) return false;
    }
    if (b[8] == 0) return false;
    const std::uint16_t blocks = be16(&b[56]);
    // The size must match the block count exactly: 19 blocks need 64 + 19 * 8192 = 155712 bytes. A
    // file cut short or with bytes added is refused.
    if (blocks < 1 || blocks > 2043 || b.size() != kGciHeader + kBlock * blocks) return false;
    std::string name;
    for (std::size_t i = 8; i < 40 && b[i] != 0; ++i) name += static_cast<char>(b[i]);
    // Separators are replaced rather than refused, so "A/B" is kept as "A_B" and cannot lead into
    // another folder.
    for (char& c : name) {
        if (c == '/' || c == '\\') c = '_';
    }
    if (name == "." || name == "..") name = "_" + name;
    if (const std::string problem = cardFileNameProblem(name); !problem.empty()) {
        message = "This save export names its save \"" + name + "\", which can't be kept as a file name: " + problem +
                  ". It can't be imported.";
        return false;
    }
    save.header.assign(b.begin(), b.begin() + kGciHeader);
    save.data.assign(b.begin() + kGciHeader, b.end());
    save.fileName = name;
    save.gameId = std::string(b.begin(), b.begin() + 6);
    message.clear();
    return true;
}

// Compares six characters without regard to case. An install id of four gets "01" added, so "XQBE"
// matches "XQBE01"; a longer one is cut to six, and one of five or fewer than four matches
// nothing.
bool sameGameId(const std::string& found, const std::string& install) {
    if (found.size() != 6) return false;
    std::string id = install;
    if (id.size() == 4) id += "01";
    if (id.size() < 6) return false;
    id.resize(6);
    for (int i = 0; i < 6; ++i) {
        if (std::toupper(static_cast<unsigned char>(found[i])) != std::toupper(static_cast<unsigned char>(id[i])))
            return false;
    }
    return true;
}

// Only the first three characters count, so "XQBE" and "XQBE01" give the same game.
GameKind gameOfId(const std::string& id) {
    if (id.rfind("XQB", 0) == 0) return GameKind::first;
    if (id.rfind("XQC", 0) == 0) return GameKind::second;
    return GameKind::other;
}

std::string gameDisplayName(GameKind kind) {
    return kind == GameKind::first ? "Budlet" : kind == GameKind::second ? "Budlet 2" : "another game";
}

std::string gameSaveFileName(GameKind kind) {
    return kind == GameKind::first ? "Budlet dataFile" : kind == GameKind::second ? "Budlet2_SaveData" : "";
}

// Sums the block's first 2047 words, each with a term made from its index, and returns the negated
// sum. The last word, at byte 8188, is left out because the stored checksum lives there. For k = 0
// the term is 0x0001FF02, as k - 1 wraps to 0xFF in its byte. `block` must hold at least 8188
// bytes.
std::uint32_t cardBlockChecksum(const std::uint8_t* block, bool bigEndian) {
    std::uint32_t sum = 0;
    for (std::uint32_t k = 0; k < 2047; ++k) {
        const std::uint8_t* w = block + 4 * k;
        const std::uint32_t term =
            ((k & 0xFF) << 24) | (((k + 1) & 0xFF) << 16) | (((k - 1) & 0xFF) << 8) | ((k + 2) & 0xFF);
        sum += (bigEndian ? be32(w) : le32(w)) + term;
    }
    return 0u - sum;
}

// Size picks the test: the smaller file must pass the checksum of its first block, the larger must
// carry a known tag. A file of the right size that fails gives `other`, which importSave reports
// as damaged.
GameKind identifyCardFile(const std::vector<std::uint8_t>& b) {
    if (b.size() == kFirstCardSize) {
        const std::uint32_t stored = be32(&b[8188]);
        return stored == cardBlockChecksum(b.data(), true) || stored == cardBlockChecksum(b.data(), false)
                   ? GameKind::first
                   : GameKind::other;
    }
    if (b.size() == kSecondCardSize) {
        const auto tagAt = [&](std::size_t at, const char* tag) {
            const std::string got(b.begin() + at, b.begin() + at + 4);
            std::string reversed(tag);
            std::reverse(reversed.begin(), reversed.end());
            // A tag counts in either byte order, "OpVa" or "aVpO".
            return got == tag || got == reversed;
        };
        // One tag in any of the places is enough, so a file with some damaged sections is still
        // recognised. All offsets lie inside the size checked above.
        for (std::size_t at : {8192u, 16384u}) {
            if (tagAt(at, "OpVa")) return GameKind::second;
        }
        for (std::size_t at : {24576u, 73728u, 122880u, 172032u}) {
            if (tagAt(at, "PlVa")) return GameKind::second;
        }
    }
    return GameKind::other;
}

// Builds the card's status record from the export's header. Numbers change byte order on the way,
// while the id characters are copied as they are. A save of 19 blocks has length 0x26000, stored
// as the bytes 00 60 02 00 at both 32 and 104.
std::vector<std::uint8_t> statusFromGci(const GciSave& save) {
    std::vector<std::uint8_t> s(kCardStatusSize, 0);
    const std::uint8_t* h = save.header.data();
    putName(s, save.fileName);
    put32(s, 32, static_cast<std::uint32_t>(save.data.size()));
    put32(s, 104, static_cast<std::uint32_t>(save.data.size()));
    put32(s, 36, be32(h + 40));
    std::copy_n(h, 4, s.begin() + 40);
    std::copy_n(h + 4, 2, s.begin() + 44);
    s[46] = h[7];
    put32(s, 48, be32(h + 44));
    put16(s, 52, be16(h + 48));
    put16(s, 54, be16(h + 50));
    put32(s, 56, be32(h + 60));
    return s;
}

// Makes a record for a card file that came without a usable one. With no export header to read,
// the fields at 48 and 56 are filled with ones, and the id comes from the install.
std::vector<std::uint8_t> freshCardStatus(const std::string& name, std::uint32_t length, const std::string& id) {
    std::vector<std::uint8_t> s(kCardStatusSize, 0);
    putName(s, name);
    put32(s, 32, length);
    put32(s, 104, length);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The time counts seconds from Unix time 946684800. A clock set before that gives 0 instead of
    // wrapping round to a huge unsigned number.
    put32(s, 36, seconds > 946'684'800 ? static_cast<std::uint32_t>(seconds - 946'684'800) : 0u);
    std::copy_n(id.begin(), std::min<std::size_t>(id.size(), 4), s.begin() + 40);
    // An id of four characters has no maker part, so "XQBE" is recorded as "XQBE" with "01".
    const std::string maker = id.size() >= 6 ? id.substr(4, 2) : "01";
    std::copy_n(maker.begin(), 2, s.begin() + 44);
    put32(s, 48, 0xFFFFFFFFu);
    put32(s, 56, 0xFFFFFFFFu);
    return s;
}

std::string wrongGameMessage(const std::string& found, GameKind kind, const std::string& installId) {
    // For a game that is neither of the two there is no name to show, so the message gives the
    // bare id.
    const std::string what = kind == GameKind::other ? found : gameDisplayName(kind) + " (" + found + ")";
    return "This save is for " + what + ", but this install is " + installId + ".";
}

fs::path cardFolder(const fs::path& installFolder) {
    const std::string folder = ambrel::card::resolveSaveFolder(utf8(installFolder), false);
    return named(folder) / "card0";
}

ImportOutcome importSave(const fs::path& source, const std::string& installId, const fs::path& card,
                         PreparedSave& prepared, std::string& message) {
    // Cleared first and filled only on the way to `ready`, so a refused import never leaves an
    // earlier save behind for writePreparedSave.
    prepared = PreparedSave{};
    message.clear();
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(source, bytes, message)) return ImportOutcome::refused;
    const std::string fileName = utf8(source.filename());
    const GameKind installGame = gameOfId(installId);
    PreparedSave made;
    GciSave gci;
    std::string gciMessage;
    const bool isGci = readGciSave(bytes, gci, gciMessage);
    // An export refused only for its name says so, rather than being taken for a card file.
    if (!isGci && gciMessage != kNotAnExport) {
        message = gciMessage;
        return ImportOutcome::refused;
    }
    if (isGci) {
        if (!sameGameId(gci.gameId, installId)) {
            message = wrongGameMessage(gci.gameId, gameOfId(gci.gameId), installId);
            return ImportOutcome::refused;
        }
        made.name = gci.fileName;
        made.data = gci.data;
        made.meta = statusFromGci(gci);
    } else {
        // Tested before the content, because a status record would otherwise be refused as no
        // export at all, without pointing to the file next to it. The 6 below is the length of
        // ".meta_".
        if (fileName.rfind(".meta_", 0) == 0) {
            message =
                "That is a save's .meta_ file. Pick the save file next to it, \"" + fileName.substr(6) + "\", instead.";
            return ImportOutcome::refused;
        }
        const GameKind kind = identifyCardFile(bytes);
        if (kind == GameKind::other) {
            // The right size or one of the games' own file names is enough to call the file
            // damaged rather than unrelated.
            const bool looksLikeCard = bytes.size() == kFirstCardSize || bytes.size() == kSecondCardSize ||
                                       fileName == "Budlet dataFile" || fileName == "Budlet2_SaveData";
            message = looksLikeCard ? kDamaged : kNotAnExport;
            return ImportOutcome::refused;
        }
        // The card file itself holds no id that is compared here, so an install of neither game
        // accepts both kinds.
        if (installGame != GameKind::other && installGame != kind) {
            message = "This is a " + gameDisplayName(kind) + " save file, but this install is " +
                      gameDisplayName(installGame) + ".";
            return ImportOutcome::refused;
        }
        made.fromCardFile = true;
        // The name follows from the content, not from the picked file, so a renamed copy is still
        // stored under the name of its game.
        made.name = gameSaveFileName(kind);
        made.data = bytes;
        std::vector<std::uint8_t> side;
        std::string sideError;
        const fs::path sidecar = source.parent_path() / named(".meta_" + fileName);
        // The record beside the file is optional: when it is missing, unreadable or of the wrong
        // size, a fresh one is made and the import goes on.
        if (isRegular(sidecar) && readWholeFile(sidecar, side, sideError) && side.size() == kCardStatusSize) {
            // Four zero bytes mean the record names no game. The install's id is filled in then,
            // six bytes with the maker part, by borrowing them from a fresh record.
            if (std::all_of(side.begin() + 40, side.begin() + 44, [](std::uint8_t c) { return c == 0; })) {
                const std::vector<std::uint8_t> fresh = freshCardStatus(made.name, 0, installId);
                std::copy_n(fresh.begin() + 40, 6, side.begin() + 40);
            } else {
                const std::string found(side.begin() + 40, side.begin() + 46);
                if (!sameGameId(found, installId)) {
                    message = wrongGameMessage(found, gameOfId(found), installId);
                    return ImportOutcome::refused;
                }
            }
            // The picked file may have had another name, so the record is brought into line with
            // the name and length the card will hold.
            putName(side, made.name);
            put32(side, 32, static_cast<std::uint32_t>(made.data.size()));
            made.meta = side;
        } else {
            made.meta = freshCardStatus(made.name, static_cast<std::uint32_t>(made.data.size()), installId);
        }
    }
    const fs::path target = card / named(made.name);
    if (isRegular(target)) {
        std::error_code ec;
        std::vector<std::uint8_t> current;
        std::string readError;
        // Catches both picking the card's own file and picking an identical copy, so neither leads
        // to a needless backup. Only the save data is compared, not the status record.
        if (fs::equivalent(target, source, ec) || (readWholeFile(target, current, readError) && current == made.data)) {
            message = "That's already this install's current save.";
            return ImportOutcome::alreadyCurrent;
        }
    }
    prepared = std::move(made);
    return ImportOutcome::ready;
}

// Puts the backups beside the card folder, not in it: "card0" gives "card0-backups". A trailing
// separator leaves the filename empty, so it is dropped first.
fs::path backupsFolder(const fs::path& card) {
    fs::path folder = card;
    if (folder.filename().empty()) folder = folder.parent_path();
    fs::path name = folder.filename();
    name += "-backups";
    return folder.parent_path() / name;
}

// Accepts a stamp of 15 characters, or 18 with a dash and a two-digit counter. The digits are
// checked before std::stoi sees them, so it cannot throw. `entry` keeps its path and is changed
// only on success.
bool parseBackupName(const std::string& name, BackupEntry& entry) {
    if (name.size() != 15 && name.size() != 18) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool dash = i == 8 || i == 15;
        if (dash ? name[i] != '-' : !(name[i] >= '0' && name[i] <= '9')) return false;
    }
    const auto number = [&](std::size_t at, std::size_t n) { return std::stoi(name.substr(at, n)); };
    BackupEntry e;
    e.name = name;
    e.year = number(0, 4);
    e.month = number(4, 2);
    e.day = number(6, 2);
    e.hour = number(9, 2);
    e.minute = number(11, 2);
    e.second = number(13, 2);
    if (e.month < 1 || e.month > 12) return false;
    e.path = entry.path;
    entry = e;
    return true;
}

// Folders with other names are left out, which also keeps the clean-up in backupCardSave from
// deleting them. A missing backups folder gives an empty list.
std::vector<BackupEntry> listBackups(const fs::path& card) {
    std::vector<BackupEntry> list;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(backupsFolder(card), ec)) {
        std::error_code kindError;
        if (!item.is_directory(kindError)) continue;
        BackupEntry e;
        e.path = item.path();
        if (parseBackupName(utf8(item.path().filename()), e)) list.push_back(e);
    }
    // Newest first. Within one second the plain stamp sorts below its "-01", so the later backup
    // still comes first.
    std::sort(list.begin(), list.end(), [](const BackupEntry& a, const BackupEntry& b) { return a.name > b.name; });
    return list;
}

std::string formatBackupTime(const BackupEntry& e) {
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM.
    const int hour12 = e.hour % 12 == 0 ? 12 : e.hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%s %d, %d:%02d %s", kMonths[std::clamp(e.month, 1, 12) - 1], e.day, hour12,
                  e.minute, e.hour < 12 ? "AM" : "PM");
    return text;
}

bool backupCardSave(const fs::path& card, const std::string& name, std::string& message, BackupEntry* made) {
    const fs::path file = card / named(name);
    const fs::path meta = card / named(".meta_" + name);
    // With nothing to save this succeeds without touching `made`. replaceCardSave recognises a
    // card that held no save by the path that stays empty.
    if (!isRegular(file) && !isRegular(meta)) return true;
    const std::string stamp = localStamp();
    int counter = 0;
    for (const BackupEntry& e : listBackups(card)) {
        if (e.name.rfind(stamp, 0) != 0) continue;
        // Takes one more than the highest counter of this second, not the first free one, so that
        // the new folder sorts as the newest. After the plain stamp comes "-01", and after "-03"
        // comes "-04".
        counter = std::max(counter, e.name == stamp ? 1 : std::stoi(e.name.substr(stamp.size() + 1)) + 1);
    }
    const char* tooMany = "Could not back up the current save (too many backups this second).";
    if (counter > 99) {
        message = tooMany;
        return false;
    }
    char suffix[8] = "";
    if (counter > 0) std::snprintf(suffix, sizeof suffix, "-%02d", counter);
    const fs::path folder = backupsFolder(card) / named(stamp + suffix);
    // Something that listBackups passes over, such as a plain file, can still hold this name.
    if (existsAt(folder)) {
        message = tooMany;
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool copied = !ec;
    if (copied && isRegular(file)) copied = fs::copy_file(file, folder / named(name), ec) && !ec;
    if (copied && isRegular(meta)) copied = fs::copy_file(meta, folder / named(".meta_" + name), ec) && !ec;
    if (!copied) {
        std::error_code ignored;
        // A half-made backup must not stay, as listBackups would offer it like a whole one. The
        // separate error code keeps the copy's own error for the message.
        fs::remove_all(folder, ignored);
        message = "Could not back up the current save (" + (ec ? ec.message() : std::string("copy failed")) + ").";
        return false;
    }
    // Keep the five newest, and never the one just made, whatever the clock did since the others.
    std::vector<BackupEntry> list = listBackups(card);
    // The new backup is skipped without being counted, so four others are kept: the fifth raises
    // `kept` to 5 and is removed, as are those after it. A folder that cannot be removed does not
    // fail the backup.
    std::size_t kept = 0;
    for (const BackupEntry& e : list) {
        std::error_code same;
        if (fs::equivalent(e.path, folder, same)) continue;
        if (++kept < kKeptBackups) continue;
        std::error_code ignored;
        fs::remove_all(e.path, ignored);
    }
    if (made) {
        made->path = folder;
        parseBackupName(stamp + suffix, *made);
    }
    return true;
}

// Stages both files before the backup, so that a full disk shows up while the card is still
// untouched. The save is moved first and its status record second; if the second move fails, the
// first is undone. A null `status` means the save has no record.
bool replaceCardSave(const fs::path& card, const std::string& name, const std::vector<std::uint8_t>& data,
                     const std::vector<std::uint8_t>* status, std::string& message, BackupEntry* made) {
    std::error_code ec;
    fs::create_directories(card, ec);
    if (ec) {
        message = "Could not create the memory-card folder: " + ec.message();
        return false;
    }
    const fs::path file = card / named(name);
    const fs::path meta = card / named(".meta_" + name);
    const fs::path stagedFile = card / named(".tmp_" + name);
    const fs::path stagedMeta = card / named(".tmp_.meta_" + name);
    const auto dropStaged = [&] {
        std::error_code ignored;
        fs::remove(stagedFile, ignored);
        fs::remove(stagedMeta, ignored);
    };
    if (!writeSynced(stagedFile, data, message) || (status && !writeSynced(stagedMeta, *status, message))) {
        dropStaged();
        message += kUnchanged;
        return false;
    }
    BackupEntry backup;
    if (!backupCardSave(card, name, message, &backup)) {
        dropStaged();
        // backupCardSave's messages already end in a full stop, so kUnchanged would double it.
        message += " The save on the memory card was not changed.";
        return false;
    }
    // Filled as soon as the backup step is done, so the caller has it even when a move below
    // fails. Its path is empty when the card held nothing.
    if (made) *made = backup;
    if (!moveSaveIntoPlace(stagedFile, file, message)) {
        dropStaged();
        message += kUnchanged;
        return false;
    }
    if (status) {
        if (!moveSaveIntoPlace(stagedMeta, meta, message)) {
            bool putBack = false;
            std::error_code copyError;
            const fs::path saved = backup.path.empty() ? fs::path{} : backup.path / named(name);
            if (!saved.empty() && isRegular(saved)) {
                // The old save is copied to the staged name and then renamed, so the card's file
                // is again replaced whole. The backup itself stays where it is.
                putBack =
                    fs::copy_file(saved, stagedFile, fs::copy_options::overwrite_existing, copyError) && !copyError;
                // Discarded so that `message` keeps the error that started the undoing.
                std::string ignored;
                putBack = putBack && moveSaveIntoPlace(stagedFile, file, ignored);
            } else {
                // No earlier save file was backed up, so undoing the first move means removing the
                // new file.
                std::error_code removeError;
                putBack = fs::remove(file, removeError) && !removeError;
            }
            dropStaged();
            // Without a backup the card held no save before: the new one stays, without its status record.
            if (putBack) {
                message += kUnchanged;
            } else if (backup.path.empty()) {
                message += ". The new save stays on the memory card without its status record.";
            } else {
                message += ". Your previous save is in " + utf8(backup.path) + ".";
            }
            return false;
        }
    } else {
        // The record left on the card describes the save just replaced and must not be paired with
        // the new one.
        std::error_code ignored;
        fs::remove(meta, ignored);
    }
    return true;
}

bool writePreparedSave(const PreparedSave& save, const fs::path& card, bool overwrite, std::string& message,
                       BackupEntry* made) {
    // A status record without its save also blocks the write, since storing would replace it.
    if (!overwrite && (existsAt(card / named(save.name)) || existsAt(card / named(".meta_" + save.name)))) {
        message = "A save named \"" + save.name + "\" is already on the memory card.";
        return false;
    }
    return replaceCardSave(card, save.name, save.data, &save.meta, message, made);
}

// The restore backs up the current save like any other replacement, so restoring again normally
// brings back the save from before the first restore.
bool restoreNewestBackup(const fs::path& card, std::string& message, BackupEntry* restored, std::string* restoredName) {
    const std::vector<BackupEntry> list = listBackups(card);
    if (list.empty()) {
        message = "There is no backup to restore.";
        return false;
    }
    const BackupEntry& newest = list.front();
    std::string name;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(newest.path, ec)) {
        const std::string n = utf8(item.path().filename());
        std::error_code kindError;
        // Takes the first regular file whose name has no leading dot, which passes over the
        // ".meta_" record.
        if (item.is_regular_file(kindError) && !n.empty() && n.front() != '.') {
            name = n;
            break;
        }
    }
    if (name.empty()) {
        message = "The newest backup has no save file in it.";
        return false;
    }
    std::vector<std::uint8_t> data;
    // Both files are read into memory before the card is changed, so an unreadable backup leaves
    // the card as it was.
    if (!readWholeFile(newest.path / named(name), data, message)) return false;
    std::vector<std::uint8_t> status;
    const fs::path meta = newest.path / named(".meta_" + name);
    const bool hasStatus = isRegular(meta);
    if (hasStatus && !readWholeFile(meta, status, message)) return false;
    // A backup without a status record passes null, which also removes the record now on the card.
    if (!replaceCardSave(card, name, data, hasStatus ? &status : nullptr, message)) return false;
    if (restored) *restored = newest;
    if (restoredName) *restoredName = name;
    return true;
}

}  // namespace budlet::launcher
