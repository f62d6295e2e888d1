// The backend switch: the one place of the graphics layer that knows which backend draws.
#include "game/gx/backends/backend.h"

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/backends/null_backend.h"

namespace ambrel::gx {

namespace {

// Built on first use, so the counting calls below work however early they come.
NullBackend& theNullBackend() {
    static NullBackend b;
    return b;
}

Backend* current = nullptr;  // null: the OpenGL backend
bool worldOff = false;

}  // namespace

Backend& backend() { return current ? *current : openGlBackend(); }
Backend& nullBackend() { return theNullBackend(); }

// Compares addresses, so it holds for the one shared null backend.
bool glSuppressed() { return &backend() == &nullBackend(); }
void setGlSuppressed(bool on) { current = on ? &nullBackend() : &openGlBackend(); }
void setWorldDrawingOff(bool on) { worldOff = on; }
// The world switch takes effect only while GL is suppressed; worldDrawingSwitchedOff gives the
// bare setting.
bool worldDrawingOff() { return worldOff && glSuppressed(); }
bool worldDrawingSwitchedOff() { return worldOff; }
// Counts go to the null backend even while OpenGL is the current one.
void countSkippedDraw() { theNullBackend().countSkippedDraw(); }
void countSuppressedGlCall() { theNullBackend().countSuppressedGlCall(); }
std::uint64_t skippedDraws() { return theNullBackend().counters().skippedDraws; }
std::uint64_t suppressedGlCalls() { return theNullBackend().counters().suppressedGlCalls; }

void resetGlSuppression() {
    // Null selects OpenGL again, as setGlSuppressed(false) does.
    current = nullptr;
    worldOff = false;
    theNullBackend().resetCounters();
}

}  // namespace ambrel::gx
