#pragma once
// The archive layer of the content code: a zip read through the tree's one ZIP reader
// (maplib/pack/zip_archive.h), its central directory kept as a list, one entry's bytes read
// stored or Deflate-compressed, bounded by its declared size and checked against its CRC-32.
// zip64 archives, and archives whose entries overlap, do not open.
#include <cstdint>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "maplib/pack/zip_archive.h"
#include "platform/file_handle.h"

namespace ambrel::hdmodels {

struct ZipEntry {
    std::string name;  // as stored, '\' turned into '/'
    std::string key;   // name with A-Z folded
    std::uint16_t method = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint32_t localHeaderOffset = 0;
    ambrel::ZipRecord record;  // what the reader checked of it
};

// The largest entry a package may hold; each is read whole into memory.
inline constexpr std::uint64_t kMaxZipEntrySize = 536'870'912;  // 512 MiB

class ZipSource : public Source {
public:
    // False when the file cannot be opened or its end record or directory is defective; then
    // failure() says why.
    bool open(const std::string& path);
    // "Not a readable .zip file.": the text the user and the launcher read. The reason, when one is
    // worth telling (zip64, overlapping entries, an entry above the size limit), is reason(); open()
    // logs it on a line of its own.
    const std::string& failure() const { return failure_; }
    const std::string& reason() const { return reason_; }
    const std::vector<ZipEntry>& entries() const { return entries_; }
    // The entry's bytes; throws Error with "Corrupt zip entry <name>.", "Truncated zip entry
    // <name>.", "Could not inflate <name>.", "Unsupported zip compression for <name>." or
    // "Encrypted zip entry <name>.". A CRC-32 that differs makes the entry corrupt.
    std::vector<std::uint8_t> readEntry(const ZipEntry& entry) const;

    bool has(const std::string& name) const override;
    std::vector<std::uint8_t> read(const std::string& name) const override;
    std::int64_t newestTime() const override;
    std::string label() const override;

private:
    class File : public ambrel::ZipBytes {
    public:
        platform::InputFile input;
        std::uint64_t length = 0;
        std::uint64_t size() const override { return length; }
        bool readAt(std::uint64_t offset, void* buffer, std::size_t size) const override {
            return input.readAt(offset, buffer, size) == size;
        }
    };
    const ZipEntry* find(const std::string& name) const;
    std::string path_;
    std::string failure_;
    std::string reason_;
    File file_;
    std::vector<ZipEntry> entries_;
};

}  // namespace ambrel::hdmodels
