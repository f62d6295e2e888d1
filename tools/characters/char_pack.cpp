#include "tools/characters/char_pack.h"

#include <algorithm>
#include <utility>

#include "game/shell/paths/path_text.h"
#include "platform/files.h"
#include "platform/stb_png_reader.h"

namespace am {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::size_t kLocalHeader = 30;
constexpr std::size_t kCentralHeader = 46;
constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kMaxComment = 65535;
constexpr std::uint32_t kMaxEntrySize = 0x10000000;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kDosDate1980 = 0x0021;
constexpr std::size_t kMaxEntries = 65535;
constexpr std::uint64_t kMaxArchive = 0xFFFFFFFFull;
// A pack is read whole: far above any character, bounded before the read.
constexpr std::size_t kMaxPackFile = std::size_t{1} << 31;

const char* const kDamaged = "damaged character pack";

void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
std::uint32_t get16(const Bytes& b, std::size_t at) { return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8; }
std::uint32_t get32(const Bytes& b, std::size_t at) { return get16(b, at) | get16(b, at + 2) << 16; }

bool signatureAt(const Bytes& b, std::uint64_t at, std::uint32_t signature) {
    return at + 4 <= b.size() && get32(b, static_cast<std::size_t>(at)) == signature;
}

}  // namespace

bool writeCharPack(const std::string& path, const CharPack& pack, std::string& error) {
    if (!checkModelFile(pack.model, error)) return false;
    const std::string record = writeCharacterInfo(pack.info, &error);
    if (record.empty()) return false;
    std::vector<std::pair<std::string, const Bytes*>> entries;
    const Bytes recordBytes(record.begin(), record.end());
    entries.emplace_back("character.json", &recordBytes);
    entries.emplace_back("model.ahm", &pack.model);
    if (!pack.portrait.empty()) entries.emplace_back("portrait.png", &pack.portrait);
    for (const PackFile& file : pack.project) {
        if (isSafeRelativeName(file.name)) entries.emplace_back("project/" + file.name, &file.bytes);
    }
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
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const auto size = static_cast<std::uint32_t>(data->size());
        put32(archive, kLocalSignature);
        for (std::uint32_t v : {std::uint32_t{kVersion}, 0u, 0u, 0u, std::uint32_t{kDosDate1980}}) put16(archive, v);
        put32(archive, crc);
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
    const auto centralOffset = static_cast<std::uint32_t>(archive.size());
    archive.insert(archive.end(), central.begin(), central.end());
    put32(archive, kEndSignature);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(central.size()));
    put32(archive, centralOffset);
    put16(archive, 0);
    const auto target = ambrel::paths::pathFromUtf8(path);
    if (!target) {
        error = "cannot write " + path;
        return false;
    }
    return writeFileAtomic(*target, archive, error);
}

bool readCharPack(const std::string& path, CharPack& pack, std::string& error) {
    const auto read = ambrel::platform::readRegularFile(path, kMaxPackFile);
    if (read.status != ambrel::platform::BoundedReadStatus::ok) {
        error = "cannot read " + path;
        return false;
    }
    const Bytes b(read.text.begin(), read.text.end());
    if (b.size() < kEndRecord) {
        error = "not a character pack (.ambrelchar)";
        return false;
    }
    std::size_t end = 0;
    bool found = false;
    const std::size_t lowest = b.size() >= kEndRecord + kMaxComment ? b.size() - kEndRecord - kMaxComment : 0;
    for (std::size_t at = b.size() - kEndRecord + 1; at-- > lowest;) {
        if (get32(b, at) == kEndSignature) {
            end = at;
            found = true;
            break;
        }
    }
    if (!found) {
        error = "not a character pack (.ambrelchar)";
        return false;
    }
    const std::uint32_t count = get16(b, end + 10);
    std::uint64_t at = get32(b, end + 16);
    pack = CharPack{};
    std::string record;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!signatureAt(b, at, kCentralSignature)) {
            error = kDamaged;
            return false;
        }
        if (at + kCentralHeader > b.size()) break;
        const auto h = static_cast<std::size_t>(at);
        const std::uint32_t method = get16(b, h + 10);
        const std::uint32_t crc = get32(b, h + 16);
        const std::uint32_t compressed = get32(b, h + 20);
        const std::uint32_t size = get32(b, h + 24);
        const std::uint32_t nameLength = get16(b, h + 28);
        const std::uint32_t extra = get16(b, h + 30);
        const std::uint32_t comment = get16(b, h + 32);
        const std::uint32_t local = get32(b, h + 42);
        if (at + kCentralHeader + nameLength > b.size()) break;
        const std::string name(b.begin() + static_cast<std::ptrdiff_t>(h + kCentralHeader),
                               b.begin() + static_cast<std::ptrdiff_t>(h + kCentralHeader + nameLength));
        at += kCentralHeader + nameLength + extra + comment;

        std::string projectName;
        bool isProject = false;
        const std::size_t marker = name.rfind("project/");
        if (marker != std::string::npos && (marker == 0 || name[marker - 1] == '/')) {
            projectName = name.substr(marker + 8);
            if (projectName.empty() || projectName.back() == '/' || !isSafeRelativeName(projectName)) continue;
            isProject = true;
        }
        const std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
        if (!isProject && base != "character.json" && base != "model.ahm" && base != "portrait.png") continue;

        if (!signatureAt(b, local, kLocalSignature) || size > kMaxEntrySize ||
            std::uint64_t{local} + kLocalHeader > b.size()) {
            error = kDamaged;
            return false;
        }
        const std::uint64_t dataAt = std::uint64_t{local} + kLocalHeader + get16(b, local + 26) + get16(b, local + 28);
        if (dataAt + compressed > b.size()) {
            error = kDamaged;
            return false;
        }
        Bytes data;
        const auto* src = b.data() + dataAt;
        if (method == 0) {
            data.assign(src, src + compressed);
        } else if (method == 8) {
            data.assign(size, 0);
            const int got =
                stbi_zlib_decode_noheader_buffer(reinterpret_cast<char*>(data.data()), static_cast<int>(size),
                                                 reinterpret_cast<const char*>(src), static_cast<int>(compressed));
            if (got < 0 || static_cast<std::uint32_t>(got) != size) {
                error = kDamaged;
                return false;
            }
        } else {
            error = "unsupported compression in the character pack";
            return false;
        }
        if (crc32(data.data(), data.size()) != crc) {
            error = std::string(kDamaged) + " (" + (isProject ? name : base) + ")";
            return false;
        }
        if (isProject) {
            pack.project.push_back({projectName, std::move(data)});
        } else if (base == "character.json") {
            record.assign(data.begin(), data.end());
        } else if (base == "model.ahm") {
            pack.model = std::move(data);
        } else {
            pack.portrait = std::move(data);
        }
    }
    if (record.empty() || pack.model.empty()) {
        error = "the pack has no character.json or model.ahm";
        return false;
    }
    if (!readCharacterInfo(record, pack.info, error) || !checkModelFile(pack.model, error)) return false;
    if (!isValidCharacterId(pack.info.id)) pack.info.id = characterId(pack.info.name, pack.model);
    return true;
}

}  // namespace am
