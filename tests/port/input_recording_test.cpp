/*
 * Pins the byte format of input recordings from both ends. The layout test encodes a record,
 * checks the raw bytes without the decoder's help, and then decodes the same bytes, so a mistake
 * made alike in both directions still shows. The header test feeds hand-built headers to the
 * reader and compares the written one byte by byte. The last test goes one level up: it turns a
 * pad script into a whole recording and walks its frames, using the version and frame size from
 * the header.
 */
#include "game/port/input_recording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/pad_scripts.h"

namespace ambrel::test {
namespace {

// One player chunk as the file holds it, field by field: offset, width and the value stored.
struct Field {
    std::size_t offset;
    int width;
    // Raw bits, not a signed or float value: a stick at -2 stored in one byte is 0xFE here,
    // because readLe does not extend the sign.
    std::uint32_t value;
};

// Gives the fields differing values, so two swapped fields cannot pass for each other. The
// two-byte values also have unlike bytes, which makes a wrong byte order visible. Only the buttons
// depend on p.
det::TickPlayer samplePlayer(int p) {
    det::TickPlayer t;
    t.pad.buttons = static_cast<std::uint16_t>(0x1234 + p);
    t.pad.stickX = -2;
    t.pad.stickY = 3;
    t.pad.cStickX = -4;
    t.pad.cStickY = 5;
    t.pad.triggerL = 6;
    t.pad.triggerR = 7;
    t.pad.analogA = 8;
    t.pad.analogB = 9;
    t.pad.error = -1;
    t.yaw = 0xA1B2;
    t.yawAuxOrFlags = 0xC3;
    t.turnSteps = -300;
    t.extButtons = 0x15;
    t.extByte = 0xE7;
    t.aimA = 1.5f;
    t.aimB = -0.25f;
    return t;
}

// Puts the value together from the lowest byte up, whatever the host's byte order: bytes 34 12
// with width 2 give 0x34 | 0x12 << 8 = 0x1234. The result holds 32 bits, so width must not exceed
// 4.
std::uint32_t readLe(const std::uint8_t* p, int width) {
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

TEST(InputRecordingFormat, SizesOfEveryVersion) {
    struct Case {
        int version;
        std::size_t chunk, frame;
    };
    // A frame is four player chunks, as in 4 * 26 = 104 for version 4. Versions 0 and 5, just
    // outside the known range, must give size 0.
    const Case cases[] = {{1, 11, 44}, {2, 14, 56}, {3, 16, 64}, {4, 26, 104}, {0, 0, 0}, {5, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(det::chunkSizeOf(c.version), c.chunk) << c.version;
        EXPECT_EQ(det::frameSizeOf(c.version), c.frame) << c.version;
    }
}

TEST(InputRecordingFormat, ChunkLayoutOfEveryVersion) {
    const std::vector<Field> common = {{0, 2, 0x1234}, {2, 1, 0xFE}, {3, 1, 3}, {4, 1, 0xFC}, {5, 1, 5},
                                       {6, 1, 6},      {7, 1, 7},    {8, 1, 8}, {9, 1, 9},    {10, 1, 0xFF}};
    const std::vector<Field> v2 = {{11, 2, 0xA1B2}, {13, 1, 0xC3}};
    const std::vector<Field> v3 = {{14, 2, 0xFED4}};  // -300
    // The last two values are the bit patterns of 1.5f and -0.25f. They start at 18 and 22, which
    // are not multiples of four: the chunk is packed without padding.
    const std::vector<Field> v4 = {{16, 1, 0x15}, {17, 1, 0xE7}, {18, 4, 0x3FC00000}, {22, 4, 0xBE800000}};
    for (int version = 1; version <= 4; ++version) {
        std::vector<Field> fields = common;
        // Each version keeps the earlier fields at their offsets and appends its own, so the
        // expected list grows in step with the version.
        if (version >= 2) fields.insert(fields.end(), v2.begin(), v2.end());
        if (version >= 3) fields.insert(fields.end(), v3.begin(), v3.end());
        if (version >= 4) fields.insert(fields.end(), v4.begin(), v4.end());
        det::TickRecord record;
        for (int p = 0; p < 4; ++p) record[p] = samplePlayer(0);
        // The four players are otherwise alike; this one value tells player 2's chunk from its
        // neighbours.
        record[2].pad.buttons = 0x0BAD;
        // The filler is non-zero so that a byte the encoder leaves out is not mistaken for a
        // written zero.
        std::vector<std::uint8_t> frame(det::frameSizeOf(version), 0xAA);
        det::encodeFrame(record, version, frame.data());
        const std::size_t chunk = det::chunkSizeOf(version);
        std::size_t covered = 0;
        for (const Field& f : fields) {
            EXPECT_EQ(readLe(frame.data() + f.offset, f.width), f.value) << "v" << version << " @" << f.offset;
            covered += static_cast<std::size_t>(f.width);
        }
        // The listed fields do not overlap, so widths that add up to the chunk size leave no gap.
        // For version 4 that is 11 + 3 + 2 + 10 = 26.
        EXPECT_EQ(covered, chunk) << "every byte of a v" << version << " chunk is a field";
        EXPECT_EQ(readLe(frame.data() + 2 * chunk, 2), 0x0BADu) << "player 2 starts at twice the chunk size";

        const det::TickRecord back = det::decodeFrame(frame.data(), version);
        EXPECT_EQ(back[2].pad.buttons, 0x0BAD);
        EXPECT_EQ(back[0].pad.stickX, -2);
        EXPECT_EQ(back[0].pad.error, -1);
        // Fields that a version does not store must come back as zero, not as leftovers.
        EXPECT_EQ(back[0].yaw, version >= 2 ? 0xA1B2 : 0);
        EXPECT_EQ(back[0].yawAuxOrFlags, version >= 2 ? 0xC3 : 0);
        EXPECT_EQ(back[0].turnSteps, version >= 3 ? -300 : 0);
        EXPECT_EQ(back[0].extButtons, version >= 4 ? 0x15 : 0);
        EXPECT_EQ(back[0].aimB, version >= 4 ? -0.25f : 0.0f);
    }
}

TEST(InputRecordingFormat, HeaderCheck) {
    struct Case {
        const char* magic;
        std::uint16_t version, players, frameSize;
        bool valid;
    };
    // The frame size has to agree with the version: 56 belongs to version 2 and is refused for
    // version 3. Versions 0 and 5 are refused even though their 0 equals what frameSizeOf returns
    // for them.
    const Case cases[] = {
        {"GXNI", 1, 4, 44, true},  {"GXNI", 2, 4, 56, true},  {"GXNI", 3, 4, 64, true},
        {"GXNI", 4, 4, 104, true}, {"GXNI", 3, 4, 56, false}, {"GXNI", 4, 2, 104, false},
        {"GXNI", 5, 4, 0, false},  {"GXNI", 0, 4, 0, false},  {"INXG", 4, 4, 104, false},
    };
    for (const Case& c : cases) {
        std::uint8_t header[10];
        std::memcpy(header, c.magic, 4);
        header[4] = static_cast<std::uint8_t>(c.version);
        header[5] = static_cast<std::uint8_t>(c.version >> 8);
        header[6] = static_cast<std::uint8_t>(c.players);
        header[7] = 0;
        // The largest values in the table, 4 players and 104 bytes, fit the low byte, so the high
        // bytes can stay zero.
        header[8] = static_cast<std::uint8_t>(c.frameSize);
        header[9] = 0;
        const auto read = det::readRecordingHeader(header);
        EXPECT_EQ(read.has_value(), c.valid)
            << c.magic << " v" << c.version << " p" << c.players << " f" << c.frameSize;
        if (read) {
            EXPECT_EQ(read->version, c.version);
        }
    }
    std::uint8_t written[10];
    det::encodeHeader(4, written);
    const std::uint8_t expected[10] = {'G', 'X', 'N', 'I', 4, 0, 4, 0, 104, 0};
    EXPECT_EQ(std::memcmp(written, expected, 10), 0);
    // One byte short of a header: the reader has to check the length, even when the bytes present
    // are right.
    EXPECT_FALSE(det::readRecordingHeader(std::span<const std::uint8_t>(written, 9)).has_value());
}

// A pad script's recording as the program reads it: player one's rows and, tick by tick beside
// them, player two's; a second pad whose rows have run out stays connected and idle, one the script
// gives no rows has no controller, and the last two pads never have one.
TEST(InputRecordingFormat, APadScriptsSecondColumnIsPlayerTwosPad) {
    PadScriptRow aim{2, PadButton::kB, 50};
    aim.extButtons = 0x01;
    aim.aimA = 1.5f;
    // The first column lasts 1 + 3 = 4 ticks and the second 2 + 1 = 3, so tick 3 shows a second
    // pad that has run out.
    PadScript script{"two pads", "day", {}, {{1}, {3, PadButton::kA}}};
    script.secondRows = {aim, {1, PadButton::kX}};
    const std::vector<std::uint8_t> bytes = padRecording(script);
    const auto header = det::readRecordingHeader(bytes);
    ASSERT_TRUE(header.has_value());
    ASSERT_EQ(bytes.size(), det::kRecordingHeaderSize + 4 * header->frameSize);
    struct Expected {
        std::uint16_t first, second;
        std::int8_t secondStickX;
        std::uint8_t secondExt;
    };
    constexpr Expected kTicks[] = {{0, PadButton::kB, 50, 0x01},
                                   {PadButton::kA, PadButton::kB, 50, 0x01},
                                   {PadButton::kA, PadButton::kX, 0, 0},
                                   {PadButton::kA, 0, 0, 0}};
    for (std::size_t tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        const det::TickRecord record =
            det::decodeFrame(bytes.data() + det::kRecordingHeaderSize + tick * header->frameSize, header->version);
        EXPECT_EQ(record[0].pad.buttons, kTicks[tick].first);
        EXPECT_EQ(record[1].pad.error, 0);
        EXPECT_EQ(record[1].pad.buttons, kTicks[tick].second);
        EXPECT_EQ(record[1].pad.stickX, kTicks[tick].secondStickX);
        EXPECT_EQ(record[1].extButtons, kTicks[tick].secondExt);
        // The aim value belongs to the same row as the extra button, so a non-zero secondExt also
        // marks the ticks where 1.5f is expected.
        EXPECT_EQ(record[1].aimA, kTicks[tick].secondExt != 0 ? 1.5f : 0.0f);
        for (std::size_t p = 2; p < det::kPlayerCount; ++p) EXPECT_EQ(record[p].pad.error, kPadNoController);
    }
    // Without second rows the pad must report a missing controller, unlike the idle pad of tick 3,
    // whose error is 0.
    script.secondRows.clear();
    const std::vector<std::uint8_t> alone = padRecording(script);
    EXPECT_EQ(det::decodeFrame(alone.data() + det::kRecordingHeaderSize, header->version)[1].pad.error,
              kPadNoController);
}

}  // namespace
}  // namespace ambrel::test
