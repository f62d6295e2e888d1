#pragma once
// The base of world objects that tumble and roll as rigid bodies instead of walking.
#include "src/sysBrisel/world/creature.h"

class DynCreature : public Creature {
public:
    explicit DynCreature(CreatureProp* props) : Creature(props) {}

protected:
    ~DynCreature() = default;
};
