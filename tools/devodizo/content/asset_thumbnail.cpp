/*
 * Sorts a data file into a catalogue group by its path, and reads one file to fill its index entry
 * with figures and, for models and textures, a PNG thumbnail. The entry has to arrive with path,
 * kind and category set: kind picks the reader, path names the PNG, and category tilts the camera
 * for terrain. A file that can't be read leaves its reason in the entry's error, so a caller can
 * carry on with the next one.
 */
#include "tools/devodizo/content/asset_thumbnail.h"

#include <algorithm>
#include <cstdio>

#include "maplib/document/text_table.h"
#include "maplib/gameformats/gen_file.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/gameformats/scene_reader.h"
#include "maplib/gameformats/texture_decode.h"
#include "maplib/image/image_ops.h"
#include "maplib/image/model_thumbnail.h"

namespace ambrel {

namespace {

bool begins(const std::string& text, const char* prefix) { return text.starts_with(prefix); }

// u8string gives UTF-8 whatever the native path encoding is, but as char8_t, so the bytes are
// copied over into a plain string.
std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The entry names a thumbnail only once its PNG has been written; an empty image or a failed write
// leaves thumb as it was. assetThumbnail ignores the result, so a missing picture is not recorded
// as an error.
bool storeThumb(const std::filesystem::path& file, const RgbaImage& image, AssetEntry& entry) {
    if (image.width < 1 || image.height < 1) return false;
    const std::string path = utf8(file);
    if (!writePng(path, image)) return false;
    entry.thumb = path;
    return true;
}

}  // namespace

// Prefixes are compared in lower case, folding A to Z only, so Objects/Pellets/a.mod still gives
// pellets. Kind is decided first: a texture under courses/ is textures, not terrain.
std::string assetCategory(const std::string& path, std::int32_t kind) {
    std::string p = path;
    std::transform(p.begin(), p.end(), p.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (kind == 2 || kind == 3) return "stages";
    if (kind == 1) {
        if (begins(p, "screen/") || begins(p, "2d_data/")) return "ui";
        if (begins(p, "effects/")) return "effects";
        return "textures";
    }
    if (begins(p, "courses/")) return "terrain";
    // The narrower objects/ folders must be tested before plain objects/, which would otherwise
    // claim them.
    if (begins(p, "objects/ufoparts/")) return "ship_parts";
    if (begins(p, "objects/pellets/")) return "pellets";
    if (begins(p, "objects/plants/") || begins(p, "objects/weeds/")) return "plants";
    if (begins(p, "objects/")) return "objects";
    if (begins(p, "tekis/") || begins(p, "bosses/")) return "enemies";
    if (begins(p, "budls/")) return "budlet";
    if (begins(p, "effects/")) return "effects";
    return "other";
}

std::string assetThumbName(const std::string& path) {
    std::uint64_t hash = 0x14650FB0739D0383ull;
    for (const char c : path) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed and
        // change the upper bits too, giving other names on other platforms.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 0x100000001B3ull;
    }
    // 16 hex digits, ".png" and the terminator take 21 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.png", static_cast<unsigned long long>(hash));
    return name;
}

void assetThumbnail(const std::filesystem::path& file, const std::filesystem::path& thumbsDir, AssetEntry& entry) {
    const std::filesystem::path thumbFile = thumbsDir / assetThumbName(entry.path);
    const std::string source = utf8(file);
    std::string error;
    switch (entry.kind) {
        case 0: {
            Model model;
            if (!readModelFile(source, model, error)) {
                entry.error = error;
                return;
            }
            entry.triangles = static_cast<std::int32_t>(model.triangleCount());
            entry.vertices = static_cast<std::int32_t>(model.positions.size());
            entry.textures = static_cast<std::int32_t>(model.textures.size());
            entry.joints = static_cast<std::int32_t>(model.joints.size());
            entry.collisionTris = static_cast<std::int32_t>(model.collisionTris.size());
            if (!model.positions.empty()) {
                // The box starts at the first vertex, not at zero, or a model far from the origin
                // would get bounds stretched to include it.
                entry.bounds = {model.positions[0].x, model.positions[0].y, model.positions[0].z,
                                model.positions[0].x, model.positions[0].y, model.positions[0].z};
                for (const auto& v : model.positions) {
                    entry.bounds[0] = std::min(entry.bounds[0], v.x);
                    entry.bounds[1] = std::min(entry.bounds[1], v.y);
                    entry.bounds[2] = std::min(entry.bounds[2], v.z);
                    entry.bounds[3] = std::max(entry.bounds[3], v.x);
                    entry.bounds[4] = std::max(entry.bounds[4], v.y);
                    entry.bounds[5] = std::max(entry.bounds[5], v.z);
                }
            }
            ThumbnailView view;
            view.size = 128;
            view.yaw = -35.0f;
            view.pitch = entry.category == "terrain" ? 60.0f : 25.0f;
            view.supersample = 2;
            storeThumb(thumbFile, renderModelThumbnail(model, view), entry);
            return;
        }
        case 1: {
            RgbaImage image;
            if (!loadBtiFile(source, image)) {
                entry.error = ambrel::tr("textura que no se puede decodificar (¿paletizada?)");
                return;
            }
            // These are the source texture's dimensions; only the thumbnail is reduced.
            entry.width = image.width;
            entry.height = image.height;
            storeThumb(thumbFile, downscaleImage(image, 128, 128), entry);
            return;
        }
        // Generator files and scenes yield figures only, so thumb is left untouched for them.
        case 2: {
            GenFile gen;
            if (!readGenFile(source, gen, error)) {
                entry.error = error;
                return;
            }
            entry.generators = static_cast<std::int32_t>(gen.generators.size());
            return;
        }
        case 3: {
            SceneInfo scene;
            if (!readSceneFile(source, scene, error)) {
                entry.error = error;
                return;
            }
            entry.mapFile = scene.mapFile;
            return;
        }
        default:
            return;
    }
}

}  // namespace ambrel
