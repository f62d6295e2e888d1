#pragma once
// The pellets of a day in the least form the game core needs until the carrying code lands: the
// configurations of "parms/pelMgr.bin", a pool of pellets the generators birth from a
// configuration id, and the use list of the pellet ids the day needs. Nothing carries them yet.
#include <cstdint>

#include "game/world/budlet/pellet_anim_info.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/system/four_char_id.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

namespace ambrel::det {
class StateHasher;
}  // namespace ambrel::det

// One kind of carriable object, keyed by its id. Parameters the least form does not keep are
// stepped over by their size.
class PelletConfig : public Parameters {
public:
    static constexpr std::int32_t kShipPart = 3;  // p00 of the ship's parts

    // The parameter block, then the id, the model's id and the third id (first character
    // first) and the trailing word.
    void readRecord(Stream& stream);

    Parm<int> kind{this, "p00", 0};  // 0 blue, 1 red, 2 yellow, 3 ship part
    Parm<int> minCarriers{this, "p01", 1};
    Parm<int> maxCarriers{this, "p02", 1};
    Parm<float> scale{this, "p10", 1.0f};
    FourCharId id{"none"};
    FourCharId shapeId{"none"};  // the animation record that gives the model: the use id
    FourCharId thirdId{"none"};
    std::int32_t trailing = -1;
};

class Pellet : public Creature {
public:
    static constexpr std::int32_t kNoState = -1;

    explicit Pellet(CreatureProp* props) : Creature(props) { objType = ObjectKind::Pellet; }

    void update() override {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override;
    // The state machine enters the state.
    void startState(std::int32_t state) { stateId = state; }
    // The 13-byte save record: whether the spawn point is recorded, and the spawn point.
    void doSave(Stream& stream) override;
    // Reads it back; an unusable saved position falls back to the spawn point (or the origin), and
    // a part that did not move from its spawn point goes back onto it. It then waits on the ship.
    void doLoad(Stream& stream) override;

    PelletConfig* config = nullptr;
    std::int32_t stateId = kNoState;
    std::uint16_t carriers = 0;
    std::uint8_t recordSpawn = 0;
    Vector3f spawnPosition;
};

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
    // A count, then that many configuration records (a count above the capacity or the bytes
    // left keeps what fits).
    void readConfigs(Stream& stream);
    PelletConfig* getConfig(FourCharId id);
    int getConfigIndex(FourCharId id) const;
    PelletConfig* getConfigByIndex(int index);
    static bool isUfoPartId(FourCharId id) { return (id.value >> 24) == 'u'; }
    // Position 0..29 of the id in the ship-part table, -1 when absent.
    static int getUfoPartIndex(FourCharId id);
    // A new pellet of the configuration with the id, or null for an unknown id or a full pool.
    Pellet* newPellet(FourCharId id);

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
};

// The day's pellet manager; null while none exists.
extern PelletMgr* pelletMgr;
