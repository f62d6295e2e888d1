/*
 * Turns the materials of a parsed glTF document into ImpMaterial records with their texture images
 * already decoded. The material reader takes each entry in document order, asks the texture reader
 * for its colour image, and that in turn loads the image from a buffer view, a data URI or a file
 * beside the model. An image cache that lives for one call is shared by the materials, so an image
 * is loaded once however many of them use it. Texture problems found here become warnings on the
 * context and an empty image, while a material that is not an object throws.
 */
#include "tools/rozodevoda/import/gltf_materials.h"

#include <stdexcept>
#include <string>

#include "game/shell/paths/path_text.h"
#include "maplib/pack/zip_archive.h"
#include "tools/rozodevoda/import/maker_language.h"
#include "tools/rozodevoda/import/texture_load.h"

namespace mm::gltf {
namespace {

// Compressed texture formats the decoder does not read, reported in this order.
constexpr const char* kCompressedTextureExtensions[] = {"EXT_texture_webp", "KHR_texture_basisu", "MSFT_texture_dds"};

// The bytes of an image stored in a buffer view; false when the range is not inside its buffer.
bool viewBytes(const Context& context, std::int32_t viewIndex, Bytes& bytes) {
    // Checked before the cast below, which would turn -1 into a huge unsigned index.
    if (viewIndex < 0) return false;
    const Json* view = arrayElement(context.document, "bufferViews", static_cast<std::uint64_t>(viewIndex));
    if (view == nullptr) return false;
    const std::uint64_t buffer = readIndex(*view, "buffer", 0);
    const std::uint64_t offset = readIndex(*view, "byteOffset", 0);
    const std::uint64_t length = readIndex(*view, "byteLength", 0);
    if (buffer >= context.buffers.size()) return false;
    const Bytes& data = *context.buffers[static_cast<std::size_t>(buffer)];
    // Subtracting after the offset check avoids the overflow that offset + length could hit. With
    // 100 bytes, offset 90 and length 20, 20 > 10 rejects the view. A missing byteLength reads as
    // 0 and is rejected too.
    if (length == 0 || offset > data.size() || length > data.size() - offset) return false;
    const auto first = data.begin() + static_cast<std::ptrdiff_t>(offset);
    bytes.assign(first, first + static_cast<std::ptrdiff_t>(length));
    return true;
}

// Expects a source of 0 or more, which readTexture ensures.
RgbaImage readImage(Context& context, std::int32_t source) {
    const Json* image = arrayElement(context.document, "images", static_cast<std::uint64_t>(source));
    if (image == nullptr) return RgbaImage{};
    Bytes bytes;
    bool taken = false;
    if (has(*image, "bufferView")) {
        taken = viewBytes(context, asInt((*image)["bufferView"]), bytes);
    } else if (has(*image, "uri")) {
        const std::string uri = (*image)["uri"].get<std::string>();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (uri.rfind("data:", 0) == 0) {
            bytes = dataUriBytes(uri);
            taken = !bytes.empty();
        } else {
            std::filesystem::path file;
            if (!fileBesideModel(context, uri, file) || !readFileBesideModel(file, bytes)) {
                context.warn(say("missing texture: ", "falta la textura: ") + uri);
                // Returns here so that a missing file is not also reported as unreadable below.
                return RgbaImage{};
            }
            // Recorded only after a successful read; the URI stands in when the path yields no
            // UTF-8 text.
            if (context.usedFiles != nullptr) context.usedFiles->push_back(ambrel::paths::utf8Text(file).value_or(uri));
            taken = true;
        }
    }
    RgbaImage decoded;
    if (taken) decoded = decodeTextureImage(bytes.data(), bytes.size());
    if (decoded.width <= 0 || decoded.height <= 0) {
        const std::string label = has(*image, "name")  ? (*image)["name"].get<std::string>()
                                  : has(*image, "uri") ? (*image)["uri"].get<std::string>()
                                                       : "#" + std::to_string(source);
        context.warn(
            say("unreadable texture (only PNG, JPG, TGA, BMP): ", "textura ilegible (solo PNG, JPG, TGA, BMP): ") +
            label);
        return RgbaImage{};
    }
    return decoded;
}

}  // namespace

// The cache is keyed by image index, not texture index: textures 0 and 4 that both name source 2
// share one decode. Failed images are cached as well, so their warning appears once.
RgbaImage readTexture(Context& context, ImageCache& cache, std::int32_t textureIndex) {
    if (textureIndex < 0) return RgbaImage{};
    const Json* texture = arrayElement(context.document, "textures", static_cast<std::uint64_t>(textureIndex));
    if (texture == nullptr) return RgbaImage{};
    const std::int32_t source = readInt(*texture, "source", -1);
    if (source >= 0) {
        const auto cached = cache.find(source);
        if (cached != cache.end()) return cached->second;
        RgbaImage image = readImage(context, source);
        cache[source] = image;
        return image;
    }
    // Reached only without a usable source, so a texture offering both a plain image and a
    // compressed one uses the plain image and gives no format warning.
    if (has(*texture, "extensions") && (*texture)["extensions"].is_object()) {
        const Json& extensions = (*texture)["extensions"];
        for (const char* name : kCompressedTextureExtensions) {
            if (!extensions.contains(name)) continue;
            context.warn(say("unsupported texture format (", "formato de textura no soportado (") + std::string(name) +
                         say("): convert textures to PNG", "): pasa las texturas a PNG"));
        }
    }
    return RgbaImage{};
}

// Expects materials to be empty on entry, since texCoordSet is filled in step with it and entry i
// of one describes entry i of the other.
MaterialsRead readMaterials(Context& context, std::vector<ImpMaterial>& materials) {
    MaterialsRead read;
    ImageCache cache;
    // Named locals because the references taken in the loop may be bound to these fallbacks.
    const Json emptyObject = Json::object();
    const Json emptyArray = Json::array();
    std::int32_t position = 0;
    forEachElement(member(context.document, "materials", emptyArray), [&](const Json& source) {
        // Skipping the entry instead would shift later materials away from their document indices.
        if (!source.is_object()) throw std::runtime_error("a material is not an object");
        ImpMaterial material;
        material.name = readText(source, "name", "material" + std::to_string(position));
        material.doubleSided = readBool(source, "doubleSided", false);
        const std::string mode = readText(source, "alphaMode", "OPAQUE");
        // An unknown mode counts as opaque.
        material.alphaMode = mode == "BLEND" ? kAlphaBlend : mode == "MASK" ? kAlphaMask : kAlphaOpaque;
        material.alphaCutoff = static_cast<float>(readNumber(source, "alphaCutoff", 0.5));
        const Json& pbr = member(source, "pbrMetallicRoughness", emptyObject);
        const Json& sg = has(source, "extensions")
                             ? member(source["extensions"], "KHR_materials_pbrSpecularGlossiness", emptyObject)
                             : emptyObject;
        // Factor and texture each fall back to the specular-glossiness model on their own.
        const Json& factor =
            has(pbr, "baseColorFactor") ? pbr["baseColorFactor"] : member(sg, "diffuseFactor", emptyArray);
        // Any other shape leaves the default base colour in place.
        if (factor.is_array() && factor.size() == 4) {
            for (std::size_t i = 0; i < 4; ++i) material.baseColor[i] = factor[i].get<float>();
        }
        const Json& info =
            has(pbr, "baseColorTexture") ? pbr["baseColorTexture"] : member(sg, "diffuseTexture", emptyObject);
        std::int32_t set = 0;
        if (has(info, "index")) {
            material.texture = readTexture(context, cache, asInt(info["index"]));
            set = readInt(info, "texCoord", 0);
        }
        materials.push_back(std::move(material));
        read.texCoordSet.push_back(set);
        ++position;
    });
    // Taken before the push, so it is the index of the fallback: three document materials give 3,
    // and both lists end with four entries.
    read.defaultMaterial = static_cast<std::int32_t>(materials.size());
    ImpMaterial fallback;
    fallback.name = "default";
    materials.push_back(std::move(fallback));
    read.texCoordSet.push_back(0);
    return read;
}

}  // namespace mm::gltf
