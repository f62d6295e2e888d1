#pragma once
// Stopping every playing sequence at once, as the reset combination does before the program ends.
// The sequencer belongs to the main thread; the retrace watcher that sees the combination only asks,
// and the main thread's next sound update (or the reset's own exit path) serves the request.
namespace vaudio {

struct SeqTrack;

// Asks a playing root sequence to stop: the next sequencing pass releases its notes and frees it.
void stopSequence(SeqTrack& sequence);
// One update pass of the sequence player over the root slots: each root runs its sequencing step,
// so a stop request is served and the root slot emptied.
void updateSequences();
// stopSequence on every playing root, then updateSequences; the number of sequences stopped.
int stopAllSequences();

// From any thread: stop every playing sequence at the main thread's next serve.
void requestStopAllSequences();
// Main thread: serves a pending request (once) and prints what it stopped; false when none was pending.
bool serveStopAllSequences();

}  // namespace vaudio
