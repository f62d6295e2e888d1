/*
 * Switches which recording context the GX-style calls act on: a static one is installed on first
 * use, makeCurrent puts another in its place, and ScopedContext holds a heap-allocated one and
 * restores its predecessor on destruction.
 */
#include "game/gx/state/gx_context.h"

#include <algorithm>

namespace ambrel::gx {

Context* detail::currentContext = nullptr;

Context& detail::startContext() {
    static Context c;
    currentContext = &c;
    return c;
}

Context& makeCurrent(Context& next) {
    Context& previous = context();
    next.state.generation = std::max(next.state.generation, previous.state.generation) + 1;
    detail::currentContext = &next;
    // Scissors and viewports cached under the old view modes are stale.
    ++gl::stateEpoch();
    return previous;
}

void state_touched() { ++context().state.generation; }

ScopedContext::ScopedContext() : own_(new Context), previous_(&makeCurrent(*own_)) {}

void ScopedContext::renew() {
    Context* fresh = new Context;
    makeCurrent(*fresh);
    // Deleted only now, because makeCurrent above still reads the generation of the context it
    // replaces.
    delete own_;
    own_ = fresh;
}

ScopedContext::~ScopedContext() {
    makeCurrent(*previous_);
    delete own_;
}

}  // namespace ambrel::gx
