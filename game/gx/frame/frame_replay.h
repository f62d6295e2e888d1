#pragma once
// The frame replay test facility: while it is switched on, every display list the game runs in a
// frame is copied into a frame record (the current and the previous frame are kept), and the main
// loop can redraw a recorded frame from those copies into the scene target and present it again.
// Main thread with the GL context current.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ambrel::gl {

struct RecordedList {
    std::uint64_t frame = 0;
    std::vector<std::uint8_t> bytes;  // as many bytes as were readable when it ran
    bool enabled = true;
};

struct FrameRecord {
    std::uint64_t frame = 0;
    std::vector<RecordedList> lists;
};

struct FrameRecorder {
    bool replaySwitch = false;
    bool recording = false;
    std::optional<FrameRecord> current;
    std::optional<FrameRecord> previous;
    std::vector<RecordedList> replayList;
    bool replaying = false;
    std::uint64_t replayFrame = 0;
};
FrameRecorder& frameRecorder();

// The application's frame count (the deterministic mode's frames started); start-up fills it in.
std::uint64_t (*&applicationFrameNumberHook())();

void setFrameReplay(bool on);
// After the renderer's start of frame, with the number of the application frame being started.
void beginFrameRecording(std::uint64_t frame);
void endFrameRecording();
// The display-list executor hands every list it runs here.
void recordDisplayList(const void* bytes, std::size_t size);
// Redraws the recorded frame of the current application frame and presents it; false when the
// switch is off, no recorded frame matches, it holds no lists or the scene target is inactive.
bool replayRecordedFrame();

}  // namespace ambrel::gl

namespace ambrel::gx {

// The replay-test switch, stored for the graphics layer once per main-loop tick.
inline void setReplayTest(bool on) { gl::setFrameReplay(on); }

}  // namespace ambrel::gx
