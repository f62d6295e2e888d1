#pragma once
// Per-tick hashes of the simulation state. Two runs of one build with the same recorded input give
// the same hashes tick for tick; the first differing component shows where they diverge.
//
// Every hash is 64-bit FNV-1a over little-endian values. The component hashes walk the game's
// managers; each manager's owner registers the function that walks it (an unregistered component,
// like a missing manager, hashes to 0).
#include <cstdint>

namespace ambrel::det {

constexpr std::uint64_t kFnv64Offset = 0xCBF29CE484222325ull;
constexpr std::uint64_t kFnv64Prime = 0x100000001B3ull;

class StateHasher {
public:
    void addByte(std::uint8_t byte) {
        hash_ ^= byte;
        hash_ *= kFnv64Prime;
    }
    void addU32(std::uint32_t v);
    void addI32(std::int32_t v) { addU32(static_cast<std::uint32_t>(v)); }
    void addF32(float v);                        // its bit pattern
    void addU16(std::uint16_t v) { addU32(v); }  // widened to 4 bytes
    void addU64(std::uint64_t v);
    void addI64(std::int64_t v) { addU64(static_cast<std::uint64_t>(v)); }
    void addF64(double v);
    void addFlag(bool v) { addByte(v ? 1 : 0); }
    void addMissing() { addU32(0xFFFFFFFFu); }  // a 32-bit value that is not there
    void addZeros(int count);
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = kFnv64Offset;
};

// The fields every creature contributes, in this order.
struct CreatureHashBlock {
    float position[3];
    float rotation[3];
    float velocity[3];
    float secondaryVelocity[3];
    float facing;
};
void addCreatureBlock(StateHasher& hasher, const CreatureHashBlock& block);

// The manager walks, each 0 when its managers are missing.
enum class HashComponent { Captains, Budlet, Enemies, Objects };
using ComponentHash = std::uint64_t (*)();
void registerHashComponent(HashComponent component, ComponentHash walk);  // null: unregistered

// The day and the player's progress, read by the world hash.
struct WorldHashFields {
    float timeOfDay = 0.0f;
    std::int32_t day = 0;
    bool hasPlayerState = false;  // the progress record exists
    std::int32_t budletDied = 0;
    std::int32_t counterAfterBorn = 0;  // the counter stored after the born count
    std::int32_t budletBorn = 0;
    std::int32_t plucked = 0;
};
using WorldHashSource = WorldHashFields (*)();
void registerWorldHashSource(WorldHashSource source);  // unregistered: all fields 0, no progress record
std::uint64_t hashWorldFields(const WorldHashFields& fields);

// The extra component, registered when a day is set up; 0 while none is.
using ExtraHash = std::uint64_t (*)();
void registerExtraHash(ExtraHash extra);

std::uint64_t hashCaptains();
std::uint64_t hashBudlet();
std::uint64_t hashEnemies();
std::uint64_t hashObjects();
std::uint64_t hashWorld();

struct StateHashParts {
    std::uint64_t captains, budlet, enemies, objects, world;
    std::uint32_t stream;  // the simulation random stream's state
    std::uint64_t extra;
    std::uint64_t combined;
};
StateHashParts stateHashParts();
// The combined hash: FNV-1a of the five component hashes, the stream state (as 8 bytes) and the extra hash.
std::uint64_t stateHash();

}  // namespace ambrel::det
