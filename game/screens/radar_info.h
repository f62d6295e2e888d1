#pragma once
// The radar's information of a day: the creatures that hold ship parts. A holder is attached once to
// the "alive" list; when it dies or lets its part go it moves to the "dead " list. The game core
// makes one each day and publishes it.
#include "src/sysBrisel/node/core_node.h"

class Creature;

class RadarInfo {
public:
    // One holder of a ship part.
    class PartsInfo : public CoreNode {
    public:
        explicit PartsInfo(const char* name = "PartsInfo") : CoreNode(name) {}
        Creature* holder = nullptr;
    };

    // Adds the creature to the alive list; a second attempt logs "try to attach twice !\n".
    void attach(Creature* creature);
    // Moves the creature's record to the dead list; false when it was not attached.
    bool detach(Creature* creature);
    bool isAttached(const Creature* creature) const;

    PartsInfo alive{"alive"};
    PartsInfo dead{"dead "};

    // The day's radar information; null while none exists.
    static RadarInfo* current;
};
