// Every offset and size read from an archive is summed in 64 bits before it is compared with the
// file size, so no field value, however large, can wrap a check.
#include "maplib/pack/zip_archive.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "maplib/document/text_table.h"
#include "maplib/pack/inflate.h"
#include "platform/crc32.h"
#include "platform/files.h"

namespace ambrel {

namespace {

// Reads a zip archive into named byte buffers and writes such buffers back as an uncompressed zip.
// readZip loads the file and passes it through readZipBytes to readArchive, where readZipDirectory
// checks the layout and fills the records that readZipRecord then unpacks. These two return a
// ZipFault; refuse turns it into a thrown message that readZipBytes catches. Structural faults end
// the whole read, while some faults of a single entry are stored in its record and show only when
// that entry is read. writeZip does not use the reader and builds the whole archive in memory.
constexpr std::uint32_t kLocalSignature = 0x04034B50u;
constexpr std::uint32_t kCentralSignature = 0x02014B50u;
constexpr std::uint32_t kEndSignature = 0x06054B50u;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kCentralHeaderSize = 46;
constexpr std::uint64_t kEndRecordSize = 22;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kUtf8Flag = 0x0800;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kDate1980 = 0x0021;  // 1 January 1980
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint64_t kMaxField16 = 0xFFFF;
constexpr std::uint64_t kMaxField32 = 0xFFFFFFFFu;

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Writes the low byte first whatever the host's byte order: 0x0021 becomes 21 00. Higher bits of v
// are cut off, so ranges have to be checked beforehand.
void put16(std::vector<std::uint8_t>& out, std::uint64_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint64_t v) {
    put16(out, v & kMaxField16);
    put16(out, (v >> 16) & kMaxField16);
}

void putBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

std::uint32_t get16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

std::uint32_t get32(const std::uint8_t* p) { return get16(p) | (static_cast<std::uint32_t>(get16(p + 2)) << 16); }

struct ReadFailure {
    std::string message;
};

// Only keys that end in a colon get the entry name added. Faults without a case of their own, such
// as a bad local header or cut-off data, keep the general text.
[[noreturn]] void refuse(ZipFault fault, const std::string& name = {}) {
    const char* key = "zip dañado";
    bool named = false;
    switch (fault) {
        case ZipFault::fileSize:
            key = "no es un paquete válido (tamaño)";
            break;
        case ZipFault::notZip:
            key = "no es un zip";
            break;
        case ZipFault::tooManyEntries:
            key = "el paquete tiene demasiados archivos";
            break;
        case ZipFault::zip64:
            key = "los zip64 no están soportados";
            break;
        case ZipFault::overlap:
            key = "el zip tiene archivos solapados";
            break;
        case ZipFault::tooBig:
            key = "el paquete es demasiado grande";
            break;
        case ZipFault::encrypted:
            key = "zip cifrado";
            break;
        case ZipFault::unsupported:
            key = "compresión no soportada (solo sin comprimir o Deflate): ";
            named = true;
            break;
        case ZipFault::inflate:
            key = "no se puede descomprimir: ";
            named = true;
            break;
        case ZipFault::crc:
            key = "archivo dañado en el paquete: ";
            named = true;
            break;
        default:
            break;
    }
    throw ReadFailure{tr(key) + (named ? name : std::string())};
}

void readArchive(const ZipBytes& archive, std::vector<ZipEntry>& entries) {
    std::vector<ZipRecord> records;
    const ZipFault directory = readZipDirectory(archive, kPackLimits, records);
    if (directory != ZipFault::none) refuse(directory);
    entries.clear();
    for (const ZipRecord& record : records) {
        if (record.folder()) continue;
        ZipEntry entry;
        entry.name = record.name;
        const ZipFault fault = readZipRecord(archive, record, entry.data);
        if (fault != ZipFault::none) refuse(fault, record.name);
        entries.push_back(std::move(entry));
    }
}

// The zip64 end-of-directory locator sits just before the end record; its extra field has tag 1.
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50u;
constexpr std::uint64_t kZip64LocatorSize = 20;
constexpr std::uint32_t kZip64ExtraTag = 0x0001;
constexpr std::uint64_t kExtraHeaderSize = 4;

// Walks the records of an extra field, each a two-byte tag, a two-byte size and the data. A record
// with size 5 moves at by 9. The loop condition guarantees the four header bytes, and a size that
// points past the end just ends the walk.
bool hasZip64Extra(const std::vector<std::uint8_t>& extra) {
    for (std::size_t at = 0; at + kExtraHeaderSize <= extra.size();) {
        if (get16(&extra[at]) == kZip64ExtraTag) return true;
        at += kExtraHeaderSize + get16(&extra[at + 2]);
    }
    return false;
}

}  // namespace

bool ZipMemory::readAt(std::uint64_t offset, void* buffer, std::size_t length) const {
    // Comparing length with size_ - offset avoids a sum that could wrap, and the first test keeps
    // the subtraction from going below zero.
    if (offset > size_ || length > size_ - offset) return false;
    if (length != 0) std::memcpy(buffer, bytes_ + offset, length);
    return true;
}

// Finds the end record, then walks the central directory and fills one record per header. Sizes
// and overlaps are settled here from headers alone, before any entry data is read or unpacked.
// When the result is not none, records may be partly filled.
ZipFault readZipDirectory(const ZipBytes& archive, const ZipLimits& limits, std::vector<ZipRecord>& records) {
    records.clear();
    const std::uint64_t size = archive.size();
    if (size < kEndRecordSize || size > limits.fileSize) return ZipFault::fileSize;
    // The end record may be followed by a comment, so its signature is looked for in the tail. The
    // inner max asks for room for a whole record, and min keeps the start from going below zero.
    const std::uint64_t tailStart = size - std::min(size, std::max(limits.endSearch, kEndRecordSize));
    std::vector<std::uint8_t> tail(size - tailStart);
    if (!archive.readAt(tailStart, tail.data(), tail.size())) return ZipFault::damaged;
    // Starts one past the last place a record fits and goes backwards, so the match nearest the
    // end wins. In a 22-byte file end is 1 and only offset 0 is tried; with no match the last
    // decrement wraps to the value tested below.
    std::size_t end = tail.size() - kEndRecordSize + 1;
    while (end-- > 0 && get32(&tail[end]) != kEndSignature) {
    }
    if (end == static_cast<std::size_t>(-1)) return ZipFault::notZip;
    const std::uint64_t endAt = tailStart + end;
    const std::uint32_t count = get16(&tail[end + 10]);
    const std::uint64_t directorySize = get32(&tail[end + 12]);
    std::uint64_t at = get32(&tail[end + 16]);
    // Either sign of zip64 is enough: its locator just before the end record, or a directory
    // offset with all bits set, which says the real one is held elsewhere.
    std::uint8_t locator[4];
    if ((endAt >= kZip64LocatorSize && archive.readAt(endAt - kZip64LocatorSize, locator, sizeof locator) &&
         get32(locator) == kZip64LocatorSignature) ||
        at == kMaxField32)
        return ZipFault::zip64;
    if (count > limits.entries) return ZipFault::tooManyEntries;
    if (count == 0 && !limits.emptyNeedsDirectory) return ZipFault::none;
    // Counted against the bytes there are before anything is held for them.
    if (at > size || count * kCentralHeaderSize > size - at) return ZipFault::damaged;
    // Every header, with its name, lies inside the directory the end record declares.
    const std::uint64_t directoryEnd = at + directorySize;
    if (directoryEnd > size) return ZipFault::damaged;
    std::uint64_t total = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    std::vector<std::uint8_t> extra;
    for (std::uint32_t n = 0; n < count; ++n) {
        std::uint8_t h[kCentralHeaderSize];
        if (at + kCentralHeaderSize > directoryEnd || !archive.readAt(at, h, sizeof h) || get32(h) != kCentralSignature)
            return ZipFault::damaged;
        ZipRecord record;
        record.flags = static_cast<std::uint16_t>(get16(h + 8));
        record.method = static_cast<std::uint16_t>(get16(h + 10));
        record.crc = get32(h + 16);
        record.packedSize = get32(h + 20);
        record.size = get32(h + 24);
        const std::uint64_t nameLength = get16(h + 28);
        const std::uint64_t extraLength = get16(h + 30);
        const std::uint64_t commentLength = get16(h + 32);
        record.localOffset = get32(h + 42);
        if (at + kCentralHeaderSize + nameLength > directoryEnd) return ZipFault::damaged;
        record.name.resize(nameLength);
        if (!archive.readAt(at + kCentralHeaderSize, record.name.data(), nameLength)) return ZipFault::damaged;
        const std::uint64_t extraAt = at + kCentralHeaderSize + nameLength;
        if (extraAt + extraLength <= size) {
            extra.resize(extraLength);
            if (archive.readAt(extraAt, extra.data(), extra.size()) && hasZip64Extra(extra)) return ZipFault::zip64;
        }
        at = extraAt + extraLength + commentLength;
        if (record.folder()) {
            records.push_back(std::move(record));
            continue;
        }
        // Stored rather than returned, so the other entries can still be read.
        if ((record.flags & kEncryptedFlag) != 0) {
            record.fault = ZipFault::encrypted;
            records.push_back(std::move(record));
            continue;
        }
        // Adds up the declared sizes. They bind later too: readZipRecord gives inflateRaw this
        // size as its limit, so an entry cannot unpack to more than was counted here.
        total += record.size;
        // A Deflate stream is at most a little larger than its data; more would only be held in vain.
        const std::uint64_t largestPacked = limits.entrySize + limits.entrySize / 8 + kMaxField16;
        // For an entrySize of 8000 the packed bound is 8000 + 1000 + 65535 = 74535.
        if (record.size > limits.entrySize || total > limits.totalSize || record.packedSize > largestPacked)
            return ZipFault::tooBig;
        std::uint8_t local[kLocalHeaderSize];
        if (record.localOffset + kLocalHeaderSize > size || !archive.readAt(record.localOffset, local, sizeof local) ||
            get32(local) != kLocalSignature) {
            record.fault = ZipFault::localHeader;
        } else {
            // Uses the local header's own name and extra lengths, at 26 and 28, because they may
            // differ from those in the central directory. With an offset of 100, a name of 8 bytes
            // and no extra field, the data begins at 138.
            record.dataOffset = record.localOffset + kLocalHeaderSize + get16(local + 26) + get16(local + 28);
            if (record.dataOffset + record.packedSize > size)
                record.fault = ZipFault::truncated;
            else
                spans.emplace_back(record.localOffset, record.dataOffset + record.packedSize);
        }
        records.push_back(std::move(record));
    }
    // Once sorted by start, comparing neighbours is enough: if any two spans overlap, some
    // adjacent pair does too. Spans 0-100 and 100-150 may touch; 0-100 and 90-150 are refused.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second) return ZipFault::overlap;
    }
    return ZipFault::none;
}

// Expects a record that readZipDirectory filled from the same archive. data may hold bytes even
// after a fault, as with a wrong checksum, so the result has to be checked first.
ZipFault readZipRecord(const ZipBytes& archive, const ZipRecord& record, std::vector<std::uint8_t>& data) {
    data.clear();
    if (record.fault != ZipFault::none) return record.fault;
    if (record.method == kStored) {
        if (record.packedSize != record.size) return ZipFault::sizes;
        data.resize(record.size);
        if (!archive.readAt(record.dataOffset, data.data(), data.size())) return ZipFault::truncated;
    } else if (record.method == kDeflate) {
        std::vector<std::uint8_t> packed(record.packedSize);
        if (!archive.readAt(record.dataOffset, packed.data(), packed.size())) return ZipFault::truncated;
        if (!inflateRaw(packed.data(), packed.size(), data, record.size)) return ZipFault::inflate;
    } else {
        return ZipFault::unsupported;
    }
    // The checksum covers the unpacked bytes, whichever method was used.
    if (crc32(data.data(), data.size()) != record.crc) return ZipFault::crc;
    return ZipFault::none;
}

bool readFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    auto bytes = platform::readFile(utf8(path));
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

// Builds two buffers side by side: local headers with their data, and the central directory, which
// is appended at the end. Entries are stored uncompressed, so packed and unpacked size are the
// same number. Nothing reaches the disk until all fields are known to fit.
bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries, std::string& error) {
    std::vector<std::uint8_t> archive;
    std::vector<std::uint8_t> directory;
    // Beyond the format's 16- and 32-bit fields the archive could not be read back: refused.
    bool fits = entries.size() <= kMaxField16;
    for (const ZipEntry& entry : entries) {
        if (!fits) break;
        // Taken before the local header is added, because the directory has to point at that
        // header.
        const std::uint64_t offset = archive.size();
        const std::uint64_t nameLength = entry.name.size();
        const std::uint64_t size = entry.data.size();
        if (nameLength > kMaxField16 || size > kMaxField32 || offset > kMaxField32) {
            fits = false;
            break;
        }
        const std::uint32_t crc = crc32(entry.data.data(), entry.data.size());
        put32(archive, kLocalSignature);
        put16(archive, kVersion);
        put16(archive, kUtf8Flag);
        put16(archive, kStored);
        // Time and date are fixed, so the same entries in the same order give the same bytes.
        put16(archive, 0);
        put16(archive, kDate1980);
        put32(archive, crc);
        put32(archive, size);
        put32(archive, size);
        put16(archive, nameLength);
        put16(archive, 0);
        putBytes(archive, entry.name.data(), entry.name.size());
        putBytes(archive, entry.data.data(), entry.data.size());

        put32(directory, kCentralSignature);
        put16(directory, kVersion);
        put16(directory, kVersion);
        put16(directory, kUtf8Flag);
        put16(directory, kStored);
        put16(directory, 0);
        put16(directory, kDate1980);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, nameLength);
        // Extra length, comment length, disk number and internal attributes, then 32 bits of
        // external attributes, all zero.
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        putBytes(directory, entry.name.data(), entry.name.size());
    }
    const std::uint64_t directoryOffset = archive.size();
    // The loop tested each offset before adding its entry; the end of the last entry and the
    // directory are tested here.
    fits = fits && directoryOffset <= kMaxField32 && directory.size() <= kMaxField32;
    if (!fits) {
        error = tr("no se puede escribir ") + path;
        return false;
    }
    archive.insert(archive.end(), directory.begin(), directory.end());
    // The end record: disk numbers of zero, the entry count twice (this disk and the whole
    // archive), and no comment, so it fills exactly the last 22 bytes.
    put32(archive, kEndSignature);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, entries.size());
    put16(archive, entries.size());
    put32(archive, directory.size());
    put32(archive, directoryOffset);
    put16(archive, 0);
    if (!platform::replaceFile(path, archive.data(), archive.size())) {
        error = tr("no se puede escribir ") + path;
        return false;
    }
    return true;
}

// Turns both the reader's own failures and library exceptions, such as a failed allocation, into a
// message. entries may hold the files read before the failure, so it counts only when the result
// is true.
bool readZipBytes(const std::uint8_t* bytes, std::size_t size, std::vector<ZipEntry>& entries, std::string& error) {
    try {
        readArchive(ZipMemory(bytes, size), entries);
        return true;
    } catch (const ReadFailure& failure) {
        error = failure.message;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

bool readZip(const std::string& path, std::vector<ZipEntry>& entries, std::string& error) {
    // The size is known before anything is read: a huge file is refused without loading it.
    const platform::BoundedRead file = platform::readRegularFile(path, kMaxPackFileSize);
    if (file.status == platform::BoundedReadStatus::tooLarge) {
        error = tr("no es un paquete válido (tamaño)");
        return false;
    }
    if (file.status != platform::BoundedReadStatus::ok) {
        error = tr("no se puede leer ") + path;
        return false;
    }
    return readZipBytes(reinterpret_cast<const std::uint8_t*>(file.text.data()), file.text.size(), entries, error);
}

}  // namespace ambrel
