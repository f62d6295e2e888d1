#pragma once
// Writes an archive (.arc: the files back to back, each starting on a 32-byte boundary) and its
// index (.dir: a word the reader skips, the entry count, then per file its offset in the
// archive, its size and its name as a stream string), big-endian.
#include <cstdint>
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

}  // namespace ambrel::test
