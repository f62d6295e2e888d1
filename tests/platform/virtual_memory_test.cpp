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

TEST(VirtualMemoryTest, EmptyMappingIsRefused) { EXPECT_EQ(mapMemory(0), nullptr); }

}  // namespace
}  // namespace ambrel::platform
