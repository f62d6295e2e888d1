#pragma once
// The sluice gates' state graph: a gate waits, lowers one stage per stage broken (a second break
// during a lowering waits its turn), shakes on a hit that breaks nothing, and opens the way once
// every stage is down.
#include "game/world/items/simple_ai.h"

class SluiceAI : public SimpleAI {
public:
    static constexpr int kInit = 0;
    static constexpr int kWait = 1;
    static constexpr int kChange = 2;
    static constexpr int kCount = 3;
    static constexpr int kMotionDone = 4;
    static constexpr int kDamage = 5;
    static constexpr int kUserStageLost = 0;
    static constexpr int kUserHit = 1;
    static constexpr int kShakeMotions = 3;  // a stage's shake motion follows the lowering motions

    SluiceAI();

    // The one graph every gate shares, built on first use.
    static SluiceAI& instance();
    // A gate's AI starts waiting (state 1).
    static void start(ItemCreature& gate);
    // The gate's lowering dust finishes (its death, the wait).
    static void finishDust(ItemCreature& gate);
    // Every stage broken: the way it blocks is open.
    static bool isOpen(const ItemCreature& gate);
};
