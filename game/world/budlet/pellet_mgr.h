#pragma once
// The pellets of a day: the configurations of "parms/pelMgr.bin", the pool of pellets the
// generators birth from a configuration id, the animated kinds and the use list of the pellet ids
// the day needs.
#include <cstdint>

#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_anim_info.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/system/four_char_id.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

namespace ambrel::det {
class StateHasher;
}  // namespace ambrel::det

class PelletMgr : public MonoObjectMgr {
public:
    static constexpr int kCapacity = 160;
    static constexpr int kUseListCapacity = 64;
    static constexpr int kConfigCapacity = 256;  // more records than this are not kept
    static constexpr int kShipPartCount = 30;
    static constexpr std::int32_t kLoadedOnShip = 5;  // the state of a restored ship part

    // Reads "parms/pelMgr.bin" when the file is there.
    PelletMgr();
    ~PelletMgr() override;

    Creature* createObject() override;
    // Every live pellet; with the AI debug display on, "front" or "back" over each.
    void refresh(Graphics& gfx) override;
    // A count, then that many configuration records (a count above the capacity or the bytes
    // left keeps what fits).
    void readConfigs(Stream& stream);
    PelletConfig* getConfig(FourCharId id);
    int getConfigIndex(FourCharId id) const;
    PelletConfig* getConfigByIndex(int index);
    static bool isUfoPartId(FourCharId id) { return (id.value >> 24) == 'u'; }
    // Position 0..29 of the id in the ship-part table, -1 when absent.
    static int getUfoPartIndex(FourCharId id);
    // The id at position 0..29 of the ship-part table.
    static FourCharId getUfoPartId(int index);
    // A new pellet of the configuration with the id, or null for an unknown id, a configuration
    // without usable carrier slots or a full pool. It takes its kind's model when it is loaded. An
    // enemy's corpse id ("tk..") is refused: corpses are made by becomePellet.
    Pellet* newPellet(FourCharId id);
    // A pellet of the configuration without a model of its own: a creature's view draws it.
    Pellet* newViewPellet(FourCharId id);

    // Adds the id to the use list unless it is there already (a full list keeps what it has).
    void addUseList(FourCharId id);
    bool isUsed(FourCharId id) const;
    // A pellet configuration as the versus rules read it: id, name, type (3 a ship part) and its
    // carrier counts.
    struct Config {
        FourCharId id;
        const char* name = "";
        std::int32_t type = 0;
        std::int32_t minCarriers = 0;
        std::int32_t maxCarriers = 0;
    };
    static constexpr std::int32_t kShipPartType = PelletConfig::kShipPart;

    // The generator cache's ship parts: a cached part's configuration puts its use id in the use
    // list (false for an unknown id); a new pellet of the id; a restored part placed and started
    // (false when the player already holds it).
    static bool preloadShipPart(FourCharId id);
    static Creature* newShipPart(FourCharId id);
    static bool placeShipPart(Creature& pellet, const Vector3f& position);

    // Each pellet's part of the objects' running hash.
    void hash(ambrel::det::StateHasher& hasher);

    // The update and refresh flags the pellets' code reads; a cut scene's start sets its own
    // state, its end sets all three.
    static constexpr std::uint32_t kMovieFlags = 5;
    static constexpr std::uint32_t kResumeFlags = 7;
    std::uint32_t updateFlags = kResumeFlags;

    CreatureProp pelletProps;
    // Set while the stage start loads the pellets' shapes.
    std::uint8_t loading = 0;
    // The animated kinds of the day, read by the stage start.
    PelletAnimList anims;
    int configCount = 0;
    PelletConfig* configs = nullptr;
    int useCount = 0;
    FourCharId useList[kUseListCapacity] = {};

private:
    // A pool pellet of the configuration, with no model yet.
    Pellet* bornPellet(FourCharId id);
};

// The day's pellet manager; null while none exists.
extern PelletMgr* pelletMgr;
