/*
 * Decides where each tick's input comes from and passes it on to the recording file and the tick
 * sink. inputHook runs once per tick: it clears the per-player slots, fills pads and slots from a
 * replay file, from frames in memory or from live input, then encodes the result. Game code reads
 * the slots during the tick, and endTickInput closes it and moves the replay positions on. Turns
 * added between ticks gather in a separate accumulator. All of this state sits in one unlocked
 * global record, so the calls must not overlap.
 */
#include "game/port/input_hook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/port/buffered_file.h"
#include "game/port/env_switch.h"
#include "game/port/module_resets.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/port/run_options.h"
#include "platform/files.h"

namespace ambrel::det {

namespace {

// Layout of both the sink's frames and the memory replay's, so frames gathered by a sink can be
// fed back through startMemoryReplay.
constexpr int kQuickSaveVersion = 4;
constexpr std::size_t kRecordingBuffer = std::size_t{64} * 1024;
constexpr std::uint64_t kRecordingFlushPeriod = 300;  // frames between two flushes
constexpr std::uint8_t kExtButtonsMask = 0x1F;        // five aim and control bits
constexpr std::uint8_t kExtFlagsMask = 0x0F;          // four extra action switches
constexpr float kTurnUnit = 9.58738e-5f;              // radians of 1/65536 turn
// Rounding to whole steps must give a value that fits std::int16_t, as takeLiveInput casts it to
// that type.
constexpr float kTurnLimit = 32767.0f;                // the accumulator stays within a signed 16-bit step count
constexpr float kRadiansPerYawStep = 9.58738e-5f;

// One player's input for the current tick. yaw and yawAux keep old values between ticks and mean
// something only while yawValid is set.
struct PlayerSlots {
    std::uint16_t yaw = 0;
    bool yawValid = false;
    std::uint8_t yawAux = 0;
    std::int16_t turnSteps = 0;
    std::uint8_t extFlags = 0;
    std::uint8_t extButtons = 0;
    std::uint8_t extByte = 0;
    float aimA = 0.0f;
    float aimB = 0.0f;
};

struct HookState {
    bool initialised = false;
    bool prerollDone = false;
    bool ran = false;

    int recordingVersion = 0;
    bool recording = false;

    std::vector<std::uint8_t> replayBytes;
    int replayVersion = 0;
    std::size_t replayFrameSize = 0;
    std::uint64_t replayTicks = 0;
    bool replaying = false;

    // Counts ticks for the replay file and the recording alike; memoryIndex counts apart from it.
    std::uint64_t frameIndex = 0;

    std::span<const std::uint8_t> memoryFrames;
    std::uint32_t memoryFrameCount = 0;
    bool memoryActive = false;
    std::uint32_t memoryIndex = 0;
    bool memoryFrameConsumed = false;

    TickSink sink = nullptr;
    ExtendedControlsProvider provider = nullptr;
    CameraYawCapture capture = nullptr;

    std::array<PlayerSlots, kPlayerCount> slots{};
    // Turn not yet handed out, in steps of 1/65536 turn, with the fraction carried from tick to
    // tick.
    std::array<float, kPlayerCount> turn{};

    bool debugExtRead = false;
    bool debugExt = false;
};

HookState hook;
BufferedFile recordingFile;

bool validPlayer(int player) { return player >= 0 && player < static_cast<int>(kPlayerCount); }

// Opens the replay; the exit code when it cannot be used.
std::optional<int> openReplay(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) {
        std::printf("[netplay] input replay: cannot open %s\n", path.c_str());
        std::fflush(stdout);
        return kInputReplayExitCode;
    }
    if (bytes->size() < kRecordingHeaderSize) {
        std::printf("[netplay] input replay: truncated file %s\n", path.c_str());
        std::fflush(stdout);
        return kInputReplayExitCode;
    }
    const auto header = readRecordingHeader(*bytes);
    if (!header) {
        std::printf("[netplay] input replay: bad header in %s\n", path.c_str());
        std::fflush(stdout);
        return kInputReplayExitCode;
    }
    const std::uint64_t body = bytes->size() - kRecordingHeaderSize;
    hook.replayVersion = header->version;
    hook.replayFrameSize = header->frameSize;
    // Only whole frames count: a body of 1005 bytes with frames of 100 gives 10 ticks and 5
    // ignored bytes.
    hook.replayTicks = body / header->frameSize;
    if (const std::uint64_t trailing = body % header->frameSize; trailing != 0) {
        std::printf("[netplay] input replay: trailing %llu bytes ignored in %s\n",
                    static_cast<unsigned long long>(trailing), path.c_str());
    }
    hook.replayBytes = std::move(*bytes);
    hook.replaying = true;
    std::printf("[netplay] input replay: %s (v%u, %llu ticks)\n", path.c_str(),
                static_cast<unsigned>(hook.replayVersion), static_cast<unsigned long long>(hook.replayTicks));
    std::fflush(stdout);
    return std::nullopt;
}

void openRecording(const std::string& path) {
    // Unlike an unusable replay, a recording that cannot be opened does not end the run; play goes
    // on unrecorded.
    if (!recordingFile.open(path, kRecordingBuffer, BufferedFile::Mode::Binary)) {
        std::printf("[netplay] input record: cannot open %s\n", path.c_str());
        std::fflush(stdout);
        return;
    }
    if (hook.replaying) {
        // Re-recording a replay keeps its version, so no fields are lost, but version 1 is raised
        // to 2. This needs the replay to be opened first.
        hook.recordingVersion = std::max(hook.replayVersion, 2);
    } else {
        hook.recordingVersion = isDeterministic() ? kNewestRecordingVersion : 2;
    }
    std::uint8_t header[kRecordingHeaderSize];
    encodeHeader(hook.recordingVersion, header);
    recordingFile.write(header, sizeof header);
    hook.recording = true;
    std::printf("[netplay] input record: %s (v%u)\n", path.c_str(), static_cast<unsigned>(hook.recordingVersion));
    std::fflush(stdout);
}

// Moves the random sequences on by a given number of draws, whose results are dropped. An unset or
// malformed count leaves them alone.
void preroll() {
    if (hook.prerollDone) return;
    hook.prerollDone = true;
    const auto value = envValue("BUDLET_NETPLAY_TEST_PREROLL_RAND");
    const auto count = value ? parseWholeDecimal(*value) : std::nullopt;
    if (!count) return;
    for (std::uint64_t i = 0; i < *count; ++i) {
        std::rand();
        if (isDeterministic()) advanceSimulationStream();
    }
}

std::optional<int> initialise() {
    // Set before the work, so a failing replay gives its exit code once; a further inputHook call
    // would go on without that replay.
    hook.initialised = true;
    const RunOptions& options = runOptions();
    const auto replayPath = optionOrEnv(options.inputReplay, "BUDLET_INPUT_REPLAY");
    // An empty path means no replay. Since a given option wins over the environment, an empty
    // option also switches off the variable's path.
    if (replayPath && !replayPath->empty()) {
        if (auto code = openReplay(*replayPath)) return code;
    }
    const auto recordPath = optionOrEnv(options.inputRecord, "BUDLET_INPUT_RECORD");
    if (recordPath && !recordPath->empty()) openRecording(*recordPath);
    preroll();
    return std::nullopt;
}

void clearPads(std::span<PadRecord, kPlayerCount> pads) {
    for (std::size_t p = 0; p < kPlayerCount; ++p) {
        pads[p] = p > 0 ? kUnconnectedPad : PadRecord{};  // players 1 to 3 disconnected
    }
}

// Spreads a decoded frame over pads and slots. Version 1 carries pads only, version 2 adds the yaw
// with its extra byte, and from version 3 that same byte holds the action flags and turn steps
// follow. Slots the version does not fill keep what inputHook cleared them to.
void applyFrame(const std::uint8_t* frame, int version, std::span<PadRecord, kPlayerCount> pads) {
    const TickRecord record = decodeFrame(frame, version);
    for (std::size_t p = 0; p < kPlayerCount; ++p) {
        const TickPlayer& player = record[p];
        PlayerSlots& slot = hook.slots[p];
        pads[p] = player.pad;
        if (version == 2) {
            slot.yaw = player.yaw;
            slot.yawAux = player.yawAuxOrFlags;
            slot.yawValid = true;
        } else if (version >= 3) {
            slot.yaw = player.yaw;
            slot.yawValid = true;
            slot.yawAux = 0;
            slot.extFlags = player.yawAuxOrFlags;
            slot.turnSteps = player.turnSteps;
        }
        if (version == kNewestRecordingVersion) {
            // Bits outside the mask are dropped, as they are for live input, so a replayed 0xFF
            // reads as 0x1F.
            slot.extButtons = player.extButtons & kExtButtonsMask;
            slot.extByte = player.extByte;
            slot.aimA = player.aimA;
            slot.aimB = player.aimB;
        }
    }
}

void takeLiveInput() {
    captureCameraYaw();
    for (std::size_t p = 0; p < kPlayerCount; ++p) {
        const float steps = std::round(hook.turn[p]);
        hook.slots[p].turnSteps = static_cast<std::int16_t>(steps);
        // Only the whole steps handed out are taken off, so no turning is lost to rounding: 2.6
        // gives 3 steps and leaves -0.4 for the next tick.
        hook.turn[p] -= steps;
    }
    // Without a provider the extended slots stay at the zeros inputHook wrote.
    if (hook.provider == nullptr) return;
    ExtendedControls live{};
    hook.provider(live);
    for (std::size_t p = 0; p < kPlayerCount; ++p) {
        PlayerSlots& slot = hook.slots[p];
        slot.extButtons = live[p].buttons & kExtButtonsMask;
        slot.extByte = live[p].byte;
        slot.aimA = live[p].aimA;
        slot.aimB = live[p].aimB;
        slot.extFlags = live[p].flags & kExtFlagsMask;
    }
}

// After a replayed frame or cleared pads: the live inputs gathered since the last tick are consumed.
void discardLiveInput() {
    // Runs after applyFrame, so a capture callback can ask yawReplayed whether the frame brought a
    // yaw of its own.
    captureCameraYaw();
    // Takes off the same whole steps as takeLiveInput would, so live turning during a replay does
    // not pile up and burst out afterwards.
    for (float& accumulator : hook.turn) accumulator -= std::round(accumulator);
    if (hook.provider == nullptr) return;
    ExtendedControls scratch{};
    hook.provider(scratch);
}

// Reads the slots and not the live sources, so replayed ticks are encoded in the same way as live
// ones.
TickRecord buildRecord(std::span<const PadRecord, kPlayerCount> pads, int version) {
    TickRecord record{};
    for (std::size_t p = 0; p < kPlayerCount; ++p) {
        const PlayerSlots& slot = hook.slots[p];
        TickPlayer& player = record[p];
        player.pad = pads[p];
        // The slot may still hold an earlier tick's yaw; without a valid one, 0 is written.
        player.yaw = slot.yawValid ? slot.yaw : 0;
        if (version <= 2) {
            player.yawAuxOrFlags = slot.yawValid ? slot.yawAux : 0;
            player.turnSteps = 0;
        } else {
            player.yawAuxOrFlags = slot.extFlags;
            player.turnSteps = slot.turnSteps;
        }
        player.extButtons = slot.extButtons;
        player.extByte = slot.extByte;
        player.aimA = slot.aimA;
        player.aimB = slot.aimB;
    }
    return record;
}

}  // namespace

// Live pads pass through unchanged, while a replay overwrites them in place. A value is returned
// only when initialising fails, and is then the exit code; the tick is not prepared in that case.
std::optional<int> inputHook(std::span<PadRecord, kPlayerCount> pads) {
    if (!hook.initialised) {
        if (auto code = initialise()) return code;
    }

    hook.ran = true;
    // Must come before any source is read, or input from the last tick would show through where
    // the new one has none. The turn accumulators are not touched.
    for (PlayerSlots& slot : hook.slots) {
        slot.yawValid = false;
        slot.turnSteps = 0;
        slot.extFlags = 0;
        slot.extButtons = 0;
        slot.extByte = 0;
        slot.aimA = 0.0f;
        slot.aimB = 0.0f;
    }

    // A replay file comes before a memory replay; while it is active, the memory position stands
    // still.
    if (hook.replaying) {
        if (hook.frameIndex < hook.replayTicks) {
            const std::size_t offset =
                kRecordingHeaderSize + static_cast<std::size_t>(hook.frameIndex) * hook.replayFrameSize;
            applyFrame(hook.replayBytes.data() + offset, hook.replayVersion, pads);
        } else {
            // Past the last frame the replay stays active with cleared pads, so live input does
            // not take over.
            clearPads(pads);
        }
        discardLiveInput();
    } else if (!hook.memoryActive) {
        takeLiveInput();
    } else {
        if (hook.memoryIndex < hook.memoryFrameCount) {
            const std::size_t frameSize = frameSizeOf(kQuickSaveVersion);
            applyFrame(hook.memoryFrames.data() + static_cast<std::size_t>(hook.memoryIndex) * frameSize,
                       kQuickSaveVersion, pads);
            // Only noted here: endTickInput moves the index, so memoryReplayIndex names the
            // current frame throughout the tick.
            hook.memoryFrameConsumed = true;
        } else {
            clearPads(pads);
        }
        discardLiveInput();
    }

    if (hook.recording) {
        // Sized for the newest version, while only the bytes of the version being recorded are
        // written.
        std::array<std::uint8_t, frameSizeOf(kNewestRecordingVersion)> frame{};
        encodeFrame(buildRecord(pads, hook.recordingVersion), hook.recordingVersion, frame.data());
        recordingFile.write(frame.data(), frameSizeOf(hook.recordingVersion));
        // The first flush comes at index 299, after 300 frames; a crash then loses little of the
        // recording.
        if ((hook.frameIndex + 1) % kRecordingFlushPeriod == 0) recordingFile.flush();
    }
    if (hook.sink != nullptr) {
        // Built afresh because the recording may use another version. The buffer lives only for
        // this call, so a sink that keeps frames needs its own copy.
        std::array<std::uint8_t, frameSizeOf(kQuickSaveVersion)> frame{};
        encodeFrame(buildRecord(pads, kQuickSaveVersion), kQuickSaveVersion, frame.data());
        hook.sink(frame);
    }
    return std::nullopt;
}

void endTickInput() {
    // Button, byte and aim values end with the tick; yaw, turn steps and action flags stay
    // readable until the next inputHook.
    for (PlayerSlots& slot : hook.slots) {
        slot.extButtons = 0;
        slot.extByte = 0;
        slot.aimA = 0.0f;
        slot.aimB = 0.0f;
    }
    hook.ran = false;
    if (hook.memoryFrameConsumed) {
        hook.memoryFrameConsumed = false;
        ++hook.memoryIndex;
    }
    // The index moves after the tick, also beyond the replay's end, and stays at 0 in a run that
    // neither records nor replays.
    if (hook.initialised && (hook.recording || hook.replaying)) ++hook.frameIndex;
}

bool inputHookRan() { return hook.ran; }
bool isRecording() { return hook.recording; }
bool isReplaying() { return hook.replaying; }

void closeInputRecording() {
    recordingFile.close();
    // Without this, inputHook would go on writing to the closed file.
    hook.recording = false;
}

// True for any yaw set this tick, including one that storeCameraYaw put there in live play.
bool yawReplayed(int player) { return validPlayer(player) && hook.slots[player].yawValid; }
std::uint8_t extFlags(int player) { return validPlayer(player) ? hook.slots[player].extFlags : 0; }
std::int16_t turnSteps(int player) { return validPlayer(player) ? hook.slots[player].turnSteps : std::int16_t{0}; }
std::uint8_t extButtons(int player) { return validPlayer(player) ? hook.slots[player].extButtons : 0; }

void takeAim(int player, float* aimA, float* aimB) {
    float a = 0.0f;
    float b = 0.0f;
    if (validPlayer(player)) {
        PlayerSlots& slot = hook.slots[player];
        a = slot.aimA;
        b = slot.aimB;
        // Reading uses the aim up: a second call in the same tick gives zeros. The recording is
        // unaffected, as inputHook has already encoded the tick.
        slot.aimA = 0.0f;
        slot.aimB = 0.0f;
    }
    if (aimA != nullptr) *aimA = a;
    if (aimB != nullptr) *aimB = b;
}

std::uint8_t takeExtByte(int player) {
    if (!validPlayer(player)) return 0;
    const std::uint8_t value = hook.slots[player].extByte;
    hook.slots[player].extByte = 0;
    return value;
}

void addTurn(int player, float radians) {
    // A NaN would pass through the clamp and stay in the accumulator for good, so it is refused
    // here.
    if (!validPlayer(player) || !std::isfinite(radians)) return;
    float& accumulator = hook.turn[player];
    // Converts radians to steps: 0.001 radians add about 10.4. Turning beyond the limit is
    // dropped, not kept for later ticks.
    accumulator = std::clamp(accumulator + radians / kTurnUnit, -kTurnLimit, kTurnLimit);
}

float turnAccumulator(int player) { return validPlayer(player) ? hook.turn[player] : 0.0f; }

void setTurnAccumulator(int player, float steps) {
    if (!validPlayer(player) || !std::isfinite(steps)) return;
    hook.turn[player] = std::clamp(steps, -kTurnLimit, kTurnLimit);
}

void storeCameraYaw(int player, std::uint16_t yaw) {
    if (!validPlayer(player)) return;
    PlayerSlots& slot = hook.slots[player];
    slot.yaw = yaw;
    slot.yawAux = 0;
    // Makes the yaw count for this tick; the next inputHook clears the mark again.
    slot.yawValid = true;
}

bool cameraYawDirection(int player, float* sine, float* cosine) {
    if (!yawReplayed(player)) return false;
    // A yaw of 16384 is a quarter turn, about 1.5708 radians, giving a sine near 1 and a cosine
    // near 0. Without a valid yaw the outputs are left untouched.
    const float angle = static_cast<float>(hook.slots[player].yaw) * kRadiansPerYawStep;
    if (sine != nullptr) *sine = std::sin(angle);
    if (cosine != nullptr) *cosine = std::cos(angle);
    return true;
}

bool debugExtEnabled() {
    if (!hook.debugExtRead) {
        hook.debugExtRead = true;
        const auto value = envValue("BUDLET_NETPLAY_DEBUG_EXT");
        // Read once and then remembered. Only the first character counts, so "10" switches it on,
        // unlike with envIsExactlyOne.
        hook.debugExt = value && !value->empty() && (*value)[0] == '1';
    }
    return hook.debugExt;
}

void setExtendedControlsProvider(ExtendedControlsProvider provider) { hook.provider = provider; }
void setCameraYawCapture(CameraYawCapture capture) { hook.capture = capture; }
void captureCameraYaw() {
    if (hook.capture != nullptr) hook.capture();
}
ExtendedControlsProvider extendedControlsProvider() { return hook.provider; }
CameraYawCapture cameraYawCapture() { return hook.capture; }
void setTickSink(TickSink sink) { hook.sink = sink; }
TickSink tickSink() { return hook.sink; }

void startMemoryReplay(std::span<const std::uint8_t> frames) {
    // Keeps a view and no copy: the caller's bytes must stay alive and unchanged until
    // stopMemoryReplay.
    hook.memoryFrames = frames;
    // The division drops an incomplete frame at the end. With no whole frame the replay is still
    // active and gives cleared pads.
    hook.memoryFrameCount = static_cast<std::uint32_t>(frames.size() / frameSizeOf(kQuickSaveVersion));
    hook.memoryIndex = 0;
    hook.memoryFrameConsumed = false;
    hook.memoryActive = true;
}

void stopMemoryReplay() {
    // The next inputHook takes live input again, unless a replay file is active.
    hook.memoryActive = false;
    hook.memoryFrames = {};
    hook.memoryFrameCount = 0;
    hook.memoryIndex = 0;
    hook.memoryFrameConsumed = false;
}

bool memoryReplayActive() { return hook.memoryActive; }
std::uint32_t memoryReplayIndex() { return hook.memoryIndex; }

namespace detail {
void resetInputHook() {
    recordingFile.close();
    // Also removes the sink, the provider and the capture callback, which must be set again. The
    // next inputHook initialises anew and reads the options afresh.
    hook = HookState{};
}
}  // namespace detail

}  // namespace ambrel::det
