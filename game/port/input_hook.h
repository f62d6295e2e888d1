#pragma once
// Once per simulation tick, after the shell has polled and clamped the four pad records, the input
// hook settles the tick's input: it keeps the live input or replaces it with a recorded tick (an
// input replay file, or quick save's frames in memory), fills the per-player slots of the extended
// captain controls (camera turning, pointer aim, type cycling, extra action switches), appends the
// tick to an input recording when one is open and hands it to quick save's per-tick sink.
// Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "game/gx/pad_record.h"
#include "game/port/input_recording.h"

namespace ambrel::det {

constexpr int kInputReplayExitCode = 3;  // an input replay that cannot be used stops the program

// The tick's input. Its first call opens the replay (--input-replay, else BUDLET_INPUT_REPLAY)
// and the recording (--input-record, else BUDLET_INPUT_RECORD) and runs the random pre-roll
// (BUDLET_NETPLAY_TEST_PREROLL_RAND). Returns the exit code with which the program must stop
// before its first tick when the replay cannot be used (its message is printed), else none.
[[nodiscard]] std::optional<int> inputHook(std::span<PadRecord, kPlayerCount> pads);
// After the application frame: clears the tick's one-shot slots and advances the replay positions.
void endTickInput();
bool inputHookRan();  // between the hook and the end of the tick
bool isRecording();
bool isReplaying();  // an input replay feeds the pads
// Flushes and closes the input recording (the tick limit, a failed quick load).
void closeInputRecording();

// The per-player slots of the tick; players 0 to 3, other indices read 0.
bool yawReplayed(int player);  // the yaw slot holds a value this tick
std::uint8_t extFlags(int player);
std::int16_t turnSteps(int player);
std::uint8_t extButtons(int player);

// The extra action switches (extFlags): three one-shot captain actions and one held key.
constexpr std::uint8_t kExtBombKey = 0x01;
constexpr std::uint8_t kExtLockKey = 0x02;
constexpr std::uint8_t kExtChargeKey = 0x04;
constexpr std::uint8_t kExtFormationToCursor = 0x08;  // held: the formation goes to the cursor
// The aim and control bits (extButtons).
constexpr std::uint8_t kExtPointerAim = 0x01;  // the recorded pointer deltas move the cursor
constexpr std::uint8_t kExtCameraAim = 0x02;   // the cursor along the camera's yaw (first person)
constexpr std::uint8_t kExtPadDown = 0x04;     // the controller's D-pad down held
constexpr std::uint8_t kExtRecentre = 0x08;    // the cursor back in front of the camera
constexpr std::uint8_t kExtFreeCamera = 0x10;  // player 0 only: the free camera's toggle key
// Returns the pointer-aim deltas and clears them; either output may be null.
void takeAim(int player, float* aimA, float* aimB);
std::uint8_t takeExtByte(int player);
// Camera turning between ticks, in radians; collected as 1/65536 turns.
void addTurn(int player, float radians);
// The turning collected and not yet handed to a tick (1/65536 turns), read without taking it; a
// quick save keeps it and its load sets it back. Players 0 to 3; other indices read 0.
float turnAccumulator(int player);
void setTurnAccumulator(int player, float steps);
// The captain camera's yaw of this tick (1/65536 turns), stored by the live capture.
void storeCameraYaw(int player, std::uint16_t yaw);
// When the player's yaw is valid this tick: true with its sine and cosine.
bool cameraYawDirection(int player, float* sine, float* cosine);
// The names the captain's movement uses for the two.
inline void setCameraYaw(int player, std::uint16_t yaw) { storeCameraYaw(player, yaw); }
inline bool cameraYaw(int player, float* sine, float* cosine) { return cameraYawDirection(player, sine, cosine); }
// BUDLET_NETPLAY_DEBUG_EXT starts with 1 (read once): the captain code logs the extended controls.
bool debugExtEnabled();

// The live extended controls, one entry per player, filled by the input layer's provider.
struct ExtendedControlsEntry {
    std::uint8_t buttons = 0;  // aim and control bits
    std::uint8_t byte = 0;     // type-cycling step
    float aimA = 0.0f;
    float aimB = 0.0f;
    std::uint8_t flags = 0;  // extra action switches
};
using ExtendedControls = std::array<ExtendedControlsEntry, kPlayerCount>;
using ExtendedControlsProvider = void (*)(ExtendedControls& controls);
void setExtendedControlsProvider(ExtendedControlsProvider provider);
ExtendedControlsProvider extendedControlsProvider();

// The captains' capture of their camera yaw (through storeCameraYaw), run inside the hook every tick.
using CameraYawCapture = void (*)();
void setCameraYawCapture(CameraYawCapture capture);
CameraYawCapture cameraYawCapture();
// Runs the installed capture (the hook does, every tick); nothing when none is installed.
void captureCameraYaw();

// Quick save's side: a sink that receives every tick as a version-4 frame, and a replay of
// version-4 frames from memory (the frames stay owned by the caller until the replay stops).
using TickSink = void (*)(std::span<const std::uint8_t> frame);
void setTickSink(TickSink sink);
TickSink tickSink();
void startMemoryReplay(std::span<const std::uint8_t> frames);
void stopMemoryReplay();
bool memoryReplayActive();
std::uint32_t memoryReplayIndex();

}  // namespace ambrel::det
