/*
 * Files are read and written whole, with failures returned as a text for the caller to show. A
 * store goes to a temporary file first and replaces the old save only when complete, so a failed
 * write leaves the old one in place. Listing and deleting build their paths with pathForSlot,
 * which ties a save to its slot by name alone. The only state kept is the executable's digest,
 * worked out on first use.
 */
#include "game/port/quicksave/quick_save_files.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "game/port/card/memory_card_folders.h"
#include "game/port/quicksave/save_record.h"
#include "game/port/quicksave/sha256.h"
#include "platform/file_handle.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/system_info.h"

namespace ambrel::quicksave {

namespace {
// Read size for saves and for hashing the executable.
constexpr std::size_t kPieceSize = 65536;
constexpr int kCardFiles = 3;
constexpr const char* kTemporarySuffix = ".tmp";
}  // namespace

std::string pathForSlot(int slot) { return card::saveFolder() + "/quicksave/" + std::to_string(slot) + ".qsv"; }

// On each failure bytes is left empty and error is set, so a partial file does not reach the
// caller.
bool readBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    platform::InputFile file;
    if (!file.open(path)) {
        error = "cannot open " + path + ": " + platform::lastFileErrorText();
        return false;
    }
    const std::optional<std::uint64_t> size = file.size();
    // A known size over the limit is refused before anything is read.
    if (size && *size > kMaxFileSize) {
        error = "the file is too large (" + std::to_string(*size) + " bytes)";
        return false;
    }
    // With no size known the read still stops at the limit.
    std::uint64_t offset = 0;
    while (true) {
        const std::size_t before = bytes.size();
        // Grows by a full piece, then shrinks to what arrived. A file of 70000 bytes takes reads
        // of 65536 and 4464; one of exactly 65536 needs a second read of 0 bytes to see the end.
        bytes.resize(before + kPieceSize);
        const std::size_t got = file.readAt(offset, bytes.data() + before, kPieceSize);
        bytes.resize(before + got);
        offset += got;
        // Checked after each piece, so at most one piece beyond the limit is held in memory.
        if (offset > kMaxFileSize) {
            bytes.clear();
            error = "the file is too large (more than " + std::to_string(kMaxFileSize) + " bytes)";
            return false;
        }
        if (got < kPieceSize) break;
    }
    // A total that differs from the size at opening means a read stopped early or the file changed
    // meanwhile.
    if (size && offset != *size) {
        bytes.clear();
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool storeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::string parent = platform::parentDirectory(path);
    // The result is not looked at: if the folder is missing, creating the temporary file fails and
    // reports it.
    if (!parent.empty()) platform::createDirectories(parent);
    const std::string temporary = path + kTemporarySuffix;
    // The steps of the atomic replace one by one, so that the message says which of them failed.
    platform::OutputFile out;
    if (!out.create(temporary)) {
        // The system's error text is fetched before removeFile, which could replace it.
        error = "cannot create " + temporary + ": " + platform::lastFileErrorText();
        platform::removeFile(temporary);
        return false;
    }
    bool written = bytes.empty() || out.write(bytes.data(), bytes.size());
    // Synced before the move, so that the final name does not come to stand for data not yet on
    // the disk.
    written = written && out.sync();
    // close() stands first so that it runs even after a failed write; the file must be closed
    // before it is removed or moved.
    written = out.close() && written;
    if (!written) {
        platform::removeFile(temporary);
        error = "cannot write " + temporary;
        return false;
    }
    if (!platform::moveReplacing(temporary, path)) {
        platform::removeFile(temporary);
        error = "cannot replace " + path;
        return false;
    }
    return true;
}

std::vector<std::string> sortByNewest(const std::vector<std::string>& paths) {
    struct Entry {
        std::string path;
        std::int64_t time;
    };
    std::vector<Entry> entries;
    for (const std::string& path : paths) {
        // Each time is read once, before sorting, so the order stays consistent if a file changes
        // meanwhile. A path with no time is left out.
        if (const std::optional<std::int64_t> time = platform::lastWriteTicks(path)) entries.push_back({path, *time});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time > b.time; });
    std::vector<std::string> sorted;
    for (Entry& entry : entries) sorted.push_back(std::move(entry.path));
    return sorted;
}

std::vector<std::string> listExisting() {
    std::vector<std::string> paths;
    // Added in rising slot order, so of two saves with equal times the lower slot comes first.
    for (int slot = kVersusSlot; slot <= kLastSlot; ++slot) paths.push_back(pathForSlot(slot));
    return sortByNewest(paths);
}

void deleteForSlot(std::int32_t index) {
    // The lower bound also protects the versus save: index -1 would otherwise give slot 0. Index 2
    // gives 3.qsv.
    if (index < 0 || index >= kCardFiles) return;
    const std::string path = pathForSlot(index + 1);
    if (!platform::fileExists(path)) return;
    if (platform::removeFile(path)) {
        std::printf("[quicksave] %s deleted: its card file was erased, overwritten or started over\n", path.c_str());
    } else {
        std::printf("[quicksave] %s could not be deleted after its card file changed\n", path.c_str());
    }
    std::fflush(stdout);
}

bool buildFingerprint(std::array<std::uint8_t, 32>& digest) {
    // Once per run: a failure lasts for the run.
    static const std::optional<Sha256::Digest> kept = []() -> std::optional<Sha256::Digest> {
        const std::string path = platform::executablePath();
        platform::InputFile file;
        if (path.empty() || !file.open(path)) return std::nullopt;
        const std::optional<std::uint64_t> size = file.size();
        if (!size) return std::nullopt;
        Sha256 hash;
        std::vector<std::uint8_t> piece(kPieceSize);
        for (std::uint64_t offset = 0; offset < *size;) {
            const std::size_t got = file.readAt(offset, piece.data(), kPieceSize);
            // Without this a read that yields nothing before the known size would repeat forever.
            if (got == 0) return std::nullopt;
            hash.update(piece.data(), got);
            offset += got;
        }
        return hash.finish();
    }();
    // On failure digest is left untouched, so the caller must look at the result first.
    if (!kept) return false;
    digest = *kept;
    return true;
}

}  // namespace ambrel::quicksave
