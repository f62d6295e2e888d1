// How far guest memory is readable: the process's own memory map (VirtualQuery on Windows, the
// map listing elsewhere) behind the cache of readable regions.
#include "platform/memory_query.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/display_list.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/readable_memory.h"
#include "platform/virtual_memory.h"

namespace ambrel::gx {
namespace {

// Four pages of fresh memory whose third page is made a guard page.
class GuardedMapping : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = platform::pageSize();
        base_ = static_cast<std::uint8_t*>(platform::mapMemory(4 * page_));
        ASSERT_NE(base_, nullptr);
        ASSERT_TRUE(platform::protectAsGuard(guard(), page_));
        clearReadableRegions();  // the cache may know these addresses from an earlier mapping
    }
    void TearDown() override {
        clearReadableRegions();
        if (base_) platform::unmapMemory(base_, 4 * page_);
    }
    std::uint8_t* guard() const { return base_ + 2 * page_; }
    std::uintptr_t guardStart() const { return reinterpret_cast<std::uintptr_t>(guard()); }
    static std::uint64_t walks() { return readableRegionStats().walks; }

    std::size_t page_ = 0;
    std::uint8_t* base_ = nullptr;
};

TEST_F(GuardedMapping, TheMemoryMapSeesTheGuardPageAsUnreadable) {
    platform::MemoryRegion before, inside;
    ASSERT_TRUE(platform::queryMemoryRegion(base_, before));
    EXPECT_TRUE(before.readable);
    EXPECT_EQ(before.base + before.size, guardStart());
    ASSERT_TRUE(platform::queryMemoryRegion(guard() + 1, inside));
    EXPECT_FALSE(inside.readable);
}

TEST_F(GuardedMapping, TheReadableEndBeforeAGuardPageIsItsStart) {
    EXPECT_EQ(readableEnd(base_, 0), guardStart());
    EXPECT_EQ(readableEnd(base_ + page_ + 5, 0), guardStart());  // from the cache
    EXPECT_EQ(readableEnd(guard(), 0), 0u);
    EXPECT_EQ(readableEnd(guard() + page_ - 1, 0), 0u);
    EXPECT_EQ(readableEnd(nullptr, 0), 0u);
}

TEST_F(GuardedMapping, AnExactEndAnswersDefaultQueriesFromTheCacheButLongerOnesWalkAgain) {
    ASSERT_EQ(readableEnd(base_, 0), guardStart());
    const std::uint64_t afterFirst = walks();
    EXPECT_EQ(readableEnd(base_ + 8, 0), guardStart());
    EXPECT_EQ(walks(), afterFirst);  // the region ends at unreadable memory: nothing to learn
    EXPECT_EQ(readableEnd(base_, 3 * page_), guardStart());
    EXPECT_EQ(walks(), afterFirst + 1);  // a span past the cached end asks the memory map again
    EXPECT_EQ(readableEnd(base_, page_), guardStart());
    EXPECT_EQ(walks(), afterFirst + 1);  // covered by the cached region
}

TEST_F(GuardedMapping, VertexArraysRecordTheirReadableEndAndSetNumber) {
    const std::uint64_t sets = gx::context().vertexArraySets;
    setVertexArray(9, base_ + 12, 12);
    const VertexArray& a = gx::context().vertexArrays[9];
    EXPECT_EQ(a.base, base_ + 12);
    EXPECT_EQ(a.stride, 12);
    EXPECT_EQ(a.readableEnd, guardStart());
    EXPECT_EQ(a.setNumber, sets + 1);
    setVertexArray(9, nullptr, 0);
    EXPECT_EQ(gx::context().vertexArrays[9].readableEnd, 0u);
}

// A quick load's replay sets arrays for lists it never walks: no memory map is asked then, and
// the first walk after the world is drawn again reads the true end.
TEST_F(GuardedMapping, ArraysSetWithTheWorldOffAskTheMemoryMapOnlyWhenAListIsWalked) {
    alignas(32) static const std::uint8_t kNops[32] = {};  // a list of no-operations
    setGlSuppressed(true);
    setWorldDrawingOff(true);
    const std::uint64_t before = walks();
    setVertexArray(9, base_ + 12, 12);
    gl::runDisplayList(kNops, sizeof kNops);  // not walked: the world is off
    EXPECT_EQ(walks(), before);
    EXPECT_EQ(gx::context().vertexArrays[9].base, base_ + 12);
    setWorldDrawingOff(false);
    gl::runDisplayList(kNops, sizeof kNops);
    EXPECT_EQ(gx::context().vertexArrays[9].readableEnd, guardStart());
    setVertexArray(9, nullptr, 0);
    resetGlSuppression();
}

TEST(ReadableMemory, ArenaAddressesAreAnsweredWithoutAQuery) {
    static std::uint8_t arena[256];
    setArenaRange(arena, arena + sizeof arena);
    const std::uint64_t before = readableRegionStats().walks;
    EXPECT_EQ(readableEnd(arena + 10, 4), reinterpret_cast<std::uintptr_t>(arena + sizeof arena));
    EXPECT_EQ(readableEnd(arena, 1u << 30), reinterpret_cast<std::uintptr_t>(arena + sizeof arena));
    EXPECT_EQ(readableRegionStats().walks, before);
    setArenaRange(nullptr, nullptr);
}

TEST(ReadableMemory, InsertedRegionsMergeWhenTheyTouchOrOverlap) {
    clearReadableRegions();
    constexpr std::uintptr_t kA = 0x10000, kB = 0x20000, kC = 0x30000, kFar = 0x50000;
    insertReadableRegion(kA, kB, false);
    insertReadableRegion(kB, kC, false);  // touches: one region
    EXPECT_EQ(readableRegionStats().regions, 1u);
    insertReadableRegion(kA + 0x100, kA + 0x200, false);  // inside: still one, the larger end kept
    EXPECT_EQ(readableRegionStats().regions, 1u);
    insertReadableRegion(kFar, kFar + 0x1000, true);
    EXPECT_EQ(readableRegionStats().regions, 2u);
    clearReadableRegions();
}

}  // namespace
}  // namespace ambrel::gx
