/*
 * Packs bits into bytes for raw Deflate streams. Everything passes through bits(), which fills the
 * current byte from its lowest bit; code() feeds it one bit at a time from the top, and the symbol
 * methods build on both. zeroDeflateStream uses them to write a complete block.
 */
#include "tests/support/deflate_writer.h"

#include <array>

namespace ambrel::test {

namespace {

constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kMinCopy = 3;
constexpr int kMaxCopy = 258;

}  // namespace

void DeflateBitWriter::bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        current_ |= static_cast<std::uint8_t>(((value >> i) & 1u) << used_);
        if (++used_ == 8) {
            bytes_.push_back(current_);
            current_ = 0;
            used_ = 0;
        }
    }
}

// Huffman codes go in from their highest bit, the reverse of bits(), so a code must not be passed
// to bits() whole.
void DeflateBitWriter::code(std::uint32_t value, int length) {
    for (int i = length - 1; i >= 0; --i) bits((value >> i) & 1u, 1);
}

void DeflateBitWriter::fixedSymbol(int s) {
    // RFC 1951's fixed code: 0-143 from 00110000 (8 bits), 144-255 from 110010000 (9 bits),
    // 256-279 from 0000000 (7 bits), 280-287 from 11000000 (8 bits).
    if (s < 144) {
        code(0x30 + s, 8);
    } else if (s < 256) {
        code(0x190 + s - 144, 9);
    } else if (s < 280) {
        code(s - 256, 7);
    } else {
        code(0xC0 + s - 280, 8);
    }
}

void DeflateBitWriter::fixedLength(int length) {
    // Searching from the end finds the largest base not above the length, and lets 258 match its
    // own last entry instead of 227 plus extra bits. Length 14 finds base 13 at index 9: symbol
    // 266, then one extra bit of value 1. A length below 3 would run off the table.
    int l = static_cast<int>(kLengthBase.size()) - 1;
    while (kLengthBase[l] > length) --l;
    fixedSymbol(257 + l);
    bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
}

std::vector<std::uint8_t> DeflateBitWriter::done() const {
    std::vector<std::uint8_t> out = bytes_;
    // A partly filled byte goes out with its unused high bits zero; the writer itself is
    // unchanged.
    if (used_ != 0) out.push_back(current_);
    return out;
}

std::vector<std::uint8_t> zeroDeflateStream(std::size_t size) {
    DeflateBitWriter w;
    w.bits(1, 1);  // final
    w.bits(1, 2);  // fixed codes
    w.fixedSymbol(0);
    // The literal already produced one byte, which the copies then repeat. A size of 0 would wrap
    // around here.
    std::size_t left = size - 1;
    while (left >= kMinCopy) {
        // Never leave 1 or 2 bytes, which no copy can make.
        std::size_t length = left > kMaxCopy ? kMaxCopy : left;
        // With 259 left, a copy of 258 would strand one byte, so 256 is copied and 3 remain.
        if (left > kMaxCopy && left - kMaxCopy < kMinCopy) length = left - kMinCopy;
        w.fixedLength(static_cast<int>(length));
        w.code(0, 5);  // distance 1
        left -= length;
    }
    // Reached with bytes left when size is 2 or 3, too few for a copy after the first literal.
    for (; left > 0; --left) w.fixedSymbol(0);
    // Symbol 256 ends the block.
    w.fixedSymbol(256);
    return w.done();
}

}  // namespace ambrel::test
