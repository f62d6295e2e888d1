#pragma once
// The glTF importer's shared services: the import context, the document's member-reading
// convention, the buffers (external files, data URIs, the container's binary chunk), the one
// accessor reader every attribute, index and matrix travels through, and the URI decoders.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mm::gltf {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// An unsigned index read from a negative number: beyond every limit, so out of range.
inline constexpr std::uint64_t kNoIndex = std::numeric_limits<std::uint64_t>::max();

struct Context {
    Json document;
    std::filesystem::path folder;  // external URIs are resolved inside it
    std::vector<std::string>* usedFiles = nullptr;
    // One entry per element of "buffers"; buffers without a URI share the one binary chunk.
    std::vector<std::shared_ptr<const Bytes>> buffers;
    std::string warnings;  // lines ended by "\n"
    // The model file's size: an accessor without a view names no more elements than this.
    std::uint64_t fileSize = 0;

    // Adds the line unless the warnings already hold its text.
    void warn(const std::string& text);
};

// The file split into its JSON text and binary chunk: a container (it starts with the magic) is
// walked chunk by chunk, anything else is JSON text whole.
struct FileParts {
    bool container = false;
    std::string json;
    std::shared_ptr<const Bytes> binary;
    // A container's header: its version and the total length it claims, and the file's own size.
    std::uint32_t version = 0;
    std::uint64_t declaredLength = 0;
    std::uint64_t fileLength = 0;
};
FileParts splitFile(const Bytes& file);

bool loadBuffers(Context& context, const std::shared_ptr<const Bytes>& binary, std::string& error);
// What the reader cannot honour: another glTF version fails the import; another container version
// or length, a required extension it lacks and sparse accessors become warnings.
bool checkDocument(Context& context, const FileParts& parts, std::string& error);
// Every value as a float, count x components of them; false when the accessor cannot be read,
// with the reason in `why` when it is given. The values stay within the accessor's view.
bool readAccessor(const Context& context, std::int32_t index, std::vector<float>& values, int& components,
                  std::string* why = nullptr);
// The elements an accessor holds; 0 when it cannot be read.
std::uint64_t accessorCount(const Context& context, std::int32_t index);
// The description of an error the document raised, short enough for a person to read: the JSON
// library's codes and the text it last read are cut.
std::string readableError(const std::exception& error);

std::string decodePercent(const std::string& text);
Bytes decodeBase64(const std::string& text);
// The bytes after the first "," of a data URI (none without a comma).
Bytes dataUriBytes(const std::string& uri);
// The file an external URI names inside the model's folder; nothing for a name that could leave
// it (absolute, a drive or share, a ".." step) or that is not UTF-8.
bool fileBesideModel(const Context& context, const std::string& uri, std::filesystem::path& file);
// The whole of a file the model names, when it is a regular file of a size a model can use: a
// device or a pipe is never read, as it could block or never end.
bool readFileBesideModel(const std::filesystem::path& file, Bytes& bytes);

// The member-reading convention: a member read with a default is the default when the value is
// no object or lacks the key; a member of the wrong JSON type throws a document error naming it.
bool has(const Json& object, const char* key);
const Json& member(const Json& object, const char* key, const Json& fallback);
double readNumber(const Json& object, const char* key, double fallback);
std::int32_t readInt(const Json& object, const char* key, std::int32_t fallback);
std::int32_t asInt(const Json& value);
std::uint64_t asIndex(const Json& value);
std::uint64_t readIndex(const Json& object, const char* key, std::uint64_t fallback);
bool readBool(const Json& object, const char* key, bool fallback);
std::string readText(const Json& object, const char* key, const std::string& fallback);
// The document's array `key` element `index`; nullptr when there is no such element.
const Json* arrayElement(const Json& object, const char* key, std::uint64_t index);

// Visits array elements in order, object values in key order, nothing for null, else the value.
template <typename Visit>
void forEachElement(const Json& value, Visit&& visit) {
    if (value.is_null()) return;
    if (value.is_array() || value.is_object()) {
        for (const Json& element : value) visit(element);
        return;
    }
    visit(value);
}

}  // namespace mm::gltf
