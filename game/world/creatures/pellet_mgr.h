#pragma once
// The pellets of a day in the least form the game core needs until the carrying code lands: a
// manager with an empty configuration list and the use list of the pellet ids the day needs.
#include <cstdint>

#include "game/world/core/empty_object_mgr.h"
#include "src/sysBrisel/system/four_char_id.h"

class PelletMgr : public EmptyObjectMgr {
public:
    static constexpr int kUseListCapacity = 64;

    PelletMgr() : EmptyObjectMgr("pelletMgr") {}
    ~PelletMgr() override;

    // Adds the id to the use list unless it is there already (a full list keeps what it has).
    void addUseList(FourCharId id);
    bool isUsed(FourCharId id) const;

    // Set while the stage start loads the pellets' shapes.
    std::uint8_t loading = 0;
    int useCount = 0;
    FourCharId useList[kUseListCapacity] = {};
};

// The day's pellet manager; null while none exists.
extern PelletMgr* pelletMgr;
