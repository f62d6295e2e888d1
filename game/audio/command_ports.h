#pragma once
// Commands for the sequence tracks: writing a track's port, and rings of 16-bit commands that the
// pump delivers once per audio frame, one per port and never before the track took the last one.
#include <cstdint>

#include "game/audio/object_se_slots.h"
#include "game/audio/seq_track.h"

namespace vaudio {

inline constexpr int kPortRingCapacity = 16;

struct PortRing {
    std::uint16_t commands[kPortRingCapacity];
    int read;
    int count;
    SeqTrack* target;
    int port;
    PortRing* next;
    CommandRing* external;  // an event's ring, read in place of `commands` (drop-oldest pushes)
};

// Sets the port's value and pending flag, and the track's change bit for ports 0 and 1 when enabled.
void writePort(SeqTrack* track, int port, std::uint16_t value);
// Fills a ring for (track, port) and appends it to the command-port list.
void linkPortRing(PortRing& ring, SeqTrack* track, int port);
// Links a node that delivers the commands of an event's own ring to (track, port).
void linkExternalRing(PortRing& node, CommandRing& ring, SeqTrack* track, int port);
// Takes a node out of the command-port list (nothing when it is not in it).
void unlinkPortRing(PortRing& ring);
// Pushes a command; false (dropped) when the ring is full.
bool pushCommandDropNew(PortRing& ring, std::uint16_t command);
// Empties the command-port list (start-up).
void clearCommandPorts();
// The audio-frame callback: at most one command per port whose track took the previous one.
int pumpCommandPorts(void* unused);

}  // namespace vaudio
