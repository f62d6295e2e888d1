#pragma once
// The recording context of the console graphics interface: everything the GX-style calls record
// before a backend draws it (the GX state, the open immediate vertices, the projection and its
// per-frame trigger, the view mapping, the texture bound to each map, the vertex arrays and the
// viewport). The GX-style free functions act on the current context. The program keeps the one
// it starts with; tests make a fresh one with ScopedContext instead of resetting values by hand.
// Main thread (or the loading-screen thread while it owns the drawing); no locks.
#include <cstdint>

#include "game/gx/draw/gx_viewport.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/state/readable_memory.h"
#include "game/gx/state/texture_map_bindings.h"

namespace ambrel::gx {

struct Context {
    State state;
    ImmediateInput immediate;

    // Column-major 4x4 (the transpose of the row-major matrix the caller passes); the identity
    // until the first projection is loaded.
    float projectionMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool projectionIsPerspective = false;
    // Incremented by every projection stored; the state key mixes it in.
    std::uint32_t projectionCounter = 0;
    // The scene has been post-processed in this frame (the present clears it).
    bool postDoneThisFrame = false;
    gl::ProjInfo pendingProjInfo;  // the last valid perspective
    gl::ProjInfo postProjInfo;     // what the post-processing chain reads
    gl::ProjectionFrameState projectionFrame;

    view::ViewState viewState;
    view::PointerInput pointerInput;
    // Set on the file-select screen's heartbeat frames; the present clears it.
    bool fileSelectHeartbeat = false;
    view::FileSelectPostRecord fileSelectPostRecord;

    gl::TextureMapBindings textureMaps;

    VertexArray vertexArrays[kVertexAttributes];
    std::uint64_t vertexArraySets = 0;
    bool readableEndsPending = false;  // some array's readable end is still to be asked for
    DescriptorHistory descriptorHistory;

    bool fogMessagePrinted = false;  // the fog notice is printed once per context

    // The viewport the last call mapped.
    Viewport currentViewport;
};

namespace detail {
extern Context* currentContext;  // null until the first context() or makeCurrent
Context& startContext();         // the program's own context, made current
}  // namespace detail

// The current context. Every GX-style call asks for it, so the usual case is inline.
inline Context& context() {
    return detail::currentContext != nullptr ? *detail::currentContext : detail::startContext();
}

// Makes `next` current and returns the one it replaces. The state key of the draw path caches by
// the state's generation, so the generation of `next` moves past that of the replaced context.
Context& makeCurrent(Context& next);

// A fresh context, current for the life of the object (tests).
class ScopedContext {
public:
    ScopedContext();
    ~ScopedContext();
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;
    Context& get() { return *own_; }
    // Puts a fresh context in place of the one held, current at once.
    void renew();

private:
    Context* own_;
    Context* previous_;
};

}  // namespace ambrel::gx
