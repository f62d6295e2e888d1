#pragma once
// A school of fish (object type 37): 32 fish that keep together, avoid each other and wander,
// moving against the map and drawn as small crosses.
#include <cstdint>

#include "game/world/items/item_mgr.h"

class FishGenerator final : public ItemCreature {
public:
    static constexpr int kObjectType = 37;
    static constexpr int kFishCount = 32;
    static constexpr float kNeighbourReach = 20.0f;  // ground-plane distance of a neighbour
    static constexpr float kCrowded = 4.0f;          // nearer than this, a fish turns away

    struct Fish {
        Vector3f position;
        Vector3f velocity;
        float heading = 0.0f;
    };

    explicit FishGenerator(CreatureProp* props) : ItemCreature(props) { objType = kObjectType; }

    // The fish within 40 of the school's place, 4 above it, still, each with its own heading.
    void startAI(int mode) override;
    // Each fish follows its neighbours and the school's centre, or wanders alone (and on about a
    // tenth of its steps among others), then moves against the map.
    void update() override;
    void refresh(Graphics& gfx) override;

    std::int32_t count = 0;
    Fish* fish = nullptr;  // kFishCount records on the day's heap (the item pool's records stay small)
    Vector3f centre;
};
