#pragma once
// What the work-object actions add to the Budl's work: their children in the behaviour tree, the
// work search's pass over the bridges and rocks, the rock a following Budl takes up by touching
// it, and the contact test the actions share.
#include "src/sysBrisel/maths/vector3f.h"

class Budl;
class CollPart;
class Creature;
class TopAction;

namespace work_search {

// Puts the pushing, bridge-building, gate-breaking, weeding and stone-breaking actions into a new
// tree.
void install(TopAction& top, Budl& budl);
// Whether the Budl's collision touches the object this frame: its moving surface (the normal is
// the touched plane's) or its body (the normal points from the object to the Budl).
bool touches(Budl& budl, Creature& object, Vector3f* normal = nullptr);
// The work-object pass of the work search: the nearest unfinished bridge or rock that accepts
// the Budl's place, taken when nearer than `best` (7 a bridge, 8 a rock; 0 none).
int findWorkObject(Budl& budl, float& best, Creature*& target);
// Work by contact that needs the captain's leave: a rock not yet at its goal starts the pushing;
// a yellow Budl touching a stocked bomb store takes a bomb from it; a sluice touched at its gate
// part is broken; a pole's base still to build is built. All but the bomb store need a Budl
// settled in its party.
bool workByContact(Budl& budl, Creature& other, CollPart* part, bool settled);

// What the two item passes of the work search found.
struct ItemFinds {
    Creature* sluice = nullptr;
    Creature* grass = nullptr;
    Creature* rock = nullptr;
    Creature* base = nullptr;
    Creature* kusa = nullptr;
    Creature* bomb = nullptr;
};
// The first item pass, one limit shared by all: the nearest work point of a sluice, a grass or
// pebble patch with room for another worker, a pole's base still to build and a finished pole.
// The sluice is taken (6) when the limit left beats `best`; 0 otherwise.
int firstItemPass(Budl& budl, float& best, Creature*& target, ItemFinds& found);
// The second item pass: grass whatever its workers and, for a yellow Budl, a free bomb; then the
// first found of bomb (3), grass (11), pebbles (12), base (13) and finished pole (14), when this
// pass's limit beats `best`; 0 otherwise.
int secondItemPass(Budl& budl, float& best, Creature*& target, ItemFinds& found);
// Work by contact with a patch: a following Budl starts weeding or breaking stones there; the
// grass needs the captain's leave (`canWork`) while the better path finding is on.
bool patchByContact(Budl& budl, Creature& other, bool canWork);

// The bomb-store pass of a yellow Budl's work search: the nearest store it may take a bomb from
// within reach, taken when nearer than `best` and no bomb to pick up was found (4; 0 none).
int findBombGen(Budl& budl, bool bombFound, float& best, Creature*& target);

// Work by contact with a pole's stalk, before anything else the touch does: with the captain's
// leave a Budl that clings to nothing, standing or in flight (and settled when it follows), grabs
// the part it touched and climbs it as a rope.
bool ropeByContact(Budl& budl, Creature& other, CollPart* part, bool canWork);

}  // namespace work_search
