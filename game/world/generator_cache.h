#pragma once
// The generator cache of the save image: per course the generators that still had creatures at
// the end of the last day there, the creatures' own state and the ship parts left on the ground.
// One fixed buffer holds up to five course caches back to back; the day end writes the current
// course, the next visit restores it and releases it, and the memory card stores the whole block.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/four_char_id.h"

class Creature;
class Generator;
class Stream;
class RandomAccessStream;

// What the cache asks of the pellets (an empty entry: ship parts are neither kept nor restored).
struct GeneratorCacheHooks {
    // Stage start: a cached ship part's configuration exists; its use id joins the pellet
    // manager's use list. False for an id no configuration has.
    bool (*preloadShipPart)(FourCharId id) = nullptr;
    // A new pellet of the id, or null.
    Creature* (*newShipPart)(FourCharId id) = nullptr;
    // Places a restored ship part and starts it; false when the player already holds that part
    // (the caller then kills it).
    bool (*placeShipPart)(Creature& pellet, const Vector3f& position) = nullptr;
};
GeneratorCacheHooks& generatorCacheHooks();

class GeneratorCache {
public:
    static constexpr int kCourseCount = 5;
    static constexpr int kTotalSize = 0x6C00;  // 27648 bytes over all courses
    static constexpr std::uint8_t kAlive = 0;
    static constexpr std::uint8_t kDead = 255;
    static constexpr int kLowSpaceWarning = 1024;

    struct Cache {
        std::uint32_t id = 0;
        std::uint32_t offset = 0;
        std::uint32_t totalSize = 0;
        std::uint32_t generatorSize = 0;
        std::uint32_t creatureSize = 0;
        std::uint32_t shipPartSize = 0;
        std::uint32_t generatorCount = 0;
        std::uint32_t creatureCount = 0;
        std::uint32_t shipPartCount = 0;

        void clearFields() { *this = Cache{id}; }
    };

    GeneratorCache();

    // A new game: every course dead and the buffer empty.
    void initGame();
    // The day-end write of one course: beginSave, the records, endSave.
    void beginSave(int course);
    void saveGenerator(Generator& generator);
    void saveCreature(Generator& generator);
    // Between beginSave and endSave: every generator of the global list marked for the cache, in
    // list order, then the last-born creature of each one also marked for its creature. Gives the
    // numbers of generators and creatures offered.
    struct Offered {
        int generators = 0;
        int creatures = 0;
    };
    Offered saveMarkedGenerators();
    // A ship part not yet collected: its id, position and own saved state.
    void saveShipPart(FourCharId id, Creature& pellet);
    void endSave();
    // Restores the course's generators into the global generator list; false when the course has
    // no cache or its generator section is damaged (the cache is then released).
    bool preload(int course);
    // Restores the creatures and ship parts and releases the course's cache.
    void loadCreatures(int course);
    // Removes an alive cache from the buffer; the caches after it move down.
    void slide(Cache& cache);
    // The card block: used and free bytes, the buffer, the five descriptors.
    void loadCard(Stream& stream);
    // Logs where in the stream the buffer begins.
    void writeCard(RandomAccessStream& stream);
    // Whether a card block's bookkeeping describes a consistent buffer.
    static bool checkCardLayout(std::int64_t used, std::int64_t free, const std::uint8_t (&states)[kCourseCount],
                                const Cache (&descriptors)[kCourseCount]);
    void dump();

    // Whether the course's cache lists a ship part with the id among its parts (the entries are
    // read in order up to the first one that does not fit the block).
    bool holdsShipPart(int course, FourCharId id);

    Cache* findAlive(std::uint32_t id);
    Cache* findDead(std::uint32_t id);
    int aliveCount() const { return aliveLength; }

    // The game's one cache (made by the game setup section).
    static inline GeneratorCache* instance = nullptr;

    std::uint8_t data[kTotalSize] = {};
    std::int32_t totalSize = kTotalSize;
    std::int32_t usedSize = 0;
    std::int32_t freeSize = kTotalSize;
    std::int32_t currentId = -1;

private:
    enum class Section { Generator, Creature, ShipPart };
    // Writes one record through a checked stream into the staging buffer and copies it into the
    // buffer only when complete; false when it was refused.
    template <typename Write>
    bool stage(Section section, const char* noSpace, const char* full, Write&& write);
    Cache* currentCache();
    void moveToDead(Cache* cache);
    void moveToAlive(Cache* cache);
    void checkInvariant();
    bool holdsInvariant(std::uint32_t* expected) const;

    Cache caches[kCourseCount];
    Cache* alive[kCourseCount] = {};
    Cache* dead[kCourseCount] = {};
    int aliveLength = 0;
    int deadLength = 0;
    std::uint32_t saveSerial = 0;
    std::uint8_t staging[kTotalSize] = {};
};
