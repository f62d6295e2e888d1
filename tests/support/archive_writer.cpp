#include "tests/support/archive_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

namespace {
constexpr std::size_t kMemberAlignment = 32;  // disc transfers are made in 32-byte units
}  // namespace

Archive archiveOf(const std::vector<ArchiveMember>& members) {
    Archive result;
    BeWriter index;
    index.u32(0).u32(static_cast<std::uint32_t>(members.size()));
    for (const ArchiveMember& member : members) {
        const std::size_t offset = result.archive.size();
        result.archive.insert(result.archive.end(), member.bytes.begin(), member.bytes.end());
        result.archive.resize((result.archive.size() + kMemberAlignment - 1) / kMemberAlignment * kMemberAlignment, 0);
        index.u32(static_cast<std::uint32_t>(offset)).u32(static_cast<std::uint32_t>(member.bytes.size()));
        index.str(member.name);
    }
    result.index = index.data();
    return result;
}

}  // namespace ambrel::test
