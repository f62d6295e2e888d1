#pragma once
// Share packs are ZIP files, read and written whole in memory. The writer makes a minimal ZIP
// (stored entries, UTF-8 names, nothing else); the reader also takes ordinary tools' archives
// with stored or Deflate entries, within fixed limits, and checks every CRC-32.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ambrel {

struct ZipEntry {
    std::string name;  // relative, '/' between folders, as stored
    std::vector<std::uint8_t> data;
};

// The reader's limits; a pack that passes them can always be unpacked in memory.
inline constexpr std::uint64_t kMaxPackFileSize = 134'217'728;  // 128 MiB
inline constexpr std::uint64_t kMaxPackEntrySize = 33'554'432;  // 32 MiB
inline constexpr std::uint64_t kMaxPackTotalSize = 134'217'728;
inline constexpr std::size_t kMaxPackEntries = 512;

// The one ZIP reader of the tree, for share packs and for the game's texture packs and model zips
// alike: the central directory first, then one entry at a time through random reads, so an archive
// larger than memory can be read entry by entry. Stored and Deflate entries only; every entry's
// size and CRC-32 are checked; zip64 archives, and archives whose entries overlap, are refused.
class ZipBytes {
public:
    virtual ~ZipBytes() = default;
    virtual std::uint64_t size() const = 0;
    // True when all `length` bytes at `offset` were read.
    virtual bool readAt(std::uint64_t offset, void* buffer, std::size_t length) const = 0;
};

// An archive held whole in memory.
class ZipMemory : public ZipBytes {
public:
    ZipMemory(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, void* buffer, std::size_t length) const override;

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
};

struct ZipLimits {
    std::uint64_t fileSize;   // the archive itself
    std::uint64_t entrySize;  // one file, unpacked
    std::uint64_t totalSize;  // every file together, unpacked
    std::size_t entries;
    // Bytes at the end searched for the end record: the record and the largest comment.
    std::uint64_t endSearch = 22 + 65'535;
    // Whether an archive of no entries must still declare a directory inside the file. Share packs
    // read no directory when there are no entries (an empty pack is then refused for being empty).
    bool emptyNeedsDirectory = true;
};

enum class ZipFault {
    none,
    fileSize,        // the archive is shorter than an end record or above the limit
    notZip,          // no end record
    tooManyEntries,  // above the limit
    damaged,         // a directory header, name or offset outside the archive
    zip64,           // a zip64 end record or extra field
    overlap,         // two entries' bytes overlap (one compressed stream unpacked many times)
    tooBig,          // a file or all files together above the limit
    encrypted,
    localHeader,  // the entry's local header lies outside the archive or lacks its signature
    truncated,    // the entry's data pass the end of the archive
    sizes,        // a stored entry whose two sizes differ
    unsupported,  // a method other than stored and Deflate
    inflate,      // Deflate data that do not unpack to the declared size
    crc,
};

// One entry of the central directory, checked against the archive's bounds.
struct ZipRecord {
    std::string name;  // as stored
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
    std::uint64_t dataOffset = 0;     // after the local header's own name and extra field
    ZipFault fault = ZipFault::none;  // why this entry alone cannot be read (others still can)
    bool folder() const { return !name.empty() && name.back() == '/'; }
};

// The directory in central-directory order, folders included; a fault of the whole archive ends
// the call. Every header with its name lies inside the directory size the end record declares.
// Sizes count toward the limits for file entries only.
ZipFault readZipDirectory(const ZipBytes& archive, const ZipLimits& limits, std::vector<ZipRecord>& records);
// One entry's bytes, unpacked into at most its declared size and checked against its CRC-32.
ZipFault readZipRecord(const ZipBytes& archive, const ZipRecord& record, std::vector<std::uint8_t>& data);

inline constexpr ZipLimits kPackLimits{.fileSize = kMaxPackFileSize,
                                       .entrySize = kMaxPackEntrySize,
                                       .totalSize = kMaxPackTotalSize,
                                       .entries = kMaxPackEntries,
                                       .emptyNeedsDirectory = false};

// False (vector unchanged) when the file cannot be opened or read.
bool readFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& out);
// Written through the atomic replace: a failed write leaves an old file intact.
bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries, std::string& error);
// Entries in central directory order; folder entries are left out.
bool readZip(const std::string& path, std::vector<ZipEntry>& entries, std::string& error);
// The same on archive bytes already in memory.
bool readZipBytes(const std::uint8_t* bytes, std::size_t size, std::vector<ZipEntry>& entries, std::string& error);

}  // namespace ambrel
