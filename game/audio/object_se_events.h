#pragma once
// The sound library's sixteen object-sound events: each drives one child track of the object-sound
// root (0x20000) through its command ring and parameter block, holds up to sixteen playing voices
// and carries the listener-space position, volume and pan the game side gives it.
#include <cstdint>

#include "game/audio/command_ports.h"
#include "game/audio/deferred_calls.h"
#include "game/audio/object_se_slots.h"
#include "game/audio/seq_track.h"

namespace vaudio {

inline constexpr int kSeEventCount = 16;
inline constexpr int kEventTypes = 8;
inline constexpr int kKeepAliveFrames = 100;
inline constexpr std::uint16_t kStopEverything = 0xFFFF;
// Combined sound number = sound number + the base of the event type (types 0..7).
inline constexpr int kEventTypeBase[kEventTypes] = {0, 1, 173, 190, 205, 215, 219, 261};

struct SeEvent {
    float position[3];     // listener space: right, back, up
    ObjectSeEvent record;  // type (0 = free), voices and command ring
    SeqTrack* track;
    PortRing port;
    DeferredCall frameCallback;
    float volume, pan;
    std::int32_t keepAlive;
    TrackParams trackParams;
};

SeEvent* seEvents();
ObjectSeSystem& objectSeSystem();

// Start-up: binds the sixteen slots to the root's children and links their rings (root may be null).
void bindEventSlots(SeqTrack* root);
// A free slot for an event of type 1..7 at a listener-space position (x, y, z); -1 when refused.
int createEvent(int type, const float relPos[3]);
// Plays a sound number of the event's type on slot `slot`.
void assignEventSound(int slot, int soundNumber);
// Silences and frees every slot in use, and tells the game side (whose items named them).
void stopAllObjectSe();
void setObjectSoundsFreedHook(void (*freed)());
// Silences and frees one slot (nothing when it is free).
void freeEventSlot(int slot);
int freeEventSlotCount();
// The track-notification hook of the 0xE7 command; always 0.
int onTrackNotify(SeqTrack* track, std::uint16_t code);
// Deferred call: the event's volume and pan into its track's parameter block.
void applyEventMix(void* event);
// Counts every live slot's keep-alive down; at 0 its first voice is silenced (the slot stays taken).
void runEventKeepAlive();

}  // namespace vaudio
