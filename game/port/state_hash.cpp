/*
 * Reduces the simulation state to one 64-bit hash and the parts it is built from. Owners of game
 * state hand in function pointers, kept in one static table; stateHashParts calls them in a fixed
 * order, adds the random stream's state and folds it all into the combined hash. The order of
 * fields and bytes is part of the result, so changing either makes new hashes incomparable with
 * logged ones.
 */
#include "game/port/state_hash.h"

#include <bit>

#include "game/port/module_resets.h"
#include "game/port/random_streams.h"

namespace ambrel::det {

namespace {

struct Registrations {
    // Indexed by the value of HashComponent, so another enumerator needs a larger array.
    ComponentHash components[4] = {};
    WorldHashSource world = nullptr;
    ExtraHash extra = nullptr;
};

Registrations registrations;

constexpr int kProgressCounterBytes = 16;  // four 32-bit counters

std::uint64_t component(HashComponent c) {
    const ComponentHash walk = registrations.components[static_cast<int>(c)];
    return walk != nullptr ? walk() : 0;
}

}  // namespace

void StateHasher::addU32(std::uint32_t v) {
    // The shifts take the lowest byte first whatever the host's byte order: 0x11223344 goes in as
    // 44, 33, 22, 11.
    for (int i = 0; i < 4; ++i) addByte(static_cast<std::uint8_t>(v >> (8 * i)));
}

// By bit pattern, 0.0 and -0.0 hash differently although they compare equal.
void StateHasher::addF32(float v) { addU32(std::bit_cast<std::uint32_t>(v)); }

void StateHasher::addU64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) addByte(static_cast<std::uint8_t>(v >> (8 * i)));
}

void StateHasher::addF64(double v) { addU64(std::bit_cast<std::uint64_t>(v)); }

void StateHasher::addZeros(int count) {
    for (int i = 0; i < count; ++i) addByte(0);
}

void addCreatureBlock(StateHasher& hasher, const CreatureHashBlock& block) {
    for (const float v : block.position) hasher.addF32(v);
    for (const float v : block.rotation) hasher.addF32(v);
    for (const float v : block.velocity) hasher.addF32(v);
    for (const float v : block.secondaryVelocity) hasher.addF32(v);
    hasher.addF32(block.facing);
}

void registerHashComponent(HashComponent c, ComponentHash walk) {
    registrations.components[static_cast<int>(c)] = walk;
}
void registerWorldHashSource(WorldHashSource source) { registrations.world = source; }
void registerExtraHash(ExtraHash extra) { registrations.extra = extra; }

std::uint64_t hashWorldFields(const WorldHashFields& fields) {
    StateHasher h;
    h.addF32(fields.timeOfDay);
    h.addI32(fields.day);
    if (fields.hasPlayerState) {
        h.addI32(fields.budletDied);
        h.addI32(fields.counterAfterBorn);
        h.addI32(fields.budletBorn);
        h.addI32(fields.plucked);
    } else {
        // A zero byte still multiplies the hash, so this equals a record whose four counters are
        // all 0.
        h.addZeros(kProgressCounterBytes);
    }
    return h.value();
}

std::uint64_t hashCaptains() { return component(HashComponent::Captains); }
std::uint64_t hashBudlet() { return component(HashComponent::Budlet); }
std::uint64_t hashEnemies() { return component(HashComponent::Enemies); }
std::uint64_t hashObjects() { return component(HashComponent::Objects); }
std::uint64_t hashWorld() {
    // Without a source, 24 zero bytes are hashed, which gives a fixed value other than 0, unlike
    // the other components.
    return hashWorldFields(registrations.world != nullptr ? registrations.world() : WorldHashFields{});
}

StateHashParts stateHashParts() {
    StateHashParts parts{};
    parts.captains = hashCaptains();
    parts.budlet = hashBudlet();
    parts.enemies = hashEnemies();
    parts.objects = hashObjects();
    parts.world = hashWorld();
    parts.stream = simulationStreamState();
    parts.extra = registrations.extra != nullptr ? registrations.extra() : 0;
    StateHasher h;
    h.addU64(parts.captains);
    h.addU64(parts.budlet);
    h.addU64(parts.enemies);
    h.addU64(parts.objects);
    h.addU64(parts.world);
    h.addU64(parts.stream);
    h.addU64(parts.extra);
    parts.combined = h.value();
    return parts;
}

std::uint64_t stateHash() { return stateHashParts().combined; }

namespace detail {
// Back to all null: every owner has to register again before its part counts.
void resetStateHashes() { registrations = {}; }
}  // namespace detail

}  // namespace ambrel::det
