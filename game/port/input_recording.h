#pragma once
// The input recording file ("GXNI"): a 10-byte header, then one frame per tick, back to back.
// All fields little-endian. A frame is four player chunks (players 0 to 3) of a quarter of the
// frame size each; later versions add fields to the end of the chunk:
//
//   offset size field                                   versions
//   0      2    buttons                                 1-4
//   2..9   1    main stick x, y, C-stick x, y, L, R, analog A, B   1-4
//   10     1    error byte                              1-4
//   11     2    camera yaw (0 when not valid)           2-4
//   13     1    yaw auxiliary byte (v2) / extra action switches (v3, v4)   2-4
//   14     2    camera turn steps (signed)              3-4
//   16     1    aim and control bits                    4
//   17     1    type-cycling step                       4
//   18     4    pointer aim A (float)                   4
//   22     4    pointer aim B (float)                   4
//
// Version 1 is read but never written.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "game/gx/pad_record.h"

namespace ambrel::det {

constexpr std::size_t kPlayerCount = 4;
constexpr std::size_t kRecordingHeaderSize = 10;
constexpr int kOldestRecordingVersion = 1;
constexpr int kNewestRecordingVersion = 4;
constexpr std::uint8_t kRecordingMagic[4] = {'G', 'X', 'N', 'I'};

// Bytes of one player chunk and of one frame of a version; 0 for an unknown version.
constexpr std::size_t chunkSizeOf(int version) {
    constexpr std::size_t kChunkSizes[] = {0, 11, 14, 16, 26};  // by version
    return version >= kOldestRecordingVersion && version <= kNewestRecordingVersion ? kChunkSizes[version] : 0;
}
constexpr std::size_t frameSizeOf(int version) { return chunkSizeOf(version) * kPlayerCount; }

// One player of one tick as the encoders see it.
struct TickPlayer {
    PadRecord pad;
    std::uint16_t yaw = 0;
    std::uint8_t yawAuxOrFlags = 0;  // the yaw auxiliary byte in versions 1 and 2, the action switches after
    std::int16_t turnSteps = 0;
    std::uint8_t extButtons = 0;
    std::uint8_t extByte = 0;
    float aimA = 0.0f;
    float aimB = 0.0f;
};
using TickRecord = std::array<TickPlayer, kPlayerCount>;

void encodeHeader(int version, std::uint8_t* out);  // kRecordingHeaderSize bytes
// Writes frameSizeOf(version) bytes; the fields a version lacks are left out.
void encodeFrame(const TickRecord& record, int version, std::uint8_t* out);
// Reads frameSizeOf(version) bytes; the fields a version lacks stay 0.
TickRecord decodeFrame(const std::uint8_t* frame, int version);

struct RecordingHeader {
    int version = 0;
    std::size_t frameSize = 0;
};
// The header when it carries the magic, a player count of 4 and the frame size of its version 1 to 4.
std::optional<RecordingHeader> readRecordingHeader(std::span<const std::uint8_t> bytes);

}  // namespace ambrel::det
