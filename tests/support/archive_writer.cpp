/*
 * Lays the members end to end in one buffer while noting where each begins, then hands those notes
 * to archiveIndex, which can also be called alone to write an index that matches no archive.
 */
#include "tests/support/archive_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

namespace {
constexpr std::size_t kMemberAlignment = 32;  // disc transfers are made in 32-byte units
}  // namespace

Bytes archiveIndex(const std::vector<ArchiveIndexEntry>& entries, std::optional<std::int32_t> count,
                   std::uint32_t skippedWord) {
    BeWriter index;
    index.u32(skippedWord).s32(count ? *count : static_cast<std::int32_t>(entries.size()));
    for (const ArchiveIndexEntry& entry : entries) index.u32(entry.offset).u32(entry.size).str(entry.name);
    return index.data();
}

Archive archiveOf(const std::vector<ArchiveMember>& members) {
    Archive result;
    std::vector<ArchiveIndexEntry> entries;
    for (const ArchiveMember& member : members) {
        // The offset is taken before the bytes are appended, and the size excludes the padding.
        entries.push_back({static_cast<std::uint32_t>(result.archive.size()),
                           static_cast<std::uint32_t>(member.bytes.size()), member.name});
        result.archive.insert(result.archive.end(), member.bytes.begin(), member.bytes.end());
        // Rounds up to the next multiple: 33 bytes become 64, while 32 stay 32.
        result.archive.resize((result.archive.size() + kMemberAlignment - 1) / kMemberAlignment * kMemberAlignment, 0);
    }
    result.index = archiveIndex(entries);
    return result;
}

}  // namespace ambrel::test
