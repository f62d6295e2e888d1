/*
 * Appends big-endian values to one growing buffer and fills in each chunk's length when the chunk
 * closes.
 */
#include "maplib/modelbuild/mod_writer.h"

#include <cstring>

namespace ambrel {

namespace {
constexpr std::size_t kChunkAlignment = 32;  // every chunk of a .mod file starts on 32 bytes
}

void ModWriter::pad() {
    while (bytes.size() % kChunkAlignment != 0) bytes.push_back(0);
}

void ModWriter::beginChunk(std::uint16_t id) {
    pad();
    putU32(id);
    lengthField_ = bytes.size();
    putU32(0);
}

// The length includes the padding: a chunk opened at offset 0 and ending at 40 is padded to 64 and
// stores 64 - 4 - 4 = 56. Only one length field is remembered, so chunks cannot be nested.
void ModWriter::endChunk() {
    pad();
    const std::uint32_t length = static_cast<std::uint32_t>(bytes.size() - lengthField_ - 4);
    for (int i = 0; i < 4; ++i) bytes[lengthField_ + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
}

void ModWriter::putU16(std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

void ModWriter::putU32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void ModWriter::putF32(float value) {
    std::uint32_t bits;
    // Copies the bit pattern, so putU32 can write the float in big-endian order.
    std::memcpy(&bits, &value, sizeof bits);
    putU32(bits);
}

void ModWriter::putVec3(Vec3 value) {
    putF32(value.x);
    putF32(value.y);
    putF32(value.z);
}

}  // namespace ambrel
