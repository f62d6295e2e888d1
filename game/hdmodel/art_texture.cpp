#include "game/hdmodel/art_texture.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "game/content/budlet2_models.h"
#include "platform/files.h"
#include "platform/png_header.h"
#include "platform/stb_png_reader.h"
#include "platform/system_info.h"
#include "src/sysBrisel/render/texture.h"

namespace ambrel {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kTile = 4;                // RGBA8 tiles are 4 x 4 texels
constexpr std::size_t kTileBytes = 64;  // 32 bytes of (alpha, red), 32 of (green, blue)
constexpr std::uint16_t kClampBoth = Texture::kClampS | Texture::kClampT;
// A picture file is held whole before it is decoded; no art picture comes near this.
constexpr std::size_t kMaxArtFile = std::size_t{64} << 20;
// The texels a picture may decode to (4096 x 4096, 64 MiB of RGBA): menu art is a few hundred
// pixels a side, and the decoded image and its tiled copy are held at once.
constexpr std::uint64_t kMaxArtTexels = std::uint64_t{4096} * 4096;

constexpr const char* kArtFolders[] = {"art/", "Load/Art/", "pc_port/touch/assets/art/",
                                       "../pc_port/touch/assets/art/"};

struct Entry {
    ArtImage image;
    std::unique_ptr<Texture> texture;
    Bytes texels;
};

std::map<std::string, Entry>& cache() {
    static std::map<std::string, Entry> entries;
    return entries;
}

// The pictures built into the program: a rounded figure in the character's colour over a
// transparent ground, so that a menu shows each one without any file.
struct BuiltIn {
    const char* name;
    std::uint32_t width, height;
    std::uint8_t r, g, b;
};
constexpr BuiltIn kBuiltIns[] = {
    {"coop_duffo", 18, 32, 214, 168, 60},       {"coop_vellick", 23, 32, 200, 70, 60},
    {"coop_budl_blue", 15, 24, 60, 100, 220},   {"coop_budl_red", 15, 24, 220, 50, 40},
    {"coop_budl_yellow", 16, 24, 235, 210, 50}, {"coop_portrait_duffo", 29, 39, 214, 168, 60},
};

std::optional<Bytes> builtInPicture(const std::string& name) {
    for (const BuiltIn& b : kBuiltIns) {
        if (name != b.name) continue;
        AhmTexture image{b.width, b.height, Bytes(std::size_t{b.width} * b.height * 4, 0)};
        const float cx = float(b.width) / 2.0f, cy = float(b.height) / 2.0f;
        for (std::uint32_t y = 0; y < b.height; ++y) {
            for (std::uint32_t x = 0; x < b.width; ++x) {
                const float dx = (float(x) + 0.5f - cx) / cx, dy = (float(y) + 0.5f - cy) / cy;
                if (dx * dx + dy * dy > 1.0f) continue;
                std::uint8_t* p = &image.rgba[(std::size_t{y} * b.width + x) * 4];
                const bool shade = dy > 0.3f;  // the lower part darker, as lit from above
                p[0] = shade ? std::uint8_t(b.r * 3 / 4) : b.r;
                p[1] = shade ? std::uint8_t(b.g * 3 / 4) : b.g;
                p[2] = shade ? std::uint8_t(b.b * 3 / 4) : b.b;
                p[3] = 255;
            }
        }
        return encodePortraitPng(image);
    }
    return std::nullopt;
}

std::vector<std::string> candidates(const std::string& name) {
    if (!name.empty() && name[0] == '@') return {name.substr(1)};
    std::vector<std::string> paths;
    if (const std::optional<std::string> user = platform::getEnv("BUDLET_TOUCH_ART"))
        paths.push_back(*user + "/" + name + ".png");
    for (const char* folder : kArtFolders) paths.push_back(folder + name + ".png");
    return paths;
}

std::optional<Bytes> findPicture(const std::string& name) {
    for (const std::string& path : candidates(name)) {
        const platform::BoundedRead read = platform::readRegularFile(path, kMaxArtFile);
        if (read.status == platform::BoundedReadStatus::ok && !read.text.empty())
            return Bytes(read.text.begin(), read.text.end());
    }
    return builtInPicture(name);
}

// The console's RGBA8 layout: 4 x 4 tiles left to right, tile rows top to bottom; each tile its
// 16 (alpha, red) pairs, then its 16 (green, blue) pairs. Texels beyond the picture stay zero.
Bytes tileTexels(const std::uint8_t* rgba, int width, int height, int texWidth, int texHeight) {
    Bytes out(std::size_t(texWidth) * std::size_t(texHeight) * 4, 0);
    const int across = texWidth / kTile;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = rgba + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            std::uint8_t* tile =
                out.data() + (std::size_t(y / kTile) * std::size_t(across) + std::size_t(x / kTile)) * kTileBytes;
            const std::size_t i = std::size_t((y % kTile) * kTile + x % kTile) * 2;
            tile[i] = p[3];
            tile[i + 1] = p[0];
            tile[32 + i] = p[1];
            tile[32 + i + 1] = p[2];
        }
    }
    return out;
}

int roundUpToTile(int side) { return (side + kTile - 1) / kTile * kTile; }

Entry makeEntry(const std::string& name) {
    Entry entry;
    const std::optional<Bytes> png = findPicture(name);
    if (!png) {
        std::printf("[Art] missing: %s\n", name.c_str());
        return entry;
    }
    // stb does not check the header's CRC: a damaged header would give the wrong size or kind.
    if (platform::checkPngHeader(png->data(), png->size()) == platform::PngHeader::damaged) {
        std::printf("[Art] %s: %s\n", name.c_str(), "Corrupt PNG");
        return entry;
    }
    int width = 0, height = 0, channels = 0;
    // The header's size first: the decoder sizes its buffers from it before it reads a pixel.
    if (stbi_info_from_memory(png->data(), int(png->size()), &width, &height, &channels) != 0 &&
        (width > kMaxArtSide || height > kMaxArtSide ||
         std::uint64_t(roundUpToTile(width)) * std::uint64_t(roundUpToTile(height)) > kMaxArtTexels)) {
        // Rounded up past 65535 the size would wrap in the texture's 16-bit fields.
        std::printf("[Art] %s: %s\n", name.c_str(), "picture too large");
        return entry;
    }
    stbi_uc* rgba = stbi_load_from_memory(png->data(), int(png->size()), &width, &height, &channels, 4);
    if (rgba == nullptr) {
        std::printf("[Art] %s: %s\n", name.c_str(), stbi_failure_reason());
        return entry;
    }
    const int texWidth = roundUpToTile(width), texHeight = roundUpToTile(height);
    entry.texels = tileTexels(rgba, width, height, texWidth, texHeight);
    stbi_image_free(rgba);
    entry.texture = std::make_unique<Texture>();
    entry.texture->createBuffer(texWidth, texHeight, Texture::kRGBA8, entry.texels.data());
    entry.texture->wrapFlags = kClampBoth;
    entry.texture->uploadIfNeeded();
    entry.image = ArtImage{entry.texture.get(), width, height};
    return entry;
}

}  // namespace

ArtImage artTexture(const std::string& name) {
    auto& entries = cache();
    const auto found = entries.find(name);
    if (found != entries.end()) return found->second.image;
    return entries.emplace(name, makeEntry(name)).first->second.image;
}

Texture* artTextureOf(const std::string& name) { return artTexture(name).texture; }

void clearArtTextures() { cache().clear(); }

}  // namespace ambrel
