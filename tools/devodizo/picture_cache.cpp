// The picture service of the map maker: picture files into textures under a per-frame budget,
// the pictures of catalogue assets, and the pictures of cut-outs and templates, rendered once into
// the cache folder and then loaded like any other picture file.
#include "tools/devodizo/picture_cache.h"

#include <imgui.h>

#include <map>

#include "maplib/image/image_ops.h"
#include "maplib/image/model_thumbnail.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/content/map_templates.h"
#include "tools/devodizo/preview/preview_compile.h"
#include "tools/devodizo/preview/preview_textures.h"

namespace am {

namespace {

constexpr std::uint64_t kCutoutHashSeed = 0xC70F6907u;
// The views of the two rendered pictures: a cut-out seen from the front and a little above, a
// template map from high above.
constexpr ThumbnailView kCutoutView{kCutoutPictureSize, -35.0f, 25.0f, 2};
constexpr ThumbnailView kTemplateView{kTemplatePictureSize, 0.0f, 58.0f, 2};

// Folder creation reports nothing here: a picture that cannot be written is simply not found.
void makeParentFolder(const std::string& file) {
    ambrel::platform::createDirectories(ambrel::platform::parentDirectory(file));
}

// A rendered picture whose file could not be written stays as that file's texture for the run:
// rendering it again every frame would cost far more than the file was meant to save.
unsigned int keepUnwritten(std::map<std::string, unsigned int>& textures, const std::string& file,
                           const RgbaImage& picture) {
    const unsigned int texture = uploadImageTexture(picture, false);
    textures[file] = texture;
    return texture;
}

}  // namespace

std::uint64_t murmurHash64A(const void* data, std::size_t size, std::uint64_t seed) {
    constexpr std::uint64_t m = 0xC6A4A7935BD1E995ull;
    constexpr int r = 47;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t h = seed ^ (size * m);
    const std::size_t blocks = size / 8;
    for (std::size_t i = 0; i < blocks; ++i) {
        std::uint64_t k = 0;
        for (int b = 7; b >= 0; --b) k = (k << 8) | bytes[i * 8 + static_cast<std::size_t>(b)];
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    const unsigned char* tail = bytes + blocks * 8;
    switch (size & 7) {
        case 7:
            h ^= std::uint64_t{tail[6]} << 48;
            [[fallthrough]];
        case 6:
            h ^= std::uint64_t{tail[5]} << 40;
            [[fallthrough]];
        case 5:
            h ^= std::uint64_t{tail[4]} << 32;
            [[fallthrough]];
        case 4:
            h ^= std::uint64_t{tail[3]} << 24;
            [[fallthrough]];
        case 3:
            h ^= std::uint64_t{tail[2]} << 16;
            [[fallthrough]];
        case 2:
            h ^= std::uint64_t{tail[1]} << 8;
            [[fallthrough]];
        case 1:
            h ^= std::uint64_t{tail[0]};
            h *= m;
            break;
        default:
            break;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

std::string cutoutPicturePath(const std::string& cacheFolder, const std::string& cutId) {
    return cacheFolder + "/pieces/" + std::to_string(murmurHash64A(cutId.data(), cutId.size(), kCutoutHashSeed)) +
           ".png";
}

std::string templatePicturePath(const std::string& cacheFolder, const std::string& templateId) {
    // The suffix names the look of the pictures: ones made for another look are never used.
    return cacheFolder + "/templates/" + templateId + "_v4.png";
}

unsigned int App::textureFor(const std::string& path) {
    if (path.empty()) return 0;
    if (const auto found = thumbnailTextures.find(path); found != thumbnailTextures.end()) return found->second;
    // Over the frame's budget the caller shows its placeholder and asks again on a later frame.
    if (thumbnailLoadsThisFrame >= kTextureLoadsPerFrame) return 0;
    ++thumbnailLoadsThisFrame;
    const unsigned int texture = loadTextureFile(path, nullptr, nullptr);
    thumbnailTextures[path] = texture;
    return texture;
}

unsigned int App::thumbFor(const std::string& id) {
    if (id.starts_with("cut:")) return cutoutThumb(id);
    for (const ambrel::AssetEntry& entry : assetEntries()) {
        if (entry.path == id) return textureFor(entry.thumb);
    }
    return 0;
}

unsigned int App::cutoutThumb(const std::string& id) {
    const std::string file = cutoutPicturePath(assetIndex.cacheDir, id);
    if (ambrel::platform::pathExists(file)) return textureFor(file);
    if (const auto kept = thumbnailTextures.find(file); kept != thumbnailTextures.end()) return kept->second;
    const std::shared_ptr<const ambrel::Model> model = cutoutModelFor(id);
    if (model == nullptr) return 0;
    makeParentFolder(file);
    const RgbaImage picture = renderModelThumbnail(*model, kCutoutView);
    return writePng(file, picture) ? textureFor(file) : keepUnwritten(thumbnailTextures, file, picture);
}

unsigned int App::templateThumb(const MapTemplate& entry) {
    const std::string file = templatePicturePath(assetIndex.cacheDir, entry.id);
    if (ambrel::platform::pathExists(file)) return textureFor(file);
    if (const auto kept = thumbnailTextures.find(file); kept != thumbnailTextures.end()) return kept->second;
    // At most one template is compiled per frame; the others wait for later frames.
    const int frameNumber = ImGui::GetFrameCount();
    if (templateThumbFrame == frameNumber || entry.build == nullptr) return 0;
    templateThumbFrame = frameNumber;
    PreviewResult result;
    compileNow(config.assetsDir + "/dataDir", entry.build(), result);
    if (!result.built) return 0;
    makeParentFolder(file);
    const RgbaImage picture = renderModelThumbnail(result.fullModel, kTemplateView);
    return writePng(file, picture) ? textureFor(file) : keepUnwritten(thumbnailTextures, file, picture);
}

}  // namespace am
