#pragma once
// The index of replacement texture files: a record the texture-pack subsystem owns and reads,
// filled by the graphics layer while the renderer starts (texture_pack_index.h); declared here, the
// lowest layer that needs it. Main thread only; read-only after the build.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace ambrel::texpack {

// Filled by the graphics layer, read by the texture-pack loader above it.
struct ReplacementIndex {
    // Base name (exact bytes) to the paths of its files (.dds and .png, mip levels and "_arb"
    // variants together), in the order the walk found them.
    std::unordered_map<std::string, std::vector<std::string>> files;
    std::size_t ddsFiles = 0;
    std::size_t pngFiles = 0;
    bool active = false;  // a pack is loaded: uploads try a replacement only then
    bool tried = false;   // texture replacement was switched on when the index was built
    std::string pack;     // the configured pack the renderer tried; empty for every pack folder
    // Uploads counted by the texture-pack loader: replaced by a pack file, not in the pack, and
    // pack files that could not be decoded.
    std::size_t replacedCount = 0, notInPackCount = 0, failedCount = 0;

    std::size_t baseNames() const { return files.size(); }
};

// The one index, held by the OpenGL backend.
ReplacementIndex& replacementIndex();

}  // namespace ambrel::texpack
