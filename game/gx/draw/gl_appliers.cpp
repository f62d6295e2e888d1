/*
 * Turns GX raster requests (depth, blend, culling, write masks, scissor) into GL calls and drops
 * those that GL already holds. A setter gives up at once if the backend skips draws; otherwise it
 * compares the request with what was last applied under the current state epoch, and only a
 * difference updates the cache, flushes the pending batch and reaches GL. The flush has to precede
 * the GL calls, because the batched vertices belong to the old state. Code that changes GL behind
 * these caches must move the epoch. Clearing flushes too, and two unsupported settings are merely
 * logged.
 */
#include "game/gx/draw/gl_appliers.h"

#include <cstdio>

#include "game/gx/backends/backend.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"

namespace ambrel::gl {

namespace {

enum BlendMode : std::uint32_t { kBlendNone = 0, kBlendBlend = 1, kBlendLogic = 2, kBlendSubtract = 3 };
// This limit and the next two guard arithmetic and table lookups on raw GX codes, so an
// out-of-range code gets a fallback instead of a bad enum or a read past a table.
constexpr std::uint32_t kLastCompareFunction = 7;  // always
constexpr std::uint32_t kLastLogicOp = 15;         // set
constexpr std::uint32_t kLastBlendFactor = 7;

// GX blend factor codes as a source and as a destination factor.
constexpr GLenum kSourceFactors[kLastBlendFactor + 1] = {GL_ZERO,      GL_ONE,
                                                         GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                                                         GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                                         GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
// Differs from the source table at codes 2 and 3, which name the other side's colour: code 2 is
// GL_DST_COLOR as a source but GL_SRC_COLOR as a destination.
constexpr GLenum kDestinationFactors[kLastBlendFactor + 1] = {GL_ZERO,      GL_ONE,
                                                              GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                                              GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                                              GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};

// An entry counts only if it was stored under the present epoch; moving the epoch outdates it
// without touching it.
bool current(std::uint32_t epoch, bool valid) { return valid && epoch == stateEpoch(); }

}  // namespace

// Makes the next depth, blend and cull requests reach GL even if they repeat the last ones. Moving
// the epoch also outdates the scissor and write mask entries, which are checked against it and
// have no valid flag here.
void invalidateStateCache() {
    AppliedGlCaches& c = appliedCaches();
    if (!c.depth.valid && !c.blend.valid && !c.cull.valid) return;
    c.depth.valid = c.blend.valid = c.cull.valid = false;
    ++stateEpoch();
}

void applyDepthMode(bool enable, gx::CompareFunction function, bool update) {
    // Leaves before anything is recorded, so neither the GX state nor the cache claims a mode that
    // GL never received.
    if (gx::backend().skipsDraw()) return;
    gx::RasterState& r = gx::context().state.raster;
    r.depthEnable = enable ? 1 : 0;
    r.depthFunction = function;
    r.depthUpdate = update ? 1 : 0;
    AppliedGlCaches::Depth& c = appliedCaches().depth;
    if (current(c.epoch, c.valid) && c.enable == enable && c.function == function && c.update == update) return;
    c = {stateEpoch(), true, enable, function, update};
    flushBatch();
    if (enable) {
        glEnable(GL_DEPTH_TEST);
        // GL numbers its compare functions consecutively from GL_NEVER in GX order: code 3 gives
        // 0x0200 + 3, GL_LEQUAL. Codes above 7 fall back to that same function.
        glDepthFunc(function <= kLastCompareFunction ? GL_NEVER + function : GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Set whether or not the test is on: with the test off draws write no depth, but glClear still
    // obeys this mask.
    glDepthMask(update ? GL_TRUE : GL_FALSE);
}

void applyBlendMode(gx::BlendMode mode, gx::BlendFactor source, gx::BlendFactor destination, gx::LogicOp logicOp) {
    if (gx::backend().skipsDraw()) return;
    gx::RasterState& r = gx::context().state.raster;
    r.blendMode = mode;
    r.blendSource = source;
    r.blendDestination = destination;
    r.logicOp = logicOp;
    AppliedGlCaches::Blend& c = appliedCaches().blend;
    if (current(c.epoch, c.valid) && c.mode == mode && c.source == source && c.destination == destination &&
        c.logicOp == logicOp) {
        return;
    }
    c = {stateEpoch(), true, mode, source, destination, logicOp};
    flushBatch();
    ++directGlChanges();
    // Logic op and equation go back to their defaults first, since the cases below set only what
    // they need. A logic op left enabled would override blending, and a subtract equation would
    // leak into the next blend mode.
    glDisable(GL_COLOR_LOGIC_OP);
    fns().glBlendEquation(GL_FUNC_ADD);
    switch (mode) {
        case kBlendBlend: {
            const GLenum src = source <= kLastBlendFactor ? kSourceFactors[source] : GL_ONE;
            // Destination code 0 and codes above 7 both give GL_ZERO. With an unknown source as
            // GL_ONE, a pair such as 9 and 9 simply overwrites the target.
            const GLenum dst =
                (destination >= 1 && destination <= kLastBlendFactor) ? kDestinationFactors[destination] : GL_ZERO;
            glEnable(GL_BLEND);
            glBlendFunc(src, dst);
            break;
        }
        case kBlendLogic:
            glDisable(GL_BLEND);
            glEnable(GL_COLOR_LOGIC_OP);
            // Same consecutive numbering as the compare functions: code 3 gives 0x1500 + 3,
            // GL_COPY, which is also the fallback above 15.
            glLogicOp(logicOp <= kLastLogicOp ? GL_CLEAR + logicOp : GL_COPY);
            break;
        case kBlendSubtract:
            glEnable(GL_BLEND);
            fns().glBlendEquation(GL_FUNC_SUBTRACT);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        // Takes kBlendNone and any unknown mode code.
        default:
            glDisable(GL_BLEND);
            break;
    }
}

}  // namespace ambrel::gl

namespace ambrel::gx {

using gl::appliedCaches;
using gl::AppliedGlCaches;

void setBlendMode(BlendMode mode, BlendFactor source, BlendFactor destination, LogicOp logicOp) {
    gl::applyBlendMode(mode, source, destination, logicOp);
}

void setDepthMode(bool enable, CompareFunction function, bool update) { gl::applyDepthMode(enable, function, update); }

void setCullMode(CullMode mode) {
    if (gx::backend().skipsDraw()) return;
    gx::context().state.raster.cullMode = mode;
    AppliedGlCaches::Cull& c = appliedCaches().cull;
    if (c.valid && c.epoch == gl::stateEpoch() && c.mode == mode) return;
    c = {gl::stateEpoch(), true, mode};
    gl::flushBatch();
    ++gl::directGlChanges();
    constexpr std::uint32_t kCullNone = 0, kCullFront = 1;
    if (mode == kCullNone) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(mode == kCullFront ? GL_FRONT : GL_BACK);
}

namespace {

// Both masks go to GL together. Other code (pillarbox, backdrop) forces them on behind this
// setter's back and moves the epoch; a request under a moved epoch is therefore applied even
// when it equals the stored flag.
void applyWriteMasks(std::uint8_t& flag, bool enable) {
    if (gx::backend().skipsDraw()) return;
    const std::uint8_t wanted = enable ? 1 : 0;
    // The epoch is shared by both flags, so after it moves, the first request for either one sends
    // both masks again and brings them up to date together.
    if (flag == wanted && appliedCaches().maskEpoch == gl::stateEpoch()) return;
    // The flag refers to a field of the GX state, so it must be stored before the two fields are
    // read back for glColorMask below.
    flag = wanted;
    appliedCaches().maskEpoch = gl::stateEpoch();
    gl::flushBatch();
    ++gl::directGlChanges();
    const GLboolean color = gx::context().state.colorUpdate ? GL_TRUE : GL_FALSE;
    glColorMask(color, color, color, gx::context().state.alphaUpdate ? GL_TRUE : GL_FALSE);
}

}  // namespace

void setColorUpdate(bool enable) { applyWriteMasks(gx::context().state.colorUpdate, enable); }

void setAlphaUpdate(bool enable) { applyWriteMasks(gx::context().state.alphaUpdate, enable); }

void setScissor(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    if (gx::backend().skipsDraw()) return;
    // The words carry signed virtual coordinates: the menu clip starts left of 0 when a forced
    // virtual screen is narrower than 640.
    const auto virtualUnit = [](std::uint32_t v) { return static_cast<float>(static_cast<std::int32_t>(v)); };
    // Example of the signed reading: x = 0xFFFFFFF6 becomes -10.0, not about 4.29 billion.
    const view::PixelRect r = view::mapRect(virtualUnit(x), virtualUnit(y), virtualUnit(width), virtualUnit(height));
    AppliedGlCaches::Scissor& c = appliedCaches().scissor;
    // Compares mapped pixels, not the virtual request, so the same request is applied again once
    // the view mapping yields another rectangle.
    if (c.epoch == gl::stateEpoch() && c.x == r.x && c.y == r.y && c.width == r.width && c.height == r.height) return;
    c = {gl::stateEpoch(), r.x, r.y, r.width, r.height};
    gl::flushBatch();
    ++gl::directGlChanges();
    glScissor(r.x, r.y, r.width, r.height);
    glEnable(GL_SCISSOR_TEST);
}

void flushAndClear(bool clear) {
    if (gx::backend().skipsDraw()) return;
    gl::flushBatch();
    ++gl::directGlChanges();
    if (!clear) return;
    // glClear is confined to the scissor box while the test is on. Only the test is toggled and
    // then restored; the box stays as it was, so the scissor cache remains true.
    const bool scissorOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    const Color& c = gx::context().state.clearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClearDepth(gx::context().state.clearDepth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (scissorOn) glEnable(GL_SCISSOR_TEST);
}

}  // namespace ambrel::gx

namespace {

constexpr int kNotModelledLogSize = 32;
constexpr std::uint8_t kDefaultLineWidth = 6;  // accepted without a message

struct NotModelledCall {
    const char* call;
    std::uint32_t value;
};
// Filled from the front and never emptied, so a call and value pair is reported once per process.
NotModelledCall notModelledLog[kNotModelledLogSize];
int notModelledCount = 0;

void noteNotModelled(const char* call, std::uint32_t value) {
    // Compares the name by address, not by text, and stores only the pointer: pass a string
    // literal that lives as long as the program.
    for (int i = 0; i < notModelledCount; ++i) {
        if (notModelledLog[i].call == call && notModelledLog[i].value == value) return;
    }
    // Once 32 different pairs are held, further new ones are dropped without a message, which
    // bounds the output.
    if (notModelledCount == kNotModelledLogSize) return;
    notModelledLog[notModelledCount++] = {call, value};
    std::fprintf(stderr, "[PC GX] %s(%u) not modelled by the renderer, ignored\n", call, value);
}

}  // namespace

void GXSetPointSize(std::uint8_t size) { noteNotModelled("GXSetPointSize", size); }

void GXSetLineWidth(std::uint8_t width) {
    if (width == kDefaultLineWidth) return;
    noteNotModelled("GXSetLineWidth", width);
}
