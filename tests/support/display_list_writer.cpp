/*
 * Appends display list commands and vertex data to one growing byte buffer. The public writers
 * return the writer itself, so calls chain in the order the bytes should appear. Two byte orders
 * meet here: command fields and indices pass through be16 and be32, while f32 and s16 copy the
 * value as the host stores it. After draw(), the caller must append exactly the announced number
 * of vertices in the chosen format.
 */
#include "tests/support/display_list_writer.h"

#include <cstring>

namespace ambrel::test {

namespace {

constexpr std::uint8_t kNop = 0x00, kCp = 0x08, kXf = 0x10, kIndexedFirst = 0x20, kCall = 0x40, kInvalidate = 0x48,
                       kBp = 0x61;
constexpr int kIndexedStep = 8;

// Copies the bit pattern, so 1.0f becomes 0x3F800000 and not the integer 1.
std::uint32_t floatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

DisplayListWriter& DisplayListWriter::be16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(v));
    return *this;
}

DisplayListWriter& DisplayListWriter::be32(std::uint32_t v) {
    be16(static_cast<std::uint16_t>(v >> 16));
    return be16(static_cast<std::uint16_t>(v));
}

DisplayListWriter& DisplayListWriter::host(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return *this;
}

DisplayListWriter& DisplayListWriter::nop() { return u8(kNop); }

DisplayListWriter& DisplayListWriter::invalidateVertexCache() { return u8(kInvalidate); }

DisplayListWriter& DisplayListWriter::loadCp(std::uint8_t reg, std::uint32_t value) {
    u8(kCp);
    u8(reg);
    return be32(value);
}

DisplayListWriter& DisplayListWriter::loadXf(std::uint16_t address, const std::vector<std::uint32_t>& words) {
    u8(kXf);
    be32((static_cast<std::uint32_t>(words.size()) << 16) | address);
    for (std::uint32_t w : words) be32(w);
    return *this;
}

DisplayListWriter& DisplayListWriter::loadPositionMatrix(std::uint32_t slot, const float (&m)[3][4]) {
    std::vector<std::uint32_t> words;
    for (const auto& row : m) {
        // Matrix floats travel as command words and come out big-endian, unlike floats written
        // with f32.
        for (float v : row) words.push_back(floatBits(v));
    }
    // A row is four words, so slot 3 starts at address 12.
    return loadXf(static_cast<std::uint16_t>(slot * 4), words);
}

DisplayListWriter& DisplayListWriter::loadIndexed(int array, std::uint16_t index, std::uint8_t words,
                                                  std::uint16_t address) {
    // The four arrays have opcodes 0x20, 0x28, 0x30 and 0x38.
    u8(static_cast<std::uint8_t>(kIndexedFirst + kIndexedStep * array));
    // The word count is stored less one in four bits, so it ranges from 1 to 16. Index 2 with 12
    // words to address 0 packs to 0x0002B000.
    return be32((std::uint32_t{index} << 16) | (std::uint32_t(words - 1) & 15) << 12 | (address & 0xFFF));
}

DisplayListWriter& DisplayListWriter::loadBp(std::uint8_t id, std::uint32_t value) {
    u8(kBp);
    u8(id);
    // Only the low 24 bits are written, high byte first: 0x12345678 comes out as 34 56 78.
    u8(static_cast<std::uint8_t>(value >> 16));
    u8(static_cast<std::uint8_t>(value >> 8));
    return u8(static_cast<std::uint8_t>(value));
}

DisplayListWriter& DisplayListWriter::callList(std::uint32_t address, std::uint32_t size) {
    // Just the address and size are stored; the called list's bytes are not copied in.
    u8(kCall);
    be32(address);
    return be32(size);
}

DisplayListWriter& DisplayListWriter::draw(std::uint8_t primitive, std::uint8_t format, std::uint16_t count) {
    // The vertex format shares the opcode byte, in its low three bits, so `primitive` must leave
    // them clear: 0x80 with format 1 gives 0x81.
    u8(static_cast<std::uint8_t>(primitive | (format & 7)));
    return be16(count);
}

DisplayListWriter& DisplayListWriter::f32(float v) { return host(&v, sizeof v); }

DisplayListWriter& DisplayListWriter::floats(std::initializer_list<float> values) {
    for (float v : values) f32(v);
    return *this;
}

DisplayListWriter& DisplayListWriter::u8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
}

DisplayListWriter& DisplayListWriter::s16(std::int16_t v) { return host(&v, sizeof v); }

DisplayListWriter& DisplayListWriter::index16(std::uint16_t v) { return be16(v); }

DisplayListWriter& DisplayListWriter::raw(std::initializer_list<std::uint8_t> b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
}

}  // namespace ambrel::test
