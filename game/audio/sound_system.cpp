/*
 * Brings the sound system up in a fixed order and then offers the waits and root-track controls
 * that the other sound code builds on. Start-up sets up memory and the mixer, resets the sequencer
 * and music state, loads the resident sequences, reads the banks, and finally mixes frames until
 * the object-sound track has registered itself. Waiting anywhere means running the mixer, because
 * the sequences advance through its frame callbacks. The state is held in one SoundSystem object
 * that lasts for the whole process.
 */
#include "game/audio/sound_system.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/audio/audio_diagnostics.h"
#include "game/audio/audio_heap.h"
#include "game/audio/bank_container.h"
#include "game/audio/command_ports.h"
#include "game/audio/deferred_calls.h"
#include "game/audio/dsp_channel.h"
#include "game/audio/frame_callbacks.h"
#include "game/audio/mixer_driver.h"
#include "game/audio/movie_sound.h"
#include "game/audio/music_players.h"
#include "game/audio/object_se_events.h"
#include "game/audio/record_arena.h"
#include "game/audio/scene_audio_state.h"
#include "game/audio/seq_pages.h"
#include "game/audio/sequence_archive.h"
#include "game/audio/sound_file_loader.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_path_cache.h"
#include "game/audio/sound_scenes.h"
#include "game/audio/stream_player.h"
#include "game/audio/tutorial_music.h"
#include "game/audio/voice_channel.h"
#include "game/audio/wave_scenes.h"

namespace vaudio {

namespace {

constexpr std::size_t kWorkAreaSize = 0x80000;
constexpr std::uint32_t kAudioRamLimit = 0x1000000;
constexpr std::uint32_t kFrameCallbackSequencing = 1;
constexpr std::uint16_t kVoiceOutputScale = 18022;
constexpr const char* kBankContainer = "Banks/budlbank.bx";
constexpr int kCinemaCommandPort = 2;

// These 17 paths fit the 32 places of the path cache. They are registered with the data root
// applied, and the resulting path has to stay under 64 characters.
constexpr const char* kRegisteredPaths[] = {
    "/Seqs/budlseq.arc", "/Banks/demose_0.aw", "/Banks/demose_1.aw", "/Banks/demo_0.aw", "/Banks/demo_1.aw",
    "/Banks/demo_2.aw",  "/Banks/demo_3.aw",   "/Banks/demo_4.aw",   "/Banks/demo_5.aw", "/Banks/demo_6.aw",
    "/Banks/demo_7.aw",  "/Banks/demo_8.aw",   "/d_end1.stx",        "/d_end3.stx",      "/fanf5.stx",
    "/badend0.stx",      "/badend1.stx"};

// The resident sequences and the numbered track each boot sequence runs on (-1: none).
struct BootSequence {
    int sequence;
    int track;
};
// Sequences 11 and 16 get no track because the courses start them later on music player 1.
constexpr BootSequence kBootSequences[] = {{0, 0}, {1, 1}, {11, -1}, {13, 2}, {16, -1}};

struct SoundSystem {
    bool started = false;
    std::vector<std::uint8_t> audioRam;
    std::uint32_t audioRamSize = 0;
    SeqTrack numbered[kNumberedTracks];
    // The root slot each numbered track occupies in the sequencer, -1 when it has none.
    int rootSlotOf[kNumberedTracks] = {-1, -1, -1, -1, -1};
    std::unique_ptr<RecordArena> bankArena;
    std::uint8_t* bankData = nullptr;
    SeqTrack* objectSound = nullptr;
    SeqTrack* cinemaSound = nullptr;
};
SoundSystem& system() {
    static SoundSystem* s = new SoundSystem();  // outlives every static destructor that may pump sound
    return *s;
}

// Adapts tempoCallback to the untyped argument that frame callbacks receive.
int sequencingCallback(void* track) { return tempoCallback(static_cast<SeqTrack*>(track)); }

void readBankContainer() {
    BankRegistry& registry = bankRegistry();
    // Cleared before the file is read, so a missing or damaged container leaves no banks from an
    // earlier start behind.
    registry.clear();
    const std::int64_t size = soundFileSize(kBankContainer);
    std::uint8_t* data = size > 0 ? static_cast<std::uint8_t*>(heapAlloc(static_cast<std::size_t>(size))) : nullptr;
    std::int32_t count = -1;
    if (data == nullptr || loadFileRegion(0, kBankContainer, data, 0, 0, &count, nullptr) != 0) {
        std::fprintf(stderr, "[vaudio-bank] BX: missing or truncated header\n");
        return;
    }
    system().bankData = data;
    system().bankArena = std::make_unique<RecordArena>();
    loadBankContainer(registry, *system().bankArena, data, static_cast<std::uint32_t>(count));
}

bool objectSoundRegistered() { return findTrack(kObjectSoundTrackId) != nullptr; }

std::uint32_t gWaitLimitMs = kBootTrackWaitMs;
// waitPumping takes a plain function without arguments, so stopRootTrack passes the track number
// to rootTrackStopped through this variable.
int gStoppingTrack = -1;
bool rootTrackStopped() {
    const SeqTrack* track = &system().numbered[gStoppingTrack];
    for (const SeqTrack* root : sequencer().roots) {
        if (root == track) return false;
    }
    return true;
}

// The object sounds' slot ages count audio frames.
int countAudioFrame(void* /*unused*/) {
    ++objectSeSystem().frame;
    return 0;
}

// The game flow's view of the wave systems: scene counts by id.
void publishWaveSystems() {
    // Static because sceneAudio keeps pointers to the entries. The counts are those at the time of
    // the call, and a system without scenes is published as null.
    static SceneWaveSystem published[kBankIds];
    SceneAudioState& audio = sceneAudio();
    for (int id = 0; id < kBankIds; ++id) {
        const int scenes = waveSceneCount(id);
        published[id] = {scenes, 0};
        audio.waveSystems[id] = scenes > 0 ? &published[id] : nullptr;
    }
}

}  // namespace

void initHeaps(void* memory, std::size_t memorySize, std::uint32_t audioRamSize) {
    // Output is shut down before the heap and the audio memory are replaced, and enabled again
    // once everything it uses has been reset.
    shutdownOutput();
    setUpAudioHeap(memory, memorySize);
    SoundSystem& s = system();
    s.audioRamSize = std::min(audioRamSize, kAudioRamLimit);
    // The buffer has the full 16 MiB whatever size was asked for, while the mixer is told the
    // smaller size. The mixer holds a raw pointer into it, so the pointer has to be set after this
    // call.
    s.audioRam.assign(kAudioRamLimit, 0);
    MixerState& mixer = mixerState();
    mixer.audioMemory = s.audioRam.data();
    mixer.audioMemorySize = s.audioRamSize;

    clearFrameCallbacks();
    resetStreamPlayer();
    resetVoiceSystem(dspChannels());
    resetMixerData();
    startDiagnostics();
    enableOutput();
}

// The order matters. The data root comes before the paths, the heap before whatever allocates from
// it, and the sequencer reset before the boot sequences take their root slots.
void startSoundSystem(void* memory, std::uint32_t audioRamSize) {
    setSoundDataRoot(kSoundDataRoot);
    initHeaps(memory, kWorkAreaSize, audioRamSize);
    forgetMusicBuffers();  // whatever an earlier start allocated went with its heap
    configureDefaultEffects(mixerState());
    clearPathCache();
    for (const char* path : kRegisteredPaths) registerPath(soundDataPath(path).c_str());
    resetSequencePages();
    resetSequencer(&bankRegistry());
    SoundSystem& s = system();
    for (int& slot : s.rootSlotOf) slot = -1;
    registerSequenceArchive();
    resetMusicPlayers();
    resetSoundScenes();
    resetMovieSound();
    resetTutorialMusic();

    // Without the music buffers no boot sequence is loaded, and start-up then runs into the time
    // limit of the wait further down.
    if (createMusicBuffers()) {
        for (const BootSequence& boot : kBootSequences) {
            const std::uint32_t size = sequenceSize(boot.sequence);
            auto* block = size == 0 ? nullptr : static_cast<std::uint8_t*>(heapAlloc(size));
            // A sequence that fails to load is skipped and the others still get their turn. One
            // without a track number is done once it is loaded.
            if (!loadSequence(boot.sequence, block) || boot.track < 0) continue;
            if (startSequence(boot.track, boot.sequence)) {
                // The track itself is the callback's argument, so each root track keeps its own
                // tempo.
                registerFrameCallbackMode(sequencingCallback, &s.numbered[boot.track], kFrameCallbackSequencing);
            }
        }
    }
    registerFrameCallback(onMusicTick, nullptr);
    resetWaveScenes(s.audioRamSize);
    readBankContainer();
    if (waveSceneCount(0) > 0) loadScene(0, 0, true);
    publishWaveSystems();

    s.started = true;
    // Ports and deferred calls are emptied before the callbacks that process them are registered,
    // so nothing left from an earlier start is run.
    clearCommandPorts();
    clearDeferredCalls();
    resetSoundInterface();
    registerFrameCallback(runDeferredCalls, nullptr);
    registerFrameCallback(pumpCommandPorts, nullptr);
    registerFrameCallback(countAudioFrame, nullptr);
    voiceSystem().outputScale = kVoiceOutputScale;
    mixerState().outputGain = kOutputGainDefault;
    // Set before the wait below, so that tracks are already reported while it runs the sequences.
    sequencer().notify = onTrackNotify;

    // Damaged or missing sequence files never create the object-sound root: start-up goes on without it.
    if (!waitPumping(objectSoundRegistered, kBootTrackWaitMs)) {
        std::fprintf(stderr, "[vaudio] the boot sequences did not register the object-sound track 0x%x\n",
                     kObjectSoundTrackId);
    }
    // Can be null after the time limit; pauseTrack and resumeTrack accept that.
    s.objectSound = findTrack(kObjectSoundTrackId);
    bindEventSlots(s.objectSound);
    s.cinemaSound = findTrack(kCinemaSoundTrackId);
    // Static because the ring stays linked to the track after this function returns.
    static PortRing cinemaCommands;
    if (s.cinemaSound != nullptr) linkPortRing(cinemaCommands, s.cinemaSound, kCinemaCommandPort);
    installStreamBlockCallback();
}

bool isStarted() { return system().started; }

// Needs the sequence to be resident and one of the 16 root slots to be free. Registering the
// sequencing callback is left to the caller.
bool startSequence(int trackNumber, int n) {
    if (trackNumber < 0 || trackNumber >= kNumberedTracks) return false;
    const std::uint8_t* data = residentSequence(n);
    const std::uint32_t size = sequenceSize(n);
    if (data == nullptr || size == 0) return false;
    SoundSystem& s = system();
    Sequencer& seq = sequencer();
    int slot = -1;
    for (int i = 0; i < 16; ++i) {
        if (seq.roots[i] == nullptr) {
            slot = i;
            break;
        }
    }
    // Recorded even when no slot was found, so rootSlotOf then returns -1.
    s.rootSlotOf[trackNumber] = slot;
    if (slot < 0) return false;
    SeqTrack& track = s.numbered[trackNumber];
    initRootTrack(track, data, size, 0);
    // The record belongs to the numbered array in SoundSystem and not to a pool.
    track.pooled = 0;
    // Entered last, so the sequencer's root list holds a track that is fully set up.
    seq.roots[slot] = &track;
    return true;
}

SeqTrack* getTrackRecord(int trackNumber) {
    return trackNumber >= 0 && trackNumber < kNumberedTracks ? &system().numbered[trackNumber] : nullptr;
}

SeqTrack* objectSoundTrack() { return system().objectSound; }
SeqTrack* cinemaSoundTrack() { return system().cinemaSound; }

std::uint32_t audioWaitLimitMs() { return gWaitLimitMs; }
void setAudioWaitLimitMs(std::uint32_t milliseconds) { gWaitLimitMs = milliseconds; }

// Callers may ignore the result: after the time limit a message is printed and the scene code
// carries on.
bool waitForAudioState(bool (*done)(), const char* what) {
    if (waitPumping(done, gWaitLimitMs)) return true;
    std::fprintf(stderr, "[vaudio] gave up waiting for %s after %u ms\n", what, gWaitLimitMs);
    return false;
}

int rootSlotOf(int trackNumber) {
    return trackNumber >= 0 && trackNumber < kNumberedTracks ? system().rootSlotOf[trackNumber] : -1;
}

void stopRootTrack(int trackNumber) {
    if (trackNumber < 0 || trackNumber >= kNumberedTracks) return;
    SoundSystem& s = system();
    SeqTrack& track = s.numbered[trackNumber];
    gStoppingTrack = trackNumber;
    // A track that is no longer among the roots needs no stop; just its slot number is reset.
    if (!rootTrackStopped()) {
        // Asks the sequencer to stop the track at its next turn, then mixes frames until the root
        // entry is gone.
        if (track.status != SeqTrack::kFree) track.status = SeqTrack::kStopRequested;
        if (!waitPumping(rootTrackStopped, gWaitLimitMs)) {
            std::fprintf(stderr, "[vaudio] track %d did not stop within %u ms; stopped it at once\n", trackNumber,
                         gWaitLimitMs);
            // The request was not served in time, so the steps are done by hand: stop the track,
            // clear its root entries, and remove its callback so that it is not run for a stopped
            // track.
            if (track.status != SeqTrack::kFree) seq::stop(track);
            for (SeqTrack*& root : sequencer().roots) {
                if (root == &track) root = nullptr;
            }
            removeFrameCallback(sequencingCallback, &track);
        }
    }
    s.rootSlotOf[trackNumber] = -1;
}

void enterSequencingCallback(SeqTrack* track) {
    registerFrameCallbackMode(sequencingCallback, track, kFrameCallbackSequencing);
}

std::uint8_t* audioRamBytes() { return system().audioRam.empty() ? nullptr : system().audioRam.data(); }

// The condition is tested before the deadline, so a state reached during the last mix still counts
// as success. With 0 ms it is tested once and nothing is mixed.
bool waitPumping(bool (*done)(), std::uint32_t milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Mixing here moves the sound forward while the caller blocks; without it the awaited
        // state might not arrive.
        mixAndQueue();
        std::this_thread::yield();
    }
    return true;
}

}  // namespace vaudio
