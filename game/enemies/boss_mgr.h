#pragma once
// The bosses of a day in the least form the game core needs until the bosses' own code lands: a
// manager with no bosses, its load-count table for the kinds the stage uses and its first-draw flag.
#include <cstdint>

#include "game/world/core/empty_object_mgr.h"

class BossMgr : public EmptyObjectMgr {
public:
    static constexpr int kLoadSlots = 12;

    BossMgr() : EmptyObjectMgr("bossMgr") {}
    ~BossMgr() override;

    // Loads the resources of the kinds whose count is above 0; none exist yet.
    void loadBosses() {}

    std::int32_t loadCounts[kLoadSlots] = {};
    // Its next draw runs the bosses' one-time start pass.
    std::uint8_t firstDraw = 1;
};

// The day's boss manager; null while none exists.
extern BossMgr* bossMgr;
