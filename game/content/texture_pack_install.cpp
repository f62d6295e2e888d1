#include "game/content/texture_pack_install.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/content/texture_packs.h"
#include "platform/file_handle.h"
#include "platform/files.h"
#include "platform/link_info.h"

namespace ambrel::texpack {

namespace {

// The zip's end-of-directory record: signature "PK\5\6", 22 bytes, then a comment of up to 65535.
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::size_t kEntryCountOffset = 10;  // total entries of the directory, 16 bits

std::uint32_t readLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

int fail(char* message, const char* text) {
    std::snprintf(message, kMessageSize, "%s", text);
    return 0;
}

}  // namespace

std::atomic<std::uint32_t>& installProgress() {
    static std::atomic<std::uint32_t> files{0};
    return files;
}

std::optional<std::uint32_t> zipEntryCount(const std::string& zipPath) {
    platform::InputFile file;
    if (!file.open(zipPath)) return std::nullopt;
    const auto size = file.size();
    if (!size || *size < kEndRecordSize) return std::nullopt;
    const std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(*size, kEndRecordSize + kMaxCommentSize));
    std::vector<std::uint8_t> bytes(tail);
    if (file.readAt(*size - tail, bytes.data(), tail) != tail) return std::nullopt;
    for (std::size_t at = tail - kEndRecordSize + 1; at-- > 0;) {
        if (readLe32(&bytes[at]) != kEndRecordSignature) continue;
        return static_cast<std::uint32_t>(bytes[at + kEntryCountOffset]) |
               static_cast<std::uint32_t>(bytes[at + kEntryCountOffset + 1]) << 8;
    }
    return std::nullopt;
}

int installFromZip(const std::string& zipPath, char* message, const char* variant) {
    installProgress() = 0;
    const std::string kind = variant ? variant : "";
    if (!kind.empty() && kind != kVariant1080 && kind != kVariant4k)
        return fail(message, "Unknown texture pack variant.");
    const auto entries = zipEntryCount(zipPath);
    if (!entries) return fail(message, "Not a readable .zip file.");
    if (*entries == 0) return fail(message, "The zip has no files to install.");
    if (platform::entryKindNoFollow(kTextureFolder) != platform::EntryKind::Missing &&
        !platform::isLinkFreeDirectory(kTextureFolder)) {
        return fail(message, "Unsafe texture folder.");
    }
    // Extracting a pack's textures comes with the texture loader's file sources; until then an
    // install stops here and leaves the texture folder untouched.
    return fail(message, "Could not finish the texture install.");
}

}  // namespace ambrel::texpack
