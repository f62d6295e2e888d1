#pragma once
// Calls the game side hands to the audio frame: a one-shot queue drained once per audio frame and
// a permanent list called every audio frame (the sound-effect events queue their mix here).
namespace vaudio {

struct DeferredCall {
    void (*function)(void* user);
    void* user;
    DeferredCall* next;
    bool queued;
    bool permanent;
};

// Queues a one-shot call unless it is already queued.
void queueDeferredCall(DeferredCall& call, void (*function)(void* user), void* user);
// Adds a call to the permanent list (once).
void addPermanentCall(DeferredCall& call, void (*function)(void* user), void* user);
// Empties the queue and the list (start-up).
void clearDeferredCalls();
// The audio-frame callback: drains the queue, then calls the permanent list.
int runDeferredCalls(void* unused);

}  // namespace vaudio
