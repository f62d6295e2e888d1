#include "game/content/zip_source.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

// stb_image's zlib part decodes raw Deflate; its PNG-only build is the smallest that has it.
#include "platform/stb_png_reader.h"

namespace ambrel::hdmodels {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kLargestTail = 70022;  // the largest archive comment (65535) with the record and room
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflate = 8;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

bool ZipSource::open(const std::string& path) {
    path_ = path;
    entries_.clear();
    if (!file_.open(path)) return false;
    const auto size = file_.size();
    if (!size || *size < kEndRecordSize) return false;
    size_ = *size;
    const std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(size_, kLargestTail));
    std::vector<std::uint8_t> bytes(tail);
    if (file_.readAt(size_ - tail, bytes.data(), tail) != tail) return false;
    std::size_t at = tail - kEndRecordSize + 1;
    while (at-- > 0 && le32(&bytes[at]) != kEndSignature) {
    }
    if (at == static_cast<std::size_t>(-1)) return false;
    const std::uint16_t total = le16(&bytes[at + 10]);
    const std::uint32_t cdSize = le32(&bytes[at + 12]);
    const std::uint32_t cdOffset = le32(&bytes[at + 16]);
    if (std::uint64_t{cdOffset} + cdSize > size_) return false;
    std::vector<std::uint8_t> cd(cdSize);
    if (file_.readAt(cdOffset, cd.data(), cdSize) != cdSize) return false;
    if (total == 0) return true;
    if (cdSize < kCentralHeaderSize) return false;
    std::size_t pos = 0;
    std::uint16_t count = 0;
    while (pos + kCentralHeaderSize <= cdSize) {
        const std::uint8_t* h = &cd[pos];
        if (le32(h) != kCentralSignature) return false;
        const std::uint16_t nameLength = le16(h + 28);
        if (pos + kCentralHeaderSize + nameLength > cdSize) return false;
        ZipEntry entry;
        entry.name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLength);
        std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
        entry.key = foldKey(entry.name);
        entry.method = le16(h + 10);
        entry.compressedSize = le32(h + 20);
        entry.uncompressedSize = le32(h + 24);
        entry.localHeaderOffset = le32(h + 42);
        entries_.push_back(std::move(entry));
        if (++count == total) return true;
        pos += kCentralHeaderSize + nameLength + le16(h + 30) + le16(h + 32);
    }
    return false;
}

std::vector<std::uint8_t> ZipSource::readEntry(const ZipEntry& entry) const {
    if (size_ < std::uint64_t{entry.localHeaderOffset} + kLocalHeaderSize)
        throw Error("Corrupt zip entry " + entry.name + ".");
    std::uint8_t header[kLocalHeaderSize];
    if (file_.readAt(entry.localHeaderOffset, header, sizeof header) != sizeof header ||
        le32(header) != kLocalSignature)
        throw Error("Corrupt zip entry " + entry.name + ".");
    const std::uint64_t dataOffset =
        std::uint64_t{entry.localHeaderOffset} + kLocalHeaderSize + le16(header + 26) + le16(header + 28);
    if (size_ < dataOffset + entry.compressedSize) throw Error("Truncated zip entry " + entry.name + ".");
    std::vector<std::uint8_t> data(entry.compressedSize);
    if (file_.readAt(dataOffset, data.data(), data.size()) != data.size())
        throw Error("Truncated zip entry " + entry.name + ".");
    if (entry.method == kStored) return data;
    if (entry.method != kDeflate) throw Error("Unsupported zip compression for " + entry.name + ".");
    if (data.size() > static_cast<std::size_t>(INT_MAX)) throw Error("Could not inflate " + entry.name + ".");
    int length = 0;
    char* out = stbi_zlib_decode_noheader_malloc(reinterpret_cast<const char*>(data.data()),
                                                 static_cast<int>(data.size()), &length);
    if (out == nullptr) throw Error("Could not inflate " + entry.name + ".");
    std::vector<std::uint8_t> decoded(reinterpret_cast<std::uint8_t*>(out),
                                      reinterpret_cast<std::uint8_t*>(out) + length);
    std::free(out);
    return decoded;
}

const ZipEntry* ZipSource::find(const std::string& name) const {
    const std::string folded = foldKey(name);
    for (const ZipEntry& entry : entries_) {
        if (keyMatches(entry.key, folded)) return &entry;
    }
    return nullptr;
}

bool ZipSource::has(const std::string& name) const { return find(name) != nullptr; }

std::vector<std::uint8_t> ZipSource::read(const std::string& name) const {
    const ZipEntry* entry = find(name);
    if (entry == nullptr) throw Error("The archive is missing " + name + ".");
    return readEntry(*entry);
}

std::int64_t ZipSource::newestTime() const { return modificationTime(path_); }

std::string ZipSource::label() const {
    const std::size_t slash = path_.find_last_of("/\\");
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

}  // namespace ambrel::hdmodels
