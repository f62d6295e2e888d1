#include "game/shell/overlay/world_frame_note.h"

#include <chrono>

namespace ambrel::overlay {

namespace {

WorldFrameNote gNote;

}  // namespace

void noteWorldFrame() {
    using Clock = std::chrono::steady_clock;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
    gNote.lastTime = static_cast<std::uint64_t>(now.count());
    ++gNote.frames;
}

const WorldFrameNote& worldFrameNote() { return gNote; }

}  // namespace ambrel::overlay
