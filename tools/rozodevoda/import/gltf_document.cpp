/*
 * Splits a glTF or GLB file into JSON text and binary data, resolves the buffers the document
 * names and turns its accessors into plain float arrays. The steps share one Context: the caller
 * parses the JSON into it and sets its folder and file size, loadBuffers fills its buffer list,
 * and accessors can be read after that. An accessor request goes through locateAccessor, whose
 * checked layout readAccessor then walks without testing bounds again. JSON members go through
 * small typed helpers that fall back for an absent key and throw for a wrong type, so callers must
 * expect exceptions besides false results.
 */
#include "tools/rozodevoda/import/gltf_document.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "game/shell/paths/path_text.h"
#include "maplib/pack/zip_archive.h"
#include "platform/files.h"
#include "tools/rozodevoda/import/maker_language.h"
#include "tools/rozodevoda/import/texture_load.h"

namespace mm::gltf {
namespace {

// Binary container layout: a 12-byte header, then chunks of a length, a type and padded data.
constexpr std::size_t kHeaderSize = 12;
// The chunk's length and type take four bytes each; its data starts right after them.
constexpr std::size_t kChunkHeaderSize = 8;
// Compared with what readU32 returns, which takes the first byte as the lowest: the bytes 4A 53 4F
// 4E in the file give this value.
constexpr std::uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kChunkBin = 0x004E4942;   // "BIN\0"
// Another version in the container's header leads to a warning in checkDocument, not to a refusal.
constexpr std::uint32_t kContainerVersion = 2;
// A view's stride is a multiple of 4 bytes from 4 to 252, as the format allows.
constexpr std::uint64_t kStrideAlignment = 4;
constexpr std::uint64_t kMaxStride = 252;
// The longest error description shown; the JSON library may quote kilobytes of what it read.
constexpr std::size_t kMaxErrorBytes = 160;
// The largest file a model may name, as large as the FBX reader's whole file.
constexpr std::size_t kMaxNamedFileBytes = std::size_t(1) << 30;
// Extensions the reader honours or warns about by itself when a file requires them.
constexpr const char* kKnownRequiredExtensions[] = {"KHR_mesh_quantization", "KHR_materials_pbrSpecularGlossiness",
                                                    "KHR_draco_mesh_compression"};

// Builds the value byte by byte, lowest first, so neither the alignment of `at` nor the host's
// byte order matters. The caller makes sure that four bytes remain from `at` on. For example, the
// bytes 00 01 00 00 give 256.
std::uint32_t readU32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Returns 0 for a name it does not list, which locateAccessor turns into a fault. MAT2 and MAT3
// belong to that group.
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

// The gate in front of elementSizeOf and convert. A type added to the enum must be added here, to
// elementSizeOf and to convert together, or its values are refused, measured wrongly or left at
// zero.
bool knownComponentType(std::int32_t componentType) {
    switch (componentType) {
        case kSignedByte:
        case kUnsignedByte:
        case kSignedShort:
        case kUnsignedShort:
        case kUnsignedInt:
        case kFloat:
            return true;
        default:
            return false;
    }
}

// The default branch stands for the two 4-byte types. An unknown type would also get 4, so
// locateAccessor asks knownComponentType first.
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
            // A signed byte reaches one step further below zero than above it: -128 / 127 is about
            // -1.008, and the clamp brings it back to -1.
            value = normalized ? std::max(static_cast<float>(v) / 127.0f, -1.0f) : static_cast<float>(v);
            return true;
        }
        case kUnsignedByte:
            value = normalized ? static_cast<float>(at[0]) / 255.0f : static_cast<float>(at[0]);
            return true;
        case kSignedShort: {
            // The two bytes are joined unsigned and then reinterpreted, so FF FF becomes 65535 and
            // then -1.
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
            // The bytes are copied rather than read through a cast pointer, because an accessor's
            // offsets are not tested for alignment.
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

[[noreturn]] void wrongType(const char* key, const char* wantedEn, const char* wantedEs) {
    throw std::runtime_error("\"" + std::string(key) + "\"" + say(" must be ", " debe ser ") + say(wantedEn, wantedEs));
}

// The caller passes the outcome of its type test in `right` and must have checked has() first:
// operator[] on a const object requires the key to exist. The exception names the key, as in:
// "count" must be a number.
const Json& typed(const Json& object, const char* key, bool right, const char* wantedEn, const char* wantedEs) {
    if (!right) wrongType(key, wantedEn, wantedEs);
    return object[key];
}

}  // namespace

void Context::warn(const std::string& text) {
    // The search is by substring over the whole text, so a mesh that several nodes place reports
    // the same fault once.
    if (warnings.find(text) != std::string::npos) return;
    warnings += text;
    warnings += '\n';
}

FileParts splitFile(const Bytes& file) {
    FileParts parts;
    // Starts as an empty list rather than null. loadBuffers hands this pointer to buffers without
    // a URI, and locateAccessor dereferences it without a null test.
    parts.binary = std::make_shared<const Bytes>();
    if (file.size() < kHeaderSize || std::memcmp(file.data(), "glTF", 4) != 0) {
        // Whatever lacks the magic is taken as JSON; text that is not JSON fails later, when the
        // caller parses it.
        parts.json.assign(file.begin(), file.end());
        return parts;
    }
    parts.container = true;
    const std::uint64_t size = file.size();
    parts.version = readU32(file, 4);
    parts.declaredLength = readU32(file, 8);
    parts.fileLength = size;
    std::uint64_t header = kHeaderSize;
    // Every length is checked against the bytes left, in 64 bits, before anything is copied.
    while (header + kChunkHeaderSize <= size) {
        const std::uint64_t length = readU32(file, static_cast<std::size_t>(header));
        const std::uint32_t type = readU32(file, static_cast<std::size_t>(header + 4));
        const std::uint64_t data = header + kChunkHeaderSize;
        // A chunk that claims more bytes than remain ends the walk, and the chunks read before it
        // are kept. checkDocument can still warn about the length, as both sizes are already
        // stored.
        if (data + length > size) break;
        const auto first = file.begin() + static_cast<std::ptrdiff_t>(data);
        const auto last = first + static_cast<std::ptrdiff_t>(length);
        // A later chunk of the same type replaces an earlier one, and chunks of other types are
        // stepped over.
        if (type == kChunkJson) parts.json.assign(first, last);
        if (type == kChunkBin) parts.binary = std::make_shared<const Bytes>(first, last);
        // Rounds the length up to a multiple of 4 to skip the padding. A first chunk of 21 bytes
        // has its data at 20, and the next header is looked for at 20 + 24 = 44. An oversized
        // result just fails the loop's condition.
        header = data + ((length + 3) & ~std::uint64_t{3});
    }
    return parts;
}

Bytes decodeBase64(const std::string& text) {
    Bytes out;
    // An upper bound for the decoded size: four characters give three bytes, and the extra 3
    // covers an incomplete last group.
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t pending = 0;
    int bits = 0;
    // Accepts the usual and the URL-friendly alphabet alike. Other characters, among them "=" and
    // line breaks, are skipped without ending the text.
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
        // `pending` collects six bits per character, and the mask keeps old bits from piling up.
        // For "TWFu", T (19) and W (22) give 19 * 64 + 22 = 1238 with 12 bits held; shifted right
        // by 4 that is 77, the byte "M", and four bits wait for the next character.
        pending = ((pending << 6) | sextet) & 0xFFFFFFu;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // The cast drops the bits above the lowest eight, which belong to bytes already
            // written. Fewer than eight bits left at the end of the text are discarded.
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
        // A "%" without two characters after it is copied as it stands, so "50%" stays "50%". With
        // two characters there, both are consumed even if they are not hexadecimal digits.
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
    // The name is decoded before it is judged, so the check sees the name that will be opened:
    // "%2E%2E/a.bin" is judged as "../a.bin". On false, `file` is left as it was.
    if (!nameInsideFolder(decodePercent(uri), relative)) return false;
    file = context.folder / relative;
    return true;
}

bool readFileBesideModel(const std::filesystem::path& file, Bytes& bytes) {
    const auto utf8 = ambrel::paths::utf8Text(file);
    if (!utf8) return false;
    // The size limit goes into the read itself. `bytes` is assigned after the status is known to
    // be good, so a failure leaves it untouched.
    const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(*utf8, kMaxNamedFileBytes);
    if (read.status != ambrel::platform::BoundedReadStatus::ok) return false;
    bytes.assign(read.text.begin(), read.text.end());
    return true;
}

bool loadBuffers(Context& context, const std::shared_ptr<const Bytes>& binary, std::string& error) {
    // A buffer's place in this list is its number in the document. Each element must therefore add
    // exactly one entry, or the views that follow would point at the wrong data.
    context.buffers.clear();
    if (!context.document.is_object() || !context.document.contains("buffers")) return true;
    bool ok = true;
    forEachElement(context.document["buffers"], [&](const Json& buffer) {
        // forEachElement cannot be stopped early, so after the first failure the remaining buffers
        // are passed over and `error` keeps the first cause.
        if (!ok) return;
        if (!buffer.is_object() || !buffer.contains("uri")) {
            // The pointer is shared, not the bytes copied. In a file that is no container this is
            // the empty list from splitFile, so accessors that need bytes from it fail their
            // bounds check.
            context.buffers.push_back(binary);
            return;
        }
        // Throws the JSON library's type error when "uri" is not a string; importGltf turns that
        // into a message.
        const std::string uri = buffer["uri"].get<std::string>();
        if (startsWith(uri, "data:")) {
            context.buffers.push_back(std::make_shared<const Bytes>(dataUriBytes(uri)));
            return;
        }
        std::filesystem::path file;
        auto bytes = std::make_shared<Bytes>();
        if (!fileBesideModel(context, uri, file) || !readFileBesideModel(file, *bytes)) {
            error = say("missing buffer file: ", "falta el archivo de datos: ") + uri;
            ok = false;
            return;
        }
        // Recorded after a successful read, so the list names files that were really used; data
        // URIs do not appear in it.
        if (context.usedFiles != nullptr) context.usedFiles->push_back(ambrel::paths::utf8Text(file).value_or(uri));
        context.buffers.push_back(std::move(bytes));
    });
    return ok;
}

namespace {

// Where an accessor's values lie, every bound checked; `bytes` is null for one without a view.
struct AccessorLayout {
    const Bytes* bytes = nullptr;
    // `start` is the byte offset of the first value from the beginning of the buffer, and `stride`
    // is the distance in bytes between elements. `elementSize` is the size of one component, not
    // of a whole element.
    std::uint64_t start = 0, stride = 0, count = 0, elementSize = 0;
    int perElement = 0;
    std::int32_t componentType = 0;
    bool normalized = false;
};

bool locateAccessor(const Context& context, std::int32_t index, AccessorLayout& layout, std::string* why) {
    // Writes the reason when the caller wants one and returns false, so each failed check below is
    // a single return statement.
    const auto fault = [&](const std::string& reason) {
        if (why != nullptr) *why = say("accessor ", "accesor ") + std::to_string(index) + ": " + reason;
        return false;
    };
    const Json* accessor =
        index < 0 ? nullptr : arrayElement(context.document, "accessors", static_cast<std::uint64_t>(index));
    if (accessor == nullptr) return fault(say("there is no such accessor", "no existe"));
    // The defaults here and for "componentType" make an accessor that states neither a list of
    // single floats.
    layout.perElement = componentsOf(readText(*accessor, "type", "SCALAR"));
    if (layout.perElement == 0)
        return fault(say("its \"type\" is not one the reader knows", "su \"type\" no se conoce"));
    layout.componentType = readInt(*accessor, "componentType", kFloat);
    if (!knownComponentType(layout.componentType))
        return fault(say("its \"componentType\" ", "su \"componentType\" ") + std::to_string(layout.componentType) +
                     say(" is not one the reader knows", " no se conoce"));
    // A negative count becomes kNoIndex, the largest 64-bit value, and so fails the limits below
    // like a huge one; the message shows it as -1.
    const std::uint64_t count = readIndex(*accessor, "count", 0);
    layout.count = count;
    const std::string countText = std::to_string(count == kNoIndex ? -1 : static_cast<std::int64_t>(count));
    layout.normalized = readBool(*accessor, "normalized", false);
    layout.elementSize = elementSizeOf(layout.componentType);
    // Without a view there are no bytes to read, and readAccessor delivers `count` elements of
    // zeros.
    if (!has(*accessor, "bufferView")) {
        // No bytes back these zeros: a 200-byte file must not ask for gigabytes.
        if (count > context.fileSize)
            return fault(say("its \"count\" ", "su \"count\" ") + countText +
                         say(" is more than the file can hold", " es más de lo que cabe en el archivo"));
        return true;
    }
    const Json* view = arrayElement(context.document, "bufferViews", asIndex((*accessor)["bufferView"]));
    if (view == nullptr) return fault(say("its \"bufferView\" does not exist", "su \"bufferView\" no existe"));
    const std::uint64_t buffer = readIndex(*view, "buffer", 0);
    if (buffer >= context.buffers.size()) return fault(say("its buffer does not exist", "su buffer no existe"));
    // A plain pointer into a buffer the context owns: the layout must not outlive the context or a
    // new loadBuffers call.
    layout.bytes = context.buffers[static_cast<std::size_t>(buffer)].get();
    const std::uint64_t bufferSize = layout.bytes->size();
    const std::uint64_t viewOffset = readIndex(*view, "byteOffset", 0);
    const std::uint64_t accessorOffset = readIndex(*accessor, "byteOffset", 0);
    const std::uint64_t viewStride = readIndex(*view, "byteStride", 0);
    const std::uint64_t elementBytes = static_cast<std::uint64_t>(layout.perElement) * layout.elementSize;
    // The stride may not be smaller than an element, or neighbouring elements would overlap. A
    // VEC3 of floats takes 12 bytes, so 12 and 16 pass, while 8 and 14 do not. A negative stride
    // became kNoIndex, which is no multiple of 4.
    if (viewStride != 0 && (viewStride % kStrideAlignment != 0 || viewStride < elementBytes || viewStride > kMaxStride))
        return fault(say("its view's \"byteStride\" ", "el \"byteStride\" de su vista, ") +
                     std::to_string(viewStride == kNoIndex ? -1 : static_cast<std::int64_t>(viewStride)) +
                     say(", does not fit its elements", ", no cabe con sus elementos"));
    // A stride of 0 or none means tightly packed. Either way the result is above zero, which the
    // division below relies on.
    layout.stride = viewStride != 0 ? viewStride : elementBytes;
    // The view bounds the accessor: its bytes lie inside the buffer and the accessor's inside them.
    if (viewOffset > bufferSize)
        return fault(say("its view starts past the end of its buffer", "su vista empieza fuera de su buffer"));
    const std::uint64_t viewLength = readIndex(*view, "byteLength", bufferSize - viewOffset);
    if (viewLength > bufferSize - viewOffset)
        return fault(say("its view runs past the end of its buffer", "su vista se sale de su buffer"));
    // This sum is trusted only after the offset is checked below; with a count of 0 that check is
    // skipped, but then nothing is read.
    layout.start = viewOffset + accessorOffset;
    // Must come before the test below, where count - 1 would wrap. As an example of that test, a
    // view of 32 bytes with 12-byte elements and a stride of 16 gives (32 - 12) / 16 = 1, so a
    // count of 2 fits and 3 does not.
    if (count == 0) return true;
    // The last value's end: each term is bounded by the view so no sum or product wraps.
    if (accessorOffset > viewLength || elementBytes > viewLength - accessorOffset ||
        (count - 1) > (viewLength - accessorOffset - elementBytes) / layout.stride)
        return fault(say("its \"count\" ", "su \"count\" ") + countText +
                     say(" runs past the end of its view", " se sale de su vista"));
    return true;
}

}  // namespace

bool readAccessor(const Context& context, std::int32_t index, std::vector<float>& values, int& components,
                  std::string* why) {
    // Cleared before the first check, so a failed call leaves an empty list and 0 components, not
    // the values of an earlier call.
    values.clear();
    components = 0;
    AccessorLayout layout;
    if (!locateAccessor(context, index, layout, why)) return false;
    components = layout.perElement;
    const auto perElement = static_cast<std::uint64_t>(layout.perElement);
    // locateAccessor has limited the count by the view or by the file size, so the allocation
    // stays in proportion to data that exists. The zeros are the final values when there is no
    // view.
    values.assign(static_cast<std::size_t>(layout.count * perElement), 0.0f);
    if (layout.bytes == nullptr) return true;
    for (std::uint64_t i = 0; i < layout.count; ++i) {
        for (std::uint64_t c = 0; c < perElement; ++c) {
            // Elements are `stride` apart in the buffer but become adjacent in `values`. With a
            // start of 100, a stride of 16 and floats, element 2's third component is read at 100
            // + 32 + 8 = 140.
            const std::uint64_t at = layout.start + i * layout.stride + c * layout.elementSize;
            float value = 0.0f;
            // The result can be ignored, as locateAccessor has already refused the types convert
            // does not know.
            convert(layout.bytes->data() + at, layout.componentType, layout.normalized, value);
            values[static_cast<std::size_t>(i * perElement + c)] = value;
        }
    }
    return true;
}

std::uint64_t accessorCount(const Context& context, std::int32_t index) {
    // Runs the same checks as readAccessor but allocates nothing, so triangles can be counted
    // before their data is read.
    AccessorLayout layout;
    return locateAccessor(context, index, layout, nullptr) ? layout.count : 0;
}

bool checkDocument(Context& context, const FileParts& parts, std::string& error) {
    const Json& document = context.document;
    // Named rather than passed as a temporary, because member returns a reference that may refer
    // to it.
    const Json emptyObject = Json::object();
    const Json& asset = member(document, "asset", emptyObject);
    if (has(asset, "version") && asset["version"].is_string()) {
        const std::string version = asset["version"].get<std::string>();
        // Compares what stands before the first dot: "2.0" and "2" pass, "1.0" and "20.1" do not.
        // A document without a version string is let through.
        if (version.substr(0, version.find('.')) != "2") {
            error =
                say("glTF ", "glTF ") + version.substr(0, 16) +
                say(" files are not read: export the model as glTF 2.0", " no se lee: exporta el modelo como glTF 2.0");
            return false;
        }
    }
    if (parts.container) {
        if (parts.version != kContainerVersion)
            context.warn(say("the GLB container says version ", "el contenedor GLB dice versión ") +
                         std::to_string(parts.version) +
                         say("; it was read as version 2", "; se ha leído como versión 2"));
        if (parts.declaredLength != parts.fileLength)
            context.warn(say("the GLB container claims ", "el contenedor GLB dice tener ") +
                         std::to_string(parts.declaredLength) +
                         say(" bytes but the file holds ", " bytes pero el archivo tiene ") +
                         std::to_string(parts.fileLength) + say(": it may be cut short", ": puede estar cortado"));
    }
    if (has(document, "extensionsRequired")) {
        forEachElement(document["extensionsRequired"], [&](const Json& required) {
            if (!required.is_string()) return;
            const std::string name = required.get<std::string>();
            for (const char* known : kKnownRequiredExtensions)
                if (name == known) return;
            context.warn(
                say("the file requires the extension ", "el archivo necesita la extensión ") + name.substr(0, 64) +
                say(", which is not read: the model may look wrong", ", que no se lee: el modelo puede salir mal"));
        });
    }
    // Counted first and reported once, so a file with many such accessors adds one line instead of
    // one for each.
    std::uint64_t sparse = 0;
    if (has(document, "accessors"))
        forEachElement(document["accessors"], [&](const Json& accessor) { sparse += has(accessor, "sparse") ? 1 : 0; });
    if (sparse > 0)
        context.warn(std::to_string(sparse) +
                     say(" accessors hold sparse values, which are not read: those values keep their base",
                         " accesores tienen valores dispersos, que no se leen: esos valores quedan como la base"));
    return true;
}

std::string readableError(const std::exception& error) {
    std::string text = error.what();
    if (startsWith(text, "[json.exception.")) {
        // Cuts a prefix such as "[json.exception.type_error.302] " and leaves the sentence behind
        // it. Without the closing bracket the text stays whole.
        const std::size_t close = text.find("] ");
        if (close != std::string::npos) text.erase(0, close + 2);
    }
    const std::size_t lastRead = text.find("; last read:");
    if (lastRead != std::string::npos) text.erase(lastRead);
    if (text.size() > kMaxErrorBytes) {
        // Starts at the limit and steps back while the byte there continues a character. If bytes
        // 159 and 160 form one letter, the cut moves to 159 and the letter goes as a whole. The
        // dots come on top of the limit.
        std::size_t cut = kMaxErrorBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a whole UTF-8 character
        text.erase(cut);
        text += "...";
    }
    return text;
}

// A key holding null counts as present, so the typed readers throw for it instead of using their
// default. A value that is no object has no keys, which spares callers that test.
bool has(const Json& object, const char* key) { return object.is_object() && object.contains(key); }

// Returns a reference to the member or to `fallback`, so the fallback must live as long as the
// result is used. That is why callers keep an empty object or array in a local variable.
const Json& member(const Json& object, const char* key, const Json& fallback) {
    if (!has(object, key)) return fallback;
    return object[key];
}

double readNumber(const Json& object, const char* key, double fallback) {
    if (!has(object, key)) return fallback;
    return typed(object, key, object[key].is_number(), "a number", "un número").get<double>();
}

std::int32_t asInt(const Json& value) {
    // The value is limited before the cast, since casting a double outside the integer's range is
    // undefined. 3e9 gives 2147483647, and -2.9 gives -2. A value that is not a number throws.
    const double number = value.get<double>();
    if (std::isnan(number)) return 0;
    if (number <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (number >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(number);  // toward zero
}

std::int32_t readInt(const Json& object, const char* key, std::int32_t fallback) {
    if (!has(object, key)) return fallback;
    return asInt(typed(object, key, object[key].is_number(), "a number", "un número"));
}

std::uint64_t asIndex(const Json& value) {
    // Integers are taken directly, as going through a double would round large ones.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number < 0 ? kNoIndex : static_cast<std::uint64_t>(number);
    }
    const double number = value.get<double>();
    // Written as a negation so that NaN ends here too, along with the negative numbers.
    if (!(number >= 0.0)) return kNoIndex;
    // Slightly below 2^64, about 1.845e19, so the cast that follows stays defined. Fractions are
    // dropped: 2.7 gives 2.
    if (number >= 1.8e19) return kNoIndex;
    return static_cast<std::uint64_t>(number);
}

std::uint64_t readIndex(const Json& object, const char* key, std::uint64_t fallback) {
    if (!has(object, key)) return fallback;
    return asIndex(typed(object, key, object[key].is_number(), "a number", "un número"));
}

bool readBool(const Json& object, const char* key, bool fallback) {
    if (!has(object, key)) return fallback;
    return typed(object, key, object[key].is_boolean(), "true or false", "true o false").get<bool>();
}

std::string readText(const Json& object, const char* key, const std::string& fallback) {
    if (!has(object, key)) return fallback;
    return typed(object, key, object[key].is_string(), "a text", "un texto").get<std::string>();
}

const Json* arrayElement(const Json& object, const char* key, std::uint64_t index) {
    if (!has(object, key)) return nullptr;
    const Json& list = object[key];
    // Compared in 64 bits before the index is narrowed, so kNoIndex and other oversized numbers
    // end here. A null list has size 0 and gives nullptr as well.
    if (index >= list.size()) return nullptr;
    return &list.at(static_cast<std::size_t>(index));  // throws for a list that is no array
}

}  // namespace mm::gltf
