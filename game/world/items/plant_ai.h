#pragma once
// The plants' state graph: a plant waits with its motion held, and a creature that brushes past
// it faster than a walk makes it sway once.
#include "game/world/items/simple_ai.h"

class PlantAI : public StateWordAI {
public:
    static constexpr int kWait = 0;
    static constexpr int kTouched = 1;
    static constexpr float kBrushSpeed = 40.0f;

    PlantAI();
    static PlantAI& instance();
};
