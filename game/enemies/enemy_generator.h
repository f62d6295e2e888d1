#pragma once
// The generator object that creates enemies: an enemy kind and the personality each of its
// enemies starts from. Registered in the game core's table of generator objects as "teki".
#include <cstdint>

#include "game/world/gen_object.h"

class TekiPersonality;

class GenObjectTeki : public GenObject {
public:
    static constexpr std::uint32_t kLatestVersion = 10;
    static constexpr std::uint32_t kLastIntKindVersion = 8;     // up to here the kind is 4 bytes
    static constexpr std::uint32_t kUnsetVersion = 0x5F5F5F5F;  // "____"

    // With a default personality of its own.
    GenObjectTeki();

    // The newest form: the kind's low byte, then the personality.
    void writeExtra(Stream& stream) override;
    // The form of the version the framework has set; a version too old to know leaves the
    // personality at its defaults (damaged data must not stop the game).
    void readExtra(Stream& stream) override;
    // Marks the kind and the kind it spawns in the enemy manager's use list.
    void updateUseList(Generator& generator, int count) override;
    // A new enemy of the kind at the birth's position, home and rotation, or null when the
    // enemy pool is full.
    Creature* birth(BirthInfo& info) override;

    // The table entry: id "teki", its creation, description and latest version.
    static GenObjectFactory::Member factoryMember();
    static GenObject* create();

    TekiPersonality* personality;
    std::int32_t kind = 0;
};
