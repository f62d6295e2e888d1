#pragma once
// What the cinematics and the movie player reach of the game above them: the game's movie
// interface, the item cut-scene handler, the stage, rumble, captains and the game flow's movie
// values. The program's wiring fills them; an empty entry does nothing (or answers "none").
#include <cstdint>

#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"

class Creature;
class Graphics;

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

    // The cinematic actors that drive game objects. The active captain is marked for the day-end
    // move (a captain actor at its cut start); the captain actor's frame moves the captain to the
    // actor's world position (the day-end move and formation on its first marked frame when
    // `simulate`) and lets it draw itself: false when there is no active captain.
    void (*markDayEndCaptain)() = nullptr;
    bool (*captainActor)(const Vector3f& actorPosition, bool simulate, Graphics& gfx) = nullptr;
    // The ship item drawn in a ship actor's pose (its joint 0 matrix in the world), and its jets
    // stopped (level 0); nothing without a ship.
    void (*drawShip)(Graphics& gfx, const Matrix4f& pose) = nullptr;
    void (*stopShipJets)() = nullptr;
    // What the movie's sound start reads of the game: the movie variant's flag, how many of the
    // three ship-part flags are set (0..3) and the current day.
    bool (*soundVariant)(int movie) = nullptr;
    int (*shipPartFlags)() = nullptr;
    int (*dayNumber)() = nullptr;
    // Every effect was killed at once by a movie taking over: the game starts again what it
    // keeps running (the buried sprouts' glow).
    void (*effectsKilled)() = nullptr;
};

void setMovieHooks(const MovieHooks& hooks);
const MovieHooks& movieHooks();

}  // namespace zen
