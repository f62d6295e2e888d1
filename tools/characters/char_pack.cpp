/*
 * Turns a character in memory into one ZIP archive and back. Writing checks the model and the
 * record first, lists the entries, confirms that sizes and counts fit the ZIP fields, then builds
 * the archive in memory and hands it over in a single file write. Reading loads the archive under
 * a size limit, decodes the entries it recognises into a fresh pack, and ends with the same model
 * check plus the record's own rules. Both directions report failure by returning false with a
 * message in the error text.
 */
#include "tools/characters/char_pack.h"

#include <algorithm>
#include <utility>

#include "game/shell/paths/path_text.h"
#include "maplib/pack/zip_archive.h"
#include "platform/files.h"

namespace am {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::size_t kLocalHeader = 30;
constexpr std::size_t kCentralHeader = 46;
constexpr std::size_t kEndRecord = 22;
constexpr std::uint32_t kMaxEntrySize = 0x10000000;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kDosDate1980 = 0x0021;
// The end record stores the entry count in 16 bits, so 65535 is the largest count it can state.
constexpr std::size_t kMaxEntries = 65535;
// Offsets and sizes are written as 32-bit fields, so the whole archive must stay within what they
// can address.
constexpr std::uint64_t kMaxArchive = 0xFFFFFFFFull;
// A pack is read whole: far above any character, bounded before the read.
constexpr std::size_t kMaxPackFile = std::size_t{1} << 31;

const char* const kDamaged = "damaged character pack";

// Appends the low byte first and drops anything above 16 bits, so callers must pass a value that
// fits.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first: 0x04034B50 comes out as the bytes 50 4B 03 04, the "PK" mark that opens a ZIP
// entry.
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

}  // namespace

bool writeCharPack(const std::string& path, const CharacterPack& pack, std::string& error) {
    if (!checkModelFile(pack.modelData, error)) return false;
    const std::string record = writeCharacterInfo(pack.info, &error);
    if (record.empty()) return false;
    // Holds pointers, not copies: recordBytes and the pack must outlive this list, and neither may
    // change while it is in use.
    std::vector<std::pair<std::string, const Bytes*>> entries;
    const Bytes recordBytes(record.begin(), record.end());
    entries.emplace_back("character.json", &recordBytes);
    entries.emplace_back("model.ahm", &pack.modelData);
    if (!pack.portrait.empty()) entries.emplace_back("portrait.png", &pack.portrait);
    // A project file whose name fails the path check is left out silently; the pack is still
    // written without it.
    for (const PackFile& file : pack.projectFiles) {
        if (isSafePackPath(file.name)) entries.emplace_back("project/" + file.name, &file.bytes);
    }
    // Counted in 64 bits before anything is built, so the 32-bit casts further down lose nothing.
    // Each name is stored twice, in the local and the central header: a 9-byte name with 1000
    // bytes of data costs 30 + 46 + 18 + 1000 = 1094 bytes.
    std::uint64_t total = 0;
    for (const auto& [name, data] : entries) total += kLocalHeader + kCentralHeader + 2 * name.size() + data->size();
    if (entries.size() > kMaxEntries || total + kEndRecord > kMaxArchive) {
        error = "the character is too large for a character pack";
        return false;
    }
    Bytes archive;
    Bytes central;
    for (const auto& [name, data] : entries) {
        const std::uint32_t crc = crc32(data->data(), data->size());
        // Taken before the local header is appended, because the central directory must point at
        // the start of that header. With a 200-byte character.json the first offset is 0 and the
        // second is 30 + 14 + 200 = 244.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const auto size = static_cast<std::uint32_t>(data->size());
        put32(archive, kLocalSignature);
        // In order: version needed, flags, method 0 (stored), time and date. The fixed date means
        // 1 January 1980, so the output doesn't depend on when it was made.
        for (std::uint32_t v : {std::uint32_t{kVersion}, 0u, 0u, 0u, std::uint32_t{kDosDate1980}}) put16(archive, v);
        put32(archive, crc);
        // Compressed and uncompressed size are equal because the data is stored as it is.
        put32(archive, size);
        put32(archive, size);
        put16(archive, static_cast<std::uint32_t>(name.size()));
        put16(archive, 0);
        archive.insert(archive.end(), name.begin(), name.end());
        archive.insert(archive.end(), data->begin(), data->end());

        put32(central, kCentralSignature);
        for (std::uint32_t v :
             {std::uint32_t{kVersion}, std::uint32_t{kVersion}, 0u, 0u, 0u, std::uint32_t{kDosDate1980}}) {
            put16(central, v);
        }
        put32(central, crc);
        put32(central, size);
        put32(central, size);
        put16(central, static_cast<std::uint32_t>(name.size()));
        for (int i = 0; i < 4; ++i) put16(central, 0);  // extra, comment, disk, internal attributes
        put32(central, 0);                              // external attributes
        put32(central, offset);
        central.insert(central.end(), name.begin(), name.end());
    }
    // Must be read before the directory is appended, since afterwards the archive size no longer
    // marks where the directory starts.
    const auto centralOffset = static_cast<std::uint32_t>(archive.size());
    archive.insert(archive.end(), central.begin(), central.end());
    put32(archive, kEndSignature);
    put16(archive, 0);
    put16(archive, 0);
    // Entries on this disk, then entries in total: the same number, as the archive is never split.
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(central.size()));
    put32(archive, centralOffset);
    put16(archive, 0);
    // The target path is converted before any file is touched, so a path that can't be converted
    // leaves the disk unchanged.
    const auto target = ambrel::paths::pathFromUtf8(path);
    if (!target) {
        error = "cannot write " + path;
        return false;
    }
    return writeFileAtomic(*target, archive, error);
}

bool readCharPack(const std::string& path, CharacterPack& pack, std::string& error) {
    const auto read = ambrel::platform::readRegularFile(path, kMaxPackFile);
    if (read.status != ambrel::platform::BoundedReadStatus::ok) {
        error = "cannot read " + path;
        return false;
    }
    // The tree's one ZIP reader: bounded directory, sizes and CRC-32 of every entry checked.
    const Bytes b(read.text.begin(), read.text.end());
    const ambrel::ZipMemory archive(b.data(), b.size());
    const ambrel::ZipLimits limits{kMaxPackFile, kMaxEntrySize, kMaxPackFile, kMaxEntries};
    std::vector<ambrel::ZipRecord> records;
    const ambrel::ZipFault fault = ambrel::readZipDirectory(archive, limits, records);
    // These two faults mean the input isn't taken for a pack at all; other directory faults are
    // reported as damage to one.
    if (fault == ambrel::ZipFault::notZip || fault == ambrel::ZipFault::fileSize) {
        error = "not a character pack (.ambrelchar)";
        return false;
    }
    if (fault != ambrel::ZipFault::none) {
        error = kDamaged;
        return false;
    }
    // Cleared only once the directory has been accepted. Failures after this point can leave the
    // pack partly filled, so callers may use it only when the result is true.
    pack = CharacterPack{};
    std::string record;
    for (const ambrel::ZipRecord& entry : records) {
        if (entry.folder()) continue;
        const std::string& name = entry.name;
        std::string projectName;
        bool isProject = false;
        // The folder mark counts only at the start of the name or right after a slash, so
        // "myproject/a" doesn't match. Leading folders are dropped: "Hero/project/parts/head.png"
        // gives "parts/head.png", the 8 being the length of "project/".
        const std::size_t marker = name.rfind("project/");
        if (marker != std::string::npos && (marker == 0 || name[marker - 1] == '/')) {
            projectName = name.substr(marker + 8);
            if (projectName.empty() || projectName.back() == '/' || !isSafePackPath(projectName)) continue;
            isProject = true;
        }
        // Only the last part of the name matters for the fixed files, so an archive with a
        // wrapping folder still works: "Hero/model.ahm" is read as "model.ahm".
        const std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
        // Unrelated entries are skipped before decoding, so their content can't make the read
        // fail.
        if (!isProject && base != "character.json" && base != "model.ahm" && base != "portrait.png") continue;

        Bytes data;
        const ambrel::ZipFault entryFault = ambrel::readZipRecord(archive, entry, data);
        if (entryFault == ambrel::ZipFault::unsupported) {
            error = "unsupported compression in the character pack";
            return false;
        }
        // A checksum mismatch is the one fault that names the entry concerned, with its full name
        // for a project file.
        if (entryFault == ambrel::ZipFault::crc) {
            error = std::string(kDamaged) + " (" + (isProject ? name : base) + ")";
            return false;
        }
        if (entryFault != ambrel::ZipFault::none) {
            error = kDamaged;
            return false;
        }
        // If a fixed file occurs more than once, the last one in the directory wins; project files
        // are all appended, duplicates included.
        if (isProject) {
            pack.projectFiles.push_back({projectName, std::move(data)});
        } else if (base == "character.json") {
            record.assign(data.begin(), data.end());
        } else if (base == "model.ahm") {
            pack.modelData = std::move(data);
        } else {
            pack.portrait = std::move(data);
        }
    }
    // An entry that is present but empty counts as absent here.
    if (record.empty() || pack.modelData.empty()) {
        error = "the pack has no character.json or model.ahm";
        return false;
    }
    if (!readCharacterInfo(record, pack.info, error) || !checkModelFile(pack.modelData, error)) return false;
    // Must follow readCharacterInfo, which replaces an empty name with a default, so the derived
    // id starts from the final name. A valid id from the record is kept.
    if (!isValidCharacterId(pack.info.id)) pack.info.id = characterId(pack.info.name, pack.modelData);
    return true;
}

}  // namespace am
