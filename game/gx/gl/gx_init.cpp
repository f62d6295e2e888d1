#include "game/gx/gl/gx_init.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/gx/gl/gl_startup.h"

namespace {
void* gPadRecords = nullptr;
}  // namespace

void ambrel::gl::setPadRecordMemory(void* records) { gPadRecords = records; }
void* ambrel::gl::padRecordMemory() { return gPadRecords; }

void GXInit() {
    ambrel::gl::initRenderer();
    std::printf("[PC Port] GXInit() - OpenGL 3.3 backend initialized\n");
}

// Pad 0 starts connected, the others without a controller until the first poll says otherwise.
void PADInit() {
    using namespace ambrel::gl;
    if (gPadRecords != nullptr) {
        auto* bytes = static_cast<std::uint8_t*>(gPadRecords);
        std::memset(bytes, 0, kPadRecordCount * kPadRecordSize);
        for (int pad = 1; pad < kPadRecordCount; ++pad) bytes[pad * kPadRecordSize + kPadErrorOffset] = 0xFF;
    }
    std::printf("[PC Port] PADInit() - SDL2 window & input initialized\n");
}
