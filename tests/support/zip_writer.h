#pragma once
// Builds a zip archive in memory: stored (uncompressed) entries, their central directory and the
// end-of-directory record, optionally followed by an archive comment.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

struct ZipEntry {
    std::string name;  // forward slashes; a trailing slash makes a folder entry
    std::string data;
};

std::vector<std::uint8_t> zipArchive(const std::vector<ZipEntry>& entries, const std::string& comment = {});

// Rewrites the central header of every entry of that name: its compression method.
void setEntryMethod(std::vector<std::uint8_t>& zip, const std::string& name, std::uint16_t method);
// Rewrites the general-purpose flags of every entry of that name (bit 0: encrypted).
void setEntryFlags(std::vector<std::uint8_t>& zip, const std::string& name, std::uint16_t flags);
// Marks the named entry as Deflate data that unpack to `unpacked`: method 8 and the CRC-32 and
// size of `unpacked` in its central header.
void setDeflatedEntry(std::vector<std::uint8_t>& zip, const std::string& name, const std::string& unpacked);
// A raw Deflate stream of one final stored block holding `payload` (at most 65535 bytes).
std::string deflateStoredBlock(const std::string& payload);

}  // namespace ambrel::test
