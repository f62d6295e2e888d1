#pragma once
// The parameter sets of the bosses: the creature list, the list every boss shares and one list
// per kind, each built with its defaults and then overwritten from the kind's "parms.bin"
// (three record sections: creature, boss, kind). Ids are unique within one list only.
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/world/creature.h"

class BossProp : public CreatureProp {
public:
    struct Parms : Parameters {
        Parm<float> territory{this, "b00", 200.0f};
        Parm<float> wanderRadius{this, "b01", 100.0f};
        Parm<float> reach{this, "b02", 100.0f};
        Parm<float> viewAngle{this, "b03", 360.0f};  // degrees, the whole angle
        Parm<float> life{this, "b10", 1000.0f};
        Parm<float> healInterval{this, "b13", 1.0f};  // seconds
        Parm<float> healRate{this, "b11", 0.0f};      // of the maximum life per interval
        Parm<float> part2DamageFactor{this, "b14", 1.0f};
        Parm<float> bombDamageFactor{this, "b12", 1.0f};
        Parm<float> gaugeSize{this, "c00", 5000.0f};
        Parm<float> gaugeHeight{this, "c01", 30.0f};
        Parm<float> shakeOffChance{this, "d00", 1.0f};
        Parm<float> flickStrength{this, "d01", 100.0f};
        Parm<float> flickDamage{this, "d02", 0.0f};
        Parm<float> cullRadius{this, "p00", 10.0f};
        Parm<float> cullHeight{this, "p01", 0.0f};
        Parm<int> part2Hits{this, "i10", 1};
        Parm<int> stuckBound1{this, "i00", 10};
        Parm<int> stuckBound2{this, "i01", 20};
        Parm<int> stuckBound3{this, "i02", 30};
        Parm<int> hitsBelowBound1{this, "i03", 10};
        Parm<int> hitsBelowBound2{this, "i04", 50};
        Parm<int> hitsBelowBound3{this, "i05", 100};
        Parm<int> hitsFromBound3{this, "i06", 200};
        Parm<int> gridCulling{this, "i90", 1};
    };

    BossProp() = default;
    void read(Stream& stream) override {
        creatureProps.read(stream);
        bossProps.read(stream);
    }

    Parms bossProps;
};

// One entry of a kind's own list: its id ("i.." an int) and its default.
struct BossParmDefault {
    const char* id;
    float value;
};

// A kind's parameter set: the boss lists and the kind's own list, owned by a node named
// "CoreNode" so that `Node::load` reads the file into it.
class BossKindProp : public BossProp, public Node {
public:
    static constexpr int kMaxKindParms = 64;

    // The kind's list from its table of defaults, in table order (null and 0 entries: none).
    BossKindProp(const BossParmDefault* defaults, int count);

    void read(Stream& stream) override {
        BossProp::read(stream);
        kindProps.read(stream);
    }

    // The kind parameter with the id; a missing id is a programming error, answered with 0.
    float f(const char* id) const;
    // A kind's own value changed for every boss of the set (the behaviour adjusts its set).
    void setF(const char* id, float value);
    int i(const char* id) const;

    Parameters kindProps;
    BaseParm* entries[kMaxKindParms] = {};
    int entryCount = 0;
};

// The ten kinds' sets with their defaults, on the current heap. Pools of the boss manager: 0
// Spider, 1 and 9 Snake, 2 Slime, 3 King, 4 Kogane, 5 Pom, 6 KingBack, 7 Nucleus, 8 CoreNucleus,
// 10 and 11 Mizu.
BossKindProp* makeBossKindProp(int pool);

// The kinds' sets by their own names: one class serves them all, each built with its kind's table.
using SpiderProp = BossKindProp;
using SnakeProp = BossKindProp;
using SlimeProp = BossKindProp;
using NucleusProp = BossKindProp;
using CoreNucleusProp = BossKindProp;
using KingProp = BossKindProp;
using KoganeProp = BossKindProp;
using PomProp = BossKindProp;
using KingBackProp = BossKindProp;
using MizuProp = BossKindProp;
