/*
 * Drives the mixer from the game thread and feeds its blocks to an SDL queue. Each step either
 * fills the device queue up to a limit or, without a device, mixes a block when the steady clock
 * says it is due; meanwhile a helper thread tries to open the device. The two threads meet only
 * through the atomics in Output, with threadState handing the result over. Mixing goes on in both
 * cases, so callbacks and the block counter keep advancing.
 */
#include "game/audio/mixer_driver.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "game/audio/audio_diagnostics.h"
#include "game/audio/audio_heap.h"
#include "game/audio/dsp_channel.h"
#include "game/audio/frame_callbacks.h"
#include "game/audio/voice_channel.h"
#include "game/audio/voice_render.h"
#include "platform/sound_library.h"

namespace vaudio {

namespace {

constexpr int kAudioFramesPerBlock = kBlockFrames / kFrameSamples;
constexpr Uint16 kDeviceSamples = 1024;
constexpr int kFrameCallbackFirst = 1;  // before the channel service
constexpr int kFrameCallbackLast = 0;   // at the end of the audio frame

// The game thread moves None to Opening, the device thread moves Opening to Finished, and the game
// thread joins it and returns to None.
enum ThreadState : int { kThreadNone = 0, kThreadOpening = 1, kThreadFinished = 2 };

// The atomic fields are those the device thread or a concurrent reader may touch; busy, ready,
// warned and the two times are plain and belong to the game thread.
struct Output {
    std::atomic<std::uint8_t> enabled{0};
    bool busy = false;
    bool ready = false;
    std::atomic<std::uint32_t> deviceId{0};
    std::atomic<int> threadState{kThreadNone};
    std::atomic<std::uint8_t> deviceOk{0};
    std::atomic<bool> subsystemUp{false};
    bool warned = false;
    std::int64_t retryAt = 0;
    std::int64_t nextBlockAt = 0;
    std::thread deviceThread;
    std::atomic<std::int32_t> blockCounter{0};
    OutputTap tap = nullptr;
    bool (*inReplay)() = nullptr;
    bool tablesBuilt = false;
};
// Never destroyed: a device thread still running at exit must not take the process down with it.
Output& gOut = *new Output();
MixerState gMixer;
std::int16_t gBlock[kBlockSamples];
const std::int16_t kSilenceBlock[kBlockSamples] = {};
TapCounters gTap;

// Sound time paces against a steady clock, so that changes of the wall clock never stretch it.
std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void openDeviceThread() {
    // The exchange takes the handle out of the shared field, so one device is not closed twice.
    const SDL_AudioDeviceID old = gOut.deviceId.exchange(0);
    if (old != 0) SDL_CloseAudioDevice(old);
    if (!gOut.subsystemUp.load()) {
        // Each retry would print the sound library's own errors; the missing device is reported once.
        static std::once_flag quiet;
        std::call_once(quiet, ambrel::platform::quietSoundLibrary);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SDL_TLSCleanup();
            gOut.deviceOk.store(0);
            gOut.threadState.exchange(kThreadFinished);
            return;
        }
        gOut.subsystemUp.store(true);
    }
    SDL_AudioSpec desired{};
    desired.freq = kOutputRate;
    desired.format = AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = kDeviceSamples;
    // A null callback selects SDL's queue mode, and allowing no format changes makes SDL convert,
    // so queued data keeps the requested layout.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &desired, nullptr, 0);
    gOut.deviceId.store(id);
    if (id == 0) {
        gOut.deviceOk.store(0);
    } else {
        std::fprintf(stderr, "[vaudio] DazuDI DSP, SDL2 S16 stereo %d Hz\n", kOutputRate);
        gOut.deviceOk.store(1);
    }
    // SDL keeps per-thread state (its error text) that this thread must free itself.
    SDL_TLSCleanup();
    // Last, so that the game thread sees the result fields before the state.
    gOut.threadState.exchange(kThreadFinished);
}

// The order matters: callbacks and the channel service come before the voices are rendered,
// beginAudioFrame clears the buses the voices add to, and captureEffects needs the finished effect
// inputs.
void audioFrame(std::int16_t* out) {
    runFrameCallbacks(kFrameCallbackFirst);
    serviceChannels();
    // Built before beginAudioFrame, which reads the noise and ramp waves and needs their start
    // values.
    if (!gOut.tablesBuilt) {
        buildDspTables(gMixer.tables);
        gOut.tablesBuilt = true;
    }
    DspChannel* channels = dspChannels();
    beginAudioFrame(gMixer);
    diagnoseStage(gMixer);
    renderVoices(gMixer, channels);
    diagnoseBuses(gMixer);
    outputStage(gMixer, out);
    captureEffects(gMixer);
    runFrameCallbacks(kFrameCallbackLast);
}

void mixBlock() {
    // Each audio frame fills 160 values, so the second starts at gBlock + 160 and the seventh ends
    // at 1120.
    for (int k = 0; k < kAudioFramesPerBlock; ++k) audioFrame(gBlock + k * kFrameSamples * 2);
    gOut.blockCounter.fetch_add(1);
    if (gOut.tap != nullptr) gOut.tap(gBlock, kBlockFrames);
    diagnoseBlock(gBlock, kBlockFrames, dspChannels());
}

std::uint32_t queued(SDL_AudioDeviceID id) { return id == 0 ? 0 : SDL_GetQueuedAudioSize(id); }

// Collects or starts the device thread; true when the device became ready.
bool handleDeviceThread(std::int64_t now) {
    switch (gOut.threadState.load()) {
        case kThreadNone:
            if (now >= gOut.retryAt) {
                // Assigning over a thread that is still joinable would terminate the process.
                if (gOut.deviceThread.joinable()) gOut.deviceThread.join();
                gOut.threadState.store(kThreadOpening);
                gOut.deviceThread = std::thread([] { openDeviceThread(); });
            }
            return false;
        case kThreadFinished:
            // Finished is stored as the thread's last act, so this join hardly waits.
            gOut.deviceThread.join();
            gOut.ready = gOut.deviceOk.load() != 0;
            gOut.threadState.store(kThreadNone);
            gOut.retryAt = now + kDeviceRetryNs;
            if (gOut.ready) {
                gOut.warned = false;
                return true;
            }
            if (!gOut.warned) {
                gOut.warned = true;
                std::fprintf(stderr, "[vaudio] no audio device yet; playing silently and retrying\n");
            }
            return false;
        default:
            return false;
    }
}

void queueBlocks(std::int64_t now) {
    int blocksLeft = kBlocksPerCall;
    while (blocksLeft > 0) {
        const SDL_AudioDeviceID id = gOut.deviceId.load();
        // Twelve blocks are 26880 bytes, one above the limit. The test comes before mixing,
        // because a mixed block has already advanced sound time.
        if (id != 0 && queued(id) > kQueueFullBytes) break;
        mixBlock();
        // mixBlock runs callbacks and the tap, so the ready flag is read again after it; if it has
        // dropped, the block is not queued and silent pacing takes over.
        if (!gOut.ready) {
            gOut.nextBlockAt = now + kSilentBlockNs;
            return;
        }
        // The mix has run even in a replay; only what is heard is replaced, so sound time advances
        // as usual.
        const bool replay = gOut.inReplay != nullptr && gOut.inReplay();
        const std::int16_t* data = replay ? kSilenceBlock : gBlock;
        // A device that refuses data is given up: it is closed, the next open waits half a second,
        // and silent pacing starts one block from now.
        if (id == 0 || SDL_QueueAudio(id, data, kBlockBytes) != 0) {
            if (id != 0) SDL_CloseAudioDevice(id);
            gOut.ready = false;
            gOut.deviceId.store(0);
            gOut.retryAt = now + kDeviceRetryNs;
            gOut.nextBlockAt = now + kSilentBlockNs;
            return;
        }
        --blocksLeft;
    }
    const SDL_AudioDeviceID id = gOut.deviceId.load();
    // SDL opens devices paused, so playback starts once five blocks, 11200 bytes, are waiting.
    // Unpausing a running device changes nothing.
    if (id != 0 && queued(id) > kQueueUnpauseBytes) SDL_PauseAudioDevice(id, 0);
}

void mixStep() {
    const std::int64_t now = nowNs();
    if (gOut.ready || handleDeviceThread(now)) {
        queueBlocks(now);
        return;
    }
    // Without a device, sound time runs at real-time pace, one block per step at most.
    if (now < gOut.nextBlockAt) return;
    mixBlock();
    // Accumulated, so that the steps' lateness never adds up to drift; a long stall resynchronises.
    gOut.nextBlockAt = gOut.nextBlockAt == 0 || now - gOut.nextBlockAt > kDeviceRetryNs
                           ? now + kSilentBlockNs
                           : gOut.nextBlockAt + kSilentBlockNs;
}

}  // namespace

MixerState& mixerState() { return gMixer; }

void mixAndQueue() {
    // The busy flag stops a callback that pumps the output from starting a second mix inside the
    // first. It is a plain bool, so it guards against re-entry on one thread, not against other
    // threads.
    if (gOut.enabled.load() == 0 || gOut.busy) return;
    gOut.busy = true;
    mixStep();
    gOut.busy = false;
}

void pumpOutput() { mixAndQueue(); }

void enableOutput() { gOut.enabled.exchange(1); }

bool outputEnabled() { return gOut.enabled.load() != 0; }

void shutdownOutput() {
    gOut.enabled.exchange(0);
    // Joined before the handle is taken, so that a device opened at the last moment is closed as
    // well. This can wait as long as a slow open takes.
    if (gOut.deviceThread.joinable()) gOut.deviceThread.join();
    gOut.threadState.store(kThreadNone);
    const SDL_AudioDeviceID id = gOut.deviceId.exchange(0);
    if (id != 0) SDL_CloseAudioDevice(id);
    if (gOut.subsystemUp.exchange(false)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOut.ready = false;
    gOut.retryAt = 0;
    gOut.nextBlockAt = 0;
    finishDiagnostics();
    releaseAudioHeap();
}

void closePcAudioOutput() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

void resetMixerData() {
    resetMixer(gMixer);
    // Makes the next audio frame rebuild the tables, which also restarts the noise and ramp waves.
    gOut.tablesBuilt = false;
    for (StreamSource& s : gMixer.streams) s = {};
}

std::int32_t blockCounter() { return gOut.blockCounter.load(); }

void setOutputTap(OutputTap tap) { gOut.tap = tap; }

void setReplayQuery(bool (*inReplay)()) { gOut.inReplay = inReplay; }

void outputTap(const std::int16_t* block, int frames) {
    gTap.frames += static_cast<std::uint64_t>(frames);
    for (int i = 0; i < frames * 2; ++i) {
        // Widened before negating, so -32768 counts as a peak of 32768.
        const std::int32_t v = block[i] < 0 ? -static_cast<std::int32_t>(block[i]) : block[i];
        if (v > gTap.peak) gTap.peak = v;
        if (block[i] != 0) ++gTap.nonZero;
    }
}

TapCounters& tapCounters() { return gTap; }

}  // namespace vaudio
