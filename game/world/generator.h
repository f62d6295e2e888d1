#pragma once
// Generators and their managers: a generator file (.gen) holds the stage's start position and a
// list of generator records; a GeneratorMgr reads one file, lets its generators birth their
// initial population at the day start, and each generator is told when a creature it made dies.
#include <cstdint>

#include "game/world/gen_object.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class GenObjectBoss;
class GeneratorMgr;

// What the generators ask of the layers above them (the captains, the settings); an empty entry
// is skipped.
struct GeneratorHooks {
    // Moves the first captain to the start (position and the copy it keeps; facing and rotation
    // about y in radians); false when there is no captain.
    bool (*placeFirstCaptain)(const Vector3f& position, float facing) = nullptr;
    // The bomb respawn setting in seconds (0: bombs are not respawned).
    float (*bombRespawnSeconds)() = nullptr;
    // Where a dead bomb is born again (its home); without the entry, the generator's point.
    Vector3f (*bombHome)(Creature& bomb) = nullptr;
    // The enemy kind's name for the death log.
    const char* (*enemyKindName)(Creature& enemy) = nullptr;
    // The boss manager (built above the world): a boss of the kind from the birth and the boss
    // part, or null; and the count of a kind the stage loads.
    Creature* (*createBoss)(int kind, BirthInfo& info, const GenObjectBoss& part) = nullptr;
    void (*countBossUse)(int kind, int count) = nullptr;
    // A generator file of stage `stage` was read into the manager, its needs not registered yet:
    // the run modes may change what its generators make (the randomizer's shuffle).
    void (*applyToGenerators)(int stage, const char* fileName, GeneratorMgr* manager) = nullptr;
    // A stage is being prepared and none of its generator files is read yet (the randomizer's audit).
    void (*beforeStageFiles)() = nullptr;
};
GeneratorHooks& generatorHooks();
void setGeneratorHooks(const GeneratorHooks& hooks);

class GeneratorMgr;

class Generator : public Node {
public:
    static constexpr int kCommentBytes = 32;
    static constexpr std::uint32_t kSaveToCache = 1u << 0;   // saved to the cache at the day end
    static constexpr std::uint32_t kSaveCreature = 1u << 1;  // with bit 0: its last-born creature too
    static constexpr std::uint32_t kReviveByInterval = 1u << 2;
    static constexpr std::uint32_t kSavePosition = 1u << 3;  // the saved creature keeps its position
    static constexpr std::int32_t kNoDayLimit = -1;

    Generator();

    // One record in the form the cache flag selects.
    void read(Stream& stream) override;
    // The record in the form the cache flag selects (the cache form is what the cache stores).
    void write(Stream& stream);
    // Day start of this generator.
    void initialise();
    // A creature this generator made has died.
    void informDeath(Creature& creature);
    void update() override {}
    void render(Graphics& gfx) override;
    // One birth by the type's birth description (or the generator's point without a type), with
    // the position replaced when given; the creature is linked to the generator.
    Creature* birthOne(const Vector3f* position = nullptr);
    // The generator's position plus its offset.
    Vector3f origin() const;
    bool isRecognised() const { return genObject != nullptr && genArea != nullptr && genType != nullptr; }
    // Day limit -1, or not below the current day.
    bool isActiveToday() const;

    // The day stage initialisation and the cache compare limits against (the play state's day).
    static inline int currentDay = 0;
    // The display switch of generator markers.
    static inline bool showMarkers = false;

    GenArea* genArea = nullptr;
    GenType* genType = nullptr;
    GenObject* genObject = nullptr;
    char comment[kCommentBytes + 1] = "unset";  // all 32 characters, and a terminator
    FourCharId label{"    "};
    FourCharId recordVersion{"v0.0"};
    std::uint32_t reserved = 0;
    std::uint32_t generatorFlags = 0;
    Generator* prevGenerator = nullptr;
    Generator* nextGenerator = nullptr;
    GeneratorMgr* manager = nullptr;
    Creature* lastBorn = nullptr;
    std::int32_t liveCount = 0;
    std::int32_t saveDay = 0;
    std::int32_t interval = 0;
    std::int32_t dayLimit = kNoDayLimit;
    Vector3f position;
    Vector3f offset;
    std::uint8_t fromFile = 1;
    std::int32_t cacheIndex = 0;
    // The cache save in which this generator's record was written (0: none); a creature record is
    // written only with its generator's record, so saving and loading stay aligned.
    std::uint32_t cacheSaveSerial = 0;
};

// Every generator read by any manager and every one restored from the cache, in that order; a
// generator that is only a list head.
Generator*& globalGeneratorList();
// Appends to the global list (made on first use).
void addToGlobalGeneratorList(Generator& generator);
// Visits every generator of the global list in list order: the head's children (the head's own
// generator links stay empty).
template <typename Visit>
void forEachGlobalGenerator(Visit visit) {
    Generator* head = globalGeneratorList();
    for (CoreNode* n = head != nullptr ? head->child : nullptr; n != nullptr; n = n->next) {
        visit(*static_cast<Generator*>(n));
    }
}

// The bombs waiting to be born again.
struct BombRespawnList {
    static constexpr int kCapacity = 128;
    struct Entry {
        Generator* generator;
        Vector3f position;
        float elapsed;
    };
    // Each entry's time grows by dt; an entry that reaches the setting is removed and born again.
    void update(float dt);
    void clear() { count = 0; }

    Entry entries[kCapacity] = {};
    int count = 0;
};
BombRespawnList& bombRespawnList();

class GeneratorMgr : public Node {
public:
    static constexpr std::uint32_t kMaxGenerators = 0x10000;

    // Makes the three factory tables when they do not exist and registers 'budl', the types and
    // the areas.
    explicit GeneratorMgr(const char* name = nullptr);

    // Reads one .gen file; unless skipStartPosition the first captain goes to its start.
    void read(Stream& stream, bool skipStartPosition);
    // Day start of every generator.
    void initialise();
    // Registers what the unexpired generators need.
    void updateUseList();
    void update() override;
    void render(Graphics& gfx) override;
    // Discards the generators (their memory goes with the heap).
    void clear();

    static inline FourCharId latestVersion{"v0.1"};

    FourCharId readVersion{"v0.0"};
    int generatorCount = 0;
    FourCharId unused{"none"};
    Vector3f startPosition;
    float startAngle = 0.0f;  // degrees
    std::uint8_t limitParent = 0;
    Generator* generators = nullptr;
};

// Forgets the three factory tables (the main game is left); the next manager makes them again.
void forgetGenFactories();
