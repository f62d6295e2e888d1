#pragma once
// What stands behind the console graphics interface and reaches the GPU. The GX-style calls record
// into the current context (gx_context.h) and hand what must be drawn to the current backend: the
// OpenGL backend draws it, the null backend counts what it is given and touches no GL. The
// simulation pass of a deterministic tick, fast-forwarded presentation passes and headless runs
// use the null backend; ambrel::gx::setGlSuppressed (gl_suppress.h) is the switch.
// Main thread only.
#include <cstddef>
#include <cstdint>

#include "game/gx/gl/graphics_params.h"
#include "game/gx/state/immediate_vertices.h"

namespace ambrel::gx {

struct BackendCounters {
    std::uint64_t frames = 0;             // frames begun
    std::uint64_t batches = 0;            // vertex lists submitted
    std::uint64_t textureBinds = 0;       // texture objects bound to maps
    std::uint64_t presents = 0;           // frames ended
    std::uint64_t skippedDraws = 0;       // draws and GL-side operations taken without GL
    std::uint64_t suppressedGlCalls = 0;  // GL calls counted instead of (or beside) being issued
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual void beginFrame() = 0;
    // The finished immediate vertex list goes to the backend, which leaves the list closed.
    virtual void submitBatch(ImmediateInput& vertices) = 0;
    // Draws (or drops) the batch of equal-state draws still open.
    virtual void flushBatch() = 0;
    virtual void bindTexture(unsigned textureKey, std::uint32_t map) = 0;
    // Guest bytes [address, address + length) were rewritten: copies built from them are dropped.
    virtual void invalidateRegion(const void* address, std::size_t length) = 0;
    virtual void setPostProcessing(const settings::GraphicsParams& params) = 0;
    // Re-filters every texture for a new anisotropy (0, 2, 4, 8 or 16).
    virtual void setAnisotropy(int anisotropy) = 0;
    virtual void present() = 0;
    // The window's swap: `swap(window)` runs with the window's own framebuffer bound, and the
    // binding in force before is given back afterwards.
    virtual void presentWindow(void (*swap)(void* window), void* window) = 0;
    virtual BackendCounters counters() const = 0;

    // Whether the backend issues OpenGL at all.
    virtual bool issuesGl() const = 0;
    // Asked by each GL-side operation of the graphics layer before it draws or changes GL state:
    // true when the backend takes the operation without GL (and counts it as a skipped draw).
    virtual bool skipsDraw() = 0;
    // The same for an operation that is one GL call: true when taken without GL (counted as such).
    virtual bool skipsGlCall() = 0;
    // A GL call that is made in any case (start-up, program switches) is counted while suppressed.
    virtual void noteGlCall() = 0;
};

// The current backend, and the two there are.
Backend& backend();
Backend& openGlBackend();
Backend& nullBackend();

}  // namespace ambrel::gx
