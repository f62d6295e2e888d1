#pragma once
// Particle definition files (.pcr): big-endian bytes that are read, never converted in place,
// every time a generator is made from them. A header gives the draw way and the colour keys,
// the generator record at the header's offset gives the generator's parameters (read by
// zen::particleGenerator::init). Definitions are checked once, when loaded, against their length
// and their flags, so that the readers below stay inside the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zen {

// Definition flags of the generator record.
namespace pcr {
inline constexpr std::uint32_t kShapeMask = 0x3;
inline constexpr std::uint32_t kDirectionMask = 0xC;
inline constexpr std::uint32_t kDirSphere = 0x4;
inline constexpr std::uint32_t kDirCone = 0x8;
inline constexpr std::uint32_t kLimitSpeed = 0x10;
inline constexpr std::uint32_t kRateStep = 0x40;
inline constexpr std::uint32_t kRateLinear = 0x80;
inline constexpr std::uint32_t kRadiusStep = 0x100;
inline constexpr std::uint32_t kRadiusLinear = 0x200;
inline constexpr std::uint32_t kSpeedStep = 0x400;
inline constexpr std::uint32_t kSpeedLinear = 0x800;
inline constexpr std::uint32_t kEmitNothing = 0x1000;
inline constexpr std::uint32_t kChildren = 0x2000;
inline constexpr std::uint32_t kChildParticleColour = 0x4000;
inline constexpr std::uint32_t kAcceleration = 0x10000;
inline constexpr std::uint32_t kDrift = 0x20000;
inline constexpr std::uint32_t kVortex = 0x40000;
inline constexpr std::uint32_t kDampedAttractor = 0x80000;
inline constexpr std::uint32_t kAttractor = 0x100000;
inline constexpr std::uint32_t kTurbulence = 0x200000;
inline constexpr std::uint32_t kJitter = 0x400000;
inline constexpr std::uint32_t kColumn = 0x800000;

inline constexpr std::size_t kHeaderSpriteSize = 8;     // the key table follows at offset 8
inline constexpr std::size_t kHeaderOrientedSize = 16;  // after the two streak floats
inline constexpr std::size_t kPlainRecordSize = 136;    // a record with no key table and no block
inline constexpr int kTurbulenceTables = 6;
inline constexpr int kInvalidOrientation = 7;

// Sizes of the optional blocks, in record order.
inline constexpr std::size_t kAccelerationBytes = 12;
inline constexpr std::size_t kDriftBytes = 12;
inline constexpr std::size_t kVortexBytes = 28;
inline constexpr std::size_t kAttractorBytes = 16;
inline constexpr std::size_t kTurbulenceBytes = 16;
inline constexpr std::size_t kJitterBytes = 4;
inline constexpr std::size_t kColumnBytes = 20;
inline constexpr std::size_t kChildBytes = 20;
}  // namespace pcr

// Big-endian reads of definition bytes.
std::uint16_t readU16(const std::uint8_t* p);
std::uint32_t readU32(const std::uint8_t* p);
float readF32(const std::uint8_t* p);

// A colour-key table as a generator holds it: the four header bytes and the key arrays (times
// converted, colours pointing into the definition bytes, RGBA each). The particle steps blend the
// colours as floats: colourValues holds them converted once, 8 a key (its colour, then its
// environment colour), or is null when no copy could be made.
struct ColourKeys {
    std::uint8_t blend = 0;
    std::uint8_t length = 0;  // frames, when the hold flag is clear
    std::uint8_t mode = 0;    // the raw mode byte: hold flag, orientation, streak basis
    std::uint8_t count = 0;
    const float* times = nullptr;
    const std::uint8_t* colours = nullptr;
    const std::uint8_t* envColours = nullptr;
    const float* colourValues = nullptr;
};

// The header of a definition.
struct PCRHeader {
    std::uint16_t recordOffset = 0;
    std::uint8_t sprite = 0;  // non-zero: camera-facing sprites, else oriented quads
    float streakLength = 0.0f;
    float streakOffset = 0.0f;
    const std::uint8_t* colourKeys = nullptr;  // the table in the file
};
PCRHeader readHeader(const std::uint8_t* bytes);

// Copies the table's header bytes and points `destination` at its key arrays.
void setupColourKeys(const std::uint8_t* table, ColourKeys& destination);

// Native copies of `count` big-endian floats at `source`, made once per address (and count) and
// remembered: colour-key times in a cache of 256 tables, record key tables in one of 1024. Past
// those limits a copy is made again on every use, on the current game heap.
const float* convertedKeyTimes(const std::uint8_t* source, int count);
const float* convertedRecordFloats(const std::uint8_t* source, int count);
// The same for the colours and environment colours of a colour table of `count` keys (8 x count
// bytes from `source`), each byte as the float of its value, 8 a key as in ColourKeys::colourValues,
// in a cache of 256 tables.
const float* convertedKeyColours(const std::uint8_t* source, int count);
// Drops every remembered copy of bytes in [begin, end): that memory is being released.
void forgetConvertedIn(const std::uint8_t* begin, const std::uint8_t* end);
// Entries in the caches (for tests).
int convertedKeyTimesCached();
int convertedRecordFloatsCached();
int convertedKeyColoursCached();

// The length of the generator record at `record` by its flags and key counts; 0 when the record
// does not fit in the `available` bytes.
std::size_t generatorRecordSize(const std::uint8_t* record, std::size_t available);

// Checks a whole definition against its length and its flags: "" when it is sound, else what is
// wrong (the colour-key table or the record leaves the file, a key table without keys, a
// turbulence table index above 5). An orientation code 7 is left to the create that reads it.
std::string checkDefinition(const std::uint8_t* bytes, std::size_t size);

}  // namespace zen
