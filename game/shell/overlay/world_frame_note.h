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
