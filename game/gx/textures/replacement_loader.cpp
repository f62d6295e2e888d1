#include "game/gx/textures/replacement_loader.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/textures/replacement_index.h"
#include "game/gx/textures/replacement_name.h"
#include "platform/files.h"
#include "platform/stb_png_reader.h"

namespace ambrel::texpack {

namespace {

constexpr int kRgba = 4;

struct Level {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// A pack file's extension, exactly as written: only ".dds" and ".png" count, case-sensitively.
std::string extensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot);
}

std::string stemOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Level 0 of a PNG file; false for anything unreadable, and for DDS files, which need the block
// formats' reader.
bool readImage(const std::string& path, Level& level) {
    if (extensionOf(path) != ".png") return false;
    const auto bytes = platform::readFile(path);
    if (!bytes || bytes->empty() || bytes->size() > static_cast<std::size_t>(INT_MAX)) return false;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &level.width, &level.height,
                                            &channels, kRgba);
    if (pixels == nullptr) return false;
    level.rgba.assign(pixels, pixels + std::size_t(level.width) * level.height * kRgba);
    stbi_image_free(pixels);
    return level.width > 0 && level.height > 0;
}

int fullChain(int width, int height) {
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side >>= 1) ++levels;
    return levels;
}

bool fail(const std::string& stem, const char* message) {
    warnOnce(stem, message);
    ++replacementIndex().failed;
    return false;
}

}  // namespace

std::vector<std::uint8_t> downsampleRgba(const std::vector<std::uint8_t>& source, int sw, int sh) {
    const int dw = std::max(1, sw >> 1), dh = std::max(1, sh >> 1);
    std::vector<std::uint8_t> out(std::size_t(dw) * dh * kRgba);
    for (int y = 0; y < dh; ++y) {
        const int y0 = y * sh / dh, y1 = (y + 1) * sh / dh;
        for (int x = 0; x < dw; ++x) {
            const int x0 = x * sw / dw, x1 = (x + 1) * sw / dw;
            const int n = (x1 - x0) * (y1 - y0);
            for (int c = 0; c < kRgba; ++c) {
                int sum = 0;
                for (int sy = y0; sy < y1; ++sy) {
                    for (int sx = x0; sx < x1; ++sx) sum += source[(std::size_t(sy) * sw + sx) * kRgba + c];
                }
                out[(std::size_t(y) * dw + x) * kRgba + c] = static_cast<std::uint8_t>((sum + n / 2) / n);
            }
        }
    }
    return out;
}

bool loadReplacement(const std::string& stem, std::int32_t* outLevels, std::uint64_t* outBytes) {
    *outLevels = 0;
    *outBytes = 0;
    ReplacementIndex& index = replacementIndex();
    if (!index.active) return false;
    const auto found = index.files.find(stem);
    if (found == index.files.end()) {
        ++index.notInPack;
        return false;
    }
    const std::vector<std::string>& paths = found->second;
    const std::string* base = nullptr;
    for (const char* wanted : {".dds", ".png"}) {
        for (const std::string& path : paths) {
            if (base == nullptr && parseMipSuffix(stemOf(path)) == 0 && extensionOf(path) == wanted) base = &path;
        }
    }
    if (base == nullptr) return fail(stem, "no base .dds/.png");
    std::vector<Level> levels(1);
    if (!readImage(*base, levels[0])) return fail(stem, "unreadable base image");
    const int maxSize = gl::capabilities().maxTextureSize;
    if (levels[0].width > maxSize || levels[0].height > maxSize) return fail(stem, "larger than GL_MAX_TEXTURE_SIZE");

    std::vector<std::pair<int, std::string>> mips;
    for (const std::string& path : paths) {
        const int n = parseMipSuffix(stemOf(path));
        const std::string ext = extensionOf(path);
        if (n >= 1 && (ext == ".dds" || ext == ".png")) mips.emplace_back(n, path);
    }
    std::sort(mips.begin(), mips.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first
                                  : std::filesystem::path(a.second) < std::filesystem::path(b.second);
    });
    const int chain = fullChain(levels[0].width, levels[0].height);
    for (const auto& [n, path] : mips) {
        if (static_cast<int>(levels.size()) >= chain || n != static_cast<int>(levels.size())) break;
        Level next;
        if (!readImage(path, next)) break;  // also a DDS file next to a PNG base: another format
        const Level& previous = levels.back();
        if (next.width != std::max(1, previous.width >> 1) || next.height != std::max(1, previous.height >> 1)) break;
        levels.push_back(std::move(next));
    }
    while (static_cast<int>(levels.size()) < chain) {
        const Level& last = levels.back();
        Level next{std::max(1, last.width >> 1), std::max(1, last.height >> 1),
                   downsampleRgba(last.rgba, last.width, last.height)};
        levels.push_back(std::move(next));
    }

    while (glGetError() != GL_NO_ERROR) {
    }
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, level.rgba.data());
        bytes += level.rgba.size();
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        char message[64];
        std::snprintf(message, sizeof message, "GL upload error 0x%04X; texture left as-is",
                      static_cast<unsigned>(error));
        warnOnce(stem, message);
        ++index.failed;
        return true;
    }
    ++index.replaced;
    *outLevels = static_cast<std::int32_t>(levels.size());
    *outBytes = bytes;
    return true;
}

}  // namespace ambrel::texpack
