#pragma once
// The bounded reader every binary game format is read through: big-endian numbers over one memory
// block, with an ok flag that drops on the first read past the end and then stays down. Once the
// flag is down reads return zero values and do not move, so a handler can read a whole record and
// check the flag once.
#include <cstddef>
#include <cstdint>

#include "maplib/gameformats/vec.h"

namespace ambrel {

struct ByteReader {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;  // from the block start; alignment is relative to it as well
    bool ok = true;

    ByteReader() = default;
    ByteReader(const std::uint8_t* bytes, std::size_t length) : data(bytes), size(length) {}

    std::size_t left() const { return pos < size ? size - pos : 0; }
    // Whether n more bytes are there to read (and the flag is still up).
    bool has(std::size_t n) const { return ok && left() >= n; }

    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::int16_t readS16() { return static_cast<std::int16_t>(readU16()); }
    std::int32_t readS32() { return static_cast<std::int32_t>(readU32()); }
    float readF32();  // a big-endian u32 taken as a float bit pattern
    // A four-character id stored least significant byte first (generator files).
    std::uint32_t readId();
    // Four bytes as stored (R, G, B, A); bytes past the end read as 0.
    Colour readColour();
    // Three floats; components past the end read as 0.
    Vec3 readVec3();
    // A big-endian count of elements of `elementSize` bytes, refused (0, flag down) when its top
    // bit is set or it exceeds (bytes left after it) / elementSize + 1.
    std::uint32_t readCount(std::size_t elementSize);
    void skip(std::size_t n);
    // To the next multiple of 32 from the block start; the flag drops when that is past the end.
    void alignTo32();

private:
    const std::uint8_t* take(std::size_t n);
};

}  // namespace ambrel
