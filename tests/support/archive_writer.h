#pragma once
// Writes an archive (.arc: the files back to back, each starting on a 32-byte boundary) and its
// index (.dir: a word the reader skips, the entry count, then per file its offset in the
// archive, its size and its name as a stream string), big-endian.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ambrel::test {

using Bytes = std::vector<std::uint8_t>;

struct ArchiveMember {
    std::string name;
    Bytes bytes;
};

struct Archive {
    Bytes archive;  // the .arc
    Bytes index;    // the .dir
};

Archive archiveOf(const std::vector<ArchiveMember>& members);

// An index as given: entries at any offsets, a count other than the entries written, the word
// the reader skips.
struct ArchiveIndexEntry {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::string name;
};
Bytes archiveIndex(const std::vector<ArchiveIndexEntry>& entries, std::optional<std::int32_t> count = std::nullopt,
                   std::uint32_t skippedWord = 0);

}  // namespace ambrel::test
