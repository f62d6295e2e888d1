/*
 * Plays the sound side of cinematics. startMovieSound maps the requested kind to a table entry,
 * ends a cinematic still running, asks for the music and waits for its load, then fades or stops
 * other sound and signals the tracks; the ending calls undo this. gCinema holds the running kind,
 * its entry and the load handshake, which must be Idle for a first start to request music.
 * Separate small stores keep the stack of music states, the queue of movie sound effects and the
 * event lists with their cursor. readMovieBytes serves the movie data from the chunk reader's
 * buffers.
 */
#include "game/audio/movie_sound.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/audio/command_ports.h"
#include "game/audio/music_players.h"
#include "game/audio/object_se_events.h"
#include "game/audio/sound_file_loader.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_scenes.h"
#include "game/audio/sound_system.h"
#include "game/audio/stream_player.h"
#include "game/audio/system_sounds.h"
#include "game/audio/wave_scenes.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace vaudio {

namespace {

constexpr std::uint32_t kHandshakeDoneCode = 0x80000000u;
constexpr int kHandshakeIdle = 0, kHandshakeRequested = 1, kHandshakeDone = 3;
constexpr std::uint32_t kHandshakeLimitMs = 5000;
constexpr int kStartSystemSound = 25;
constexpr int kCinemaWaveSystem = 13;
constexpr int kSilenceAfterCinematic = 100;
constexpr int kResumeAfterCinematic = 6;
constexpr int kRestoreSteps = 70;
// These bits share the music selector with a number in the low four bits: 0x8D is stream 13, and
// 0xA8 is stream 8 that keeps playing after a normal end. 0xC0 has nothing in its low six bits and
// selects no music.
constexpr std::uint8_t kStreamBit = 0x80, kNoneBit = 0x40, kKeepBit = 0x20;

// Rows as {first kind, last kind, bytes 0..4, cue list}.
struct Row {
    int first, last;
    CinematicSound sound;
};
constexpr Row kRows[] = {
    {0, 0, {0, 2, 1, 0x83, 0, false}},    {1, 1, {0, 2, 1, 0xA8, 0, true}},      {2, 2, {0, 2, 1, 0xC0, 0, true}},
    {3, 3, {0, 5, 1, 0x00, 0, true}},     {4, 6, {1, 2, 1, 0x8D, 0, true}},      {7, 7, {2, 5, 0, 0x00, 0, false}},
    {8, 8, {1, 1, 1, 0x00, 0, false}},    {9, 11, {3, 2, 1, 0x02, 0, true}},     {12, 12, {3, 5, 1, 0x00, 0, true}},
    {13, 13, {1, 5, 1, 0x00, 0, false}},  {14, 14, {2, 1, 0, 0x00, 0, false}},   {15, 15, {2, 5, 0, 0x00, 0, false}},
    {16, 16, {1, 2, 1, 0x07, 0, true}},   {17, 17, {0, 4, 1, 0x09, 0, true}},    {18, 19, {0, 2, 1, 0x01, 0, true}},
    {20, 24, {0, 2, 1, 0x06, 0, true}},   {25, 25, {0, 2, 1, 0x01, 0, true}},    {26, 26, {0, 4, 1, 0x0A, 0, true}},
    {27, 27, {3, 5, 1, 0x00, 0, true}},   {28, 31, {0, 4, 2, 0xA2, 0, true}},    {32, 35, {0, 1, 2, 0xC0, 0, true}},
    {36, 39, {0, 1, 2, 0x25, 0, false}},  {40, 43, {0, 5, 1, 0x00, 0, true}},    {44, 45, {1, 5, 1, 0x00, 0, false}},
    {46, 46, {0, 4, 1, 0x81, 0, false}},  {47, 50, {0, 1, 2, 0x84, 0, true}},    {51, 51, {0, 4, 1, 0x81, 0, false}},
    {52, 55, {0, 4, 2, 0x84, 0, true}},   {56, 59, {0, 2, 1, 0x00, 0, false}},   {60, 67, {1, 5, 0, 0x00, 0, false}},
    {68, 68, {4, 5, 1, 0x00, 0, false}},  {69, 72, {0, 4, 2, 0x86, 0, true}},    {73, 73, {0, 2, 1, 0x87, 0, true}},
    {74, 74, {0, 2, 1, 0x8C, 0, true}},   {75, 75, {0, 2, 1, 0xAB, 0, true}},    {76, 76, {0, 4, 2, 0xAA, 0, true}},
    {77, 77, {0, 1, 1, 0xC0, 0, false}},  {78, 79, {0, 2, 1, 0x06, 0, true}},    {80, 80, {0, 2, 1, 0x01, 0, true}},
    {81, 86, {0, 2, 1, 0x00, 0, false}},  {87, 87, {0, 4, 2, 0xA2, 0, true}},    {88, 88, {0, 1, 2, 0xC0, 0, true}},
    {89, 89, {0, 5, 1, 0x00, 0, true}},   {90, 90, {0, 1, 2, 0x84, 0, true}},    {91, 91, {0, 4, 2, 0x84, 0, true}},
    {92, 92, {1, 5, 1, 0x00, 0, false}},  {93, 93, {1, 5, 0, 0x00, 0, false}},   {94, 94, {0, 4, 2, 0x86, 0, true}},
    {95, 99, {0, 2, 1, 0x00, 0, false}},  {100, 100, {0, 5, 1, 0x00, 0, true}},  {101, 101, {0, 2, 1, 0x06, 0, true}},
    {102, 102, {0, 4, 2, 0x00, 0, true}}, {103, 112, {0, 2, 1, 0x00, 0, false}}, {113, 113, {0, 2, 2, 0xC0, 0, true}},
    {114, 114, {0, 4, 2, 0xA9, 0, true}},
};

// Movie sound events: the frame in the low half, the sound or command in the high half.
constexpr std::uint32_t event(std::uint32_t what, std::uint32_t frame) { return what << 16 | frame; }
// Commands sit at the top of the 16-bit range, above the sound numbers used here:
// event(kMusicEvent, 4) is 0xFFFA0004.
constexpr std::uint32_t kMusicEvent = 0xfffa, kFadeEvent = 0xfffb, kStopEvent = 0xfffd, kEndEvent = 0xffff;
constexpr std::uint32_t kMovie1Events[] = {event(kMusicEvent, 4), event(kEndEvent, 2000)};
constexpr std::uint32_t kMovie4Events[] = {
    event(0, 0),  event(kMusicEvent, 2), event(1, 5),   event(2, 15),  event(1, 25),          event(3, 30),
    event(4, 60), event(5, 154),         event(6, 176), event(7, 225), event(kEndEvent, 280),
};
constexpr std::uint32_t kMovie9Events[] = {event(kMusicEvent, 4), event(kFadeEvent, 200), event(kStopEvent, 201)};
// Every other movie whose sound record starts its music at a cue: the music at frame 4 (movies
// 20 and 24 first change to their second music record).
constexpr std::uint32_t kMusicChangeEvent = 0xfff9;
constexpr std::uint32_t kCueFrame = 4;
constexpr std::uint32_t kDefaultCueEvents[] = {event(kMusicEvent, kCueFrame)};
// Both events fall on the same frame, so their order in the list puts the change before the start.
constexpr std::uint32_t kChangeCueEvents[] = {event(kMusicChangeEvent, kCueFrame), event(kMusicEvent, kCueFrame)};

// The power of two lets the index wrap with a mask.
constexpr int kSeQueueSize = 16;  // a power of two

// A ring: start is the oldest entry, and start + count, wrapped, is the next free place.
struct SeQueue {
    std::uint64_t entries[kSeQueueSize] = {};
    int start = 0;
    int count = 0;
};

// running is -1 while no cinematic plays. It can differ from entry, because the day may change the
// kind reported to the tracks while the table entry stays. cues[1] is the cursor into the event
// list.
struct Cinema {
    int running = -1;
    int entry = -1;  // the table entry the running cinematic uses
    int handshake = kHandshakeIdle;
    int cues[2] = {-1, -1};
    bool skipped = false;
};
Cinema gCinema;
SeQueue gSeQueue;

struct MusicStates {
    int state = -1;
    int stack[kMusicStateStackSize] = {};
    int depth = 0;
};
MusicStates gMusicStates;

bool inRange(int k, int lo, int hi) { return k >= lo && k <= hi; }
bool stopsObjectSounds(int kind) { return inRange(kind, 28, 31) || kind == 87; }
bool selectsMusic(int kind) {
    return kind <= 79 || kind == 80 || inRange(kind, 87, 94) || inRange(kind, 100, 102) || kind == 113 || kind == 114;
}
// Refuses a repeat of the running kind and the kinds without a start of their own. Kinds 100 to
// 102 are refused as requests too; startMovieSound reaches them by substitution after this test.
bool ignored(int kind) {
    if (inRange(kind, 56, 59) || kind == gCinema.running) return true;
    if (inRange(kind, 36, 39) && alternateMode()) return true;
    return kind >= 80 && !(kind == 80 || inRange(kind, 87, 94) || kind == 113 || kind == 114);
}

// Maps the low four bits to a scene of the cinema wave system; -1 means there is none to load,
// which the caller counts as done.
int jingleScene(int selector) {
    switch (selector & 15) {
        case 1:
            return 7;
        case 5:
            return 3;
        case 6:
            return 4;
        case 7:
            return 5;
        case 8:
            return 6;
        case 9:
            return 1;
        case 10:
            return 8;
        default:
            return -1;
    }
}

bool handshakeDone() { return gCinema.handshake == kHandshakeDone; }

void waitForHandshake(int kind) {
    // The wait pumps until the handshake is Done or five seconds have passed. A lost load costs
    // the music, not the movie.
    if (!waitPumping(handshakeDone, kHandshakeLimitMs)) {
        std::fprintf(stderr,
                     "[vaudio] BGM load handshake lost for cinematic %d (now_loading=%u); continuing without it.\n",
                     kind, static_cast<unsigned>(gCinema.handshake));
        std::fflush(stderr);
    }
}

void requestMusic(int entry) {
    // Set before the call, because selectCinematicMusic may report Done at once and a later write
    // would erase that.
    gCinema.handshake = kHandshakeRequested;
    selectCinematicMusic(entry);
}

// The music actions of the table: stop, keep, fade to 1 % over 15 steps, to silence over 8, the
// silence bit over 15, to half over 30; then the object-sound policy.
void applyAction(const CinematicSound& e) {
    switch (e.musicAction) {
        case 0:
            stopMusicPlayer0(), stopMusicPlayer1();
            break;
        case 2:
            setStreamFade(1, 15, 0.01f);
            break;
        case 3:
            setStreamFade(1, 8, 0.0f);
            break;
        case 4:
            musicState().silenceFadeTime = 15;
            setMusicLayerBit(0, kSilenceBit, true);
            setMusicLayerBit(1, kSilenceBit, true);
            break;
        case 5:
            setStreamFade(1, 30, 0.5f);
            break;
        default:
            break;
    }
    // Policy 1 only pauses the object sounds, and endInner starts a countdown to resume them;
    // policy 2 stops them for good.
    if (e.sePolicy == 1) pauseTrack(objectSoundTrack());
    if (e.sePolicy == 2) {
        stopAllObjectSe();
        setStickInput(0, 0);
    }
}

void applySelectorEnd(std::uint8_t selector) {
    // Leaves early when the selector names no music: nothing in the low six bits, or the none bit
    // without the stream bit.
    if ((selector & 0x3F) == 0 || (selector & kNoneBit && !(selector & kStreamBit))) return;
    if (selector & kStreamBit) {
        requestStreamStop(selector & 15);
    } else {
        stopCinematicJingle();
    }
}

// Undoes what applyAction did for the running entry, so running and entry must still describe the
// old cinematic. The handshake is left alone, which lets startMovieSound call this between two
// movies.
void endInner() {
    if (gCinema.running < 0) return;
    const CinematicSound& e = cinematicEntry(gCinema.entry);
    // Only the actions that lowered the stream volume need it brought back.
    if (e.musicAction == 2 || e.musicAction == 3 || e.musicAction == 5) restoreMusicVolume(kRestoreSteps);
    if (e.sePolicy == 1) setResumeCountdown(kResumeAfterCinematic);
    if (e.sePolicy == 2) setStickInput(0, 0);
    if (gCinema.skipped) {
        gCinema.skipped = false;
        // A skipped movie loses the keep bit: 0xA8 becomes 0x88 and stream 8 is stopped, where a
        // normal end would let it play on. The flag is used up, so it affects one ending.
        applySelectorEnd(static_cast<std::uint8_t>(e.musicSelector & ~kKeepBit));
    } else if (e.musicSelector != 0 && !(e.musicSelector & kKeepBit)) {
        applySelectorEnd(e.musicSelector);
    }
    writePort(cinemaSoundTrack(), 0, 0);
    gCinema.running = -1;
    gCinema.cues[1] = -1;
}

}  // namespace

const CinematicSound& cinematicEntry(int n) {
    // An unknown kind gets this zeroed entry, so callers can read the result without a check. Both
    // returns refer to static data and stay valid.
    static const CinematicSound kNone{};
    for (const Row& r : kRows) {
        if (n >= r.first && n <= r.last) return r.sound;
    }
    return kNone;
}

int runningCinematic() { return gCinema.running; }
int loadHandshake() { return gCinema.handshake; }

bool objectSoundsRefused() {
    if (gCinema.running < 0) return false;
    return stopsObjectSounds(gCinema.running) || cinematicEntry(gCinema.entry).sePolicy == 2;
}

void setLoadHandshake(std::uint32_t code) {
    // The load's completion code is folded to Done, the value the wait tests for; other codes are
    // stored as they come.
    gCinema.handshake = code == kHandshakeDoneCode ? kHandshakeDone : static_cast<int>(code);
}

void setMovieSkipped(bool skipped) { gCinema.skipped = skipped; }

// Starts loading an entry's music and reports through the handshake. The paths with nothing to
// wait for set Done themselves, as otherwise startMovieSound would sit out the full time limit.
void selectCinematicMusic(int n) {
    const std::uint8_t selector = cinematicEntry(n).musicSelector;
    if ((selector & 0x3F) == 0 || (selector & kNoneBit && !(selector & kStreamBit))) {
        gCinema.handshake = kHandshakeDone;
        return;
    }
    if (selector & kStreamBit) {
        startStream(selector & 15);
        gCinema.handshake = kHandshakeDone;  // the stream's first block is read as it opens
        return;
    }
    const int scene = jingleScene(selector);
    if (scene < 0 || waveSceneCount(kCinemaWaveSystem) <= scene) {
        gCinema.handshake = kHandshakeDone;
        return;
    }
    // A false result leaves Idle; a wait then lasts until another call sets Done or the limit is
    // reached.
    gCinema.handshake = loadScene(kCinemaWaveSystem, scene, false) ? kHandshakeDone : kHandshakeIdle;
}

// Starts an entry's music directly, with no cinematic and no wait. The selector is tested as in
// selectCinematicMusic, but a stream is played at once.
void startRecordMusic(int n) {
    const std::uint8_t selector = cinematicEntry(n).musicSelector;
    if ((selector & 0x3F) == 0 || (selector & kNoneBit && !(selector & kStreamBit))) return;
    if (selector & kStreamBit) {
        playStreamBgm(selector & 15);
        return;
    }
    // The jingle's wave scene is requested before the track is told to play it.
    selectCinematicMusic(n);
    writePort(findTrack(kJingleTrack), 0, static_cast<std::uint16_t>(selector & 15));
    recordCinematicJingle(selector & 15);
}

void startMovieSound(const MovieSoundNode* node) {
    if (node == nullptr) ambrel::ModuleLog{"soundMgr"}.error("trying to start movie sound with NULL pointer!\n");
    if (node->finishedMark != nullptr) *node->finishedMark = 0;
    // The loading screen's flag is down while the movie sound starts, and back on every way out.
    struct LoadingFlag {
        // This initialiser runs before the constructor body clears the flag, so it captures the
        // old value, reduced to 0 or 1.
        int saved = gsys->loadingScreenEnded != 0 ? 1 : 0;
        LoadingFlag() { gsys->loadingScreenEnded = 0; }
        ~LoadingFlag() { gsys->loadingScreenEnded = saved; }
    } loadingFlag;
    int kind = node->cinematic;
    if (ignored(kind) || cinemaSoundTrack() == nullptr) return;
    // From here entry picks the table row and kind is what the tracks are told. Kind 80 on day 7
    // becomes kind 19 but keeps entry 80, while the substitutions to 100, 101 and 102 change both.
    int entry = kind;
    if (kind == 18 || kind == 19 || kind == 25 || kind == 80) {
        if (node->day == 7) kind = 19;
        if (node->day == 29) kind = 25;
        if (node->day == 4) kind = 18;
    } else if ((inRange(kind, 21, 24) || kind == 79) && !node->variantFlag) {
        entry = kind = 101;
    } else if (stopsObjectSounds(kind)) {
        playPlayerSe(0);
        // The current music is read before the players stop, so that its wave scene can still be
        // identified and unloaded.
        const int music = sceneMusicState().currentMusic;
        stopMusicPlayer0();
        stopMusicPlayer1();
        if (waveSceneCount(music) > 0) unloadScene(music, 0, true);
    } else if ((inRange(kind, 32, 35) || kind == 88) && alternateMode()) {
        entry = kind = 102;
    } else if ((inRange(kind, 40, 43) || kind == 89) && node->partFlags == 3) {
        entry = kind = 100;
    }
    const CinematicSound& e = cinematicEntry(entry);
    // The state from before the movie is pushed first; endMovieSound can pop it when the state has
    // become Keep.
    pushMusicState(gMusicStates.state);
    gMusicStates.state = kMusicStateMovie;
    if (e.startSound != 0) playSystemSoundNow(kStartSystemSound);
    // A handshake that is not Idle means music was already requested or loaded, so a first start
    // makes no new request.
    const bool idle = gCinema.handshake == kHandshakeIdle;
    if (gCinema.running < 0) {
        gCinema.running = kind;
        gCinema.entry = entry;
        if (idle && selectsMusic(kind)) requestMusic(entry);
    } else {
        // One cinematic replaces another: the old one's sound ends first.
        endInner();
        const bool select = kind < 80 || selectsMusic(kind);
        if (select) selectCinematicMusic(entry);
        gCinema.running = kind;
        gCinema.entry = entry;
        // Idle here means the selection just above did not finish its load, so it is requested
        // once more.
        if (gCinema.handshake == kHandshakeIdle && select) requestMusic(entry);
    }
    // Comes after any endInner, whose volume restore would otherwise work against the new fade.
    applyAction(e);
    // Kinds 0 and 1 start without waiting for their music.
    if (kind > 1) {
        waitForHandshake(kind);
        gCinema.handshake = kHandshakeIdle;
        // Two movies change music on the way, so the second piece is loaded up front from another
        // entry. The handshake is not returned to Idle after this wait.
        const int extra = kind == 20 ? 17 : (kind == 24 ? 26 : -1);
        if (extra >= 0) {
            requestMusic(extra);
            waitForHandshake(kind);  // bounded like the first wait
        }
    } else {
        gCinema.handshake = kHandshakeIdle;
    }
    // Entries with cues get their music later, from the events that movieSoundEvents lists; the
    // others start it here.
    if (!e.hasCues) {
        if (e.musicSelector & kStreamBit) {
            playStreamBgm(e.musicSelector & 15);
        } else if (!(e.musicSelector & kNoneBit) && (e.musicSelector & 15) != 0) {
            writePort(findTrack(kJingleTrack), 0, static_cast<std::uint16_t>(e.musicSelector & 15));
            recordCinematicJingle(e.musicSelector & 15);
        }
    }
    gCinema.cues[0] = -1;
    gCinema.cues[1] = 0;
    // Masking out bit 1 accepts cue modes 1 and 3; for these the kind also goes to port 1 below.
    if ((e.cueMode & 0xFD) == 1) gCinema.cues[0] = 0;
    writePort(cinemaSoundTrack(), 0, static_cast<std::uint16_t>(kind));
    if ((e.cueMode & 0xFD) == 1) writePort(cinemaSoundTrack(), 1, static_cast<std::uint16_t>(kind));
    setStickInput(0, 0);
}

void endCinematicSound() {
    if (gCinema.running < 0) return;
    // Copied first, because endInner sets running to -1.
    const int kind = gCinema.running;
    endInner();
    if (stopsObjectSounds(kind)) {
        setSilenceCountdown(kSilenceAfterCinematic);
    } else if (kind != 1 && kind != 17 && kind != 20 && kind != 24) {
        // Kinds 1, 17, 20 and 24, and those that stop object sounds, leave the handshake as it is,
        // so a value other than Idle lasts into the next start.
        gCinema.handshake = kHandshakeIdle;
    }
}

// Copies a piece of the movie file out of the filled chunks. Returns the length on success, 0 when
// the data may still arrive and the caller should ask again, and -1 when it will not.
std::int32_t readMovieBytes(std::uint32_t position, std::uint32_t length, std::uint8_t* destination) {
    ChunkReader& r = chunkReader();
    for (int i = 0; i < kChunkBuffers; ++i) {
        if (r.state[i] != ChunkReader::kFilled) continue;
        // The low half of the descriptor is the chunk's file position and the high half its size
        // in bytes.
        const auto start = static_cast<std::uint32_t>(r.descriptor[i] & 0xFFFFFFFFu);
        const auto size = static_cast<std::uint32_t>(r.descriptor[i] >> 32);
        // A chunk wholly behind the position is given back and the next read is started. Reads
        // must therefore move forward: going back finds the earlier data gone.
        if (static_cast<std::uint64_t>(start) + kChunkSize <= position) {
            r.state[i] = ChunkReader::kFree;
            loadChunkStart();
            continue;
        }
        if (position < start || position >= start + size) continue;
        const std::uint32_t inside = position - start;
        if (static_cast<std::uint64_t>(position) + length <= static_cast<std::uint64_t>(start) + size) {
            std::memcpy(destination, r.buffers[i].get() + inside, length);
            return static_cast<std::int32_t>(length);
        }
        // The request runs over the end of this chunk, so the rest comes from the following
        // buffer. With 1000 bytes starting at 0, a request for 200 at 900 takes 100 from each.
        const int next = (i + 1) % kChunkBuffers;
        // Once reading has failed or finished, the missing chunk will not come; before that, 0
        // asks the caller to wait.
        if (r.state[next] != ChunkReader::kFilled) return r.failed || r.finished ? -1 : 0;
        const std::uint32_t first = size - inside;
        const auto nextSize = static_cast<std::uint32_t>(r.descriptor[next] >> 32);
        // A request may span two chunks but not three.
        if (length - first > nextSize) return r.failed ? -1 : 0;
        std::memcpy(destination, r.buffers[i].get() + inside, first);
        std::memcpy(destination + first, r.buffers[next].get(), length - first);
        // This chunk has been read to its end and can be refilled; the next one still holds unread
        // data.
        r.state[i] = ChunkReader::kFree;
        loadChunkStart();
        return static_cast<std::int32_t>(length);
    }
    return r.failed ? -1 : 0;
}

void resetMovieSound() {
    gCinema = Cinema{};
    gSeQueue = SeQueue{};
    gMusicStates = MusicStates{};
}

int musicStateValue() { return gMusicStates.state; }
void setMusicStateValue(int state) { gMusicStates.state = state; }
int musicStateDepth() { return gMusicStates.depth; }

void pushMusicState(int state) {
    MusicStates& m = gMusicStates;
    // A full stack drops its oldest state and moves the rest down, so a push succeeds and the
    // newest states survive.
    if (m.depth == kMusicStateStackSize) {
        for (int i = 1; i < m.depth; ++i) m.stack[i - 1] = m.stack[i];
        --m.depth;
    }
    m.stack[m.depth++] = state;
}

bool popMusicState(int& state) {
    // When the stack is empty the caller's value is left unchanged.
    if (gMusicStates.depth == 0) return false;
    state = gMusicStates.stack[--gMusicStates.depth];
    return true;
}

// Ends the sound alone: unlike endMovieSound, it touches neither the music state nor the
// handshake, and it starts no silence countdown.
void stopMovieSound() { endInner(); }

void endMovieSound() {
    if (gCinema.running < 0) return;
    endCinematicSound();
    int& state = gMusicStates.state;
    // Keep asks for the state from before the movie. An empty stack, or a state other than Keep,
    // ends in the after-movie state.
    if (state != kMusicStateKeep) {
        state = kMusicStateAfterMovie;
    } else if (!popMusicState(state)) {
        state = kMusicStateAfterMovie;
    }
}

// Gives the static event list of a movie and its length; null with a count of 0 means the movie
// has no timed events.
const std::uint32_t* movieSoundEvents(int n, int& count) {
    switch (n) {
        case 1:
            count = int(std::size(kMovie1Events));
            return kMovie1Events;
        case 4:
            count = int(std::size(kMovie4Events));
            return kMovie4Events;
        case 9:
            count = int(std::size(kMovie9Events));
            return kMovie9Events;
        case 20:
        case 24:
            count = int(std::size(kChangeCueEvents));
            return kChangeCueEvents;
        default:
            // The range is checked before the lookup, and only entries marked as having cues get
            // the default list.
            if (n >= 0 && n < kCinematicEntries && cinematicEntry(n).hasCues) {
                count = int(std::size(kDefaultCueEvents));
                return kDefaultCueEvents;
            }
            count = 0;
            return nullptr;
    }
}

// Reports -1 while no cinematic runs, whatever cursor value is stored.
int movieSoundCursor() { return gCinema.running >= 0 ? gCinema.cues[1] : -1; }
void setMovieSoundCursor(int cursor) { gCinema.cues[1] = cursor; }

bool queueMovieSe(std::uint32_t sound) {
    // Refused without a running cinematic, or when sixteen sounds already wait; the caller learns
    // it from the result, and queued sounds are not overwritten.
    if (gCinema.running < 0 || gSeQueue.count >= kSeQueueSize) return false;
    // With start at 14 and three waiting, 17 wraps to place 1.
    gSeQueue.entries[(gSeQueue.start + gSeQueue.count) & (kSeQueueSize - 1)] = sound;
    ++gSeQueue.count;
    return true;
}

int queuedMovieSes() { return gSeQueue.count; }

bool takeMovieSe(std::uint32_t& sound) {
    // There is no test for a running cinematic, so sounds still queued when a movie ends can be
    // taken afterwards.
    if (gSeQueue.count == 0) return false;
    sound = static_cast<std::uint32_t>(gSeQueue.entries[gSeQueue.start]);
    gSeQueue.start = (gSeQueue.start + 1) & (kSeQueueSize - 1);
    --gSeQueue.count;
    return true;
}

}  // namespace vaudio
