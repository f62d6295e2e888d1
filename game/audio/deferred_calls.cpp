/*
 * Callers own the DeferredCall records, which are chained through their single next field, so a
 * record can be in the queue or the permanent list, not both. Queued calls run first in, first
 * out, before the permanent ones.
 */
#include "game/audio/deferred_calls.h"

namespace vaudio {

namespace {
DeferredCall* gQueueHead = nullptr;
DeferredCall* gQueueTail = nullptr;
DeferredCall* gPermanent = nullptr;
}  // namespace

void queueDeferredCall(DeferredCall& call, void (*function)(void* user), void* user) {
    // A call still waiting keeps its first function and user.
    if (call.queued) return;
    call.function = function;
    call.user = user;
    call.next = nullptr;
    call.queued = true;
    call.permanent = false;
    if (gQueueTail != nullptr) {
        gQueueTail->next = &call;
    } else {
        gQueueHead = &call;
    }
    gQueueTail = &call;
}

void addPermanentCall(DeferredCall& call, void (*function)(void* user), void* user) {
    for (DeferredCall* c = gPermanent; c != nullptr; c = c->next) {
        if (c == &call) return;
    }
    call.function = function;
    call.user = user;
    call.permanent = true;
    call.queued = false;
    // Added at the front, so the latest addition runs first.
    call.next = gPermanent;
    gPermanent = &call;
}

void clearDeferredCalls() {
    gQueueHead = gQueueTail = nullptr;
    gPermanent = nullptr;
}

int runDeferredCalls(void* /*unused*/) {
    while (DeferredCall* call = gQueueHead) {
        gQueueHead = call->next;
        if (gQueueHead == nullptr) gQueueTail = nullptr;
        // The record is released before its function runs, so that function may queue it again;
        // the same drain then picks it up.
        call->next = nullptr;
        call->queued = false;
        if (call->function != nullptr) call->function(call->user);
    }
    for (DeferredCall* c = gPermanent; c != nullptr; c = c->next) {
        if (c->function != nullptr) c->function(c->user);
    }
    return 0;
}

}  // namespace vaudio
