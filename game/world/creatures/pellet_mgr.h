#pragma once
// The pellets of a day in the least form the game core needs until the carrying code lands: a
// manager with an empty configuration list and the use list of the pellet ids the day needs.
#include <cstdint>

#include "game/world/core/empty_object_mgr.h"

class Creature;
#include "src/sysBrisel/system/four_char_id.h"

class PelletMgr : public EmptyObjectMgr {
public:
    static constexpr int kUseListCapacity = 64;

    PelletMgr() : EmptyObjectMgr("pelletMgr") {}
    ~PelletMgr() override;

    // Adds the id to the use list unless it is there already (a full list keeps what it has).
    void addUseList(FourCharId id);
    bool isUsed(FourCharId id) const;
    // A new pellet of the id; none while the carrying code has no pellet configurations.
    Creature* newPellet(FourCharId /*id*/) { return nullptr; }

    // A pellet configuration as the versus rules read it: id, name, type (3 a ship part) and its
    // carrier counts.
    struct Config {
        FourCharId id;
        const char* name = "";
        std::int32_t type = 0;
        std::int32_t minCarriers = 0;
        std::int32_t maxCarriers = 0;
    };
    static constexpr std::int32_t kShipPartType = 3;
    // The configurations in their order (none until the carrying code reads them).
    const Config* configs = nullptr;
    int configCount = 0;

    // Set while the stage start loads the pellets' shapes.
    std::uint8_t loading = 0;
    int useCount = 0;
    FourCharId useList[kUseListCapacity] = {};
};

// The day's pellet manager; null while none exists.
extern PelletMgr* pelletMgr;
