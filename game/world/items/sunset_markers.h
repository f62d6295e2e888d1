#pragma once
// The two places the day's sunset walk goes between: the stage's generators put a start and a
// goal marker, and the captain's sunset state reads their positions. They only mark a place.
#include "game/world/items/item_mgr.h"

class NaviDemoSunsetStart final : public ItemCreature {
public:
    static constexpr int kObjectType = 27;  // "<demo:sunset> start"
    explicit NaviDemoSunsetStart(CreatureProp* props) : ItemCreature(props) {}
};

class NaviDemoSunsetGoal final : public ItemCreature {
public:
    static constexpr int kObjectType = 28;  // "<demo:sunset> goal"
    explicit NaviDemoSunsetGoal(CreatureProp* props) : ItemCreature(props) {}
};
