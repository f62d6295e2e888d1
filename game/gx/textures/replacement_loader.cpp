/*
 * Turns a replacement name into GL uploads: it finds the name's files in the shared index, reads a
 * base image, extends it with numbered mip files, and settles on compressed or RGBA upload before
 * the first texture call. Levels the pack lacks are averaged down from the last one it has; for a
 * compressed upload they are encoded up front too. Refusals found before the upload starts leave
 * the bound texture alone and return false. The code works on whatever texture is bound to
 * GL_TEXTURE_2D, so the caller must bind it first.
 */
#include "game/gx/textures/replacement_loader.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/textures/replacement_image.h"
#include "game/gx/textures/replacement_index.h"
#include "game/gx/textures/replacement_mips.h"
#include "game/gx/textures/replacement_name.h"

namespace ambrel::texpack {

namespace {

// A pack file's extension, exactly as written: only ".dds" and ".png" count, case-sensitively.
std::string extensionOf(const std::string& path) {
    // A dot counts only after the last separator: "pack.v2/sky" has no extension, while
    // "pack.v2/sky.dds" gives ".dds".
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot);
}

// Cuts the folder first and the last dot second, so "a.b/c.d.png" gives "c.d". This is the text
// that parseMipSuffix gets.
std::string stemOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Rounds down and stops at 1: 5 gives 2, and 1 stays 1. readDds and downsampleRgba step the same
// way, so the sizes tracked here agree with theirs.
std::uint32_t half(std::uint32_t side) { return std::max<std::uint32_t>(1, side >> 1); }

// The result is false in every case, so a caller can warn, count and leave in one return
// statement.
bool fail(const std::string& stem, const char* message) {
    warnOnce(stem, message);
    ++replacementIndex().failedCount;
    return false;
}

// Deterministic runs count the GL calls made while GL output is suppressed; the call is made anyway.
void noteGlCall() {
    if (gx::glSuppressed()) gx::countSuppressedGlCall();
}

// One glGetError call returns and clears a single flag, so it is repeated until none is left.
void drainGlErrors() {
    for (;;) {
        noteGlCall();
        if (glGetError() == GL_NO_ERROR) return;
    }
}

// Meant for block formats: RGBA falls to the default and gives false, and loadReplacement asks
// only about compressed images.
bool driverTakes(std::uint32_t internalFormat) {
    const gl::GlCapabilities& caps = gl::capabilities();
    switch (internalFormat) {
        case kGlBc1:
        case kGlBc2:
        case kGlBc3:
            return caps.gpuHasS3tc;
        case kGlBc1Srgb:
        case kGlBc2Srgb:
        case kGlBc3Srgb:
            return caps.gpuHasS3tcSrgb;
        case kGlBc7:
        case kGlBc7Srgb:
            return caps.gpuHasBptc;
        default:
            return false;
    }
}

void uploadRgba(int level, std::uint32_t internalFormat, std::uint32_t width, std::uint32_t height,
                const std::vector<std::uint8_t>& rgba) {
    noteGlCall();
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internalFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// The levels below the image's last one, averaged from it and encoded in its block format, for a
// compressed upload of the whole chain. False when a decode or an encode fails.
bool prepareCompressedLevels(const ReplacementImage& image, int chain, std::vector<ImageLevel>& prepared) {
    const ImageLevel& last = image.levels.back();
    std::vector<std::uint8_t> rgba;
    if (!decodeBlocksToRgba(image.internalFormat, last.width, last.height, last.data, rgba)) return false;
    const bool srgb = isSrgbBlockFormat(image.internalFormat);
    std::uint32_t w = last.width, h = last.height;
    // Each level is averaged from the RGBA of the one before, not from its encoded blocks, so
    // coding loss does not build up along the chain. An 8 x 8 image with one level has a chain of
    // 4, so this adds 4 x 4, 2 x 2 and 1 x 1.
    while (static_cast<int>(image.levels.size() + prepared.size()) < chain) {
        rgba = downsampleRgba(rgba, static_cast<int>(w), static_cast<int>(h), srgb);
        w = half(w);
        h = half(h);
        auto blocks = encodeRgbaToBlocks(image.internalFormat, w, h, rgba);
        // Levels added before the failure stay in `prepared`; the caller has to clear it.
        if (!blocks) return false;
        prepared.push_back({w, h, std::move(*blocks)});
    }
    return true;
}

}  // namespace

PFNGLCOMPRESSEDTEXIMAGE2DPROC compressedTexImage2DProc() {
    // The lookup runs on the first call only and its result is kept, a null included, so the GL
    // context must exist by then.
    static const auto proc =
        reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE2DPROC>(SDL_GL_GetProcAddress("glCompressedTexImage2D"));
    return proc;
}

bool loadReplacement(const std::string& stem, std::int32_t* outLevels, std::uint64_t* outBytes) {
    *outLevels = 0;
    *outBytes = 0;
    ReplacementIndex& index = replacementIndex();
    if (!index.active) return false;
    const auto found = index.files.find(stem);
    if (found == index.files.end()) {
        // A name the pack does not cover is no failure: it gives no warning and has its own
        // counter.
        ++index.notInPackCount;
        return false;
    }
    const std::vector<std::string>& paths = found->second;
    const std::string* base = nullptr;
    // The extension is the outer loop, so a .dds base wins over a .png wherever the two stand in
    // the list. Within one extension the first path in index order is taken.
    for (const char* wanted : {".dds", ".png"}) {
        for (const std::string& path : paths) {
            if (base == nullptr && parseMipSuffix(stemOf(path)) == 0 && extensionOf(path) == wanted) base = &path;
        }
    }
    if (base == nullptr) return fail(stem, "no base .dds/.png");
    // The limit is checked against the file's header, before anything is decoded.
    const auto limit = static_cast<std::uint32_t>(std::max(0, gl::capabilities().maxTextureSize));
    ReplacementImage image;
    bool aboveDriver = false;
    // The callback notes why it refused, because SizeRefused alone does not tell the driver's
    // limit from the reader's own. A limit of 0 refuses every image.
    switch (readReplacementImage(*base, image, [limit, &aboveDriver](std::uint32_t w, std::uint32_t h) {
        aboveDriver = w > limit || h > limit;
        return !aboveDriver;
    })) {
        case ImageRead::Ok:
            break;
        case ImageRead::SizeRefused:
            // Within the driver's size, only the reader's own texel limit refuses.
            return fail(stem, aboveDriver ? "larger than GL_MAX_TEXTURE_SIZE" : "larger than 8192 x 8192 texels");
        case ImageRead::Unusable:
            return fail(stem, "unreadable base image");
    }

    std::vector<std::pair<int, std::string>> mips;
    for (const std::string& path : paths) {
        const int n = parseMipSuffix(stemOf(path));
        const std::string ext = extensionOf(path);
        if (n >= 1 && (ext == ".dds" || ext == ".png")) mips.emplace_back(n, path);
    }
    // The loop below needs ascending level numbers. The path breaks ties, so the choice between
    // two files of one level does not depend on the order of the walk.
    std::sort(mips.begin(), mips.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first
                                  : std::filesystem::path(a.second) < std::filesystem::path(b.second);
    });
    const int chain = fullChainLevels(image.width, image.height);
    if (!mips.empty()) image.levels.resize(1);  // the pack's mip files stand in for a DDS's own levels
    for (const auto& [n, path] : mips) {
        // The next file must carry exactly the next level number, so a gap or a second file of the
        // same level ends the run. With mips 1, 2 and 4, levels 1 and 2 are taken and the rest is
        // generated from level 2.
        if (static_cast<int>(image.levels.size()) >= chain || n != static_cast<int>(image.levels.size())) break;
        // This reference dies at the push_back below, so the wanted size is worked out from it
        // first.
        const ImageLevel& previous = image.levels.back();
        const std::uint32_t wantW = half(previous.width), wantH = half(previous.height);
        // A file of another size is not decoded at all.
        ReplacementImage next;
        if (readReplacementImage(path, next, [wantW, wantH](std::uint32_t w, std::uint32_t h) {
                return w == wantW && h == wantH;
            }) != ImageRead::Ok)
            break;
        // All levels of a GL texture must share one internal format, so a PNG mip cannot follow a
        // block-compressed base.
        if (next.compressed != image.compressed || next.internalFormat != image.internalFormat) break;
        // Only the largest level of a mip file is used, even when that file is a DDS with levels
        // of its own.
        image.levels.push_back(std::move(next.levels.front()));
    }

    bool sendCompressed = false;
    std::uint32_t uploadFormat = kGlRgba8;
    std::vector<ImageLevel> prepared;
    const PFNGLCOMPRESSEDTEXIMAGE2DPROC compressedUpload = image.compressed ? compressedTexImage2DProc() : nullptr;
    if (image.compressed && driverTakes(image.internalFormat) && compressedUpload != nullptr) {
        sendCompressed = true;
        uploadFormat = image.internalFormat;
        // The missing levels are encoded before anything is sent, so a failure here can still
        // switch the whole texture to RGBA.
        if (static_cast<int>(image.levels.size()) < chain && !prepareCompressedLevels(image, chain, prepared)) {
            warnOnce(stem, "compressed mip encode failed; uploading RGBA");
            prepared.clear();
            sendCompressed = false;
        }
    }
    const bool srgbAverage = image.compressed && isSrgbBlockFormat(image.internalFormat);
    // Decoded sRGB blocks still hold sRGB values, so they need an sRGB texture format for sampling
    // to convert them as it would the blocks.
    if (image.compressed && !sendCompressed) uploadFormat = srgbAverage ? kGlSrgb8Alpha8 : kGlRgba8;

    // An error left over from earlier calls would otherwise be taken for this upload's in the
    // check at the end.
    drainGlErrors();
    std::uint64_t bytes = 0;
    int uploaded = 0;
    std::uint32_t w = image.width, h = image.height;
    if (sendCompressed) {
        // `uploaded` is both the count so far and the next level number, so the prepared levels
        // must follow the image's own without a break.
        for (const std::vector<ImageLevel>* list : {&image.levels, &prepared}) {
            for (const ImageLevel& level : *list) {
                noteGlCall();
                compressedUpload(GL_TEXTURE_2D, uploaded, uploadFormat, static_cast<GLsizei>(w),
                                 static_cast<GLsizei>(h), 0, static_cast<GLsizei>(level.data.size()),
                                 level.data.data());
                bytes += level.data.size();
                ++uploaded;
                w = half(w);
                h = half(h);
            }
        }
    } else {
        std::vector<std::uint8_t> rgba;
        std::uint32_t lastW = w, lastH = h;
        // Sends `rgba` as the next level and keeps its size in lastW and lastH, which
        // downsampleRgba needs as the source size once w and h have moved on.
        const auto uploadNext = [&] {
            uploadRgba(uploaded, uploadFormat, w, h, rgba);
            bytes += std::uint64_t(w) * h * 4;
            ++uploaded;
            lastW = w;
            lastH = h;
            w = half(w);
            h = half(h);
        };
        for (const ImageLevel& level : image.levels) {
            if (!image.compressed) {
                rgba = level.data;
            } else if (!decodeBlocksToRgba(image.internalFormat, w, h, level.data, rgba)) {
                return fail(stem, "compressed mip decode failed");
            }
            uploadNext();
        }
        // `rgba` still holds the last level sent and is the source of the next. A 16 x 8 base
        // alone has a chain of 5, so this adds 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
        while (uploaded < chain) {
            rgba = downsampleRgba(rgba, static_cast<int>(lastW), static_cast<int>(lastH), srgbAverage);
            uploadNext();
        }
    }
    noteGlCall();
    // Levels count from 0, so five uploaded levels make 4 the last one that sampling may use.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, uploaded - 1);
    noteGlCall();
    // GL keeps an error flag until it is read, so this one check covers every call since the
    // drain.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        char message[64];
        std::snprintf(message, sizeof message, "GL upload error 0x%04X; texture left as-is",
                      static_cast<unsigned>(error));
        warnOnce(stem, message);
        ++index.failedCount;
        return true;
    }
    ++index.replacedCount;
    *outLevels = uploaded;
    *outBytes = bytes;
    return true;
}

}  // namespace ambrel::texpack
