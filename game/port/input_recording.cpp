/*
 * Turns a tick of four players into the recording's little-endian bytes and back, and writes and
 * checks the header in front of the frames. The encoder and the decoder use the same chunk offsets
 * and leave a chunk at the same version tests, so a change to one must be matched in the other.
 * The version from the header decides the chunk size with which a frame is read.
 */
#include "game/port/input_recording.h"

#include <bit>
#include <cstring>

namespace ambrel::det {

namespace {

// Chunk offsets of the fields that versions 2 to 4 add.
constexpr std::size_t kYawOffset = 11;
constexpr std::size_t kAuxOffset = 13;
constexpr std::size_t kTurnOffset = 14;
constexpr std::size_t kExtButtonsOffset = 16;
constexpr std::size_t kExtByteOffset = 17;
constexpr std::size_t kAimAOffset = 18;
constexpr std::size_t kAimBOffset = 22;

// Header offsets.
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kPlayerCountOffset = 6;
constexpr std::size_t kFrameSizeOffset = 8;

// Low byte first, written byte by byte, so the file is the same whatever the byte order of the
// host: 0x1234 becomes 34 12.
void put16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t get16(const std::uint8_t* in) { return static_cast<std::uint16_t>(in[0] | in[1] << 8); }
// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80 or
// more would be shifted into the sign bit.
std::uint32_t get32(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

}  // namespace

// The stored frame size follows from the version, for version 4 26 * 4 = 104, and
// readRecordingHeader compares the two again.
void encodeHeader(int version, std::uint8_t* out) {
    std::memcpy(out, kRecordingMagic, sizeof kRecordingMagic);
    put16(out + kVersionOffset, static_cast<std::uint16_t>(version));
    put16(out + kPlayerCountOffset, static_cast<std::uint16_t>(kPlayerCount));
    put16(out + kFrameSizeOffset, static_cast<std::uint16_t>(frameSizeOf(version)));
}

// Needs a version from 1 to 4: the chunk size places the players, so in version 4 player 2 starts
// at byte 52, and a size of 0 would put all four at byte 0.
void encodeFrame(const TickRecord& record, int version, std::uint8_t* out) {
    const std::size_t chunk = chunkSizeOf(version);
    for (std::size_t p = 0; p < kPlayerCount; ++p) {
        const TickPlayer& player = record[p];
        std::uint8_t* c = out + p * chunk;
        put16(c, player.pad.buttons);
        // Signed values keep their bit pattern, so a stick at -1 is stored as 0xFF and the
        // decoder's cast gives -1 again.
        c[2] = static_cast<std::uint8_t>(player.pad.stickX);
        c[3] = static_cast<std::uint8_t>(player.pad.stickY);
        c[4] = static_cast<std::uint8_t>(player.pad.cStickX);
        c[5] = static_cast<std::uint8_t>(player.pad.cStickY);
        c[6] = player.pad.triggerL;
        c[7] = player.pad.triggerR;
        c[8] = player.pad.analogA;
        c[9] = player.pad.analogB;
        c[10] = static_cast<std::uint8_t>(player.pad.error);
        // Versions only append to the chunk, so an older one is finished as soon as its last field
        // is written.
        if (version < 2) continue;
        put16(c + kYawOffset, player.yaw);
        c[kAuxOffset] = player.yawAuxOrFlags;
        if (version < 3) continue;
        put16(c + kTurnOffset, static_cast<std::uint16_t>(player.turnSteps));
        if (version < 4) continue;
        c[kExtButtonsOffset] = player.extButtons;
        c[kExtByteOffset] = player.extByte;
        // The float travels as its raw bits and so comes back exactly, without rounding.
        put32(c + kAimAOffset, std::bit_cast<std::uint32_t>(player.aimA));
        put32(c + kAimBOffset, std::bit_cast<std::uint32_t>(player.aimB));
    }
}

TickRecord decodeFrame(const std::uint8_t* frame, int version) {
    // Starts zeroed, because the version tests below leave the later fields of an old frame
    // untouched.
    TickRecord record{};
    const std::size_t chunk = chunkSizeOf(version);
    for (std::size_t p = 0; p < kPlayerCount; ++p) {
        TickPlayer& player = record[p];
        const std::uint8_t* c = frame + p * chunk;
        player.pad.buttons = get16(c);
        player.pad.stickX = static_cast<std::int8_t>(c[2]);
        player.pad.stickY = static_cast<std::int8_t>(c[3]);
        player.pad.cStickX = static_cast<std::int8_t>(c[4]);
        player.pad.cStickY = static_cast<std::int8_t>(c[5]);
        player.pad.triggerL = c[6];
        player.pad.triggerR = c[7];
        player.pad.analogA = c[8];
        player.pad.analogB = c[9];
        player.pad.error = static_cast<std::int8_t>(c[10]);
        if (version < 2) continue;
        player.yaw = get16(c + kYawOffset);
        player.yawAuxOrFlags = c[kAuxOffset];
        if (version < 3) continue;
        player.turnSteps = static_cast<std::int16_t>(get16(c + kTurnOffset));
        if (version < 4) continue;
        player.extButtons = c[kExtButtonsOffset];
        player.extByte = c[kExtByteOffset];
        player.aimA = std::bit_cast<float>(get32(c + kAimAOffset));
        player.aimB = std::bit_cast<float>(get32(c + kAimBOffset));
    }
    return record;
}

std::optional<RecordingHeader> readRecordingHeader(std::span<const std::uint8_t> bytes) {
    // The size is tested first, since the checks below read up to byte 10 of the header.
    if (bytes.size() < kRecordingHeaderSize) return std::nullopt;
    if (std::memcmp(bytes.data(), kRecordingMagic, sizeof kRecordingMagic) != 0) return std::nullopt;
    const int version = get16(bytes.data() + kVersionOffset);
    const std::size_t frameSize = frameSizeOf(version);
    // An unknown version has frame size 0 and is refused here, before its size is compared with
    // the stored one.
    if (frameSize == 0 || get16(bytes.data() + kPlayerCountOffset) != kPlayerCount ||
        get16(bytes.data() + kFrameSizeOffset) != frameSize) {
        return std::nullopt;
    }
    return RecordingHeader{version, frameSize};
}

}  // namespace ambrel::det
