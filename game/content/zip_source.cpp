/*
 * Opens a zip through the shared reader, keeps its directory as a list and hands out the bytes of
 * one entry at a time. A successful open has to come first: it fills entries_ and leaves file_
 * open, and readEntry goes back to that handle for each read. Access by name goes through find,
 * which compares folded keys. Opening reports trouble by its result and failure(), reading by
 * throwing Error.
 */
#include "game/content/zip_source.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace ambrel::hdmodels {

namespace {

constexpr const char* kNotReadable = "Not a readable .zip file.";

// Packages are not bounded by the share packs' limits: only one entry is held at a time. Their end
// record is searched for in the last 70,022 bytes, some 4 KB more than the largest comment needs.
constexpr std::uint64_t kPackageEndSearch = 70'022;
constexpr ambrel::ZipLimits kPackageLimits{std::numeric_limits<std::uint64_t>::max(), kMaxZipEntrySize,
                                           std::numeric_limits<std::uint64_t>::max(), 0xFFFF, kPackageEndSearch};

// Why a directory that reads was still refused, where that is worth telling; "" otherwise.
std::string openReason(ambrel::ZipFault fault) {
    switch (fault) {
        case ambrel::ZipFault::zip64:
            return "zip64 archives are not supported.";
        case ambrel::ZipFault::overlap:
            return "its entries overlap.";
        case ambrel::ZipFault::tooBig:
            // Spells out kMaxZipEntrySize, so the text has to change along with that constant.
            return "an entry is larger than 512 MiB.";
        default:
            return "";
    }
}

}  // namespace

bool ZipSource::open(const std::string& path) {
    path_ = path;
    entries_.clear();
    // Set in advance so that each early return below leaves a text for the caller; cleared only
    // once the whole list is built.
    failure_ = kNotReadable;
    reason_.clear();
    file_.input.close();
    if (!file_.input.open(path)) return false;
    const auto size = file_.input.size();
    if (!size) return false;
    // The reader learns the file's size through File::size(), so length must be set before
    // readZipDirectory runs.
    file_.length = *size;
    std::vector<ambrel::ZipRecord> records;
    const ambrel::ZipFault fault = ambrel::readZipDirectory(file_, kPackageLimits, records);
    if (fault != ambrel::ZipFault::none) {
        // A fault without a text of its own leaves reason_ empty and logs nothing; failure_ stays
        // the general message either way.
        reason_ = openReason(fault);
        if (!reason_.empty()) std::fprintf(stderr, "[content] %s: %s\n", path.c_str(), reason_.c_str());
        return false;
    }
    for (ambrel::ZipRecord& record : records) {
        ZipEntry entry;
        entry.name = record.name;
        // Done before the key is folded, so "Load\Textures\a.png" also matches "load/textures/".
        // The texture installer cuts name at an offset found in key, so the two must stay aligned
        // character by character.
        std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
        entry.key = foldKey(entry.name);
        entry.method = record.method;
        // Without zip64 every size and offset is a 32-bit field.
        entry.compressedSize = static_cast<std::uint32_t>(record.packedSize);
        entry.uncompressedSize = static_cast<std::uint32_t>(record.size);
        entry.localHeaderOffset = static_cast<std::uint32_t>(record.localOffset);
        // Moved last, because the fields above are still read from it; readEntry needs the record
        // later.
        entry.record = std::move(record);
        entries_.push_back(std::move(entry));
    }
    failure_.clear();
    return true;
}

std::vector<std::uint8_t> ZipSource::readEntry(const ZipEntry& entry) const {
    std::vector<std::uint8_t> data;
    switch (ambrel::readZipRecord(file_, entry.record, data)) {
        case ambrel::ZipFault::none:
            return data;
        case ambrel::ZipFault::truncated:
            throw Error("Truncated zip entry " + entry.name + ".");
        case ambrel::ZipFault::inflate:
            throw Error("Could not inflate " + entry.name + ".");
        case ambrel::ZipFault::unsupported:
            throw Error("Unsupported zip compression for " + entry.name + ".");
        case ambrel::ZipFault::encrypted:
            throw Error("Encrypted zip entry " + entry.name + ".");
        // Takes each fault not named above, a differing CRC-32 among them.
        default:
            throw Error("Corrupt zip entry " + entry.name + ".");
    }
}

const ZipEntry* ZipSource::find(const std::string& name) const {
    const std::string folded = foldKey(name);
    for (const ZipEntry& entry : entries_) {
        // Among several matches the first in list order wins. The pointer refers into entries_ and
        // is void after the next open.
        if (keyMatches(entry.key, folded)) return &entry;
    }
    return nullptr;
}

bool ZipSource::has(const std::string& name) const { return find(name) != nullptr; }

std::vector<std::uint8_t> ZipSource::read(const std::string& name) const {
    const ZipEntry* entry = find(name);
    if (entry == nullptr) throw Error("The archive is missing " + name + ".");
    return readEntry(*entry);
}

std::int64_t ZipSource::newestTime() const { return modificationTime(path_); }

std::string ZipSource::label() const {
    // Either separator counts: "packs\duffo.zip" and "packs/duffo.zip" both give "duffo.zip".
    const std::size_t slash = path_.find_last_of("/\\");
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

}  // namespace ambrel::hdmodels
