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

}  // namespace ambrel::test
