#pragma once
// Builds GX display lists in memory: register loads (command processor, transform unit, pixel and
// TEV block), indexed transform loads, calls, and draw commands followed by their vertices.
// Command fields, vertex counts and 8/16-bit indices are big-endian; vertex attribute values are
// written in host byte order, as the game's own lists hold them on this machine.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ambrel::test {

class DisplayListWriter {
public:
    DisplayListWriter& nop();
    DisplayListWriter& invalidateVertexCache();
    DisplayListWriter& loadCp(std::uint8_t reg, std::uint32_t value);
    // A transform-unit load of the given words at `address`.
    DisplayListWriter& loadXf(std::uint16_t address, const std::vector<std::uint32_t>& words);
    // A 3 x 4 row-major position matrix into matrix-memory row `slot` (address 4 x slot).
    DisplayListWriter& loadPositionMatrix(std::uint32_t slot, const float (&m)[3][4]);
    // An indexed transform load from vertex array 21 + array (0-3).
    DisplayListWriter& loadIndexed(int array, std::uint16_t index, std::uint8_t words, std::uint16_t address);
    // A pixel/TEV register load: register id and 24-bit value.
    DisplayListWriter& loadBp(std::uint8_t id, std::uint32_t value);
    DisplayListWriter& callList(std::uint32_t address, std::uint32_t size);
    // A draw command header: GX primitive (0x80 quads ... 0xB8 points), vertex format, vertex count.
    DisplayListWriter& draw(std::uint8_t primitive, std::uint8_t format, std::uint16_t count);

    // Vertex data.
    DisplayListWriter& f32(float v);
    DisplayListWriter& floats(std::initializer_list<float> values);
    DisplayListWriter& u8(std::uint8_t v);
    DisplayListWriter& s16(std::int16_t v);
    DisplayListWriter& index16(std::uint16_t v);  // big-endian
    DisplayListWriter& raw(std::initializer_list<std::uint8_t> bytes);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(bytes_.size()); }

private:
    DisplayListWriter& be16(std::uint16_t v);
    DisplayListWriter& be32(std::uint32_t v);
    DisplayListWriter& host(const void* p, std::size_t n);
    std::vector<std::uint8_t> bytes_;
};

}  // namespace ambrel::test
