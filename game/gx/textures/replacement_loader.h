#pragma once
// Puts a texture pack's image for a replacement name into the texture object bound to
// GL_TEXTURE_2D on unit 0: the base image (.dds or .png) and the pack's own mip files, the rest of
// the chain generated down to 1 x 1. Block data goes to the GPU compressed when the driver takes
// its format, else it is decoded to RGBA here. Main thread, with the context current. Every
// outcome is counted in the replacement index.
#include <cstdint>
#include <string>

#include "game/gx/gl/gl_functions.h"

namespace ambrel::texpack {

// True when the texture object was given the replacement (levels and bytes then say what was
// uploaded; both stay 0 after an OpenGL error, in which case the object keeps what the driver
// accepted). False leaves it to the caller to upload the game's own image.
bool loadReplacement(const std::string& stem, std::int32_t* outLevels, std::uint64_t* outBytes);

// The driver's glCompressedTexImage2D, looked up once; null when it offers none.
PFNGLCOMPRESSEDTEXIMAGE2DPROC compressedTexImage2DProc();

}  // namespace ambrel::texpack
