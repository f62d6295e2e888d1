// The bounds-checking memory streams: a refused read zero-fills and fails, a refused write copies
// nothing and fails, and a failed stream stays failed at its end.
#include "src/sysBrisel/stream/checked_ram_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(CheckedRamStream, ReadsInsideAndFailsWithZerosPastTheEnd) {
    const std::array<std::uint8_t, 12> data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    CheckedRamStream in(data.data(), static_cast<int>(data.size()));
    EXPECT_EQ(in.readInt(), 0x01020304);
    in.setPosition(8);
    std::array<std::uint8_t, 8> out;
    out.fill(0xEE);
    in.read(out.data(), 8);  // 4 bytes before the end
    EXPECT_FALSE(in.ok);
    for (std::uint8_t b : out) EXPECT_EQ(b, 0);
    EXPECT_EQ(in.getPosition(), 12);
    in.setPosition(0);
    EXPECT_EQ(in.readInt(), 0x01020304);
    EXPECT_FALSE(in.ok);  // stays failed
}

TEST(CheckedRamStream, ZeroReadAtTheEndSucceedsAndBadArgumentsFail) {
    const std::array<std::uint8_t, 4> data{1, 2, 3, 4};
    CheckedRamStream in(data.data(), 4);
    in.setPosition(4);
    std::uint8_t byte = 0x55;
    in.read(&byte, 0);
    EXPECT_TRUE(in.ok);
    EXPECT_EQ(byte, 0x55);

    struct Case {
        int position;
        int size;
    };
    for (const Case c : {Case{-1, 1}, Case{5, 0}, Case{0, -1}, Case{2, 3}}) {
        CheckedRamStream bad(data.data(), 4);
        bad.setPosition(c.position);
        std::uint8_t sink[4] = {9, 9, 9, 9};
        bad.read(sink, c.size);
        EXPECT_FALSE(bad.ok) << c.position << " " << c.size;
        EXPECT_EQ(bad.getPosition(), 4);
    }
    CheckedRamStream noDestination(data.data(), 4);
    noDestination.read(nullptr, 1);
    EXPECT_FALSE(noDestination.ok);
}

TEST(CheckedWriteRamStream, WritesWhatFitsAndRefusesTheRestWhole) {
    std::array<std::uint8_t, 6> buffer{};
    CheckedWriteRamStream out(buffer.data(), 6);
    out.writeInt(0x0A0B0C0D);
    EXPECT_TRUE(out.ok);
    out.writeInt(0x01020304);  // 2 bytes left: nothing is copied
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.getPosition(), 6);
    EXPECT_EQ(buffer[4], 0);
    EXPECT_EQ(buffer[5], 0);
    out.setPosition(4);
    out.writeShort(0x0102);
    EXPECT_FALSE(out.ok);  // stays failed even though this one fits
    CheckedWriteRamStream exact(buffer.data(), 6);
    exact.writeShort(7);
    exact.writeInt(8);
    EXPECT_TRUE(exact.ok);
    CheckedWriteRamStream noSource(buffer.data(), 6);
    noSource.write(nullptr, 1);
    EXPECT_FALSE(noSource.ok);
}

}  // namespace
