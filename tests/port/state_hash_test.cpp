/*
 * Checks the hash that stands for the game state, from single values up to the combined result.
 * StateHasher feeds values into FNV-1a 64 byte by byte; registered functions supply the component
 * hashes, and stateHashParts() gathers these with the world, stream and extra values before they
 * are hashed together. The expected results are built by hand with putLe() and fnv(), so a change
 * in byte order, width or field order shows up as a different hash.
 */
#include "game/port/state_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "tests/port/port_test.h"

namespace ambrel::test {
namespace {

using StateHashTest = PortTest;

// Plain FNV-1a 64 over bytes, as an independent reference.
std::uint64_t fnv(const std::vector<std::uint8_t>& bytes) {
    // The standard FNV offset basis, which is also the hash of no bytes at all.
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const std::uint8_t b : bytes) {
        // The xor comes before the multiplication; the other order would be FNV-1, with different
        // results. The product wraps modulo 2^64.
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return h;
}

// Appends the lowest byte first, whatever the machine's own byte order: 3 in four bytes becomes 3,
// 0, 0, 0.
void putLe(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

TEST_F(StateHashTest, ValuesAreFedAsLittleEndianBytes) {
    det::StateHasher h;
    h.addU32(0x04030201u);
    h.addU16(0xBEEF);
    h.addFlag(true);
    h.addF32(1.0f);
    h.addU64(0x0807060504030201ull);
    h.addF64(-2.0);
    h.addMissing();
    // The 16-bit 0xBEEF takes four bytes, EF BE 00 00, while the flag takes one. 1.0f is fed as
    // its bit pattern 0x3F800000, so it ends in 80 3F.
    std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 0xEF, 0xBE, 0, 0, 1, 0x00, 0x00, 0x80, 0x3F, 1, 2, 3, 4, 5, 6, 7, 8};
    // The bit pattern of the double -2.0; the four 0xFF bytes after it are what addMissing()
    // feeds.
    putLe(bytes, 0xC000000000000000ull, 8);
    putLe(bytes, 0xFFFFFFFFu, 4);
    EXPECT_EQ(h.value(), fnv(bytes));
    EXPECT_EQ(det::StateHasher{}.value(), 0xCBF29CE484222325ull);
    det::StateHasher a;
    a.addByte('a');
    EXPECT_EQ(a.value(), 0xAF63DC4C8601EC8Cull);  // the published FNV-1a 64 of "a"
}

TEST_F(StateHashTest, CreatureBlockOrder) {
    det::CreatureHashBlock block{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, 13};
    det::StateHasher h;
    det::addCreatureBlock(h, block);
    det::StateHasher expected;
    // The block's fields hold 1 to 13 in declaration order, so two swapped fields would change the
    // hash.
    for (int i = 1; i <= 13; ++i) expected.addF32(static_cast<float>(i));
    EXPECT_EQ(h.value(), expected.value());
}

TEST_F(StateHashTest, WithoutManagersTheComponentsAreZeroButWorldAndStreamVary) {
    det::setRunModes(true, false);
    const det::StateHashParts a = det::stateHashParts();
    EXPECT_EQ(a.captains, 0u);
    EXPECT_EQ(a.budlet, 0u);
    EXPECT_EQ(a.enemies, 0u);
    EXPECT_EQ(a.objects, 0u);
    EXPECT_EQ(a.extra, 0u);
    EXPECT_EQ(a.stream, 1u);
    std::vector<std::uint8_t> noGameFlow(24, 0);  // time, day and 16 bytes of missing progress counters
    EXPECT_EQ(a.world, fnv(noGameFlow));
    det::rand();
    const det::StateHashParts b = det::stateHashParts();
    EXPECT_NE(b.stream, a.stream);
    EXPECT_NE(b.combined, a.combined);
}

TEST_F(StateHashTest, CombinedHashIsFnvOfTheFiftySixComponentBytes) {
    det::registerHashComponent(det::HashComponent::Captains, [] { return std::uint64_t{0x1111}; });
    det::registerHashComponent(det::HashComponent::Budlet, [] { return std::uint64_t{0x2222}; });
    det::registerHashComponent(det::HashComponent::Enemies, [] { return std::uint64_t{0x3333}; });
    det::registerHashComponent(det::HashComponent::Objects, [] { return std::uint64_t{0x4444}; });
    det::registerExtraHash([] { return std::uint64_t{0x5555}; });
    const det::StateHashParts parts = det::stateHashParts();
    std::vector<std::uint8_t> bytes;
    // The order is fixed: five components, then the stream, then the extra hash, seven values of 8
    // bytes each.
    for (const std::uint64_t v : {parts.captains, parts.budlet, parts.enemies, parts.objects, parts.world}) {
        putLe(bytes, v, 8);
    }
    putLe(bytes, parts.stream, 8);
    putLe(bytes, 0x5555, 8);
    ASSERT_EQ(bytes.size(), 56u);
    EXPECT_EQ(parts.captains, 0x1111u);
    EXPECT_EQ(parts.objects, 0x4444u);
    EXPECT_EQ(det::stateHash(), fnv(bytes));
    // Registering null removes the function, and the component reads 0 again.
    det::registerHashComponent(det::HashComponent::Captains, nullptr);
    EXPECT_EQ(det::hashCaptains(), 0u);
}

TEST_F(StateHashTest, WorldHashReadsTheDayAndTheProgressCounters) {
    det::registerWorldHashSource([] {
        det::WorldHashFields f;
        f.timeOfDay = 0.5f;
        f.day = 3;
        f.hasPlayerState = true;
        f.budletDied = 1;
        f.counterAfterBorn = 2;
        f.budletBorn = 3;
        f.plucked = 4;
        return f;
    });
    std::vector<std::uint8_t> bytes;
    std::uint32_t half;
    const float value = 0.5f;
    // Copies the bits of the float; a numeric conversion would turn 0.5 into 0.
    std::memcpy(&half, &value, 4);
    putLe(bytes, half, 4);
    // Day first, then the four counters in field order. hasPlayerState adds no bytes of its own,
    // so the total is six values of 4 bytes.
    for (const std::uint32_t v : {3u, 1u, 2u, 3u, 4u}) putLe(bytes, v, 4);
    EXPECT_EQ(det::hashWorld(), fnv(bytes));
}

}  // namespace
}  // namespace ambrel::test
