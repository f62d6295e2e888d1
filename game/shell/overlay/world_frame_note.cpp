/*
 * Keeps two separate notes: a count and steady-clock time of world frames, and the tick and SDL
 * time of the last drawn scene. The two millisecond values have different origins, so never
 * compare them.
 */
#include "game/shell/overlay/world_frame_note.h"

#include <SDL.h>

#include <chrono>

#include "game/port/run_mode.h"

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

namespace ambrel::ui {

namespace {

// Signed, so that -1 can mean no scene yet.
std::int64_t gSceneTick = -1;
std::uint32_t gSceneMs = 0;

}  // namespace

void markGameSceneDrawn() {
    gSceneTick = static_cast<std::int64_t>(det::currentTick());
    gSceneMs = SDL_GetTicks();
}

std::int64_t gameSceneDrawnTick() { return gSceneTick; }
std::uint32_t gameSceneDrawnMs() { return gSceneMs; }

}  // namespace ambrel::ui
