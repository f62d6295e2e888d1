#pragma once
// What every PNG reader checks before stb decodes a file: stb does not check the header chunk's CRC,
// and a damaged header gives a picture of the wrong size or pixel format.
#include <cstddef>
#include <cstdint>

namespace ambrel::platform {

enum class PngHeader {
    intact,   // the PNG signature, then an IHDR chunk of 13 bytes whose CRC matches
    damaged,  // the signature, but the IHDR chunk is cut, misplaced or fails its CRC
    notPng,   // no PNG signature: another format, or no picture at all
};

PngHeader checkPngHeader(const std::uint8_t* bytes, std::size_t length);

}  // namespace ambrel::platform
