#pragma once
#include <cstdint>

// Whether a cut scene plays now: the game flow's movie player has its playing flag set.
bool cinematicPlaying();
// The flags word of the playing cinematic (the first of the play list); 0 when none plays.
std::uint32_t cinematicFlags();
// Where the cut scenes look: the last cinematic camera's look-at point (the origin before any).
struct Vector3f;
Vector3f cinematicFocus();
