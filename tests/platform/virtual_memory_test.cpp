#include "platform/virtual_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ambrel::platform {
namespace {

TEST(VirtualMemoryTest, PageSizeIsAPowerOfTwo) {
    const std::size_t page = pageSize();
    EXPECT_GE(page, 4096u);
    EXPECT_EQ(page & (page - 1), 0u);
}

TEST(VirtualMemoryTest, LargeMappingIsZeroedWritableAndAligned) {
    constexpr std::size_t kSize = std::size_t{512} << 20;  // larger than any heap the game asks for
    auto* p = static_cast<std::uint8_t*>(mapMemory(kSize));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % pageSize(), 0u);
    for (const std::size_t at : {std::size_t{0}, kSize / 2, kSize - 1}) {
        EXPECT_EQ(p[at], 0);
        p[at] = 0xA5;
        EXPECT_EQ(p[at], 0xA5);
    }
    unmapMemory(p, kSize);
}

// A range that starts and ends inside pages: the partial pages keep their bytes (a neighbour's,
// such as an allocator's header), the whole pages between are given back and stay writable.
TEST(VirtualMemoryTest, DiscardKeepsThePartialPagesAtItsEnds) {
    const std::size_t page = pageSize();
    const std::size_t size = 8 * page;
    auto* p = static_cast<std::uint8_t*>(mapMemory(size));
    ASSERT_NE(p, nullptr);
    for (std::size_t i = 0; i < size; ++i) p[i] = 0x5A;
    constexpr std::size_t kInset = 100;
    discardPages(p + kInset, size - 2 * kInset);
    for (const std::size_t at : {std::size_t{0}, kInset, page - 1, size - page, size - kInset - 1, size - 1}) {
        EXPECT_EQ(p[at], 0x5A) << "byte " << at;
    }
    for (std::size_t at = page; at < size - page; at += page / 2) {
#ifndef _WIN32
        EXPECT_EQ(p[at], 0) << "byte " << at;  // an anonymous page given back comes again zeroed
#endif
        p[at] = 0xC3;
        EXPECT_EQ(p[at], 0xC3) << "byte " << at;
    }
    discardPages(p + kInset, page / 2);  // within one page: nothing to give back
    EXPECT_EQ(p[kInset + 1], 0x5A);
    unmapMemory(p, size);
}

TEST(VirtualMemoryTest, EmptyMappingIsRefused) { EXPECT_EQ(mapMemory(0), nullptr); }

}  // namespace
}  // namespace ambrel::platform
