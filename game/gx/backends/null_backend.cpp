#include "game/gx/backends/null_backend.h"

#include "game/gx/draw/draw_path.h"
#include "game/gx/gl/gl_resources.h"

namespace ambrel::gx {

void NullBackend::beginFrame() {
    ++counts_.frames;
    countSkippedDraw();
}

void NullBackend::submitBatch(ImmediateInput& vertices) {
    ++counts_.batches;
    countSkippedDraw();
    vertices.vertices.clear();
    vertices.open = false;
    vertices.pending = false;
}

void NullBackend::flushBatch() {
    countSkippedDraw();
    // A batch opened while GL was drawing ends undrawn.
    gl::closeBatch();
}

void NullBackend::bindTexture(unsigned /*textureKey*/, std::uint32_t /*map*/) {
    ++counts_.textureBinds;
    countSkippedDraw();
}

// The caches over guest memory are the OpenGL backend's; they must not outlive a rewrite that
// happened while nothing was drawn.
void NullBackend::invalidateRegion(const void* address, std::size_t length) { gl::dropRegionCopies(address, length); }

void NullBackend::setPostProcessing(const settings::GraphicsParams& params) {
    openGlBackend().setPostProcessing(params);
}

void NullBackend::setAnisotropy(int anisotropy) { openGlBackend().setAnisotropy(anisotropy); }

void NullBackend::present() {
    ++counts_.presents;
    countSkippedDraw();
}

// The window is swapped whichever backend draws: its picture is the last one drawn.
void NullBackend::presentWindow(void (*swap)(void* window), void* window) {
    openGlBackend().presentWindow(swap, window);
}

bool NullBackend::skipsDraw() {
    countSkippedDraw();
    return true;
}

bool NullBackend::skipsGlCall() {
    countSuppressedGlCall();
    return true;
}

void NullBackend::noteGlCall() { countSuppressedGlCall(); }

}  // namespace ambrel::gx
