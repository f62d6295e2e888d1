#include "game/gx/gl/gx_init.h"

#include <cstdio>

#include "game/gx/gl/gl_startup.h"

namespace {
PadRecord* gPadRecords = nullptr;
}  // namespace

void ambrel::gl::setPadRecordMemory(PadRecord* records) { gPadRecords = records; }
PadRecord* ambrel::gl::padRecordMemory() { return gPadRecords; }

void GXInit() {
    ambrel::gl::initRenderer();
    std::printf("[PC Port] GXInit() - OpenGL 3.3 backend initialized\n");
}

// Pad 0 starts connected, the others without a controller until the first poll says otherwise.
void PADInit() {
    using namespace ambrel::gl;
    if (gPadRecords != nullptr) {
        gPadRecords[0] = PadRecord{};
        for (int pad = 1; pad < kPadRecordCount; ++pad) gPadRecords[pad] = kUnconnectedPad;
    }
    std::printf("[PC Port] PADInit() - SDL2 window & input initialized\n");
}
