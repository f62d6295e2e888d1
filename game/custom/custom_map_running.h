#pragma once
// Whether a custom map is being played, for what the story's rewards refuse. Main thread only.

namespace ambrel::custom {

// True while a mission map (or a campaign's zone) is played. A Versus map is only ever played
// with two captains, which the callers refuse first; the map chosen for a match stays chosen after
// it, so it says nothing of what is played now.
bool isRunning();

}  // namespace ambrel::custom
