/*
 * Keeps one GL texture per key and connects the game's texture objects to GL. An upload converts
 * its image at once, is copied and deferred while it cannot draw, or, for colour-indexed images,
 * is only registered; binding then uses the ready texture, converts the indexed one or replays the
 * deferred one. A texture pack's image can replace the game's on the converting paths. One shared
 * Cache holds the entries, palettes, counters and memory estimates, while the per-unit bindings
 * and the queue of names to delete are shared through functions from elsewhere, and all of it is
 * changed without a lock.
 */
#include "game/gx/textures/texture_cache.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "game/gx/backends/backend.h"
#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/cached_regions.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/log_hooks.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/readable_memory.h"
#include "game/gx/state/texture_map_bindings.h"
#include "game/gx/textures/replacement_index.h"
#include "game/gx/textures/replacement_loader.h"
#include "game/gx/textures/replacement_name.h"
#include "game/gx/textures/texel_decode.h"

namespace ambrel::gl {

namespace {

constexpr int kMaxPaddingReports = 8;
constexpr int kMaxNeverUploadedReports = 8;
constexpr std::uint32_t kSharedFormatReport = 32;  // format ids from here on share one warning
constexpr std::size_t kRgbaBytes = 4;
constexpr std::uint8_t kOpaqueWhite = 0xFF;
constexpr int kMinAnisotropy = 1;

// What the last direct or indexed upload was made from. uploadTexture compares it with its
// arguments to skip repeated work; the address is only compared, never read through this record.
struct UploadRecord {
    const void* data = nullptr;
    std::uint32_t width = 0, height = 0, format = 0;
    int wrapS = 0, wrapT = 0;
    bool valid = false;
};

struct TextureCacheEntry {
    GLuint name = 0;
    UploadRecord upload;
    std::size_t estimate = 0;  // bytes and a third for mipmaps
};

// Owns a copy of the image because the game's memory may hold something else by the time a binding
// replays it.
struct DeferredTextureInit {
    std::vector<std::uint8_t> bytes{};  // the readable part, zero-padded; RGBA images whole
    const void* data = nullptr;         // the address first given
    std::uint32_t width = 0, height = 0, format = 0;
    int wrapS = 0, wrapT = 0;
    bool mipmap = false;
    bool rgba = false;
};

// Keeps only the address of the image, unlike a deferred upload: the texels are read when a
// binding converts them, so they must still be in place then.
struct IndexedTexture {
    const void* data = nullptr;
    std::uint32_t width = 0, height = 0, format = 0;
    int wrapS = 0, wrapT = 0;
    bool mipmap = false;
    // The palette is known by number, and its entries are looked up at conversion. It may
    // therefore be registered after the texture, as long as it is there before the binding.
    std::uint32_t palette = kDefaultPalette;

    bool operator==(const IndexedTexture&) const = default;
};

struct Cache {
    std::unordered_map<TextureKey, TextureCacheEntry> entries;
    std::unordered_map<TextureKey, DeferredTextureInit> deferred;
    std::unordered_map<TextureKey, IndexedTexture> indexed;
    // Entries ready for decodeIndexed: 32-bit RGBA with red in the lowest byte. Kept apart from
    // the raw bytes below, which only serve naming.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> palettes;
    // The palettes' entries as the console holds them (two big-endian bytes each): a texture
    // pack names a colour-indexed texture's replacement after them.
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> paletteBytes;
    std::size_t totalBytes = 0, peakBytes = 0, made = 0, freed = 0;
    std::uint64_t uploads = 0, deferredCount = 0, replayedCount = 0;
    int paddingReports = 0, neverUploadedReports = 0;
    // One bit each for formats 0 to 31 and a last one, index 32, for everything above, hence the +
    // 1.
    std::bitset<kSharedFormatReport + 1> formatReported;
    bool exitReportRegistered = false;
    bool filteringAnnounced = false, mipmapAnnounced = false, packChainAnnounced = false;
    // GL textures holding a texture pack's own mip chain: filtered with it, not given generated
    // levels, and set back to the default level range when the game's image is uploaded again.
    std::unordered_set<GLuint> packChains;
};

Cache& cache() {
    static Cache c;
    return c;
}

GLint glWrap(int mode) {
    switch (mode) {
        case 1:
            return GL_REPEAT;
        case 2:
            return GL_MIRRORED_REPEAT;
        default:
            return GL_CLAMP_TO_EDGE;
    }
}

// Runs from atexit. The cache already exists when countDeferred registers this, so its static
// object is destroyed only after the report has read it.
void printExitReport() {
    const Cache& c = cache();
    std::printf("[netplay] deferred texture inits: auth=%ld drained=%ld\n", static_cast<long>(c.deferredCount),
                static_cast<long>(c.replayedCount));
    std::fflush(stdout);
}

void countDeferred(Cache& c) {
    ++c.deferredCount;
    if (!c.exitReportRegistered) {
        c.exitReportRegistered = true;
        std::atexit(printExitReport);
    }
}

// Keeps a copy of the image's `size` bytes with the upload's arguments until a binding asks for it.
void deferUpload(Cache& c, TextureKey key, const std::uint8_t* image, std::size_t size, DeferredTextureInit d) {
    d.bytes.assign(image, image + size);
    // An earlier deferred image under the same key is overwritten, so a binding replays only the
    // newest, though both are counted.
    c.deferred[key] = std::move(d);
    countDeferred(c);
}

// Forgets a GL name in the per-unit cache of the uniform upload.
void forgetUnitBindings(GLuint name) {
    for (auto& unit : boundTextureUnits()) {
        if (unit == name) unit = 0;
    }
}

void forgetEstimate(Cache& c, TextureCacheEntry& e) {
    // The subtraction is capped so that the unsigned total stops at 0 instead of wrapping to a
    // huge value.
    c.totalBytes -= std::min(c.totalBytes, e.estimate);
    e.estimate = 0;
}

// The key's GL texture, made when missing, bound to unit 0 with the wrap modes set.
// The entry points are loaded once a context existed at start-up.
bool glReady() { return fns().glActiveTexture != nullptr; }

// An upload waits when the null backend draws, and without a context (start-up checks, headless
// tools) as if it did; either way it counts as a skipped draw.
bool uploadWaits() {
    if (gx::backend().skipsDraw()) return true;
    if (glReady()) return false;
    gx::countSkippedDraw();
    return true;
}

// Leaves the key's texture bound to unit 0. The uploads, level generation and filter settings that
// follow act on that binding, so nothing may bind another texture in between.
GLuint prepareTexture(TextureKey key, int wrapS, int wrapT) {
    Cache& c = cache();
    TextureCacheEntry& e = c.entries[key];
    if (e.name == 0) {
        glGenTextures(1, &e.name);
        ++c.made;
    }
    // The flush has to come before the bind, while unit 0 still holds its previous texture.
    flushBatch();
    fns().glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, e.name);
    // Keeps the per-unit record in step with the direct glBindTexture above; otherwise a later
    // comparison with it would trust the old name.
    boundTextureUnits()[0] = e.name;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(wrapT));
    constexpr GLint kDefaultMaxLevel = 1000;  // OpenGL's initial GL_TEXTURE_MAX_LEVEL
    // A pack chain may have narrowed the level range. Taking the name out of the set here also
    // lets uploadReplacement decide anew whether the next image brings its own chain.
    if (c.packChains.erase(e.name) != 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kDefaultMaxLevel);
    return e.name;
}

// The image bytes to convert: the data itself, or a zero-padded copy of its readable part.
const std::uint8_t* readableImage(const void* data, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                  std::vector<std::uint8_t>& padded) {
    const std::size_t size = gx::encodedSize(format, width, height);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (size == 0) return bytes;
    const std::uintptr_t end = gx::readableEnd(data, size);
    // An end of 0 counts as nothing readable, and the whole image then becomes zeros. With 100 of
    // 128 bytes readable, the last 28 are zeros.
    const std::size_t readable = end ? end - reinterpret_cast<std::uintptr_t>(data) : 0;
    if (readable >= size) return bytes;
    padded.assign(size, 0);
    if (readable > 0) std::memcpy(padded.data(), bytes, readable);
    Cache& c = cache();
    if (c.paddingReports < kMaxPaddingReports) {
        ++c.paddingReports;
        std::fprintf(stderr, "[PC GFX] texture %p %ux%u fmt=%u exceeds readable memory, zero-padded\n", data, width,
                     height, format);
    }
    return padded.data();
}

void warnUndecoded(std::uint32_t format, std::uint32_t width, std::uint32_t height) {
    Cache& c = cache();
    // Formats from 32 up share the last bit, so only the first of them is reported.
    const std::uint32_t slot = std::min(format, kSharedFormatReport);
    if (c.formatReported.test(slot)) return;
    c.formatReported.set(slot);
    logLine("[PC GX Warning] Formato de textura no decodificado 0x%X (%dx%d): %s\n", format, static_cast<int>(width),
            static_cast<int>(height),
            gx::isDepthFormat(format) ? "formato Z, su origen (GXCopyTex) es un stub; se deja neutro"
                                      : "se dibujará transparente en vez de blanco");
}

// glTexImage2D of the converted image, then accounting, filtering and the upload count.
void finishUpload(TextureKey key, GLuint name, const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                  std::uint32_t height, bool mipmap) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    accountTextureMemory(key, std::size_t{width} * height * kRgbaBytes);
    applyTextureFiltering(name, mipmap);
    ++cache().uploads;
    ++perfCounters().textureUploads;
}

// While a texture pack is loaded the pack's image for the texture's name takes the place of the
// game's own; false when there is none and the game's image is to be uploaded.
bool uploadReplacement(TextureKey key, GLuint name, const std::uint8_t* image, std::uint32_t width,
                       std::uint32_t height, std::uint32_t format, bool mipmap,
                       const std::vector<std::uint8_t>* palette) {
    if (!texpack::replacementIndex().active) return false;
    constexpr std::uint32_t kLargestSide = 0xFFFF;  // the console's texture sizes are 16-bit
    // Checked before the narrowing casts below, which would otherwise name the texture by a
    // wrapped size.
    if (width > kLargestSide || height > kLargestSide) return false;
    char stem[texpack::kTextureNameSize];
    const void* entries = palette ? palette->data() : nullptr;
    // The raw palette has two bytes per entry, so 512 bytes are 256 entries. Without a palette,
    // textureName refuses an indexed format and the game's image is used.
    const std::uint64_t count = palette ? palette->size() / 2 : 0;
    if (!texpack::textureName(image, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), format,
                              mipmap, entries, count, stem)) {
        return false;
    }
    std::int32_t levels = 0;
    std::uint64_t bytes = 0;
    if (!texpack::loadReplacement(stem, &levels, &bytes)) return false;
    // Has to come before applyTextureFiltering, which reads the set to choose the pack's own
    // levels over generated ones.
    if (levels > 1) cache().packChains.insert(name);
    // A byte count of 0 from the loader is replaced by the size of the game's image as RGBA, so
    // the estimate never drops to nothing for a texture in use.
    accountTextureMemory(key, bytes != 0 ? static_cast<std::size_t>(bytes) : std::size_t{width} * height * kRgbaBytes);
    // No mipmaps are requested for the replacement, but an anisotropy level above 1 still has them
    // generated when the pack brought only one level.
    applyTextureFiltering(name, false);
    ++cache().uploads;
    ++perfCounters().textureUploads;
    return true;
}

void storeRecord(TextureKey key, const void* source, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                 int wrapS, int wrapT) {
    // The game's address goes into the record even when the pixels came from a deferred copy, so a
    // repeated upload with the same arguments is recognised after a replay.
    cache().entries[key].upload = {source, width, height, format, wrapS, wrapT, true};
    const auto start = reinterpret_cast<std::uintptr_t>(source);
    // The tracked range is the encoded size in game memory, not the RGBA size: 32 x 32 in CMPR
    // covers 512 bytes.
    trackRegion(RegionOwner::kTexture, key, start, start + gx::encodedSize(format, width, height));
}

// Upload of a direct-colour image read from `bytes`; `source` is the address the record keeps.
void uploadFrom(TextureKey key, const void* bytes, const void* source, std::uint32_t width, std::uint32_t height,
                std::uint32_t format, int wrapS, int wrapT, bool mipmap) {
    Cache& c = cache();
    // `bytes` must not point into this key's deferred entry, which is freed here; bindTextureGl
    // moves the entry out first for that reason.
    c.deferred.erase(key);
    std::vector<std::uint8_t> padded;
    const std::uint8_t* image = readableImage(bytes, width, height, format, padded);
    // The name is logged before a replacement is looked for, so the list holds names with and
    // without a pack image.
    texpack::dumpTextureName(image, width, height, format, mipmap, nullptr, 0);
    const GLuint name = prepareTexture(key, wrapS, wrapT);
    if (uploadReplacement(key, name, image, width, height, format, mipmap, nullptr)) {
        storeRecord(key, source, width, height, format, wrapS, wrapT);
        return;
    }
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * kRgbaBytes, kOpaqueWhite);
    if (!gx::decodeTexels(format, image, width, height, rgba.data())) {
        // decodeTexels leaves the buffer alone when it refuses a format, so depth formats keep the
        // opaque white it was filled with and the others are cleared to transparent.
        if (!gx::isDepthFormat(format)) std::fill(rgba.begin(), rgba.end(), 0);
        warnUndecoded(format, width, height);
    }
    finishUpload(key, name, rgba, width, height, mipmap);
    storeRecord(key, source, width, height, format, wrapS, wrapT);
}

bool convertIndexed(TextureKey key, const IndexedTexture& t) {
    Cache& c = cache();
    const auto palette = c.palettes.find(t.palette);
    // Returns before any GL work when the palette is missing or empty, so the registration stays
    // as it was and a later binding can try again.
    if (palette == c.palettes.end() || palette->second.empty()) return false;
    std::vector<std::uint8_t> padded;
    const std::uint8_t* image = readableImage(t.data, t.width, t.height, t.format, padded);
    // Starts as transparent black, so texels whose index lies outside the palette stay
    // transparent.
    std::vector<std::uint8_t> rgba(std::size_t{t.width} * t.height * kRgbaBytes, 0);
    gx::decodeIndexed(t.format, image, t.width, t.height, palette->second.data(), palette->second.size(), rgba.data());
    const auto raw = c.paletteBytes.find(t.palette);
    // The raw bytes are registered separately and may be absent. The texture then has no pack name
    // and shows the game's own image.
    const std::vector<std::uint8_t>* rawPalette = raw != c.paletteBytes.end() ? &raw->second : nullptr;
    texpack::dumpTextureName(image, t.width, t.height, t.format, t.mipmap, rawPalette ? rawPalette->data() : nullptr,
                             rawPalette ? rawPalette->size() / 2 : 0);
    const GLuint name = prepareTexture(key, t.wrapS, t.wrapT);
    if (!uploadReplacement(key, name, image, t.width, t.height, t.format, t.mipmap, rawPalette))
        finishUpload(key, name, rgba, t.width, t.height, false);
    storeRecord(key, t.data, t.width, t.height, t.format, t.wrapS, t.wrapT);
    return true;
}

// Sets the name and the loaded flag together; name 0 marks the map as empty.
void setMap(std::uint32_t map, GLuint name) {
    gx::context().textureMaps.names[map] = name;
    gx::context().textureMaps.loaded[map] = name != 0 ? 1 : 0;
}

}  // namespace

void uploadTexture(TextureKey key, const void* data, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                   int wrapS, int wrapT, bool mipmap) {
    if (key == 0 || !data || width == 0 || height == 0) return;
    Cache& c = cache();
    if (gx::isColourIndexed(format)) {
        // The palette is only known at binding: register the object; the binding converts it.
        const auto known = c.indexed.find(key);
        // Uploading again keeps the palette chosen earlier for this key; only a key not yet
        // registered starts with the default one.
        const std::uint32_t palette = known != c.indexed.end() ? known->second.palette : kDefaultPalette;
        registerIndexedTexture(key, data, width, height, format, wrapS, wrapT, mipmap, palette);
        return;
    }
    if (const auto it = c.entries.find(key); it != c.entries.end() && it->second.name != 0) {
        const UploadRecord& r = it->second.upload;
        // The pixels are not compared, only where they came from and their shape. New contents at
        // the same address are picked up after invalidateTextureSource has cleared `valid`.
        if (r.valid && r.data == data && r.width == width && r.height == height && r.format == format &&
            r.wrapS == wrapS && r.wrapT == wrapT) {
            return;
        }
    }
    if (uploadWaits()) {
        const std::size_t size = gx::encodedSize(format, width, height);
        if (size == 0) return;
        // Must come before deferUpload, because it also erases the key's deferred entry. The old
        // GL texture has to go as well, since a binding prefers an existing name and would never
        // reach the deferred image.
        forgetTexture(key);
        std::vector<std::uint8_t> padded;
        const std::uint8_t* image = readableImage(data, width, height, format, padded);
        deferUpload(c, key, image, size,
                    {.data = data,
                     .width = width,
                     .height = height,
                     .format = format,
                     .wrapS = wrapS,
                     .wrapT = wrapT,
                     .mipmap = mipmap});
        return;
    }
    uploadFrom(key, data, data, width, height, format, wrapS, wrapT, mipmap);
}

void bindTexture(TextureKey key, std::uint32_t map) { gx::backend().bindTexture(key, map); }

// Tries the sources in a fixed order: an existing GL texture, a registered indexed image, a
// deferred upload. When none gives a texture, the map is emptied and a warning is logged for the
// first eight cases.
void bindTextureGl(TextureKey key, std::uint32_t map) {
    if (!glReady()) {
        gx::countSkippedDraw();
        return;
    }
    gx::state_touched();
    // The map number indexes fixed arrays in the context, so anything past the last map is
    // ignored.
    if (map >= static_cast<std::uint32_t>(kMaxTextureMaps)) return;
    if (key == 0) {
        // Key 0 only clears the loaded flag; the name stored for the map stays.
        gx::context().textureMaps.loaded[map] = 0;
        return;
    }
    Cache& c = cache();
    // An existing texture is used as it is. An indexed image is therefore converted only while its
    // key has no GL name, which registerIndexedTexture brings about when its description changes.
    if (const GLuint name = textureNameOf(key); name != 0) {
        setMap(map, name);
        return;
    }
    if (const auto it = c.indexed.find(key); it != c.indexed.end()) {
        const IndexedTexture t = it->second;
        // After a failed conversion the search goes on to the deferred uploads rather than
        // stopping here.
        if (convertIndexed(key, t)) {
            setMap(map, textureNameOf(key));
            return;
        }
    }
    if (const auto it = c.deferred.find(key); it != c.deferred.end()) {
        // The image is moved out and the entry erased before the upload, since both upload
        // functions erase or replace the key's deferred entry and would free the bytes they are
        // reading.
        const DeferredTextureInit d = std::move(it->second);
        c.deferred.erase(it);
        if (d.rgba) {
            uploadRgbaTexture(key, d.bytes.data(), d.width, d.height, d.wrapS, d.wrapT);
        } else {
            // Pixels come from the kept copy, while the game's original address goes along for the
            // record and the tracked region.
            uploadFrom(key, d.bytes.data(), d.data, d.width, d.height, d.format, d.wrapS, d.wrapT, d.mipmap);
        }
        // The replay counts only if it produced a texture; an RGBA image is deferred anew when the
        // backend still skips drawing.
        if (const GLuint name = textureNameOf(key); name != 0) {
            ++c.replayedCount;
            setMap(map, name);
            return;
        }
    }
    if (c.neverUploadedReports < kMaxNeverUploadedReports) {
        ++c.neverUploadedReports;
        logLine(
            "[PC GX Warning] Se pidió la textura %p para el mapa %d, pero nunca se subió; se dibujará "
            "transparente.\n",
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(key)), static_cast<int>(map));
    }
    gx::context().textureMaps.names[map] = 0;
    gx::context().textureMaps.loaded[map] = 0;
}

// Takes pixels that are already RGBA, row by row, so there is no decoding, pack lookup or upload
// record.
void uploadRgbaTexture(TextureKey key, const void* pixels, std::uint32_t width, std::uint32_t height, int wrapS,
                       int wrapT) {
    if (key == 0 || !pixels || width == 0 || height == 0) return;
    Cache& c = cache();
    const std::size_t bytes = std::size_t{width} * height * kRgbaBytes;
    if (gx::backend().skipsDraw()) {
        // As in uploadTexture, the old texture and any older deferred copy go first, so the next
        // binding finds the new image.
        forgetTexture(key);
        deferUpload(c, key, static_cast<const std::uint8_t*>(pixels), bytes,
                    {.data = pixels, .width = width, .height = height, .wrapS = wrapS, .wrapT = wrapT, .rgba = true});
        return;
    }
    c.deferred.erase(key);
    prepareTexture(key, wrapS, wrapT);
    // GL's initial minification filter reads mip levels, and a texture with only level 0 would
    // count as incomplete; linear filtering needs just that level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Cleared along with the unbind above, so the record for unit 0 matches what GL has bound.
    boundTextureUnits()[0] = 0;
}

// Removes everything known about the key, including its indexed registration, so a later binding
// finds nothing to rebuild from. forgetTexture in contrast keeps that registration.
void releaseTexture(TextureKey key) {
    if (key == 0) return;
    Cache& c = cache();
    c.deferred.erase(key);
    c.indexed.erase(key);
    untrackRegion(RegionOwner::kTexture, key);
    const auto it = c.entries.find(key);
    if (it == c.entries.end()) return;
    TextureCacheEntry& e = it->second;
    if (e.name != 0) {
        flushBatch();
        forgetUnitBindings(e.name);
        // A reused GL name must not inherit the mark of a pack chain, or its new image would be
        // filtered with levels it lacks.
        c.packChains.erase(e.name);
        for (int m = 0; m < kMaxTextureMaps; ++m) {
            // Maps still showing this texture are emptied, so none of them refers to a deleted
            // name.
            if (gx::context().textureMaps.names[m] == e.name) setMap(static_cast<std::uint32_t>(m), 0);
        }
        if (gx::backend().skipsDraw()) {
            // While the backend skips drawing, the name is queued instead, and
            // deletePendingTextures deletes it later.
            pendingTextureDeletions().push_back(e.name);
        } else {
            glDeleteTextures(1, &e.name);
        }
        ++c.freed;
    }
    // The estimate has to leave the total before the entry that holds it is erased.
    forgetEstimate(c, e);
    c.entries.erase(it);
}

void forgetTexture(TextureKey key) {
    Cache& c = cache();
    c.deferred.erase(key);
    untrackRegion(RegionOwner::kTexture, key);
    const auto it = c.entries.find(key);
    if (it == c.entries.end()) return;
    TextureCacheEntry& e = it->second;
    if (e.name != 0) {
        // Makes no GL calls: the name is always queued, so this also works while there is no
        // context, as when an upload is deferred.
        pendingTextureDeletions().push_back(e.name);
        forgetUnitBindings(e.name);
        c.packChains.erase(e.name);
        ++c.freed;
    }
    forgetEstimate(c, e);
    c.entries.erase(it);
}

// The GL texture stays usable; only the shortcut in uploadTexture is switched off, so the next
// direct-colour upload under this key converts the image again.
void invalidateTextureSource(TextureKey key) {
    Cache& c = cache();
    if (const auto it = c.entries.find(key); it != c.entries.end()) it->second.upload.valid = false;
}

// Acts on the texture bound to GL_TEXTURE_2D in the active unit; `name` only serves to look up the
// pack chain. Callers must have that same texture bound and its level 0 filled.
void applyTextureFiltering(std::uint32_t name, bool mipmap) {
    Cache& c = cache();
    const GlCapabilities& caps = capabilities();
    const int level = settingsState().anisotropy;
    if (!c.filteringAnnounced) {
        c.filteringAnnounced = true;
        std::printf("[PC Port] Texture filtering: anisotropy %s (max %.0fx), mipmaps %s\n",
                    caps.anisotropyAvailable ? "available" : "unavailable", caps.maxAnisotropy,
                    fns().glGenerateMipmap ? "available" : "unavailable");
    }
    const bool packChain = c.packChains.count(name) != 0;
    // An anisotropy level above 1 turns on mipmaps even for images that did not ask for them.
    const bool mipmapped = packChain || mipmap || level > 1;
    // Linear filtering stays in force when no levels exist or can be generated; a mipmap filter
    // would then leave the texture incomplete.
    GLint minification = GL_LINEAR;
    if (packChain) {
        minification = GL_LINEAR_MIPMAP_LINEAR;
        if (!c.packChainAnnounced) {
            c.packChainAnnounced = true;
            std::printf("[PC Port] First texture pack mip chain used\n");
        }
    } else if (mipmapped && fns().glGenerateMipmap) {
        fns().glGenerateMipmap(GL_TEXTURE_2D);
        minification = GL_LINEAR_MIPMAP_LINEAR;
        if (!c.mipmapAnnounced) {
            c.mipmapAnnounced = true;
            std::printf("[PC Port] First mipmapped texture built\n");
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (caps.anisotropyAvailable) {
        // The level is held between 1 and the driver's limit: 0 gives 1, and 16 on a driver
        // limited to 8 gives 8. Without mipmaps 1 is written explicitly, since the texture keeps
        // the value of an earlier upload.
        const float wanted =
            mipmapped ? std::min(caps.maxAnisotropy, static_cast<float>(std::max(kMinAnisotropy, level))) : 1.0f;
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, wanted);
    }
}

void applyTextureFilter(unsigned name, int flag) { applyTextureFiltering(name, flag != 0); }

std::size_t accountTextureMemory(TextureKey key, std::size_t bytes) {
    Cache& c = cache();
    TextureCacheEntry& e = c.entries[key];
    // Takes out the key's previous estimate first, so uploading again replaces it instead of
    // counting the texture twice.
    forgetEstimate(c, e);
    // A full mip chain adds a quarter, a sixteenth and so on, close to a third: 64 x 64 RGBA is
    // 16384 bytes and is counted as 21845.
    e.estimate = bytes + bytes / 3;
    c.totalBytes += e.estimate;
    c.peakBytes = std::max(c.peakBytes, c.totalBytes);
    return c.totalBytes;
}

void registerIndexedTexture(TextureKey key, const void* data, std::uint32_t width, std::uint32_t height,
                            std::uint32_t format, int wrapS, int wrapT, bool mipmap, std::uint32_t palette) {
    if (key == 0 || !data || width == 0 || height == 0 || !gx::isColourIndexed(format)) return;
    Cache& c = cache();
    const IndexedTexture wanted{data, width, height, format, wrapS, wrapT, mipmap, palette};
    const auto it = c.indexed.find(key);
    // Nothing is done only if the description, palette number included, is the same and a
    // converted texture exists. Any difference drops the texture.
    if (it != c.indexed.end() && it->second == wanted && textureNameOf(key) != 0) return;
    forgetTexture(key);  // converted again at the next binding
    c.indexed[key] = wanted;
}

void registerPalette(std::uint32_t palette, const std::uint32_t* entries, std::size_t count) {
    std::vector<std::uint32_t>& p = cache().palettes[palette];
    // A null pointer stores an empty palette, which convertIndexed treats like a missing one.
    p.assign(entries, entries + (entries ? count : 0));
}

// `size` counts bytes, whereas registerPalette counts entries; 16 entries are 32 bytes here.
void registerPaletteBytes(std::uint32_t palette, const void* entries, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(entries);
    cache().paletteBytes[palette].assign(bytes, bytes + (bytes ? size : 0));
}

// Deletes what forgetTexture and the skipping backend queued. It calls GL, so a current context is
// needed as soon as the queue is not empty.
void deletePendingTextures() {
    for (GLuint name : pendingTextureDeletions()) glDeleteTextures(1, &name);
    pendingTextureDeletions().clear();
}

std::vector<unsigned> textureNames() {
    std::vector<unsigned> names;
    for (const auto& [key, e] : cache().entries) {
        if (e.name != 0) names.push_back(e.name);
    }
    return names;
}

// Returns 0 both for an unknown key and for an entry that has no GL texture yet, so callers can
// test one value for "not ready".
std::uint32_t textureNameOf(TextureKey key) {
    const Cache& c = cache();
    const auto it = c.entries.find(key);
    return it != c.entries.end() ? it->second.name : 0;
}

TextureStatistics textureStatistics() {
    const Cache& c = cache();
    std::size_t live = 0;
    // Entries made only for accounting have no GL name and do not count as live.
    for (const auto& [key, e] : c.entries) live += e.name != 0 ? 1 : 0;
    return {live, c.totalBytes, c.peakBytes, c.made, c.freed, c.uploads, c.deferredCount, c.replayedCount};
}

void resetTextureCache() {
    Cache& c = cache();
    for (auto& [key, e] : c.entries) {
        // Names are collected before the entries are cleared, as nothing else here still knows
        // them afterwards.
        if (e.name != 0) pendingTextureDeletions().push_back(e.name);
    }
    // If the backend issues no GL calls, the names stay queued for a later deletePendingTextures.
    if (gx::backend().issuesGl()) deletePendingTextures();
    c.entries.clear();
    c.deferred.clear();
    c.indexed.clear();
    c.palettes.clear();
    c.paletteBytes.clear();
    c.packChains.clear();
    // Only the current total restarts; the peak and the running counters carry on across a reset.
    c.totalBytes = 0;
    untrackAll(RegionOwner::kTexture);
    gx::context().textureMaps = {};
    for (auto& unit : boundTextureUnits()) unit = 0;
}

}  // namespace ambrel::gl

namespace ambrel::gx {

void textureStats(std::size_t& live, std::size_t& bytes, std::size_t& peakBytes, std::size_t& made,
                  std::size_t& freed) {
    const gl::TextureStatistics s = gl::textureStatistics();
    live = s.live;
    bytes = s.bytes;
    peakBytes = s.peakBytes;
    made = s.made;
    freed = s.freed;
}

}  // namespace ambrel::gx
