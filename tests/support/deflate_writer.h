#pragma once
// Hand-made raw Deflate streams: header fields are written least significant bit first, Huffman
// codes most significant bit first, as the format packs them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ambrel::test {

class DeflateBitWriter {
public:
    void bits(std::uint32_t value, int count);
    void code(std::uint32_t value, int length);
    // A literal or length symbol of the fixed code of block type 1.
    void fixedSymbol(int symbol);
    // A copy length of the fixed code: its symbol and extra bits (3 to 258).
    void fixedLength(int length);
    std::vector<std::uint8_t> done() const;

private:
    std::vector<std::uint8_t> bytes_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// One final fixed block of `size` zero bytes (at least 1): a literal, then copies from distance 1.
std::vector<std::uint8_t> zeroDeflateStream(std::size_t size);

}  // namespace ambrel::test
