/*
 * Decodes image bytes into size-capped RGBA8 and finds the picture an FBX texture refers to.
 * loadFbxTexture takes embedded bytes if there are any; otherwise it turns the stored names into
 * candidate paths, each passed through nameInsideFolder, and reads them in order until one
 * decodes. The decoder reports failure as an empty image, which the search takes as a cue to try
 * the next candidate. Only when all of them fail is a note written.
 */
#include "tools/rozodevoda/import/texture_load.h"

#include <algorithm>
#include <climits>
#include <system_error>

#include "game/shell/paths/path_text.h"
#include "maplib/image/image_ops.h"
#include "platform/files.h"
#include "platform/png_header.h"
#include "tools/rozodevoda/import/maker_language.h"

#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include "platform/stb_png_reader.h"

namespace mm {
namespace {

// 256 MiB, or 268,435,456 bytes, for one texture file before decoding.
constexpr std::size_t kMaxTextureFileBytes = std::size_t(256) << 20;

}  // namespace

RgbaImage decodeTextureImage(const std::uint8_t* bytes, std::size_t length) {
    RgbaImage image;
    // stb takes the length as an int, so anything above INT_MAX is refused before the cast below.
    if (length == 0 || bytes == nullptr || length > static_cast<std::size_t>(INT_MAX)) return image;
    // stb does not check a PNG header's CRC; the other formats have none.
    if (ambrel::platform::checkPngHeader(bytes, length) == ambrel::platform::PngHeader::damaged) return image;
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb deliver four channels whatever the source holds, so the buffer is
    // width * height * 4 bytes; channels receives the source's own count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(length), &width, &height, &channels, 4);
    if (pixels == nullptr) return image;
    image.width = width;
    image.height = height;
    // The sides are widened before multiplying so that the byte count is not computed in int. The
    // pixels are copied because stb's buffer has to be released with stbi_image_free.
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    if (width > kTextureSideLimit || height > kTextureSideLimit)
        image = downscaleImage(image, kTextureSideLimit, kTextureSideLimit);
    return image;
}

namespace {

// Cuts at either kind of slash: "C:\art\skin.png" gives "skin.png". A name ending in a slash gives
// "", which nameInsideFolder then rejects.
std::string lastComponent(const std::string& name) {
    const std::size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

}  // namespace

// Checks the text first, then the converted path; `relative` is written only on success. The colon
// test turns away drive letters such as "C:skin.png", which has no leading slash to give it away.
bool nameInsideFolder(const std::string& name, std::filesystem::path& relative) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t cut = name.find_first_of("/\\", start);
        const std::size_t end = cut == std::string::npos ? name.size() : cut;
        // Compares whole components, so "a/../b" is refused while "..a/b" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    const auto path = ambrel::paths::pathFromUtf8(name);
    // Asks the file-system library as well, since what counts as a root depends on the platform.
    if (!path || path->has_root_name() || path->has_root_directory()) return false;
    relative = *path;
    return true;
}

RgbaImage loadFbxTexture(const FbxTextureRef* texture, const std::filesystem::path& modelFolder, std::string& notes,
                         std::vector<std::string>& sourceFiles) {
    if (texture == nullptr) return RgbaImage{};
    // Embedded bytes settle the result alone: the file names are not tried after them.
    if (!texture->content.empty()) return decodeTextureImage(texture->content.data(), texture->content.size());
    std::vector<std::filesystem::path> candidates;
    for (const std::string* name : {&texture->absoluteFilename, &texture->relativeFilename, &texture->filename}) {
        if (name->empty()) continue;
        std::string slashed = *name;
        // Where the platform does not treat a backslash as a separator, "maps\skin.png" would
        // otherwise be a single file name.
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        // The name as it stands and beside the model only when it stays inside the folder; its
        // last component always does (unless it is a step out).
        std::filesystem::path relative, last;
        if (nameInsideFolder(slashed, relative)) candidates.push_back(modelFolder / relative);
        if (nameInsideFolder(lastComponent(slashed), last)) {
            // An absolute name such as "C:/art/skin.png" fails the check above but still yields
            // "skin.png" beside the model and then under "textures".
            candidates.push_back(modelFolder / last);
            candidates.push_back(modelFolder / "textures" / last);
        }
    }
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code ec;
        // The error_code overload does not throw on a file-system error, so an unreachable
        // candidate is simply passed over.
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        const auto utf8 = ambrel::paths::utf8Text(candidate);
        if (!utf8) continue;
        // Bounded as every file a model names; a bigger picture is no texture the game can use.
        const ambrel::platform::BoundedRead bytes = ambrel::platform::readRegularFile(*utf8, kMaxTextureFileBytes);
        if (bytes.status != ambrel::platform::BoundedReadStatus::ok) continue;
        RgbaImage image =
            decodeTextureImage(reinterpret_cast<const std::uint8_t*>(bytes.text.data()), bytes.text.size());
        // A file that exists but does not decode is not recorded, and the search goes on.
        if (image.width > 0 && image.height > 0) {
            sourceFiles.push_back(*utf8);
            return image;
        }
    }
    // The note prefers the plain file name, unlike the search, which starts from the absolute one;
    // its last component is what the user sees.
    const std::string& named = !texture->filename.empty()           ? texture->filename
                               : !texture->relativeFilename.empty() ? texture->relativeFilename
                                                                    : texture->absoluteFilename;
    const std::string line = say("missing texture: ", "falta la textura: ") + lastComponent(named);
    if (notes.find(line) == std::string::npos) notes += line + "\n";
    return RgbaImage{};
}

}  // namespace mm
