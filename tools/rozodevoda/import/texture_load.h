#pragma once
// Textures of imported models: decoding PNG, JPEG, TGA and BMP to RGBA8 capped at 2048 texels a
// side, and finding an FBX texture that travelled without its author's folder layout.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "maplib/gameformats/rgba_image.h"

namespace mm {

inline constexpr std::int32_t kTextureSideLimit = 2048;

// Empty when the bytes are no image the decoder reads.
RgbaImage decodeTextureImage(const std::uint8_t* bytes, std::size_t length);

// One texture as an FBX file names it: embedded bytes and up to three file names.
struct FbxTextureRef {
    std::vector<std::uint8_t> content;
    std::string absoluteFilename;
    std::string relativeFilename;
    std::string filename;
};

// The relative path a file name of a model gives inside the model's folder; false for a name
// that could leave it (empty, absolute, a drive or share, a ".." step) or that is not UTF-8.
// A downloaded model's names would otherwise reach any file of the user's, and the files a model
// draws on travel into packs.
bool nameInsideFolder(const std::string& name, std::filesystem::path& relative);

// Embedded bytes first; else the first candidate file around `modelFolder` that decodes, recorded
// in `sourceFiles` (only names inside the folder are tried); else empty, with one "missing texture: " note per distinct
// file name.
RgbaImage loadFbxTexture(const FbxTextureRef* texture, const std::filesystem::path& modelFolder, std::string& notes,
                         std::vector<std::string>& sourceFiles);

}  // namespace mm
