/*
 * Fetches one picture from a list of candidate sources, through a folder of cached files. For each
 * source the cached copy is tried first, then a download into that same cache file, and the bytes
 * count only if they pass the PNG checks. The result is handed over in a shared object: bytes
 * under its lock, done or failed as atomic flags. The source lists for covers and backgrounds are
 * built here too, and decoding to RGBA is a separate step that repeats the checks.
 */
#include "launcher/hub/remote_image.h"

#include <fstream>
#include <iterator>

#include "platform/png_header.h"
#include "platform/stb_png_reader.h"
#include "platform/system_info.h"
#include "tools/common/download.h"
#include "tools/common/host_queries.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCoverBase = "https://art.gametdb.com/wii/";
constexpr const char* kThumbnailBase = "https://thumbnails.libretro.com/Nintendo%20-%20GameCube/";
// Larger pictures are not shown: a cover scan is far smaller, and decoding one would cost memory.
constexpr long long kMaxPixels = 16'777'216;

// An unset or empty variable gives the fallback. The callers append folder names directly, so an
// override has to end with its own slash.
std::string base(const char* variable, const char* fallback) {
    const std::string over = ambrel::platform::getEnv(variable).value_or(std::string{});
    return over.empty() ? std::string(fallback) : over;
}

// An empty file counts as unreadable, so an empty cache entry leads to a new download.
bool readAll(const fs::path& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

fs::path imageCacheFolder() { return am::nativeDataFolder() / "art"; }

bool isShowablePicture(const std::vector<std::uint8_t>& bytes) {
    int w = 0, h = 0, channels = 0;
    // stb takes the length as an int, so larger buffers are refused before the casts below.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return false;
    // stb does not check the header's CRC: a damaged header would give the wrong size or kind.
    if (ambrel::platform::checkPngHeader(bytes.data(), bytes.size()) != ambrel::platform::PngHeader::intact)
        return false;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) return false;
    // The product is formed in 64 bits: 65536 x 65536 would overflow an int. The limit equals 4096
    // x 4096 pixels.
    return w > 0 && h > 0 && static_cast<long long>(w) * h <= kMaxPixels;
}

bool decodePicture(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!isShowablePicture(bytes)) return false;
    int channels = 0;
    // The final 4 asks stb for RGBA whatever the file holds; channels receives the file's own
    // count and is not used. stb owns the buffer, hence the copy and the free below.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) return false;
    rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

void fetchRemoteImage(std::shared_ptr<RemoteImage> image) {
    const fs::path folder = imageCacheFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<std::uint8_t> bytes;
    // Points into image->sources, which is read without the lock, so that list must be complete
    // before the fetch starts and stay unchanged until it ends.
    const ImageSource* found = nullptr;
    for (const ImageSource& source : image->sources) {
        const fs::path cached = folder / source.cacheName;
        if (readAll(cached, bytes) && isShowablePicture(bytes)) {
            found = &source;
            break;
        }
        std::string error;
        if (am::downloadToFile(source.url, cached, error) && readAll(cached, bytes) && isShowablePicture(bytes)) {
            found = &source;
            break;
        }
        fs::remove(cached, ec);  // nothing that cannot be shown stays in the cache
    }
    if (!found) {
        image->failed.store(true);
        return;
    }
    std::lock_guard<std::mutex> guard(image->lock);
    image->bytes = std::move(bytes);
    image->fullCover = found->fullCover;
    // Set after the bytes and the cover kind, so a reader that sees done finds both filled in.
    image->done.store(true);
}

std::vector<ImageSource> coverSources(int game, const std::string& discId) {
    const std::string id = !discId.empty() ? discId : game == 0 ? "XQBE7K" : "XQCE7K";
    // The fourth character of the id picks the region folder: XQBP7K has P and gives EN, J gives
    // JA, and other letters or an id too short to have one give US.
    const char region = id.size() > 3 ? id[3] : 'E';
    const std::string area = region == 'P' ? "EN" : region == 'J' ? "JA" : "US";
    const std::string covers = base("AMBREL_COVER_BASE", kCoverBase);
    // The full cover comes first, being preferred; its "_full" cache name keeps it from being
    // mistaken for the front-only picture of the same disc.
    return {{covers + "coverfullHQ/" + area + "/" + id + ".png", id + "_full.png", true},
            {covers + "cover/" + area + "/" + id + ".png", id + ".png", false}};
}

std::vector<ImageSource> backgroundSources(const std::string& firstDiscId) {
    const std::string title = firstDiscId == "XQBP7K" ? "Budlet%20(Europe)%20(En,Fr,De,Es,It)" : "Budlet%20(USA)";
    const std::string thumbs = base("AMBREL_THUMBNAIL_BASE", kThumbnailBase);
    return {{thumbs + "Named_Snaps/" + title + ".png", "p1_snap.png", false},
            {thumbs + "Named_Titles/" + title + ".png", "p1_title.png", false},
            {thumbs + "Named_Snaps/Budlet%202%20(USA).png", "p2_snap.png", false},
            {thumbs + "Named_Titles/Budlet%202%20(USA).png", "p2_title.png", false}};
}

}  // namespace budlet::launcher
