#pragma once
// The archive layer of the content code: a zip opened by its end-of-directory record, its central
// directory kept as a list, one entry's bytes read stored or Deflate-compressed. Sizes and offsets
// come from the central directory alone; ZIP64, encryption and data descriptors are not read.
#include <cstdint>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "platform/file_handle.h"

namespace ambrel::hdmodels {

struct ZipEntry {
    std::string name;  // as stored, '\' turned into '/'
    std::string key;   // name with A-Z folded
    std::uint16_t method = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint32_t localHeaderOffset = 0;
};

class ZipSource : public Source {
public:
    // False when the file cannot be opened or its end record or directory is defective.
    bool open(const std::string& path);
    const std::vector<ZipEntry>& entries() const { return entries_; }
    // The entry's bytes; throws Error with "Corrupt zip entry <name>.", "Truncated zip entry
    // <name>.", "Could not inflate <name>." or "Unsupported zip compression for <name>.".
    std::vector<std::uint8_t> readEntry(const ZipEntry& entry) const;

    bool has(const std::string& name) const override;
    std::vector<std::uint8_t> read(const std::string& name) const override;
    std::int64_t newestTime() const override;
    std::string label() const override;

private:
    const ZipEntry* find(const std::string& name) const;
    std::string path_;
    platform::InputFile file_;
    std::uint64_t size_ = 0;
    std::vector<ZipEntry> entries_;
};

}  // namespace ambrel::hdmodels
