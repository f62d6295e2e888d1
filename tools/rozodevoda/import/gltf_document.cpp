#include "tools/rozodevoda/import/gltf_document.h"

#include <cmath>
#include <cstring>

#include "game/shell/paths/path_text.h"
#include "maplib/pack/zip_archive.h"
#include "tools/rozodevoda/import/maker_language.h"
#include "tools/rozodevoda/import/texture_load.h"

namespace mm::gltf {
namespace {

// Binary container layout: a 12-byte header, then chunks of a length, a type and padded data.
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kChunkBin = 0x004E4942;   // "BIN\0"

std::uint32_t readU32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

int componentsOf(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    if (type == "MAT4") return 16;
    return 0;
}

enum ComponentType : std::int32_t {
    kSignedByte = 5120,
    kUnsignedByte = 5121,
    kSignedShort = 5122,
    kUnsignedShort = 5123,
    kUnsignedInt = 5125,
    kFloat = 5126,
};

std::uint64_t elementSizeOf(std::int32_t componentType) {
    switch (componentType) {
        case kSignedByte:
        case kUnsignedByte:
            return 1;
        case kSignedShort:
        case kUnsignedShort:
            return 2;
        default:
            return 4;
    }
}

// One value at `at`; false for a component type the reader does not deliver.
bool convert(const std::uint8_t* at, std::int32_t componentType, bool normalized, float& value) {
    switch (componentType) {
        case kSignedByte: {
            const auto v = static_cast<std::int8_t>(at[0]);
            value = normalized ? std::max(static_cast<float>(v) / 127.0f, -1.0f) : static_cast<float>(v);
            return true;
        }
        case kUnsignedByte:
            value = normalized ? static_cast<float>(at[0]) / 255.0f : static_cast<float>(at[0]);
            return true;
        case kSignedShort: {
            const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
            value = normalized ? std::max(static_cast<float>(v) / 32767.0f, -1.0f) : static_cast<float>(v);
            return true;
        }
        case kUnsignedShort: {
            const auto v = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
            value = normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
            return true;
        }
        case kUnsignedInt: {
            std::uint32_t v = 0;
            std::memcpy(&v, at, 4);  // both hosts are little-endian, as the format is
            value = static_cast<float>(v);
            return true;
        }
        case kFloat:
            std::memcpy(&value, at, 4);
            return true;
        default:
            return false;
    }
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

void Context::warn(const std::string& text) {
    if (warnings.find(text) != std::string::npos) return;
    warnings += text;
    warnings += '\n';
}

FileParts splitFile(const Bytes& file) {
    FileParts parts;
    parts.binary = std::make_shared<const Bytes>();
    if (file.size() < kHeaderSize || std::memcmp(file.data(), "glTF", 4) != 0) {
        parts.json.assign(file.begin(), file.end());
        return parts;
    }
    parts.container = true;
    const std::uint64_t size = file.size();
    std::uint64_t header = kHeaderSize;
    // Every length is checked against the bytes left, in 64 bits, before anything is copied.
    while (header + kChunkHeaderSize <= size) {
        const std::uint64_t length = readU32(file, static_cast<std::size_t>(header));
        const std::uint32_t type = readU32(file, static_cast<std::size_t>(header + 4));
        const std::uint64_t data = header + kChunkHeaderSize;
        if (data + length > size) break;
        const auto first = file.begin() + static_cast<std::ptrdiff_t>(data);
        const auto last = first + static_cast<std::ptrdiff_t>(length);
        if (type == kChunkJson) parts.json.assign(first, last);
        if (type == kChunkBin) parts.binary = std::make_shared<const Bytes>(first, last);
        header = data + ((length + 3) & ~std::uint64_t{3});
    }
    return parts;
}

Bytes decodeBase64(const std::string& text) {
    Bytes out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t pending = 0;
    int bits = 0;
    for (const char c : text) {
        std::uint32_t sextet = 0;
        if (c >= 'A' && c <= 'Z')
            sextet = static_cast<std::uint32_t>(c - 'A');
        else if (c >= 'a' && c <= 'z')
            sextet = static_cast<std::uint32_t>(c - 'a' + 26);
        else if (c >= '0' && c <= '9')
            sextet = static_cast<std::uint32_t>(c - '0' + 52);
        else if (c == '+' || c == '-')
            sextet = 62;
        else if (c == '/' || c == '_')
            sextet = 63;
        else
            continue;
        pending = ((pending << 6) | sextet) & 0xFFFFFFu;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(pending >> bits));
        }
    }
    return out;
}

std::string decodePercent(const std::string& text) {
    const auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            // Leading hexadecimal digits only: "4g" is 4, "g4" is 0.
            int value = 0;
            const int high = hexValue(text[i + 1]);
            if (high >= 0) {
                value = high;
                const int low = hexValue(text[i + 2]);
                if (low >= 0) value = high * 16 + low;
            }
            out += static_cast<char>(value);
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

Bytes dataUriBytes(const std::string& uri) {
    const std::size_t comma = uri.find(',');
    if (comma == std::string::npos) return Bytes();
    return decodeBase64(uri.substr(comma + 1));
}

bool fileBesideModel(const Context& context, const std::string& uri, std::filesystem::path& file) {
    std::filesystem::path relative;
    if (!nameInsideFolder(decodePercent(uri), relative)) return false;
    file = context.folder / relative;
    return true;
}

bool loadBuffers(Context& context, const std::shared_ptr<const Bytes>& binary, std::string& error) {
    context.buffers.clear();
    if (!context.document.is_object() || !context.document.contains("buffers")) return true;
    bool ok = true;
    forEachElement(context.document["buffers"], [&](const Json& buffer) {
        if (!ok) return;
        if (!buffer.is_object() || !buffer.contains("uri")) {
            context.buffers.push_back(binary);
            return;
        }
        const std::string uri = buffer["uri"].get<std::string>();
        if (startsWith(uri, "data:")) {
            context.buffers.push_back(std::make_shared<const Bytes>(dataUriBytes(uri)));
            return;
        }
        std::filesystem::path file;
        auto bytes = std::make_shared<Bytes>();
        if (!fileBesideModel(context, uri, file) || !ambrel::readFileBytes(file, *bytes)) {
            error = say("missing buffer file: ", "falta el archivo de datos: ") + uri;
            ok = false;
            return;
        }
        if (context.usedFiles != nullptr) context.usedFiles->push_back(ambrel::paths::utf8Text(file).value_or(uri));
        context.buffers.push_back(std::move(bytes));
    });
    return ok;
}

bool readAccessor(const Context& context, std::int32_t index, std::vector<float>& values, int& components) {
    values.clear();
    components = 0;
    if (index < 0) return false;
    const Json* accessor = arrayElement(context.document, "accessors", static_cast<std::uint64_t>(index));
    if (accessor == nullptr) return false;
    const int perElement = componentsOf(readText(*accessor, "type", "SCALAR"));
    if (perElement == 0) return false;
    components = perElement;
    const std::int32_t componentType = readInt(*accessor, "componentType", kFloat);
    const std::uint64_t count = readIndex(*accessor, "count", 0);
    const bool normalized = readBool(*accessor, "normalized", false);
    const std::uint64_t elementSize = elementSizeOf(componentType);
    const auto total = [&]() { return static_cast<std::size_t>(count * static_cast<std::uint64_t>(perElement)); };
    if (!has(*accessor, "bufferView")) {
        // No bytes back these zeros: a 200-byte file must not ask for gigabytes.
        if (count > context.fileSize) return false;
        values.assign(total(), 0.0f);
        return true;
    }
    const Json* view = arrayElement(context.document, "bufferViews", asIndex((*accessor)["bufferView"]));
    if (view == nullptr) return false;
    const std::uint64_t buffer = readIndex(*view, "buffer", 0);
    if (buffer >= context.buffers.size()) return false;
    const Bytes& bytes = *context.buffers[static_cast<std::size_t>(buffer)];
    const std::uint64_t viewOffset = readIndex(*view, "byteOffset", 0);
    const std::uint64_t accessorOffset = readIndex(*accessor, "byteOffset", 0);
    const std::uint64_t viewStride = readIndex(*view, "byteStride", 0);
    const std::uint64_t stride = viewStride != 0 ? viewStride : elementSize * static_cast<std::uint64_t>(perElement);
    if (count == 0) return true;
    // The last value's end, checked before the list is sized: each term is bounded by the buffer
    // so no sum or product wraps.
    const std::uint64_t limit = bytes.size();
    const std::uint64_t elementBytes = static_cast<std::uint64_t>(perElement) * elementSize;
    if (viewOffset > limit || accessorOffset > limit - viewOffset) return false;
    const std::uint64_t start = viewOffset + accessorOffset;
    if (elementBytes > limit - start || (count - 1) > (limit - start - elementBytes) / stride) return false;
    values.assign(total(), 0.0f);
    for (std::uint64_t i = 0; i < count; ++i) {
        for (int c = 0; c < perElement; ++c) {
            const std::uint64_t at = start + i * stride + static_cast<std::uint64_t>(c) * elementSize;
            float value = 0.0f;
            if (!convert(bytes.data() + at, componentType, normalized, value)) return false;
            values[static_cast<std::size_t>(i * static_cast<std::uint64_t>(perElement)) + static_cast<std::size_t>(c)] =
                value;
        }
    }
    return true;
}

bool has(const Json& object, const char* key) { return object.is_object() && object.contains(key); }

const Json& member(const Json& object, const char* key, const Json& fallback) {
    if (!has(object, key)) return fallback;
    return object[key];
}

double readNumber(const Json& object, const char* key, double fallback) {
    return has(object, key) ? object[key].get<double>() : fallback;
}

std::int32_t asInt(const Json& value) {
    const double number = value.get<double>();
    if (std::isnan(number)) return 0;
    if (number <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (number >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(number);  // toward zero
}

std::int32_t readInt(const Json& object, const char* key, std::int32_t fallback) {
    return has(object, key) ? asInt(object[key]) : fallback;
}

std::uint64_t asIndex(const Json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number < 0 ? kNoIndex : static_cast<std::uint64_t>(number);
    }
    const double number = value.get<double>();
    if (!(number >= 0.0)) return kNoIndex;
    if (number >= 1.8e19) return kNoIndex;
    return static_cast<std::uint64_t>(number);
}

std::uint64_t readIndex(const Json& object, const char* key, std::uint64_t fallback) {
    return has(object, key) ? asIndex(object[key]) : fallback;
}

bool readBool(const Json& object, const char* key, bool fallback) {
    return has(object, key) ? object[key].get<bool>() : fallback;
}

std::string readText(const Json& object, const char* key, const std::string& fallback) {
    return has(object, key) ? object[key].get<std::string>() : fallback;
}

const Json* arrayElement(const Json& object, const char* key, std::uint64_t index) {
    if (!has(object, key)) return nullptr;
    const Json& list = object[key];
    if (index >= list.size()) return nullptr;
    return &list.at(static_cast<std::size_t>(index));  // throws for a list that is no array
}

}  // namespace mm::gltf
