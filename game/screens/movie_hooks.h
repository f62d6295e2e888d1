#pragma once
// What the cinematics and the movie player reach of the game above them: the game's movie
// interface, the item cut-scene handler, the stage, rumble, captains and the game flow's movie
// values. The program's wiring fills them; an empty entry does nothing (or answers "none").
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

class Creature;

namespace zen {

struct MovieHooks {
    // A message to the game's movie interface (nothing when no game interface exists).
    void (*message)(int code, int value) = nullptr;
    // The item cut-scene event handler: an event, its skipping mark and its creature step.
    void (*itemEvent)(int target, int action) = nullptr;
    void (*itemSkipping)(bool on) = nullptr;
    void (*itemCreatureStep)(Creature* creature) = nullptr;
    // The current stage number 0..4.
    int (*stageNumber)() = nullptr;
    void (*stopRumble)() = nullptr;
    // Every captain in the cut-scene wait state goes back to state 0.
    void (*releaseCaptains)() = nullptr;
    // The Onion of a colour: its position and facing; false when there is none.
    bool (*goalItemPose)(int colour, Vector3f& position, Vector3f& rotation) = nullptr;
    // The index of the ship part collected last.
    int (*lastShipPart)() = nullptr;
    // The game flow's accumulated movie flags (ORed in; cleared when all movies end) and pause flag.
    void (*addMovieFlags)(std::uint32_t bits) = nullptr;
    void (*clearMovieFlags)() = nullptr;
    void (*setPaused)(bool on) = nullptr;
};

void setMovieHooks(const MovieHooks& hooks);
const MovieHooks& movieHooks();

}  // namespace zen
