#pragma once
// Whether the graphics layer draws. The simulation draw pass of a deterministic tick (and a
// fast-forwarded presentation pass) runs with GL output suppressed: the null backend (backend.h)
// is current then, takes every GL-side operation without GL and counts it, and draw entry points
// count the skipped draw. Main thread only.
#include <cstdint>

namespace ambrel::gx {

// The null backend is current.
bool glSuppressed();
// Selects the null backend (on) or the OpenGL backend.
void setGlSuppressed(bool on);
void countSkippedDraw();
void countSuppressedGlCall();
std::uint64_t skippedDraws();
std::uint64_t suppressedGlCalls();
// While a quick load replays its day the world is drawn for nobody: with GL suppressed, display
// lists are not walked and no frame is begun (the draw code itself still runs, for the state it
// changes). Off by default.
void setWorldDrawingOff(bool on);
// The switch is on and GL is suppressed.
bool worldDrawingOff();
// The switch alone: a frame begun while it is on shows only what is drawn over the world (a
// progress screen), whichever backend is current.
bool worldDrawingSwitchedOff();
// Back to the start state (OpenGL backend, counters 0), for tests that run several sessions in one process.
void resetGlSuppression();

}  // namespace ambrel::gx
