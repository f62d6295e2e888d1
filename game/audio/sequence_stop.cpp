/*
 * Stops root sequences in two steps: a status mark, then an update pass over the root slots that
 * runs tempoCallback on each. An atomic flag lets another thread ask for this without touching the
 * tracks.
 */
#include "game/audio/sequence_stop.h"

#include <atomic>
#include <cstdio>

#include "game/audio/seq_track.h"

namespace vaudio {
namespace {

std::atomic<bool> gStopRequested{false};

}  // namespace

void stopSequence(SeqTrack& sequence) {
    if (sequence.status != SeqTrack::kFree) sequence.status = SeqTrack::kStopRequested;
}

void updateSequences() {
    for (SeqTrack* root : sequencer().roots) {
        if (root != nullptr) tempoCallback(root);
    }
}

int stopAllSequences() {
    int stopped = 0;
    for (SeqTrack* root : sequencer().roots) {
        if (root == nullptr || root->status == SeqTrack::kFree) continue;
        stopSequence(*root);
        ++stopped;
    }
    updateSequences();
    return stopped;
}

void requestStopAllSequences() { gStopRequested.store(true); }

bool serveStopAllSequences() {
    // The exchange reads and clears at once: repeated requests become one stop, and a later one
    // stays pending.
    if (!gStopRequested.exchange(false)) return false;
    const int stopped = stopAllSequences();
    std::fprintf(stderr, "[vaudio] reset: stopped %d playing sequences\n", stopped);
    return true;
}

}  // namespace vaudio
