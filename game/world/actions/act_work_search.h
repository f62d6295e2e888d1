#pragma once
// What the work-object actions add to the Budl's work: their children in the behaviour tree, the
// work search's pass over the bridges and rocks, the rock a following Budl takes up by touching
// it, and the contact test the actions share.
#include "src/sysBrisel/maths/vector3f.h"

class Budl;
class Creature;
class TopAction;

namespace work_search {

// Puts the pushing, bridge-building and gate-breaking actions into a new tree.
void install(TopAction& top, Budl& budl);
// Whether the Budl's collision touches the object this frame: its moving surface (the normal is
// the touched plane's) or its body (the normal points from the object to the Budl).
bool touches(Budl& budl, Creature& object, Vector3f* normal = nullptr);
// The work-object pass of the work search: the nearest unfinished bridge or rock that accepts
// the Budl's place, taken when nearer than `best` (7 a bridge, 8 a rock; 0 none).
int findWorkObject(Budl& budl, float& best, Creature*& target);
// Work by contact with a work object: a rock not yet at its goal starts the pushing.
bool workByContact(Budl& budl, Creature& other);

}  // namespace work_search
