#pragma once
// The GX calls that change OpenGL state at once (blend, depth, cull, scissor, colour and alpha
// write masks, the end-of-frame clear) and the console calls accepted without being modelled.
// Each applier flushes the open vertex batch before it touches GL, so that no batch spans a
// state change, and keeps the values it last applied so that a repeated call costs nothing. Those
// caches are trusted only while the GL state epoch has not moved.
#include <cstdint>

#include "game/gx/state/gx_enums.h"

namespace ambrel::gl {

// The GL state the appliers last set, one group each. A group is current when its epoch equals
// stateEpoch and (where it has one) its valid flag is set.
struct AppliedGlCaches {
    struct Depth {
        std::uint32_t epoch = 0;
        bool valid = false;
        bool enable = false;
        std::uint32_t function = 0;
        bool update = false;
    } depth;
    struct Blend {
        std::uint32_t epoch = 0;
        bool valid = false;
        std::uint32_t mode = 0, source = 0, destination = 0, logicOp = 0;
    } blend;
    struct Cull {
        std::uint32_t epoch = 0;
        bool valid = false;
        std::uint32_t mode = 0;
    } cull;
    struct Scissor {
        std::uint32_t epoch = 0;
        std::int32_t x = -1, y = -1, width = -1, height = -1;
    } scissor;
    // The epoch under which the write masks were last given to GL.
    std::uint32_t maskEpoch = 0;
};

AppliedGlCaches& appliedCaches();

// Forgets the applied depth, blend and cull groups: when any of them is marked valid, the marks are
// cleared and the state epoch moves, so that every state is sent to GL again. The presentation pass
// of a two-pass tick runs it first, as the simulation pass before it may have left GL elsewhere.
void invalidateStateCache();

void applyBlendMode(gx::BlendMode mode, gx::BlendFactor source, gx::BlendFactor destination, gx::LogicOp logicOp);
void applyDepthMode(bool enable, gx::CompareFunction function, bool update);

}  // namespace ambrel::gl

namespace ambrel::gx {

void setBlendMode(BlendMode mode, BlendFactor source, BlendFactor destination, LogicOp logicOp);
void setDepthMode(bool enable, CompareFunction function, bool update);
void setCullMode(CullMode mode);
void setColorUpdate(bool enable);
void setAlphaUpdate(bool enable);
// A rectangle of the 640 x 480 virtual screen.
void setScissor(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
// Draws the open batch; with `clear`, clears colour, depth and stencil of the whole target.
void flushAndClear(bool clear);

}  // namespace ambrel::gx

// Point size and line width keep GL's defaults; the first use of each value is reported.
void GXSetPointSize(std::uint8_t size);
void GXSetLineWidth(std::uint8_t width);
