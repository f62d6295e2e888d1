#pragma once
// The two-pass tick of deterministic mode. Every tick the application frame updates the world
// once, draws it for the simulation with a fixed 16:9 camera and GL output suppressed (draw code
// may change game state there), then draws it again for presentation. During the presentation
// pass game code changes no simulation state: it tests isFirstDrawPass or isNotSecondPass first,
// and shapes that animate save their matrix pointers here so that the simulation's matrices stay
// in force after the pass. Main thread only.
//
// Application frame in deterministic mode, in this order: beginTick; update; begin the renderer's
// frame bookkeeping; useFixedCamera; draw (simulation pass); restoreCamera; then, unless
// skipPresentationPass, isFastForward (its world graphics are suppressed) or the graphics objects
// are being attached: beginSecondPass; prepare the display-list buffer; preparePresentationPass;
// begin the frame; draw (presentation pass); end the frame; restoreSavedShapes; endSecondPass;
// then printTwoPassStatistics; present.
// Outside deterministic mode: beginTick; update; one draw with the window's camera; restoreSavedShapes; present.
// A fast-forwarded tick that does not present (run_mode.h) runs all of this with GL suppressed.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/shape/shape.h"

class Graphics;

namespace ambrel::det {

// First step of every application frame: clears the presentation-pass flag, counts the frame and
// decides whether a fast-forwarded tick presents (run_mode.h).
void beginTick();
std::uint64_t framesStarted();

void beginSecondPass();
void endSecondPass();
bool isFirstDrawPass();           // true unless the presentation pass is running
bool isNotSecondPass();           // true when not deterministic or not in the presentation pass
bool isDeterministicFirstPass();  // true only in deterministic mode outside the presentation pass
bool skipPresentationPass();      // never: the presentation pass always runs

// GL output suppression (kept by the graphics layer, game/gx/backends/gl_suppress.h).
bool glSuppressed();
void setGlSuppressed(int on);  // only bit 0 counts
void countSkippedDraw();
void countSuppressedGlCall();
std::uint64_t skippedDraws();
std::uint64_t suppressedGlCalls();
std::uint64_t savedShapeCount();  // shapes saved in the current presentation pass

// The fixed camera of the simulation pass: 60 degrees vertical field of view, 16:9, near plane
// 100, far plane 10000, its projection computed once, identity view; created on first use and
// kept for the life of the process.
const Camera& fixedCamera();

// Remembers `graphics` and its current camera, suppresses GL output and returns the fixed camera,
// which the caller installs as the current camera of `graphics`.
Camera* useFixedCamera(const Graphics* graphics, Camera* current);
// Ends GL suppression. When `graphics` is the remembered object, returns its previous camera for
// the caller to give back; none otherwise. Forgets both either way.
std::optional<Camera*> restoreCamera(const Graphics* graphics);

// Before the presentation pass: the present-stall test knob, then an empty saved-shape list
// (restoring any entries left in it) and a saved-shape count of 0.
void preparePresentationPass();

struct SavedShape {
    Shape* shape = nullptr;
    Matrix4f* matrices = nullptr;  // the shape's animated matrices before the presentation pass
};
// A shape about to animate in the presentation pass: remembers its matrix pointer (once per
// shape and pass; a null shape is ignored).
void saveShapeMatrix(Shape* shape, Matrix4f* matrices);
std::size_t savedShapeListSize();
SavedShape savedShapeEntry(std::size_t index);  // (none, none) out of range
// Writes every saved pointer back into its shape's animated matrices, then empties the list.
void restoreSavedShapes();
void clearSavedShapes();  // empties the list without restoring

// Every 600th tick: the "[netplay] two-pass" statistics line on standard output.
void printTwoPassStatistics();

}  // namespace ambrel::det
