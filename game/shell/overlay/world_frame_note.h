#pragma once
// The settings overlay's note of the game world running: the main game's world pass reports each
// frame in which the world steps (not while the pause or an overlay holds it), so the overlay can
// tell a running world from a held one. Main thread only.
#include <cstdint>

namespace ambrel::overlay {

struct WorldFrameNote {
    std::uint64_t frames = 0;    // world frames noted since the start
    std::uint64_t lastTime = 0;  // steady-clock milliseconds of the last one; 0 before the first
};

// A world frame runs now.
void noteWorldFrame();
const WorldFrameNote& worldFrameNote();

}  // namespace ambrel::overlay

namespace ambrel::ui {

// The main game drew its scene in this tick (with the settings overlay closed): the tick and the
// window system's milliseconds are kept; the versus clock runs only in ticks that drew the scene.
void markGameSceneDrawn();
// The tick of that last draw, -1 before the first.
std::int64_t gameSceneDrawnTick();
std::uint32_t gameSceneDrawnMs();

}  // namespace ambrel::ui
