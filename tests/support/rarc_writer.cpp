/*
 * Builds a RARC archive in one zero-filled buffer: 64 bytes of headers, then the entry table, the
 * names and the data, the last two starting on multiples of 32. All sizes are worked out first,
 * because put16 and put32 overwrite big-endian values at given offsets and never grow the buffer.
 * yaz0Literals makes its own stream and shares only put32.
 */
#include "tests/support/rarc_writer.h"

#include <cstring>

namespace ambrel::test {

namespace {

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value);
}
// Rounds up to a multiple of 32: 0 stays 0, 1 gives 32, 33 gives 64.
std::size_t aligned(std::size_t size) { return (size + 31) / 32 * 32; }

constexpr std::size_t kHeader = 64, kEntry = 20, kInfoBase = 32;

}  // namespace

std::vector<std::uint8_t> rarcArchive(const std::vector<RarcEntry>& entries) {
    std::string names;
    // Where each name starts in the joined names: "a" and "bc" start at 0 and 2, and the table
    // takes 5 bytes with the terminators.
    std::vector<std::size_t> nameAt;
    for (const RarcEntry& e : entries) {
        nameAt.push_back(names.size());
        names += e.name;
        names.push_back('\0');
    }
    const std::size_t entryTable = kHeader;
    // Three entries end at 64 + 60 = 124, so the names start at 128.
    const std::size_t nameTable = aligned(entryTable + kEntry * entries.size());
    const std::size_t dataStart = aligned(nameTable + names.size());
    std::size_t dataSize = 0;
    for (const RarcEntry& e : entries) dataSize += aligned(e.data.size());
    std::vector<std::uint8_t> out(dataStart + dataSize);
    std::memcpy(out.data(), "RARC", 4);
    put32(out, 4, static_cast<std::uint32_t>(out.size()));
    put32(out, 8, static_cast<std::uint32_t>(kInfoBase));
    // Offsets in the headers count from kInfoBase, not from the start of the file.
    put32(out, 12, static_cast<std::uint32_t>(dataStart - kInfoBase));
    put32(out, 16, static_cast<std::uint32_t>(dataSize));
    put32(out, 40, static_cast<std::uint32_t>(entries.size()));
    put32(out, 44, static_cast<std::uint32_t>(entryTable - kInfoBase));
    put32(out, 48, static_cast<std::uint32_t>(names.size()));
    put32(out, 52, static_cast<std::uint32_t>(nameTable - kInfoBase));
    std::memcpy(out.data() + nameTable, names.data(), names.size());
    std::size_t dataAt = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const RarcEntry& e = entries[k];
        const std::size_t p = entryTable + kEntry * k;
        // A file's id is its index among all entries, folders included, so a folder leaves a gap
        // in the ids.
        put16(out, p, e.folder ? 0xFFFF : static_cast<std::uint16_t>(k));
        out[p + 4] = e.folder ? 0x02 : 0x11;
        put16(out, p + 6, static_cast<std::uint16_t>(nameAt[k]));
        // Counted from dataStart, unlike the header offsets.
        put32(out, p + 8, static_cast<std::uint32_t>(dataAt));
        put32(out, p + 12, static_cast<std::uint32_t>(e.data.size()));
        std::memcpy(out.data() + dataStart + dataAt, e.data.data(), e.data.size());
        // Must round as the dataSize sum does, or the copies would no longer fit the buffer: a
        // 5-byte file moves the next one on by 32.
        dataAt += aligned(e.data.size());
    }
    return out;
}

std::vector<std::uint8_t> yaz0Literals(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out = {'Y', 'a', 'z', '0', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put32(out, 4, static_cast<std::uint32_t>(bytes.size()));
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        // Each set bit marks one literal, so a flag byte covers eight. Ten bytes give 16 + 1 + 8 +
        // 1 + 2 = 28; in the last group the declared size, not the flags, tells where the data
        // ends.
        out.push_back(0xFF);
        for (std::size_t i = at; i < at + 8 && i < bytes.size(); ++i) out.push_back(bytes[i]);
    }
    return out;
}

}  // namespace ambrel::test
