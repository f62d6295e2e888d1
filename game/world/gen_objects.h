#pragma once
// The generator object kinds of the game core: Budlets, items, pellets, bosses, plants, work
// objects, debug switches, the second captain and actors. Each reads and writes its own data in
// the file form and the cache form; the enemy kind is game/enemies' GenObjectTeki, the map-part
// kinds are in map_object.h.
#include <cstdint>

#include "game/world/gen_object.h"

class GenObjectBudl final : public GenObject {
public:
    GenObjectBudl();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    // Mode 0 a buried sprout, 1 a free Budl, 2 one in the first captain's formation.
    Creature* birth(BirthInfo& info) override;
    void writeCompact(Stream& stream) override;
    void readCompact(Stream& stream) override;

    Parm<int> p00{this, "p00", 0};  // mode: 0 buried, 1 free, 2 in formation
    Parm<int> p01{this, "p01", 0};  // colour, 3 random
};

class GenObjectItem final : public GenObject {
public:
    static constexpr int kTextBytes = 32;
    static constexpr std::int32_t kNoKind = -1;

    GenObjectItem();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    // The kind joins the item manager's use list.
    void updateUseList(Generator& generator, int count) override;
    Creature* birth(BirthInfo& info) override;
    // File form: the kind's name, then both texts (the latest version has them).
    void writeExtra(Stream& stream) override;
    void readExtra(Stream& stream) override;
    // p00 + 1, p01, p02, p03 a byte each.
    void writeCompact(Stream& stream) override;
    void readCompact(Stream& stream) override;

    Parm<int> p00{this, "p00", 0};
    Parm<int> p01{this, "p01", 0};
    Parm<int> p02{this, "p02", 0};
    Parm<int> p03{this, "p03", 3};
    std::int32_t kind = 1;
    char text1[kTextBytes] = " ";
    char text2[kTextBytes] = " ";
};

class GenObjectPellet final : public GenObject {
public:
    GenObjectPellet();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    // The configuration's use id joins the pellet manager's use list.
    void updateUseList(Generator& generator, int count) override;
    // Not a ship part the player already holds.
    Creature* birth(BirthInfo& info) override;
    void writeExtra(Stream& stream) override;
    void readExtra(Stream& stream) override;

    std::int32_t configIndex = 0;
    FourCharId pelletId{"none"};
    bool configMatched = false;  // the id read names a configuration
};

class GenObjectBoss final : public GenObject {
public:
    static constexpr std::uint32_t kLatestVersion = 2;  // a plain number, not four characters
    static constexpr int kBossKinds = 10;               // kinds 0-9 have a boss

    GenObjectBoss();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    void updateUseList(Generator& generator, int count) override;
    Creature* birth(BirthInfo& info) override;
    void writeExtra(Stream& stream) override;
    void readExtra(Stream& stream) override;
    void writeCompact(Stream& stream) override;
    void readCompact(Stream& stream) override;
    // Bits 0-3 kind, 4-5 a, 6-7 b, 8-11 c, 12-31 d + 1.
    std::uint32_t packed() const;
    void unpack(std::uint32_t value);

    std::int32_t kind = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::int32_t d = -1;
};

class GenObjectPlant final : public GenObject {
public:
    GenObjectPlant();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    void updateUseList(Generator& generator, int count) override;
    Creature* birth(BirthInfo& info) override;
    void writeExtra(Stream& stream) override;
    void readExtra(Stream& stream) override;

    std::int32_t kind = 0;
};

class GenObjectWorkObject final : public GenObject {
public:
    static constexpr std::int32_t kMovingStone = 1;

    GenObjectWorkObject();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    // The shape joins the work-object manager's needed shapes.
    void updateUseList(Generator& generator, int count) override;
    Creature* birth(BirthInfo& info) override;
    void writeExtra(Stream& stream) override;
    void readExtra(Stream& stream) override;
    // p00, p01, p02 a byte each, p03 a float.
    void writeCompact(Stream& stream) override;
    void readCompact(Stream& stream) override;

    // The work a file that gives none leaves: health int(hours per day) x p00 + p01, a moving
    // stone's pushers needed (p02) and speed (p03). A custom map's work objects take them too.
    static constexpr int kDefaultHealthPerHour = 0;
    static constexpr int kDefaultHealthExtra = 0;
    static constexpr int kDefaultPushers = 10;
    static constexpr float kDefaultSpeed = 30.0f;
    static float defaultHealth();

    Parm<int> p00{this, "p00", kDefaultHealthPerHour};
    Parm<int> p01{this, "p01", kDefaultHealthExtra};
    Parm<int> p02{this, "p02", kDefaultPushers};
    Parm<float> p03{this, "p03", kDefaultSpeed};
    std::int32_t kind = 0;
    std::int32_t shapeIndex = 0;
    Vector3f goal;  // a moving stone's destination
};

class GenObjectDebug final : public GenObject {
public:
    GenObjectDebug();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    // Sets the switch of weak Budlet jump attacks to p01.
    Creature* birth(BirthInfo& info) override;

    // The debug switch that makes Budlet jump attacks deal 0.001 damage.
    static inline int weakJumpAttacks = 0;

    Parm<int> p00{this, "p00", 0};
    Parm<int> p01{this, "p01", 0};
    Parm<int> p02{this, "p02", 0};
    Parm<int> p03{this, "p03", 0};
};

class GenObjectNavi final : public GenObject {
public:
    GenObjectNavi();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    // A second captain at the birth, or none when the captain manager has no free captain.
    Creature* birth(BirthInfo& info) override;
};

class GenObjectActor final : public GenObject {
public:
    GenObjectActor();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    // No actor manager exists in the game: an actor births nothing.
    Creature* birth(BirthInfo& info) override;
    void writeExtra(Stream& stream) override;
    void readExtra(Stream& stream) override;

    std::int32_t kind = 0;
};

// The object-type number of an item name, -1 when the table has none of that name.
int itemKindByName(const char* name);
// The work kinds ("bridge test", "move stone") and work shapes ("bridge 4" ... "bridge 13").
int workKindByName(const char* name);
int workShapeByName(const char* name);
const char* workKindName(int kind);
const char* workShapeName(int shape);

// Registers the game core's object kinds after 'budl', in their order; the enemy kind comes from
// game/enemies. A full table ignores the rest.
void registerGameCoreGenObjects(const GenObjectFactory::Member& teki);
