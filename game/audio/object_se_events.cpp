/*
 * Manages a fixed pool of object-sound events, each tied to one child track. createEvent claims a
 * free entry, assignEventSound has the slot chooser pick a voice and queue a start command, and
 * the track reads commands through the linked ring. Voices are released by track notifications, by
 * freeing the event or by the keep-alive running out. A record type of 0 marks an event free, and
 * a sound number of 0 marks a voice free. bindEventSlots must run first, since it resets the pool
 * and connects rings and parameter blocks.
 */
#include "game/audio/object_se_events.h"

#include "game/audio/movie_sound.h"
#include "game/audio/wave_scenes.h"

namespace vaudio {

namespace {

constexpr int kShipType = 7;
constexpr int kShipIdling = 4;  // "SE_UFO_IDLING", the ship's sound number 4
constexpr std::uint16_t kParamVolume = 0x1;
constexpr std::uint16_t kParamPan = 0x8;
constexpr std::uint16_t kEndedBit = 0x8000;
constexpr std::uint16_t kAllEndedBit = 0x1000;
constexpr std::uint16_t kUnloadPartsScene = 0x1000;
constexpr int kPartsWaveSystem = 13;
constexpr int kPartsScene = 6;
constexpr std::uint8_t kSoundPriority = 64;
// The per-sound attribute table covers every combined number of the seven event types.
constexpr int kAttributeRows = 280;

SeEvent gEvents[kSeEventCount];
SoundTableRow gAttributes[kAttributeRows];
ObjectSeSystem gSystem{};
void (*gFreedHook)() = nullptr;

// The attribute table: each sound is its own group (a sound replaces itself on an event) and sends
// its number within the kind as its command.
void buildAttributes() {
    // Row 0 stays empty because sound 0 means a free voice. Type 2 starts at 173, so row 174 gets
    // group 1 and command 1; the last type runs to the end of the table.
    for (int type = 1; type < kEventTypes; ++type) {
        const int end = type + 1 < kEventTypes ? kEventTypeBase[type + 1] : kAttributeRows;
        for (int n = kEventTypeBase[type]; n < end && n < kAttributeRows; ++n) {
            const int sound = n - kEventTypeBase[type];
            gAttributes[n] = {0, kSoundPriority, static_cast<std::uint8_t>(sound), 0,
                              static_cast<std::uint16_t>(sound & 0xFFF)};
        }
    }
}

void clearVoices(SeEvent& e) {
    for (ObjectSeSlot& v : e.record.slots) v = {};
}

// The stop is queued behind commands already in the ring. It cannot be mistaken for a start:
// commands in this table go up to 171, so voice 15 reaches at most 0xF0AB.
void silence(SeEvent& e) {
    clearVoices(e);
    pushCommand(e.record.ring, kStopEverything);
}

int slotOfTrack(const SeqTrack* track) {
    for (int i = 0; i < kSeEventCount; ++i) {
        // Events without a child track hold null, so a null argument must not match them.
        if (gEvents[i].track == track && track != nullptr) return i;
    }
    return -1;
}

}  // namespace

SeEvent* seEvents() { return gEvents; }

ObjectSeSystem& objectSeSystem() {
    // The table is built on first use, so callers should come through here rather than read
    // gSystem.
    if (gSystem.table == nullptr) {
        buildAttributes();
        gSystem.table = gAttributes;
        gSystem.tableSize = kAttributeRows;
    }
    return gSystem;
}

void bindEventSlots(SeqTrack* root) {
    for (int i = 0; i < kSeEventCount; ++i) {
        SeEvent& e = gEvents[i];
        // The port has to leave its list before the reset below wipes its links.
        unlinkPortRing(e.port);
        e = SeEvent{};
        e.record.ring.size = kCommandRingCapacity;
        SeqTrack* child = root != nullptr ? root->children[i] : nullptr;
        e.track = child;
        if (child == nullptr) continue;
        child->params = &e.trackParams;
        e.trackParams.flags = kParamVolume | kParamPan;
        e.trackParams.volume = 1.0f;
        e.trackParams.pan = 0.5f;
        ++e.trackParams.refCount;
        // Linked last, once the ring has its size and the track its parameter block.
        linkExternalRing(e.port, e.record.ring, child, 0);
    }
}

void assignEventSound(int slot, int soundNumber) {
    if (slot < 0 || slot >= kSeEventCount) return;
    // The slot chooser sees the one event (the records sit inside the larger event slots).
    ObjectSeSystem& sys = objectSeSystem();
    // The shared system is lent this one record as index 0, then emptied again, so a stray call
    // with no event lent fails the chooser's range check. The table and counters stay in place.
    sys.events = &gEvents[slot].record;
    sys.eventCount = 1;
    assignObjectSeSlot(sys, 0, soundNumber);
    sys.events = nullptr;
    sys.eventCount = 0;
}

int createEvent(int type, const float relPos[3]) {
    // Type 0 is refused because it marks a free event.
    if (type <= 0 || type >= kEventTypes) return -1;
    if (objectSoundsRefused()) return -1;
    for (int i = 0; i < kSeEventCount; ++i) {
        SeEvent& e = gEvents[i];
        if (e.record.type != 0) continue;
        e.record.type = static_cast<std::uint16_t>(type);
        e.record.baseNumber = static_cast<std::uint16_t>(kEventTypeBase[type]);
        // The last two coordinates swap places: (1, 2, 3) is stored as 1, 3, 2.
        e.position[0] = relPos[0];
        e.position[1] = relPos[2];
        e.position[2] = relPos[1];
        clearVoices(e);
        e.keepAlive = kKeepAliveFrames;
        // The type and base number must be in place by now, as the chooser ignores a free event.
        // Sound 4 of type 7 becomes combined number 265.
        if (type == kShipType) assignEventSound(i, kShipIdling);
        return i;
    }
    return -1;
}

void freeEventSlot(int slot) {
    // Freeing a free event does nothing, so no second stop is queued.
    if (slot < 0 || slot >= kSeEventCount || gEvents[slot].record.type == 0) return;
    silence(gEvents[slot]);
    gEvents[slot].record.type = 0;
}

void stopAllObjectSe() {
    for (int i = 0; i < kSeEventCount; ++i) freeEventSlot(i);
    // Items and handles left naming freed slots would make a later release fatal.
    if (gFreedHook != nullptr) gFreedHook();
}

void setObjectSoundsFreedHook(void (*freed)()) { gFreedHook = freed; }

int freeEventSlotCount() {
    int n = 0;
    for (const SeEvent& e : gEvents) n += e.record.type == 0 ? 1 : 0;
    return n;
}

int onTrackNotify(SeqTrack* track, std::uint16_t code) {
    // Compared as a whole code, because the same bit also serves as the all-ended flag: 0x1000
    // unloads the scene, while 0x9000 goes on to the ended handling below.
    if (code == kUnloadPartsScene) {
        if (waveSceneCount(kPartsWaveSystem) > kPartsScene) unloadScene(kPartsWaveSystem, kPartsScene, true);
        return 0;
    }
    if ((code & kEndedBit) == 0 || track == nullptr) return 0;
    if (code & kAllEndedBit) {
        // The event's own track: every voice whose child track no longer plays has ended.
        const int slot = slotOfTrack(track);
        if (slot < 0 || gEvents[slot].record.type == 0) return 0;
        for (int j = 0; j < kObjectSeSlots; ++j) {
            const SeqTrack* voice = track->children[j];
            if (voice == nullptr || voice->status == SeqTrack::kFree) gEvents[slot].record.slots[j].sound = 0;
        }
        return 0;
    }
    // A voice track (child V of event E's track) tells that its sound ended.
    const int slot = slotOfTrack(track->parent);
    if (slot < 0 || gEvents[slot].record.type == 0) return 0;
    // The low four bits of the track's path are its child index, which equals the voice number.
    const int voice = static_cast<int>(track->path & 15);
    ObjectSeSlot& v = gEvents[slot].record.slots[voice];
    const ObjectSeSystem& sys = objectSeSystem();
    // The voice may already have been given to a newer sound, so it is freed only if the ended
    // command is its current one: 0x8004 frees a voice holding sound 4 of its type, not one since
    // reassigned to sound 9.
    if (v.sound < sys.tableSize && (code & 0xFFF) == sys.table[v.sound].command) v.sound = 0;
    return 0;
}

void applyEventMix(void* event) {
    auto* e = static_cast<SeEvent*>(event);
    if (e == nullptr || e->track == nullptr || e->track->params == nullptr) return;
    TrackParams& p = *e->track->params;
    // Pending bits are added, so changes already waiting on the block are kept.
    p.pending |= kParamVolume;
    p.volume = e->volume;
    p.pending |= kParamPan;
    p.pan = e->pan;
}

void runEventKeepAlive() {
    for (SeEvent& e : gEvents) {
        // A count at 0 is skipped, so the stop is queued once and not on every later call.
        if (e.record.type == 0 || e.keepAlive <= 0) continue;
        if (--e.keepAlive == 0) {
            e.record.slots[0].sound = 0;
            pushCommand(e.record.ring, kStopEverything);
        }
    }
}

}  // namespace vaudio
