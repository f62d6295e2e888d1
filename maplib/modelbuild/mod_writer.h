#pragma once
// The chunk writer of the tools' model builders: big-endian numbers, chunks on 32-byte file
// offsets with their length fields filled in when they close.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "maplib/gameformats/vec.h"

namespace ambrel {

class ModWriter {
public:
    std::vector<std::uint8_t> bytes;

    // Pads, writes the id as a u32 and leaves room for the length field.
    void beginChunk(std::uint16_t id);
    // Pads, then stores the number of bytes after the open length field.
    void endChunk();
    void pad();
    void putU8(std::uint8_t value) { bytes.push_back(value); }
    void putU16(std::uint16_t value);
    void putU32(std::uint32_t value);
    void putF32(float value);
    void putVec3(Vec3 value);
    void putZeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    void putBytes(const std::uint8_t* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); }

private:
    std::size_t lengthField_ = 0;
};

}  // namespace ambrel
