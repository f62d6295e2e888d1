/*
 * Shares a small pool of library events among sounding objects and keeps their positions, volumes
 * and pans current. SeContext::playSe reuses the context's event, creates one or takes one from a
 * farther context; SeSystem::items records which context holds which event, and destroyEvent keeps
 * that table packed. Contexts write listener-relative positions into the library's events, from
 * which updateListener works out the mix and the music layer. Contexts reach the system through
 * the global seSystem, which may be null. closeCourse shuts the system and endDay opens it again.
 */
#include "game/audio/se_system.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "game/audio/audio_stats.h"
#include "game/audio/music_players.h"
#include "game/audio/object_se_events.h"
#include "game/audio/se_table.h"
#include "game/audio/sound_interface.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/creature.h"

SeSystem* seSystem = nullptr;
SeSystem::Hooks SeSystem::hooks;

namespace {

const ambrel::ModuleLog kLog{"soundMgr"};
constexpr float kReuseDistance = 200.0f;
constexpr std::uint16_t kSpareType = 0xFFFF;
// Indexed by event type; a larger factor makes a sound die away sooner. With 2.0 it is silent from
// half a distance unit on, with 0.8 only from 1.25 units. Entry 0 is not used, as voiceMix turns
// kind 0 away.
constexpr float kTypeDistanceFactor[vaudio::kEventTypes] = {1.0f, 1.0f, 2.0f, 0.8f, 1.2f, 1.0f, 1.2f, 2.0f};
constexpr float kBattleVolume = 0.8f;
constexpr int kBattleType = 1;
constexpr float kPi = 3.141592f;
constexpr float kHalfTurn = 3.1416f, kFullTurn = 6.2832f;
constexpr int kStopVoiceShift = 12;  // "stop voice j" carries j in the top nibble

// The rows of `view` (with their translation) applied to a point.
Vector3f toView(const Matrix4f& view, const Vector3f& p) {
    const auto row = [&](int r) { return view.m[r][0] * p.x + view.m[r][1] * p.y + view.m[r][2] * p.z + view.m[r][3]; };
    return {row(0), row(1), row(2)};
}

float squaredLength(const Vector3f& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

std::uint64_t wallClockMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void reportLost(int eventType, int soundId) {
    if (!vaudio::audioStatsEnabled()) return;
    std::printf("[PC Audio] reloj=%llu  tipo %d sonido %d -> PERDIDO (sin handle de evento)\n",
                static_cast<unsigned long long>(wallClockMs()), eventType, soundId);
}

void closedFatal(const char* what) {
    kLog.print("%s", what);
    kLog.error("seSystem closed\n");
}

// The library freed every event: the game side forgets its items too.
void forgetAllEvents() {
    if (seSystem != nullptr) seSystem->forgetEvents();
}

}  // namespace

void SeContext::computeRelPos() {
    if (seSystem == nullptr) return;
    const Vector3f emitter = owner != nullptr ? owner->position : fixedPos;
    // Both points go through the same view, so its translation cancels in the subtraction and only
    // the rotated offset from listener to emitter remains.
    const Vector3f e = toView(seSystem->view, emitter);
    const Vector3f l = toView(seSystem->view, seSystem->listener);
    const float unit = seSystem->constants.parms.distanceUnit.value;
    // A unit of 0 puts every emitter at the listener instead of dividing by zero. With the default
    // 700, an offset of 350 becomes 0.5.
    const float scale = unit != 0.0f ? 1.0f / unit : 0.0f;
    relPos = {(e.x - l.x) * scale, (e.y - l.y) * scale, (e.z - l.z) * scale};
}

// The old event goes before the fields change. fixedPos is cleared as well, so a context without
// an owner needs its position set after this call.
void SeContext::setContext(Creature* newOwner, int type) {
    if (handle != -1 && seSystem != nullptr) {
        kLog.print("*** context%x setContext :: releaseEvent !\n",
                   static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)));
        seSystem->destroyEvent(this, handle);
    }
    handle = -1;
    owner = newOwner;
    eventType = static_cast<std::uint16_t>(type);
    relPos = {};
    fixedPos = {};
}

void SeContext::releaseEvent() {
    if (handle == -1) return;
    // A closed system is not asked, because destroyEvent treats a call while closed as an error;
    // the handle is then merely forgotten.
    if (seSystem != nullptr && !seSystem->closed) seSystem->destroyEvent(this, handle);
    handle = -1;
}

void SeContext::playSe(int index) {
    const SeEntry* row = findSeEntry(index);
    if (row == nullptr || row->soundId < 0 || seSystem == nullptr) return;
    SeSystem& sys = *seSystem;
    // A context holds at most one event; a further sound is assigned to that event and takes no
    // new slot.
    if (handle != -1) {
        vaudio::assignEventSound(handle, row->soundId);
        return;
    }
    // Needed before the event is created, which takes this position, and before the search below,
    // which compares it.
    computeRelPos();
    if (sys.closed) closedFatal("seSystem は閉店です!\n");
    const float pos[3] = {relPos.x, relPos.y, relPos.z};
    if (sys.count < SeSystem::kCapacity) {
        const int slot = vaudio::createEvent(eventType, pos);
        if (slot >= 0) {
            sys.items[sys.count++] = {slot, this, sys.clock};
            handle = slot;
            vaudio::assignEventSound(handle, row->soundId);
            return;
        }
        sys.listEvents();
        handle = -1;
        reportLost(eventType, row->soundId);
        return;
    }
    // Every event is taken: steal the farthest one that is farther than this sound.
    const float mine = squaredLength(relPos);
    int victim = -1;
    // Starting from this sound's own distance means that only a strictly farther holder can lose
    // its event. At 0.5 units (0.25 squared), a holder at 0.4 (0.16) is spared and one at 0.9
    // (0.81) is taken; if none is farther, the new sound is the one lost.
    float farthest = mine;
    for (int i = 0; i < sys.count; ++i) {
        const SeContext* other = sys.items[i].context;
        if (other == nullptr) continue;
        const float d = squaredLength(other->relPos);
        if (d > farthest) {
            farthest = d;
            victim = i;
        }
    }
    if (victim < 0) {
        handle = -1;
        reportLost(eventType, row->soundId);
        return;
    }
    // Kept as a pointer because destroyEvent shifts the items, after which items[victim] is a
    // different entry.
    SeContext* stolen = sys.items[victim].context;
    int released = 0;
    if (stolen->handle != -1) released = sys.destroyEvent(stolen, stolen->handle);
    // destroyEvent leaves the context's handle alone. A stale one would let the robbed context
    // write into an event that may now belong to this one.
    stolen->handle = -1;
    const std::uint16_t type = eventType;
    const int slot = vaudio::createEvent(eventType, pos);
    if (slot < 0) {
        if (released != 0) {
            sys.listEvents();
            kLog.error("failed to create JacEvent !!\n");
        }
        handle = -1;
        reportLost(eventType, row->soundId);
        return;
    }
    sys.items[sys.count++] = {slot, this, sys.clock};
    eventType = type;
    handle = slot;
    vaudio::assignEventSound(handle, row->soundId);
}

void SeContext::stopSe(int index) {
    const SeEntry* row = findSeEntry(index);
    const int soundId = row != nullptr ? row->soundId : -1;
    // The type check also stops a context not yet bound, whose type is 0xFFFF, from indexing past
    // kEventTypeBase.
    if (handle < 0 || handle >= vaudio::kSeEventCount || eventType == 0 || eventType >= vaudio::kEventTypes) return;
    // Slots store the sound number with its type's base added, so the same sum is needed to find
    // it.
    const int combined = soundId + vaudio::kEventTypeBase[eventType];
    vaudio::SeEvent& e = vaudio::seEvents()[handle];
    for (int j = 0; j < vaudio::kObjectSeSlots; ++j) {
        if (e.record.slots[j].sound != combined) continue;
        // Slot 2, for example, sends 0x2000. Clearing the slot afterwards keeps a second stopSe
        // from sending the command again.
        vaudio::pushCommand(e.record.ring, static_cast<std::uint16_t>(j << kStopVoiceShift));
        e.record.slots[j].sound = 0;
    }
}

void SeContext::update() {
    if (handle == -1) return;
    computeRelPos();
    if (handle < 0 || handle >= vaudio::kSeEventCount) return;
    vaudio::SeEvent& e = vaudio::seEvents()[handle];
    // Type 0 marks a slot not in use, which must not be written to.
    if (e.record.type == 0) return;
    e.position[0] = relPos.x;
    // The event stores x, z, y: view depth comes second, and voiceMix reads it as rel.y for the
    // pan.
    e.position[1] = relPos.z;
    e.position[2] = relPos.y;
    e.keepAlive = vaudio::kKeepAliveFrames;
}

SeSystem::SeSystem() {
    view.makeIdentity();
    for (SeContext& spare : spares) spare.eventType = kSpareType;
    for (Item& item : items) item = {-1, nullptr};
    constants.load("parms/", "sound.bin");
    // Set before the hook is installed, since forgetAllEvents finds the system through this
    // pointer.
    seSystem = this;
    vaudio::setObjectSoundsFreedHook(forgetAllEvents);
    vaudio::stopAllObjectSe();
}

SeSystem::~SeSystem() {
    // A newer system may already have taken the global over, and it must stay in place then.
    if (seSystem == this) seSystem = nullptr;
}

void SeSystem::forgetEvents() {
    for (Item& item : items) {
        // With the handle at -1, the context's next playSe creates an event instead of assigning a
        // sound to a freed one.
        if (item.context != nullptr) item.context->handle = -1;
        item = {-1, nullptr};
    }
    for (SeContext& spare : spares) spare.handle = -1;
    count = 0;
}

// Looks for a context of the same type within 200 world units that already holds an event, and
// lets it play the sound; otherwise the next spare context is placed at the position.
void SeSystem::playSeAt(int eventType, int index, Vector3f& position) {
    if (closed) closedFatal("seSystem は閉店です!\n");
    int nearest = -1;
    float best = kReuseDistance;
    for (int i = 0; i < count; ++i) {
        SeContext* c = items[i].context;
        if (c == nullptr || c->eventType != eventType) continue;
        const Vector3f at = c->owner != nullptr ? c->owner->position : c->fixedPos;
        const float dx = at.x - position.x, dy = at.y - position.y, dz = at.z - position.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d <= best) {  // on equal distance the later item wins
            best = d;
            nearest = i;
        }
    }
    if (nearest >= 0) {
        // The sound then comes from that context's own place, not from the position passed in.
        items[nearest].context->playSe(index);
        return;
    }
    const int number = spareIndex;
    // Spares are taken in a ring, 15 being followed by 0, so a spare that is still sounding loses
    // its event when its turn comes round.
    spareIndex = (spareIndex + 1) % kSpares;
    SeContext& spare = spares[number];
    if (spare.handle != -1) destroyEvent(&spare, spare.handle);
    spare.handle = -1;
    spare.owner = nullptr;
    spare.relPos = {};
    spare.eventType = static_cast<std::uint16_t>(eventType);
    // Must be set before playSe, which works out the relative position from it when there is no
    // owner.
    spare.fixedPos = position;
    spare.playSe(index);
    kLog.print(" ** [ReUse] sysSeContext %d\n", number);
}

// Finds the item by context, frees the library slot given by handle and closes the gap. Returns 1
// when an item was removed and 0 when the context had none; clearing the context's handle is left
// to the caller.
int SeSystem::destroyEvent(SeContext* context, int handle) {
    if (closed) closedFatal("destroyEvent\n");
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (items[i].context == context) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        kLog.print("---- destroy FAILED no handle\n");
        return 0;
    }
    kLog.print("♪♪♪♪♪♪♪♪ try to erase %d event\n", at);
    const int freeBefore = vaudio::freeEventSlotCount();
    if (handle >= 0 && handle < vaudio::kSeEventCount) vaudio::freeEventSlot(handle);
    // An unchanged count shows that the library freed nothing; the item is still removed below.
    if (vaudio::freeEventSlotCount() == freeBefore) kLog.error("なんでだよ～！！\n");
    // Entries 0 to count - 1 must stay contiguous, because playSe appends at items[count] and the
    // searches stop at count. Removing entry 1 of 4 moves 2 and 3 down and empties the last.
    for (int i = at; i + 1 < count; ++i) items[i] = items[i + 1];
    items[--count] = {-1, nullptr};
    kLog.print("++++destroy success ! handle %d\n", handle);
    kLog.print("********************* NUM EVENTS = %d\n", count);
    return 1;
}

void SeSystem::listEvents() {
    kLog.print("***** SE EVENTS ****** %d / %d \n", count, kCapacity);
    // Every position of the table, the empty ones too, so that a stale entry shows.
    for (int i = 0; i < kCapacity; ++i) {
        const SeContext* c = items[i].context;
        kLog.print("\t(%d) : handle %d , seContext = %x\n", i, items[i].handle,
                   static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(c)));
    }
    for (int i = 0; i < kCapacity; ++i) {
        const SeContext* c = items[i].context;
        if (c == nullptr) continue;
        const char* name = c->owner != nullptr ? ObjectKind::getName(c->owner->objType) : "<pos>";
        kLog.print("\towner %x(%s) handle %d eventType %d pos( %.1f %.1f %.1f )\n",
                   static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(c->owner)), name, c->handle, c->eventType,
                   static_cast<double>(c->relPos.x), static_cast<double>(c->relPos.y),
                   static_cast<double>(c->relPos.z));
    }
    for (int i = 0; i < vaudio::kSeEventCount; ++i) {
        if (vaudio::seEvents()[i].record.type != 0) kLog.print("%d\n", i);
    }
}

SeSystem::Mix SeSystem::voiceMix(int kind, const Vector3f& rel) {
    Mix mix;
    if (kind <= 0 || kind >= vaudio::kEventTypes) return mix;
    const float e = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z) * kTypeDistanceFactor[kind];
    mix.volume = e > 1.0f ? 0.0f : 1.0f - e;
    // A volume of 0.8 means a scaled distance of about 0.2 or less, which for kind 1 is some 140
    // world units at the default unit.
    mix.nearVoice = kind == kBattleType && e <= 1.0f && mix.volume >= kBattleVolume;
    const float a = std::atan2(rel.x, rel.y) + kPi;
    // Folds the angle into a pan in which front and back count alike. For (1, 0) a is three
    // quarters of a turn and p is 1; for (-1, 0) p is 0; for (1, 1) p is 1.25 and folds to 0.75,
    // the same as (1, -1) gives directly.
    float p = a >= kHalfTurn ? 0.5f - (a - kFullTurn) / kHalfTurn : 0.5f - a / kHalfTurn;
    if (p > 1.0f) p = 2.0f - p;
    mix.pan = p < 0.0f ? -p : p;
    return mix;
}

void SeSystem::updateListener(const Matrix4f& cameraView, const Vector3f& position) {
    // Stored first because computeRelPos reads both, also for the spares updated further down.
    view = cameraView;
    listener = position;
    bool battle = false;
    for (int i = 0; i < vaudio::kSeEventCount; ++i) {
        vaudio::SeEvent& e = vaudio::seEvents()[i];
        const int type = e.record.type;
        if (type == 0 || type >= vaudio::kEventTypes) continue;
        const Mix mix = voiceMix(type, Vector3f{e.position[0], e.position[1], e.position[2]});
        e.volume = mix.volume;
        e.pan = mix.pan;
        vaudio::queueDeferredCall(e.frameCallback, vaudio::applyEventMix, &e);
        if (mix.nearVoice) battle = true;
    }
    // Written every frame, so the bit drops as soon as no kind-1 voice is near enough.
    vaudio::setMusicLayerBit(0, vaudio::kBattleBit, battle);
    vaudio::updateIdleTrack();
    // Runs after the mixing loop, so the positions written here are heard in the next frame's mix.
    for (SeContext& spare : spares) spare.update();

    const float battleOut = constants.parms.battleOut.value;
    // Without a hook the distance is -1, which counts as no boss.
    updateBattleMusic(hooks.nearestBossDistance != nullptr ? hooks.nearestBossDistance(battleOut) : -1.0f);
}

void SeSystem::startBattleMusic() {
    vaudio::crossFadeToAltMusic();
    battleMusicOn = true;
}

void SeSystem::stopBattleMusic() {
    vaudio::crossFadeToMainMusic();
    battleMusicOn = false;
}

// The two limits keep the music from flickering. With the defaults, a boss coming from 900 to 600
// changes nothing, 400 starts the music, moving back to 600 keeps it, and 800 or a negative
// distance stops it.
void SeSystem::updateBattleMusic(float distance) {
    const float battleIn = constants.parms.battleIn.value;
    const float battleOut = constants.parms.battleOut.value;
    const bool remembered = distance >= 0.0f && distance <= battleOut;
    if (!battleMusicOn) {
        if (remembered && distance <= battleIn) startBattleMusic();
    } else if (!(remembered && distance < battleOut)) {
        stopBattleMusic();
    }
}

void SeSystem::update(Graphics& gfx, Vector3f& position) {
    if (closed) return;
    ++clock;
    // Without a current camera the last view stays in use.
    Matrix4f cameraView = view;
    if (gfx.currentCamera != nullptr) cameraView = gfx.currentCamera->view;
    updateListener(cameraView, position);
}

void SeSystem::closeCourse() {
    kLog.print("*** BEFORE EXIT COUSE ***\n");
    closed = true;
    // Listed before the events are forgotten, while the table still shows who held them.
    listEvents();
    // Only the flag is cleared and no cross-fade is started, so updateBattleMusic can bring the
    // music in afresh later.
    battleMusicOn = false;
    vaudio::stopAllObjectSe();
    forgetEvents();
    closed = true;
}

void SeSystem::endDay() {
    vaudio::stopAllObjectSe();
    forgetEvents();
    // Reopened only after the table is empty, so no item from the old day carries over.
    closed = false;
}
