// The movie player: starting, stacking, updating, skipping and ending the game's cinematics.
#include "game/screens/movie_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/audio/command_ports.h"
#include "game/audio/movie_sound.h"
#include "game/audio/music_players.h"
#include "game/audio/seq_track.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_scenes.h"
#include "game/audio/stream_player.h"
#include "game/screens/cine_player.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_hooks.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"

namespace {

constexpr int kMovieHeap = 5;
constexpr int kOnionMovie = 74;  // played at the red Onion
constexpr int kRedOnion = 1;
constexpr int kShipPartMovie = 79;
constexpr int kLastShipPartMovie = 78;
constexpr int kShipPartWithOwnMovie = 5;
constexpr int kNoDimMovies[] = {44, 45};  // the loading screen starts without dimming
constexpr int kLoadingDelay = 60;
// Bits 2 to 7 and bit 10 of a cinematic's flags, which update() hands to addMovieFlags on each
// frame the movie plays.
constexpr std::uint32_t kAccumulatedFlags = 0x4fc;
// The part of a cinematic's flags sent with kMessageTakeOver. Its highest bit is 21, so
// kHideCaptainBit (31) can be added without a clash.
constexpr std::uint32_t kTakeOverFlags = 0x35fc7c;
// blendInTime falls from 1 to 0 at this rate, so the blend lasts about 1.67 seconds (1 / 0.6).
constexpr float kBlendRate = 0.6f;  // of the blend-in per second
constexpr float kPi = 3.14159265f;
constexpr std::uint32_t kHideCaptainBit = 31;

// Commands among the sound events.
constexpr std::uint32_t kCommandFirst = 0xfff9;
// These are compared with the upper 16 bits of an event word. Anything below kCommandFirst is a
// sound effect number instead.
constexpr std::uint32_t kExtraMusic = 0xfff9, kMusic = 0xfffa, kFade = 0xfffb, kMusicStop = 0xfffc;
constexpr std::uint32_t kEndEvents = 0xfffd, kEndEvents2 = 0xfffe, kEndSound = 0xffff;
constexpr std::uint8_t kStreamedMusic = 0x80, kKeepMusic = 0x20;
constexpr int kStreamStopping = 4, kStreamPlayingTrack = 2;
constexpr int kFadeSteps = 70;
constexpr float kFadeLevel = 0.5f;

// Rows of per-stage forms: {number, stage 0 .. stage 4}; the first matching row wins.
constexpr int kTranslations[][6] = {
    {4, 4, 5, 6, 6, 6},       {9, 9, 10, 11, 11, 11},    {17, 17, 18, 19, 25, 26}, {79, 79, 21, 22, 23, 22},
    {18, 80, 18, 19, 25, 26}, {19, 80, 18, 19, 25, 26},  {25, 80, 18, 19, 25, 26}, {28, 28, 29, 30, 31, 30},
    {32, 32, 33, 34, 35, 88}, {40, 40, 41, 42, 43, 42},  {44, 44, 45, 45, 45, 45}, {47, 47, 48, 49, 50, 49},
    {52, 52, 53, 54, 55, 54}, {56, 56, 57, 58, 59, 109}, {60, 60, 61, 62, 63, 62}, {64, 64, 65, 66, 67, 66},
    {69, 69, 70, 71, 72, 71},
};

const ambrel::ModuleLog kLog{"MoviePlayer"};

// Fetched again at each use, so a table set later takes effect at once. Entries may be null and
// have to be tested before a call.
const zen::MovieHooks& hooks() { return zen::movieHooks(); }

void sendMessage(int code, int value) {
    if (hooks().message != nullptr) hooks().message(code, value);
}

// The cast relies on these lists holding nothing but MovieInfo nodes. An empty list gives nullptr,
// which the callers use as their end test.
MovieInfo* first(CoreNode& list) { return static_cast<MovieInfo*>(list.child); }

int stageNumber() { return hooks().stageNumber != nullptr ? hooks().stageNumber() : 0; }

// Starts the sound for the slot's number, which must already be set and translated. Hooks that are
// not filled count as no variant, no ship-part flags and day 0.
void startSound(const MovieInfo& slot) {
    // A movie's sound start lets the effects draw unculled while it plays (the end sets it again).
    if (EffectMgr* effects = EffectMgr::instance()) effects->cullSwitch = 0;
    const auto movie = static_cast<std::int32_t>(slot.number);
    const zen::MovieHooks& h = hooks();
    const vaudio::MovieSoundNode node{movie, h.soundVariant != nullptr && h.soundVariant(movie),
                                      h.shipPartFlags != nullptr ? h.shipPartFlags() : 0,
                                      h.dayNumber != nullptr ? h.dayNumber() : 0, nullptr};
    vaudio::startMovieSound(&node);
}

// The movie sounds whose forced end leaves the loading state alone, and those after which the
// object sounds stay silent for a while.
bool keepsLoadingState(int movie) { return movie == 1 || movie == 17 || movie == 20 || movie == 24; }
bool silencesAfter(int movie) { return (movie >= 28 && movie <= 31) || movie == 87; }
constexpr int kPostMovieSilence = 100;

// Undoes the cullSwitch = 0 of startSound; both ways a movie can end, update() and endAllMovies(),
// call it.
void setCull() {
    if (EffectMgr* effects = EffectMgr::instance()) effects->cullSwitch = 1;
}

}  // namespace

// Puts fresh heads in place of the lists instead of unlinking their nodes, because following the
// old links would read freed memory. Afterwards all kFreeMovies slots are free and nothing plays
// or waits.
void MoviePlayer::reset() {
    // The records of the lists lived on the heap the section change has just freed.
    playList = CoreNode("playList");
    movieList = CoreNode("movieList");
    stackList = CoreNode("stackList");
    for (int i = 0; i < kFreeMovies; ++i) movieList.add(ambrel::heapObject<MovieInfo>());
    playing = 0;
}

int MoviePlayer::freeMovieCount() const {
    int count = 0;
    for (const CoreNode* node = movieList.child; node != nullptr; node = node->next) ++count;
    return count;
}

// Column 1 + stage of the first row starting with n is the result, and it is not looked up again.
// For example, 18 becomes 80 in stage 0 and 19 in stage 2. A stage outside 0..4, or a number
// without a row, gives n back.
int MoviePlayer::translate(int n, int stage) {
    if (stage < 0 || stage > 4) return n;
    for (const auto& row : kTranslations) {
        if (row[0] == n) return row[1 + stage];
    }
    return n;
}

// Tested on the translated number, so a new form in kTranslations must be accepted here too or
// startMovie() drops it silently.
bool MoviePlayer::known(int n) {
    return (n >= 1 && n <= 26) || (n >= 28 && n <= 80) || (n >= 84 && n <= 86) || n == 88 || n == 109 || n == 113 ||
           n == 114;
}

// Moves a playing or stacked slot back to the free list. The cinematic is deliberately left on the
// slot: startMovie() deletes or forgets it on reuse, and update() drops the pointers before the
// movie heap is reset.
void MoviePlayer::freeSlot(MovieInfo& slot) {
    slot.remove();
    slot.name = "";
    movieList.add(&slot);
}

// Takes a free slot, loads the cinematic into it, and then either plays it at once or leaves it in
// stackList for update() to start. Position and rotation may be null. The creature pointer is kept
// and read while the movie plays, so the creature has to outlive it.
void MoviePlayer::startMovie(int index, Creature* creature, const Vector3f* position, const Vector3f* rotation,
                             std::uint32_t mask, bool gameEvents) {
    // 1. The special numbers.
    Vector3f onionPosition, onionRotation;
    // The Onion's own pose replaces whatever position the caller gave. Without an Onion pose the
    // movie is not started at all.
    if (index == kOnionMovie) {
        if (hooks().goalItemPose == nullptr || !hooks().goalItemPose(kRedOnion, onionPosition, onionRotation)) return;
        position = &onionPosition;
        rotation = &onionRotation;
    }
    // The swap comes before the translation: 79 has a row of stage forms but 78 has none, so the
    // replacement is the same movie in each stage.
    if (index == kShipPartMovie && hooks().lastShipPart != nullptr && hooks().lastShipPart() == kShipPartWithOwnMovie) {
        index = kLastShipPartMovie;
    }
    // 2-3. The stage's form, and the list.
    const int stage = stageNumber();
    kLog.print("trying to find translation for index %d in stage %d\n", index, stage);
    const int translated = translate(index, stage);
    if (translated != index) {
        kLog.print("found movie %d\n", translated);
    } else {
        kLog.print("no translation, returning input index\n");
    }
    index = translated;
    if (!known(index)) return;
    // 4-6.
    if (hooks().stopRumble != nullptr) hooks().stopRumble();
    sendMessage(kMessageStart, 0);
    char path[MovieInfo::kPathLength];
    // At least two digits: 4 gives demo04.cin and 109 gives demo109.cin.
    std::snprintf(path, sizeof(path), "cinemas/demo%02d.cin", index);
    kLog.print("starting movie %d <%s> with creature %08x\n", index, path,
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(creature)));
    // 7. A free slot.
    MovieInfo* slot = first(movieList);
    if (slot == nullptr) {
        kLog.print("Cannot start to play movie !!\n");
        return;
    }
    playing = 1;
    // From here the slot is in no list until step 15 adds it to stackList or startPlaying() adds
    // it to playList. A return added in between would lose it.
    slot->remove();
    std::snprintf(slot->path, sizeof(slot->path), "%s", path);
    slot->name = slot->path;
    slot->number = static_cast<std::uint32_t>(index);
    slot->mask = mask;
    // 8-10. Loading, the sound, the movie heap.
    const bool dims = std::find(std::begin(kNoDimMovies), std::end(kNoDimMovies), index) == std::end(kNoDimMovies);
    gsys->beginLoadingScreen(nullptr, dims ? 1 : 0, dims ? kLoadingDelay : 0);
    // This must run before the slot joins playList, since an empty list is what shows that no
    // other movie is playing. A stacked movie gets its sound in update() when its turn comes.
    if (playList.child == nullptr) startSound(*slot);
    // The cinematic stays on the current heap: the movie heap holds the day's windows, and its
    // reset at the end of the movies must not take what the game made while they played.
    // 11. The cinematic, on the current heap (its reset releases it).
    if (slot->ownsCine) delete slot->cine;
    // A cinematic that was not owned is only forgotten here, because its heap runs the destructor;
    // deleting it would destroy it twice.
    slot->cine = nullptr;
    slot->ownsCine = false;
    // The memory belongs to the heap, so the registered function runs only the destructor and
    // frees nothing. When the heap gives no memory, plain new is used and ownsCine marks that the
    // slot must delete it.
    if (void* place = ambrel::allocFromCurrentHeap(sizeof(zen::CinePlayer))) {
        slot->cine = new (place) zen::CinePlayer();
        ambrel::registerHeapDestructor(place, [](void* p) { static_cast<zen::CinePlayer*>(p)->~CinePlayer(); });
    } else {
        slot->cine = new zen::CinePlayer();
        slot->ownsCine = true;
    }
    zen::CinePlayer& cine = *slot->cine;
    // The flag tests below must stay after this call: a newly constructed player knows nothing of
    // the movie yet.
    cine.loadScene(slot->path);
    cine.skipMode = 0;
    // All cinematics get the address of the same counter, the one runSoundEvents() compares event
    // frames with.
    cine.movieFrame = &movieFrame;
    // 12. The blend from the recorded game camera.
    if (recorded != 0 && (cine.flags & zen::CinePlayer::kBlendIn) != 0) {
        blendInTime = 1.0f;
        recorded = 0;
    }
    // 13.
    gsys->endLoadingScreen();
    kLog.print("movie attach\n");
    gsys->attachObjects();
    // 14. The placement.
    if (position != nullptr && (cine.flags & zen::CinePlayer::kLocalised) != 0) {
        const Vector3f r = rotation != nullptr ? *rotation : Vector3f{};
        kLog.print("    localized at (%.1f, %.1f, %.1f) (%.1f, %.1f, %.1f)\n", position->x, position->y, position->z,
                   r.x, r.y, r.z);
        slot->placement.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, r, *position);
    } else {
        slot->placement = Graphics::kIdentity;
    }
    // These are set before step 15 because startPlaying() already runs the first cine.update().
    cine.placement = slot->placement;
    cine.creature = creature;
    cine.gameEvents = gameEvents ? 1 : 0;
    // 15. Play or stack.
    bool stack = false;
    // With nothing playing the movie starts at once. Otherwise it starts only if it and all
    // waiting movies have kPlaysAlongside. So if a movie without the flag is waiting, a later one
    // with the flag queues behind it instead of overtaking.
    if (playList.child != nullptr) {
        stack = (cine.flags & zen::CinePlayer::kPlaysAlongside) == 0;
        for (CoreNode* n = stackList.child; n != nullptr && !stack; n = n->next) {
            const zen::CinePlayer* waiting = static_cast<MovieInfo*>(n)->cine;
            stack = waiting == nullptr || (waiting->flags & zen::CinePlayer::kPlaysAlongside) == 0;
        }
    }
    if (stack) {
        kLog.print("stacking movie %s\n", slot->path);
        stackList.add(slot);
    } else {
        kLog.print("playing movie %s\n", slot->path);
        startPlaying(*slot);
    }
    // 16.
    const int saved = gsys->debugPrint;
    gsys->debugPrint = 1;
    const int heap = gsys->currentHeap;
    kLog.print("*--------------- %.2fk free\n", heap >= 0 ? double(gsys->heapFreeSize(heap)) / 1024.0 : 0.0);
    gsys->debugPrint = saved;
}

// Puts a loaded slot into playList, from startMovie() or from the stack. Effects are killed before
// the first cine.update(), since killing them afterwards would also take whatever that update
// created. The mask has to be set before that update as well.
void MoviePlayer::startPlaying(MovieInfo& slot) {
    killAllEffects(slot);
    zen::CinePlayer& cine = *slot.cine;
    if ((cine.flags & zen::CinePlayer::kPausesGame) != 0 && hooks().setPaused != nullptr) hooks().setPaused(true);
    cine.frameRate = zen::CinePlayer::kFrameRate;
    currentMask = slot.mask;
    cine.mask = slot.mask;
    cine.update();
    playList.add(&slot);
}

// Applies what the movie's flags ask of the running game, then reports them in one take-over
// message. Killing effects is only one part and depends on kKillEffects.
void MoviePlayer::killAllEffects(MovieInfo& slot) {
    const zen::CinePlayer& cine = *slot.cine;
    // The hide flag is dropped as soon as any cut has a captain actor, since that actor draws the
    // real captain.
    bool hideCaptain = (cine.flags & zen::CinePlayer::kHideCaptain) != 0;
    for (const zen::SceneCut& cut : cine.cuts) {
        for (const zen::ActorInstance& actor : cut.actors) {
            if ((actor.flags & (zen::ActorInstance::kCaptain | zen::ActorInstance::kCaptainAtCutStart)) != 0) {
                hideCaptain = false;
            }
        }
    }
    if ((cine.flags & zen::CinePlayer::kKillEffects) != 0) {
        kLog.print("Killing all effects!!!\n");
        if (EffectMgr* effects = EffectMgr::instance()) effects->killAll();
        // Called after killAll(), so that effects the game restarts here are not killed with the
        // rest.
        if (hooks().effectsKilled != nullptr) hooks().effectsKilled();
    }
    if ((cine.flags & zen::CinePlayer::kReturnBlend) != 0) returnBlend = 1.0f;
    // The result is a set of bits, not a quantity: with bit 31 set, the int in the message is
    // negative.
    const std::uint32_t value = (cine.flags & kTakeOverFlags) | (hideCaptain ? 1u << kHideCaptainBit : 0u);
    sendMessage(kMessageTakeOver, static_cast<int>(value));
}

// Advances each playing movie by one frame, runs the sound events while it lasts, and on its end
// frees the slot and starts waiting movies. When the last one has ended, the shared movie state is
// cleared.
void MoviePlayer::update() {
    const float dt = gsys != nullptr ? gsys->frameDt : 0.0f;
    MovieInfo* next = nullptr;
    for (MovieInfo* slot = first(playList); slot != nullptr; slot = next) {
        // Read before the body runs: freeSlot() moves an ended slot to movieList, where its next
        // link would lead into the free slots.
        next = static_cast<MovieInfo*>(slot->next);
        zen::CinePlayer& cine = *slot->cine;
        // 1-3. Flags, the blend-in and the followed creature.
        if (hooks().addMovieFlags != nullptr) hooks().addMovieFlags(cine.flags & kAccumulatedFlags);
        if (blendInTime > 0.0f) {
            // The weight follows a sine so the camera eases at both ends: blendInTime 1 gives
            // weight 1, 0.5 gives 0.5 and 0 gives 0. Once the time drops below zero the weight is
            // set to 0 and this block is no longer entered.
            blendInTime -= kBlendRate * dt;
            if (blendInTime < 0.0f) {
                blendInTime = 0.0f;
                cine.blend.weight = 0.0f;
            } else {
                cine.blend.position = recordedCamera.position;
                cine.blend.lookAt = recordedCamera.lookAt;
                cine.blend.fov = recordedCamera.fov;
                cine.blend.weight = (std::sin(blendInTime * kPi - kPi / 2.0f) + 1.0f) * 0.5f;
            }
        }
        // The position is copied anew each frame so that the look-at point keeps up with a moving
        // creature.
        if (cine.creature != nullptr && (cine.flags & zen::CinePlayer::kFollowCreature) != 0) {
            cine.blend.follow = 1;
            cine.blend.overrideLookAt = cine.creature->position;
        }
        // 4.
        currentMask = slot->mask;
        cine.mask = slot->mask;
        cine.frameRate = zen::CinePlayer::kFrameRate;
        // A true result means the movie has ended, and no sound events are run on that frame.
        if (!cine.update()) {
            runSoundEvents();
            continue;
        }
        // 5. The end of this movie, and the stacked ones that start now.
        kLog.print("movie end!\n");
        vaudio::endMovieSound();
        setCull();
        sendMessage(kMessageEnded, static_cast<int>(slot->number));
        freeSlot(*slot);
        // The first waiting movie starts whatever its flags; those behind it join only while they
        // have kPlaysAlongside. With A, B (alongside) and C waiting, A and B start and C stays.
        while (MovieInfo* waiting = first(stackList)) {
            waiting->remove();
            kLog.print("STARTING MOVIE %s\n", waiting->path);
            startSound(*waiting);
            startPlaying(*waiting);
            MovieInfo* after = first(stackList);
            if (after == nullptr || (after->cine->flags & zen::CinePlayer::kPlaysAlongside) == 0) break;
        }
        // The stack is empty here too, because the loop above would have put its first movie into
        // playList.
        if (playList.child == nullptr) {
            playing = 0;
            if (hooks().clearMovieFlags != nullptr) hooks().clearMovieFlags();
            sendMessage(kMessageAllEnded, 0);
            kLog.print("clearing top heap!\n");
            std::fprintf(stderr, "[MOVIE] resetHeap(SYSHEAP_Movie) enter\n");
            // The slots' cinematics on the movie heap go with it.
            for (CoreNode* n = movieList.child; n != nullptr; n = n->next) {
                auto* free = static_cast<MovieInfo*>(n);
                // The pointers are cleared before the heap goes so that no free slot keeps a
                // dangling one. Owned cinematics came from plain new, so they stay until
                // startMovie() deletes them on reuse.
                if (!free->ownsCine) free->cine = nullptr;
            }
            gsys->resetHeap(kMovieHeap);
            std::fprintf(stderr, "[MOVIE] resetHeap(SYSHEAP_Movie) done\n");
            // Undoes the pause from startPlaying(), but only after the last movie, so a movie that
            // ends early does not unpause the game under another.
            if (hooks().setPaused != nullptr) hooks().setPaused(false);
            kLog.print("all movies ended!\n");
        }
    }
}

// Runs the sound events that are due. Each word holds the frame in its low 16 bits and the action
// in its high 16 bits: 0xfffb0078 is kFade at frame 120. The cursor is kept in the audio code
// between calls, so calling this once per playing movie does not repeat an event.
void MoviePlayer::runSoundEvents() {
    const int current = vaudio::runningCinematic();
    if (current < 0) return;
    int count = 0;
    const std::uint32_t* events = vaudio::movieSoundEvents(current, count);
    const vaudio::CinematicSound& record = vaudio::cinematicEntry(current);
    for (int cursor = vaudio::movieSoundCursor(); cursor >= 0 && cursor < count;) {
        const std::uint32_t e = events[cursor];
        // Stops at the first event still to come, so the events have to be in frame order. If the
        // frame jumps ahead, several run in one call.
        if ((e & 0xffff) > movieFrame) break;
        const std::uint32_t what = e >> 16;
        if (what < kCommandFirst) {
            vaudio::queueMovieSe(what);
        } else if (what == kExtraMusic) {
            // This command acts only in cinematics 24 and 20; in others the cursor just moves past
            // it.
            if (current == 24) vaudio::startRecordMusic(26);
            if (current == 20) vaudio::startRecordMusic(17);
        } else if (what == kMusic) {
            // The high bit chooses stream or jingle and the low four bits give the number: 0x83
            // plays stream 3, 0x03 plays jingle 3.
            if ((record.musicSelector & kStreamedMusic) != 0) {
                vaudio::playStreamBgm(record.musicSelector & 0xf);
            } else {
                vaudio::writePort(vaudio::findTrack(vaudio::kJingleTrack), 0,
                                  static_cast<std::uint16_t>(record.musicSelector & 0xf));
                vaudio::recordCinematicJingle(record.musicSelector & 0xf);
            }
        } else if (what == kFade) {
            if (record.musicAction == 2 || record.musicAction == 3 || record.musicAction == 5) {
                vaudio::setStreamFade(2, kFadeSteps, kFadeLevel);
            }
        } else if (what == kMusicStop) {
            // Selector 0 means there is no music to stop, and kKeepMusic lets it play on: 0xa3
            // leaves stream 3 running while 0x83 stops it.
            if (record.musicSelector != 0 && (record.musicSelector & kKeepMusic) == 0) {
                if ((record.musicSelector & kStreamedMusic) != 0) {
                    vaudio::requestStreamStop(record.musicSelector & 0xf);
                } else {
                    vaudio::stopCinematicJingle();
                }
            }
        } else if (what == kEndEvents || what == kEndEvents2) {
            // With the cursor at -1 the loop is not entered on later calls. The return is needed
            // because the code below would overwrite the -1.
            vaudio::setMovieSoundCursor(-1);
            return;
        } else if (what == kEndSound) {
            // The cursor stays here: the sound is ended again on every later frame.
            vaudio::endMovieSound();
            return;
        }
        ++cursor;
        // Stored after each event, so one that has run is not run again on the next frame.
        vaudio::setMovieSoundCursor(cursor);
    }
}

// Sends the events from the current point to the end of the last cut, so the game reaches the
// state it would have had by watching. The caller makes sure that there is a current cut.
void MoviePlayer::replaySkippedEvents(zen::CinePlayer& cine) {
    zen::cinePlayerPrint("skipping scene!\n");
    if (hooks().itemSkipping != nullptr) hooks().itemSkipping(true);
    for (std::size_t c = std::size_t(cine.currentCut); c < cine.cuts.size(); ++c) {
        const zen::SceneCut& cut = cine.cuts[c];
        // A cut may have its start above its end, hence the min and max. In the current cut the
        // range begins at lastEventFrame: for frames 10 to 90 with lastEventFrame 50, events from
        // 50 to 90 are sent, both ends included.
        float low = float(std::min(cut.start, cut.end));
        const float high = float(std::max(cut.start, cut.end));
        if (int(c) == cine.currentCut) low = std::max(low, cine.lastEventFrame);
        std::vector<zen::CutEvent> due;
        for (const zen::CutEvent& e : cut.events) {
            if (float(e.frame) >= low && float(e.frame) <= high) due.push_back(e);
        }
        // The sort is stable so that events on the same frame keep their order in the cut.
        std::stable_sort(due.begin(), due.end(),
                         [](const zen::CutEvent& a, const zen::CutEvent& b) { return a.frame < b.frame; });
        for (const zen::CutEvent& e : due) {
            // Kind 0 needs a non-zero code and a movie started with gameEvents; kind 1 goes to the
            // item handler regardless of gameEvents. Other kinds are dropped.
            if (e.kind == 0 && cine.gameEvents != 0 && e.first != 0) {
                sendMessage(e.first, e.second);
            } else if (e.kind == 1 && hooks().itemEvent != nullptr) {
                hooks().itemEvent(e.first, e.second);
            }
        }
    }
    // Runs once after all the events and while the skipping mark is still on.
    if (hooks().itemCreatureStep != nullptr) hooks().itemCreatureStep(cine.creature);
    if (hooks().itemSkipping != nullptr) hooks().itemSkipping(false);
}

// Ends no movie itself: it replays the missed events, moves the clock and sets skipMode, leaving
// the slots in playList for update() to finish. Modes other than the two tested are ignored.
void MoviePlayer::skipMovie(int mode) {
    if (mode != kSkipAtOnce && mode != kSkipAll) return;
    vaudio::setMovieSkipped(true);
    if (hooks().releaseCaptains != nullptr) hooks().releaseCaptains();
    if (mode == kSkipAll) {
        // Waiting movies are freed first, so update() finds none to start. They never played, so
        // their events are not replayed and no kMessageEnded is sent for them.
        kLog.print("SKIP ALL !!! SKIP ALL !!! SKIP ALL !!! SKIP ALL !!! SKIP ALL !!! \n");
        while (MovieInfo* waiting = first(stackList)) freeSlot(*waiting);
    }
    for (CoreNode* n = playList.child; n != nullptr; n = n->next) {
        zen::CinePlayer& cine = *static_cast<MovieInfo*>(n)->cine;
        const zen::SceneCut* cut = cine.cut();
        if (cut == nullptr) continue;
        replaySkippedEvents(cine);
        // Both clocks move to the end of the current cut: with cutStart 100 and a length of 80,
        // each becomes 180.
        cine.cutStart += float(cut->length());
        cine.framesPlayed = cine.cutStart;
        cine.skipMode = mode;
    }
}

// Ends the playing movies right away, without replaying their events. The loop ends because
// freeSlot() takes the first slot out of playList each time.
void MoviePlayer::endAllMovies() {
    while (MovieInfo* slot = first(playList)) {
        int state = vaudio::musicStateValue();
        // Only an even state is saved. The pop after the sound stops overwrites the local value,
        // and when nothing was saved kMusicStateAfterMovie is used instead.
        if (state != -1 && state % 2 == 0) vaudio::pushMusicState(state);
        // Read before the stop, since it asks which cinematic is still running; -1 leaves both the
        // silence and the loading state untouched.
        const int before = vaudio::runningCinematic();
        vaudio::stopMovieSound();
        if (silencesAfter(before)) {
            vaudio::setSilenceCountdown(kPostMovieSilence);
        } else if (before >= 0 && !keepsLoadingState(before)) {
            vaudio::setLoadHandshake(0);
        }
        if (!vaudio::popMusicState(state)) state = vaudio::kMusicStateAfterMovie;
        vaudio::setMusicStateValue(state);
        setCull();
        sendMessage(kMessageEnded, static_cast<int>(slot->number));
        freeSlot(*slot);
    }
    playing = 0;
}

// Gives the view the first camera of each playing scene in turn, so the last movie that has one
// wins. It returns false, with lastCamera unchanged, when no scene offers a camera.
bool MoviePlayer::useCinematicCamera(Graphics& gfx) {
    bool used = false;
    for (CoreNode* n = playList.child; n != nullptr; n = n->next) {
        const zen::CinePlayer& cine = *static_cast<MovieInfo*>(n)->cine;
        SceneData* scene = cine.scene();
        // A scene without cameras gives nothing to use.
        if (scene == nullptr || scene->cameras.empty()) continue;
        Camera& camera = scene->cameras.front().camera;
        gfx.setCamera(&camera);
        // Passes the camera its own values back, which recomputes it for this frame without
        // changing the lens.
        camera.update(camera.aspect, camera.fov, camera.vNear, camera.vFar);
        used = true;
    }
    if (used && gfx.currentCamera != nullptr) {
        lastCamera.position = gfx.currentCamera->position;
        lastCamera.lookAt = gfx.currentCamera->target;
        lastCamera.fov = gfx.currentCamera->fov;
    }
    return used;
}

// Walks playList only, so a stacked movie, though already loaded, stays invisible until it starts.
void MoviePlayer::drawCinematics(Graphics& gfx) {
    for (CoreNode* n = playList.child; n != nullptr; n = n->next) {
        if (zen::CinePlayer* cine = static_cast<MovieInfo*>(n)->cine) cine->draw(gfx);
    }
}

// Uses the same walk as drawCinematics(), so waiting movies add no lights either.
void MoviePlayer::addLights(Graphics& gfx) {
    for (CoreNode* n = playList.child; n != nullptr; n = n->next) {
        if (zen::CinePlayer* cine = static_cast<MovieInfo*>(n)->cine) cine->addLights(gfx);
    }
}
