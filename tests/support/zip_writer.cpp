/*
 * Builds zip archives in memory with every entry stored uncompressed, then lets tests alter the
 * finished bytes. The setters rewrite only central directory headers, so the local headers keep
 * the values they were built with. For a deflated entry, pack the text with deflateStoredBlock,
 * archive the result, then call setDeflatedEntry with the plain text.
 */
#include "tests/support/zip_writer.h"

namespace ambrel::test {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint16_t kVersionNeeded = 10;  // 1.0: stored entries
// Bit-reversed form of the polynomial, which goes with the right shift in crc32.
constexpr std::uint32_t kCrcPolynomial = 0xEDB88320;

// Appends little-endian values, so 0x04034b50 comes out as the bytes 50 4B 03 04. u16 takes a
// wider value and keeps its low 16 bits.
class LeBytes {
public:
    void u16(std::uint32_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void text(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    std::vector<std::uint8_t> bytes;
};

std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= static_cast<std::uint8_t>(c);
        // The subtraction makes a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch. Empty data ends as 0.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (kCrcPolynomial & (0u - (crc & 1)));
    }
    return ~crc;
}

}  // namespace

// Local entries and directory headers grow side by side in two buffers, because the directory has
// to come after the last entry. Counts and name lengths are 16-bit fields and sizes and offsets
// 32-bit ones, with no ZIP64 records for larger values.
std::vector<std::uint8_t> zipArchive(const std::vector<ZipEntry>& entries, const std::string& comment) {
    LeBytes out;
    LeBytes directory;
    for (const ZipEntry& entry : entries) {
        // Taken before the header is written, as the directory points at the header's start. After
        // a first entry with a one-letter name and 3 data bytes, the next offset is 30 + 1 + 3 =
        // 34.
        const auto offset = static_cast<std::uint32_t>(out.bytes.size());
        const std::uint32_t crc = crc32(entry.data);
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        out.u32(kLocalHeaderSignature);
        out.u16(kVersionNeeded);
        out.u16(0);  // flags
        out.u16(0);  // stored
        out.u32(0);  // time and date
        out.u32(crc);
        // Packed and unpacked size are equal for a stored entry.
        out.u32(size);
        out.u32(size);
        out.u16(static_cast<std::uint32_t>(entry.name.size()));
        out.u16(0);  // no extra field
        out.text(entry.name);
        out.text(entry.data);

        directory.u32(kCentralHeaderSignature);
        directory.u16(kVersionNeeded);  // made by
        directory.u16(kVersionNeeded);
        directory.u16(0);
        directory.u16(0);
        directory.u32(0);
        directory.u32(crc);
        directory.u32(size);
        directory.u32(size);
        directory.u16(static_cast<std::uint32_t>(entry.name.size()));
        directory.u16(0);  // extra
        directory.u16(0);  // comment
        directory.u16(0);  // disk
        directory.u16(0);  // internal attributes
        directory.u32(0);  // external attributes
        directory.u32(offset);
        directory.text(entry.name);
    }
    // Must be read before the directory is appended, while the buffer's end is still the
    // directory's start.
    const auto directoryOffset = static_cast<std::uint32_t>(out.bytes.size());
    out.bytes.insert(out.bytes.end(), directory.bytes.begin(), directory.bytes.end());
    out.u32(kEndRecordSignature);
    out.u16(0);  // this disk
    out.u16(0);  // the directory's disk
    out.u16(static_cast<std::uint32_t>(entries.size()));
    out.u16(static_cast<std::uint32_t>(entries.size()));
    out.u32(static_cast<std::uint32_t>(directory.bytes.size()));
    out.u32(directoryOffset);
    out.u16(static_cast<std::uint32_t>(comment.size()));
    out.text(comment);
    return out.bytes;
}

namespace {

// Searches byte by byte for central header signatures and passes the start of each one whose name
// matches to the change. Duplicate names are all changed; an unknown name leaves the archive as it
// was.
template <typename Change>
void changeCentralHeader(std::vector<std::uint8_t>& zip, const std::string& name, Change change) {
    constexpr std::size_t kCentralHeaderSize = 46;
    for (std::size_t at = 0; at + kCentralHeaderSize <= zip.size(); ++at) {
        if (zip[at] != 'P' || zip[at + 1] != 'K' || zip[at + 2] != 1 || zip[at + 3] != 2) continue;
        const std::size_t length = zip[at + 28] | zip[at + 29] << 8;
        // Keeps the name comparison inside the buffer when the bytes found only look like a
        // header.
        if (at + kCentralHeaderSize + length > zip.size()) continue;
        if (std::string(zip.begin() + at + kCentralHeaderSize, zip.begin() + at + kCentralHeaderSize + length) == name)
            change(&zip[at]);
    }
}

void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// The method sits at offset 10, after the signature, two versions and the flags. The data itself
// is not converted.
void setEntryMethod(std::vector<std::uint8_t>& zip, const std::string& name, std::uint16_t method) {
    changeCentralHeader(zip, name, [method](std::uint8_t* h) {
        h[10] = static_cast<std::uint8_t>(method);
        h[11] = static_cast<std::uint8_t>(method >> 8);
    });
}

void setEntryFlags(std::vector<std::uint8_t>& zip, const std::string& name, std::uint16_t flags) {
    changeCentralHeader(zip, name, [flags](std::uint8_t* h) {
        h[8] = static_cast<std::uint8_t>(flags);
        h[9] = static_cast<std::uint8_t>(flags >> 8);
    });
}

// The entry's data must already be a deflate stream. Its packed size at offset 20 is right from
// the start, so only the method, the checksum at 16 and the unpacked size at 24 change.
void setDeflatedEntry(std::vector<std::uint8_t>& zip, const std::string& name, const std::string& unpacked) {
    constexpr std::uint16_t kDeflate = 8;
    setEntryMethod(zip, name, kDeflate);
    const std::uint32_t crc = crc32(unpacked);
    changeCentralHeader(zip, name, [&](std::uint8_t* h) {
        put32(h + 16, crc);
        put32(h + 24, static_cast<std::uint32_t>(unpacked.size()));
    });
}

// Wraps the payload in a single final deflate block without compression: a 01 byte, the length,
// its complement, then the bytes. "abc" becomes 01 03 00 FC FF 61 62 63. The length has 16 bits,
// so the payload may hold at most 65535 bytes.
std::string deflateStoredBlock(const std::string& payload) {
    const auto n = static_cast<std::uint16_t>(payload.size());
    std::string out = {'\x01', static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
                       static_cast<char>((~n >> 8) & 0xFF)};
    return out + payload;
}

}  // namespace ambrel::test
