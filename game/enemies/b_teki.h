#pragma once
// The enemy creature.
#include <cstdint>

#include "src/sysBrisel/world/creature.h"

class TekiParameters;
class TekiPersonality;

class BTeki : public Creature {
public:
    static constexpr std::uint32_t kVisible = 1u << 0;
    static constexpr std::uint32_t kAlive = 1u << 4;
    static constexpr std::uint32_t kFromGenerator = 1u << 16;  // the generator type's "b01" asked for it

    BTeki(CreatureProp* props, TekiPersonality* personality);

    bool isVisible() override { return (flags & kVisible) != 0; }
    bool isAlive() override { return (flags & kAlive) != 0; }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override;
    // Prepares the enemy for use: its flags, the position and heading of its personality, no stickers.
    virtual void reset();

    TekiPersonality* personality;
    std::int32_t tekiType = 0;
    TekiParameters* tekiParameters = nullptr;
    std::int32_t generatorWord = 0;  // the generator type's "b00"
    std::int32_t stateNumber = 0;    // the strategy's current state (kept by the enemies' code)
};
