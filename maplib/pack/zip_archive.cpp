// Every offset and size read from an archive is summed in 64 bits before it is compared with the
// file size, so no field value, however large, can wrap a check.
#include "maplib/pack/zip_archive.h"

#include <exception>
#include <limits>

#include "maplib/document/text_table.h"
#include "maplib/pack/crc32.h"
#include "maplib/pack/inflate.h"
#include "platform/files.h"

namespace ambrel {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50u;
constexpr std::uint32_t kCentralSignature = 0x02014B50u;
constexpr std::uint32_t kEndSignature = 0x06054B50u;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kCentralHeaderSize = 46;
constexpr std::uint64_t kEndRecordSize = 22;
constexpr std::uint64_t kMaxComment = 65'535;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kUtf8Flag = 0x0800;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kDate1980 = 0x0021;  // 1 January 1980
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint64_t kMaxField16 = 0xFFFF;
constexpr std::uint64_t kMaxField32 = 0xFFFFFFFFu;

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

void put16(std::vector<std::uint8_t>& out, std::uint64_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint64_t v) {
    put16(out, v & kMaxField16);
    put16(out, (v >> 16) & kMaxField16);
}

void putBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

std::uint32_t get16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

std::uint32_t get32(const std::uint8_t* p) { return get16(p) | (static_cast<std::uint32_t>(get16(p + 2)) << 16); }

struct ReadFailure {
    std::string message;
};

[[noreturn]] void refuse(const char* key, const std::string& name = {}) { throw ReadFailure{tr(key) + name}; }

void readArchive(const std::uint8_t* file, std::uint64_t size, std::vector<ZipEntry>& entries) {
    if (size < kEndRecordSize || size > kMaxPackFileSize) refuse("no es un paquete válido (tamaño)");
    std::uint64_t end = 0;
    bool found = false;
    const std::uint64_t lowest = size > kEndRecordSize + kMaxComment ? size - kEndRecordSize - kMaxComment : 0;
    for (std::uint64_t at = size - kEndRecordSize + 1; at-- > lowest;) {
        if (get32(file + at) == kEndSignature) {
            end = at;
            found = true;
            break;
        }
    }
    if (!found) refuse("no es un zip");
    const std::uint32_t count = get16(file + end + 10);
    std::uint64_t at = get32(file + end + 16);
    if (count > kMaxPackEntries) refuse("el paquete tiene demasiados archivos");
    entries.clear();
    std::uint64_t total = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        if (at + kCentralHeaderSize > size || get32(file + at) != kCentralSignature) refuse("zip dañado");
        const std::uint8_t* h = file + at;
        const std::uint32_t flags = get16(h + 8);
        const std::uint32_t method = get16(h + 10);
        const std::uint32_t crc = get32(h + 16);
        const std::uint64_t packed = get32(h + 20);
        const std::uint64_t unpacked = get32(h + 24);
        const std::uint64_t nameLength = get16(h + 28);
        const std::uint64_t extraLength = get16(h + 30);
        const std::uint64_t commentLength = get16(h + 32);
        const std::uint64_t local = get32(h + 42);
        if (at + kCentralHeaderSize + nameLength > size) refuse("zip dañado");
        std::string name(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLength);
        at += kCentralHeaderSize + nameLength + extraLength + commentLength;
        if (!name.empty() && name.back() == '/') continue;  // a folder
        if ((flags & kEncryptedFlag) != 0) refuse("zip cifrado");
        total += unpacked;
        if (unpacked > kMaxPackEntrySize || total > kMaxPackTotalSize) refuse("el paquete es demasiado grande");
        if (local + kLocalHeaderSize > size || get32(file + local) != kLocalSignature) refuse("zip dañado");
        const std::uint64_t data = local + kLocalHeaderSize + get16(file + local + 26) + get16(file + local + 28);
        if (data + packed > size) refuse("zip dañado");
        ZipEntry entry;
        entry.name = std::move(name);
        if (method == kStored) {
            if (packed != unpacked) refuse("zip dañado");
            entry.data.assign(file + data, file + data + packed);
        } else if (method == kDeflate) {
            if (!inflateRaw(file + data, packed, entry.data, unpacked))
                refuse("no se puede descomprimir: ", entry.name);
        } else {
            refuse("compresión no soportada (solo sin comprimir o Deflate): ", entry.name);
        }
        if (crc32(entry.data.data(), entry.data.size()) != crc) refuse("archivo dañado en el paquete: ", entry.name);
        entries.push_back(std::move(entry));
    }
}

}  // namespace

bool readFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    auto bytes = platform::readFile(utf8(path));
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries, std::string& error) {
    std::vector<std::uint8_t> archive;
    std::vector<std::uint8_t> directory;
    // Beyond the format's 16- and 32-bit fields the archive could not be read back: refused.
    bool fits = entries.size() <= kMaxField16;
    for (const ZipEntry& entry : entries) {
        if (!fits) break;
        const std::uint64_t offset = archive.size();
        const std::uint64_t nameLength = entry.name.size();
        const std::uint64_t size = entry.data.size();
        if (nameLength > kMaxField16 || size > kMaxField32 || offset > kMaxField32) {
            fits = false;
            break;
        }
        const std::uint32_t crc = crc32(entry.data.data(), entry.data.size());
        put32(archive, kLocalSignature);
        put16(archive, kVersion);
        put16(archive, kUtf8Flag);
        put16(archive, kStored);
        put16(archive, 0);
        put16(archive, kDate1980);
        put32(archive, crc);
        put32(archive, size);
        put32(archive, size);
        put16(archive, nameLength);
        put16(archive, 0);
        putBytes(archive, entry.name.data(), entry.name.size());
        putBytes(archive, entry.data.data(), entry.data.size());

        put32(directory, kCentralSignature);
        put16(directory, kVersion);
        put16(directory, kVersion);
        put16(directory, kUtf8Flag);
        put16(directory, kStored);
        put16(directory, 0);
        put16(directory, kDate1980);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, nameLength);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        putBytes(directory, entry.name.data(), entry.name.size());
    }
    const std::uint64_t directoryOffset = archive.size();
    fits = fits && directoryOffset <= kMaxField32 && directory.size() <= kMaxField32;
    if (!fits) {
        error = tr("no se puede escribir ") + path;
        return false;
    }
    archive.insert(archive.end(), directory.begin(), directory.end());
    put32(archive, kEndSignature);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, entries.size());
    put16(archive, entries.size());
    put32(archive, directory.size());
    put32(archive, directoryOffset);
    put16(archive, 0);
    if (!platform::replaceFile(path, archive.data(), archive.size())) {
        error = tr("no se puede escribir ") + path;
        return false;
    }
    return true;
}

bool readZipBytes(const std::uint8_t* bytes, std::size_t size, std::vector<ZipEntry>& entries, std::string& error) {
    try {
        readArchive(bytes, size, entries);
        return true;
    } catch (const ReadFailure& failure) {
        error = failure.message;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

bool readZip(const std::string& path, std::vector<ZipEntry>& entries, std::string& error) {
    // The size is known before anything is read: a huge file is refused without loading it.
    const platform::BoundedRead file = platform::readRegularFile(path, kMaxPackFileSize);
    if (file.status == platform::BoundedReadStatus::tooLarge) {
        error = tr("no es un paquete válido (tamaño)");
        return false;
    }
    if (file.status != platform::BoundedReadStatus::ok) {
        error = tr("no se puede leer ") + path;
        return false;
    }
    return readZipBytes(reinterpret_cast<const std::uint8_t*>(file.text.data()), file.text.size(), entries, error);
}

}  // namespace ambrel
