/*
 * Unpacks the file tree of a disc image into a folder. The file table is loaded whole and decoded
 * into entries, then checked completely, and only after that is anything written, so a bad table
 * leaves the destination untouched. The write pass walks the same entries in table order, copies
 * each file in blocks while hashing it, and can read the result back to compare hashes. The checks
 * fill in the relative paths that the write pass relies on, so the two passes cannot be swapped or
 * merged.
 */
#include "launcher/install/disc_extract.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>

#include "game/port/quicksave/sha256.h"
#include "game/shell/paths/path_text.h"
#include "launcher/install/disc_image.h"
#include "platform/text_codepage.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr std::uint32_t kFstHeaderAt = 0x424;
// One entry: the smallest table holds just the root.
constexpr std::uint32_t kMinTableSize = 12;
// Caps the memory that a damaged header can make the extraction allocate: 256 MiB.
constexpr std::uint32_t kMaxTableSize = 0x10000000;
constexpr std::size_t kEntrySize = 12;
constexpr std::size_t kCopyBlock = 1u << 20;

const char* const kUnsafeName = "The disc's file table contains an unsafe or invalid file name.";

// One table record. lengthOrEnd is a byte count for a file, but for a directory the index just
// past its last entry. rawName keeps the disc's own bytes for messages, while relative is the
// checked path.
struct Entry {
    bool directory = false;
    std::uint32_t nameOffset = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t lengthOrEnd = 0;
    std::string rawName;
    fs::path relative;
};

// Disc numbers are big-endian: 00 01 02 03 gives 0x00010203. The bytes are widened first because
// shifting a promoted int by 24 could reach its sign bit.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::string latin1ToUtf8(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // Each Latin-1 byte from 0x80 up becomes two: 0xE9 gives 0xC3 0xA9.
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// Bytes from 0x80 up stay as they are, so multi-byte UTF-8 characters survive.
std::string asciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A disc name as UTF-8: UTF-8 as it is, else Shift-JIS (Japanese discs), else one byte a character.
std::string fileSystemName(const std::string& raw) {
    if (ambrel::paths::isValidUtf8(raw)) return raw;
    if (auto text = ambrel::platform::shiftJisToUtf8(raw)) return *text;
    return latin1ToUtf8(raw);
}

// Names that Windows gives to devices, with or without an extension, refused on every host so
// that an image installs alike everywhere; so are names ending in a dot or a space, which
// Windows silently trims into another name.
bool isDeviceOrTrimmedName(const std::string& name) {
    // back() needs a non-empty name, which readFstName has already ensured for the caller.
    if (name.back() == '.' || name.back() == ' ') return true;
    // Only the part before the first dot counts: "con.txt" is refused, "console.txt" is not.
    // Spaces before the dot are dropped as well, so "aux .txt" is also caught.
    std::string stem = asciiLower(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    static const std::array<const char*, 4> kDevices = {"con", "prn", "aux", "nul"};
    for (const char* device : kDevices) {
        if (stem == device) return true;
    }
    // Matches com1 to com9 and lpt1 to lpt9; com0 and com10 are ordinary names here.
    if (stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) && stem[3] >= '1' &&
        stem[3] <= '9') {
        return true;
    }
    return false;
}

// False means the file could not be opened. A file that ends early returns true with shortRead set
// and leaves digest unwritten, so the caller must look at shortRead before using the digest. The
// buffer must hold at least kCopyBlock bytes.
bool hashFile(const fs::path& path, std::uint32_t length, std::vector<char>& buffer,
              ambrel::quicksave::Sha256::Digest& digest, bool& shortRead) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    ambrel::quicksave::Sha256 hash;
    std::uint32_t left = length;
    shortRead = false;
    while (left > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::uint32_t>(left, kCopyBlock));
        in.read(buffer.data(), static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(in.gcount()) != want) {
            shortRead = true;
            return true;
        }
        hash.update(reinterpret_cast<const std::uint8_t*>(buffer.data()), want);
        left -= static_cast<std::uint32_t>(want);
    }
    digest = hash.finish();
    return true;
}

}  // namespace

// Takes the zero-terminated name at an offset into the string table and refuses what could not be
// a single path component. Separators, "." and ".." would let an entry leave its folder, and a
// colon has a meaning of its own in Windows paths.
bool readFstName(const std::vector<std::uint8_t>& table, std::uint32_t stringTable, std::uint32_t nameOffset,
                 std::string& name) {
    // Added in 64 bits, so a large offset cannot wrap round to a place inside the table.
    const std::uint64_t start = std::uint64_t{stringTable} + nameOffset;
    if (start >= table.size()) return false;
    const auto begin = table.begin() + static_cast<std::ptrdiff_t>(start);
    const auto nul = std::find(begin, table.end(), std::uint8_t{0});
    // The terminator must lie within the table; a name running up to its end is refused, not cut.
    if (nul == table.end()) return false;
    name.assign(begin, nul);
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == '/' || c == ':' || c == '\\') return false;
    }
    return true;
}

bool extractDisc(const fs::path& image, const fs::path& destination, std::string& error,
                 const ExtractProgress& progress, bool readBack) {
    std::ifstream in;
    // Opened at the end, so that tellg below gives the image's size.
    if (!openImageFile(image, in, std::ios::ate)) {
        error = discOpenError(image);
        return false;
    }
    const auto size = static_cast<std::uint64_t>(in.tellg());
    if (size == 0) {
        error = "The disc image is empty.";
        return false;
    }
    return extractDiscFiles(in, size, destination, error, progress, readBack);
}

// Works on any seekable stream, with imageSize as the limit for all offsets. After a failure
// during the write pass, the files already written stay in the destination, including a partly
// written one.
bool extractDiscFiles(std::istream& image, std::uint64_t imageSize, const fs::path& destination, std::string& error,
                      const ExtractProgress& progress, bool readBack) {
    std::uint8_t header[8] = {};
    image.clear();
    image.seekg(kFstHeaderAt);
    if (!image.read(reinterpret_cast<char*>(header), sizeof header)) {
        error = "Could not read the disc's file table header.";
        return false;
    }
    const std::uint32_t tableOffset = be32(header);
    const std::uint32_t tableSize = be32(header + 4);
    // The offset is compared first so that the subtraction cannot wrap below zero. With an image
    // of 1000 bytes and a table at 990, 10 bytes remain, and a table of 24 is refused.
    if (tableSize < kMinTableSize || tableSize > kMaxTableSize || tableOffset > imageSize ||
        imageSize - tableOffset < tableSize) {
        error = "The disc's file table is not valid.";
        return false;
    }
    std::vector<std::uint8_t> table(tableSize);
    image.seekg(tableOffset);
    if (!image.read(reinterpret_cast<char*>(table.data()), tableSize)) {
        error = "Could not read the disc's file table.";
        return false;
    }
    // The root's last word is the number of all entries, itself included. The string table starts
    // right after them: 3 entries put it at byte 36.
    const std::uint32_t count = be32(table.data() + 8);
    if (table[0] != 1 || count < 1 || count > kMaxDiscEntries || std::uint64_t{count} * kEntrySize > tableSize) {
        error = "The root of the disc's file table is not valid.";
        return false;
    }
    std::vector<Entry> entries(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Record layout: byte 0 tells directories from files, bytes 1 to 3 are the name's offset,
        // and two 32-bit words follow.
        const std::uint8_t* p = table.data() + std::size_t{i} * kEntrySize;
        Entry& e = entries[i];
        e.directory = p[0] != 0;
        e.nameOffset = std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
        e.dataOffset = be32(p + 4);
        e.lengthOrEnd = be32(p + 8);
        // A directory's end must lie beyond its own index and within the table. The root is exempt
        // here, its end being count itself.
        if (e.directory && i > 0 && (e.lengthOrEnd <= i || e.lengthOrEnd > count)) {
            error = "The disc's file table contains an invalid directory.";
            return false;
        }
    }

    // The whole table is checked before anything is written: names, their uniqueness within a
    // folder (ignoring case, as Windows and macOS folders do), and the files' data places.
    const auto stringTable = static_cast<std::uint32_t>(std::size_t{count} * kEntrySize);
    // A directory whose entries are still being walked, with the lower-cased names already seen in
    // it.
    struct Open {
        std::uint32_t end;
        fs::path folder;
        std::set<std::string> names;
    };
    // The root stays at the bottom and is never popped. A directory at entry 1 with end 4 holds
    // entries 2 and 3; at entry 4 it is popped, and the names that follow belong to its parent
    // again.
    std::vector<Open> stack{{count, {}, {}}};
    // 64 bits, because the sum of many 32-bit lengths would wrap and slip under the image size.
    std::uint64_t totalLength = 0;
    for (std::uint32_t i = 1; i < count; ++i) {
        Entry& e = entries[i];
        while (stack.size() > 1 && stack.back().end <= i) stack.pop_back();
        if (!readFstName(table, stringTable, e.nameOffset, e.rawName) || isDeviceOrTrimmedName(e.rawName)) {
            error = kUnsafeName;
            return false;
        }
        const std::string text = fileSystemName(e.rawName);
        // Compared after decoding and within one folder only: "Data.bin" and "data.BIN" clash side
        // by side but not in different folders.
        if (!stack.back().names.insert(asciiLower(text)).second) {
            error = kUnsafeName;
            return false;
        }
        const auto name = ambrel::paths::pathFromUtf8(text);
        if (!name) {
            error = kUnsafeName;
            return false;
        }
        // The parent's path was built the same way, so the whole path consists of checked names.
        e.relative = stack.back().folder / *name;
        if (e.directory) {
            stack.push_back({e.lengthOrEnd, e.relative, {}});
            continue;
        }
        // Reached by files only, since directories have continued above. The offset is again
        // tested before the subtraction.
        if (e.dataOffset > imageSize || imageSize - e.dataOffset < e.lengthOrEnd) {
            error = "The file table points outside the image: " + e.rawName;
            return false;
        }
        // Real discs never store data twice: lengths that add up past the image are a crafted
        // table that would fill the destination from a small file.
        totalLength += e.lengthOrEnd;
        if (totalLength > imageSize) {
            error = "The disc's file table is not valid.";
            return false;
        }
    }

    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec) {
        error = "Could not create the game data folder: " + ec.message();
        return false;
    }
    // One block serves both the copy and the read-back, which is possible because the file is
    // finished before it is reread.
    std::vector<char> buffer(kCopyBlock);
    for (std::uint32_t i = 1; i < count; ++i) {
        const Entry& e = entries[i];
        const fs::path path = destination / e.relative;
        // Called before the entry is written, and counted without the root: with 5 entries it runs
        // from 1 of 4 to 4 of 4. An empty callback is skipped.
        if (progress) progress(i, count - 1, ambrel::paths::genericUtf8Text(e.relative).value_or(e.rawName));
        if (e.directory) {
            fs::create_directories(path, ec);
            if (ec) {
                error = "No se pudo crear " + ambrel::paths::utf8Text(path).value_or("") + ": " + ec.message();
                return false;
            }
            continue;
        }
        // Its error is not examined, because a missing parent makes the open below fail, and that
        // is reported.
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "Could not write " + ambrel::paths::utf8Text(path).value_or("") + ".";
            return false;
        }
        // A seek does nothing on a stream in a failed state, so the flags are reset first. Each
        // file needs its own seek, as its data can lie anywhere in the image.
        image.clear();
        image.seekg(e.dataOffset);
        ambrel::quicksave::Sha256 hash;
        std::uint32_t left = e.lengthOrEnd;
        while (left > 0) {
            const auto want = static_cast<std::size_t>(std::min<std::uint32_t>(left, kCopyBlock));
            image.read(buffer.data(), static_cast<std::streamsize>(want));
            if (static_cast<std::size_t>(image.gcount()) != want) {
                error = "Lectura incompleta al extraer " + e.rawName + ".";
                return false;
            }
            hash.update(reinterpret_cast<const std::uint8_t*>(buffer.data()), want);
            if (!out.write(buffer.data(), static_cast<std::streamsize>(want))) {
                error = "Escritura incompleta al extraer " + e.rawName + ".";
                return false;
            }
            left -= static_cast<std::uint32_t>(want);
        }
        // Closing flushes what is still buffered, so a full disk may show only here. It also has
        // to happen before the file is read back.
        out.close();
        if (!out) {
            error = "Could not finish writing " + e.rawName + ": comprueba el espacio libre en el destino.";
            return false;
        }
        if (!readBack) continue;
        // This hash covers the bytes as read from the image, so the comparison tests the
        // destination against the source.
        const auto written = hash.finish();
        ambrel::quicksave::Sha256::Digest reread{};
        bool shortRead = false;
        if (!hashFile(path, e.lengthOrEnd, buffer, reread, shortRead)) {
            error = "No se pudo releer " + e.rawName + " para verificarlo.";
            return false;
        }
        // Tested before the digests are compared, since a short read leaves reread at zeros and
        // would be reported as wrong content.
        if (shortRead) {
            error = "No se pudo releer " + e.rawName + " completo para verificarlo.";
            return false;
        }
        if (reread != written) {
            error = e.rawName +
                    " was written incorrectly.\n\nWhat was read back from the destination does not match the image. "
                    "That usually means a problem with the storage -- a failing USB stick, a drive with errors -- or "
                    "that it ran out of room. Try installing to another drive.";
            return false;
        }
    }
    // A table with only the root also ends here, with an empty destination folder and no progress
    // call.
    return true;
}

}  // namespace budlet::launcher
