#pragma once
// The name a texture pack gives a game texture's replacement: "tex1_<w>x<h>[_m]_<hash>[_<palette
// hash>]_<format>", the hashes XXH64 of the level-0 texels and of the palette entries in use.
// Packs on disk are named by these rules, so a name comes out byte for byte as they say. Also the
// mip level of a pack file's stem and the loader's once-per-texture warning. Main thread only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ambrel::texpack {

inline constexpr std::size_t kTextureNameSize = 96;  // the caller's buffer; the longest name has 55

// False when the texture has no name (an unknown format, an empty size, a palette format without
// a palette); `out` and `outSize` are then untouched. `outSize` receives the level-0 byte size.
bool textureName(const void* data, std::uint16_t width, std::uint16_t height, std::uint32_t format, bool mipmapped,
                 const void* palette, std::uint64_t paletteEntries, char* out, std::uint64_t* outSize = nullptr);
// N of a stem ending in "_mip" and the decimal digits of N (N > 0); 0 for anything else.
int parseMipSuffix(const std::string& stem);
// Prints "[PC TexPack] <stem>: <message>" unless a line was printed for that stem already.
void warnOnce(const std::string& stem, const char* message);

// The list of texture names written while --dump-texture-names is on: each texture's name once, as
// "<name>\t<width>\t<height>\t<format>\t<level-0 bytes>". Null (the default) writes nothing.
void setTextureNameLog(std::FILE* file);
void dumpTextureName(const void* data, std::uint32_t width, std::uint32_t height, std::uint32_t format, bool mipmapped,
                     const void* palette, std::uint64_t paletteEntries);

}  // namespace ambrel::texpack
