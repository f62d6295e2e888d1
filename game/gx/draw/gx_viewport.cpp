/*
 * Maps a virtual-screen rectangle to target pixels, records it in the context and forwards it to
 * OpenGL only when it differs from the last one applied or the state epoch has moved.
 */
#include "game/gx/draw/gx_viewport.h"

#include "game/gx/backends/backend.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"

namespace ambrel::gx {

void setViewport(float x, float y, float width, float height) {
    if (backend().skipsGlCall()) return;
    const view::PixelRect r = view::mapRect(x, y, width, height);
    gx::context().currentViewport = {r.x, r.y, r.width, r.height};
    gl::AppliedViewport& applied = gl::appliedViewport();
    const Viewport& last = applied.viewport;
    if (applied.epoch == gl::stateEpoch() && last.x == r.x && last.y == r.y && last.width == r.width &&
        last.height == r.height) {
        return;
    }
    applied = {gl::stateEpoch(), gx::context().currentViewport};
    // Vertices already batched belong to the old viewport, so they are drawn before it changes.
    gl::flushBatch();
    ++gl::directGlChanges();
    glViewport(r.x, r.y, r.width, r.height);
}

}  // namespace ambrel::gx
