// Canonical Huffman decoding through a lookup table of the first bits of each code; codes longer
// than the table, and bit patterns that match no code, are decoded one bit at a time, so every
// stream is accepted or refused exactly as by plain bit-by-bit decoding.
#include "maplib/pack/inflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace ambrel {

namespace {

// Decodes Deflate blocks from a byte buffer into an output buffer whose size is fixed beforehand.
// inflateRaw sizes the vector and hands plain pointers to an Inflater, whose run loop reads a
// block header and passes the block to stored, dynamic or data. These share one 64-bit bit buffer
// and one output position, so a match can reach back into earlier blocks. buildCode turns code
// lengths into the tables that decode reads, and dynamic has to build them before data runs. A
// broken rule throws InflateError, which inflateRaw turns into false.
constexpr int kMaxBits = 15;
constexpr int kFastBits = 10;
constexpr std::uint32_t kFastMask = (1u << kFastBits) - 1;
constexpr int kLitLenSymbols = 288;
constexpr int kMaxLitLenLengths = 286;
constexpr int kDistSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr int kEndOfBlock = 256;
constexpr int kFirstLength = 257;
constexpr int kLastLength = 285;

// A match length is a base plus extra bits. Symbol 266 is index 9: base 13 and one extra bit give
// 13 or 14. The distance tables below work the same way, so each base array must stay in step with
// its extra array.
constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, kDistSymbols> kDistBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, kDistSymbols> kDistExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, kCodeLengthSymbols> kCodeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

// Thrown inside the decoder only; the texts help a debugger, the caller sees false.
struct InflateError {
    const char* text;
};
[[noreturn]] void fail(const char* text) { throw InflateError{text}; }

struct FastEntry {
    std::uint16_t symbol = 0;
    std::uint8_t length = 0;  // 0: decode this pattern bit by bit
};

// For a canonical code, the number of codes per length and the symbols sorted by length, then by
// value, are enough to decode; fast is a shortcut derived from the same lengths. count[0] holds
// the unused symbols.
struct Huffman {
    std::array<std::uint16_t, kMaxBits + 1> count{};
    std::array<std::uint16_t, kLitLenSymbols> symbol{};
    std::array<FastEntry, 1u << kFastBits> fast{};
};

enum class CodeShape { complete, incomplete, overSubscribed };

// Builds the tables from one length per symbol, where 0 means unused. Lengths 2, 1, 3, 3 for
// symbols 0 to 3 give the codes 10, 0, 110 and 111, and symbol becomes 1, 0, 2, 3. An
// over-subscribed set returns before symbol and fast are filled, so the shape must be checked
// before decoding.
CodeShape buildCode(Huffman& h, const std::uint8_t* lengths, int n, int& used) {
    h.count.fill(0);
    for (int s = 0; s < n; ++s) ++h.count[lengths[s]];
    used = n - h.count[0];
    h.fast.fill({});
    // With no symbols the table is empty yet counts as complete, which lets a block made of
    // literals alone carry no distance code. Decoding from it fails.
    if (used == 0) return CodeShape::complete;
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
        // left counts the free codes of this length: each free code one bit shorter splits in two.
        // Below zero there are more symbols than codes.
        left = left * 2 - h.count[len];
        if (left < 0) return CodeShape::overSubscribed;
    }
    std::array<std::uint16_t, kMaxBits + 2> offset{};
    for (int len = 1; len <= kMaxBits; ++len) offset[len + 1] = offset[len] + h.count[len];
    for (int s = 0; s < n; ++s) {
        if (lengths[s] != 0) h.symbol[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
    }
    // Codes are sent most significant bit first into a stream read least significant first,
    // so the table is indexed by the bit-reversed code.
    std::array<std::uint32_t, kMaxBits + 1> next{};
    std::uint32_t code = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
        code = (code + (len > 1 ? h.count[len - 1] : 0)) << 1;
        next[len] = code;
    }
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (len == 0) continue;
        const std::uint32_t c = next[len]++;
        if (len > kFastBits) continue;
        std::uint32_t reversed = 0;
        for (int b = 0; b < len; ++b) reversed |= ((c >> b) & 1u) << (len - 1 - b);
        // Fills the slots whose low len bits match, whatever follows the code. Code 10 reversed is
        // 01, so it fills slots 1, 5, 9 and so on, 256 of the 1024.
        for (std::uint32_t i = reversed; i <= kFastMask; i += 1u << len) {
            h.fast[i] = {static_cast<std::uint16_t>(s), static_cast<std::uint8_t>(len)};
        }
    }
    return left > 0 ? CodeShape::incomplete : CodeShape::complete;
}

struct FixedCodes {
    Huffman litLen;
    Huffman dist;
    // The 30 distance codes of five bits leave two of the 32 patterns without a symbol, so this
    // table is incomplete and its shape is ignored; those two patterns fail in decodeSlow.
    FixedCodes() {
        std::array<std::uint8_t, kLitLenSymbols> lengths{};
        constexpr int kLast8 = 143, kLast9 = 255, kLast7 = 279;
        for (int s = 0; s < kLitLenSymbols; ++s) lengths[s] = s <= kLast8 ? 8 : s <= kLast9 ? 9 : s <= kLast7 ? 7 : 8;
        int used = 0;
        buildCode(litLen, lengths.data(), kLitLenSymbols, used);
        std::array<std::uint8_t, kDistSymbols> distLengths{};
        distLengths.fill(5);
        buildCode(dist, distLengths.data(), kDistSymbols, used);
    }
};

const FixedCodes& fixedCodes() {
    static const FixedCodes codes;
    return codes;
}

class Inflater {
public:
    Inflater(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t limit)
        : in_(in), size_(size), out_(out), limit_(limit) {}

    void run() {
        bool last = false;
        while (!last) {
            last = bits(1) != 0;
            switch (bits(2)) {
                case 0:
                    stored();
                    break;
                case 1:
                    data(fixedCodes().litLen, fixedCodes().dist);
                    break;
                case 2:
                    dynamic();
                    break;
                default:
                    fail("deflate: tipo de bloque no válido");
            }
        }
    }

    std::size_t produced() const { return pos_; }

private:
    // Tops the buffer up to at least 56 bits while eight input bytes remain. With 13 bits held,
    // (63 - 13) >> 3 takes 6 bytes and 13 | 56 gives 61 bits. The load also leaves bits above
    // count_, but they belong to the byte at pos8_, so the next refill ORs the same values over
    // them. Near the end of the input the loop takes single bytes and may stop short.
    void refill() {
        if (pos8_ + 8 <= size_) {
            std::uint64_t word;
            std::memcpy(&word, in_ + pos8_, sizeof word);
            buffer_ |= word << count_;  // the host is little-endian: both hosts are x86-64
            pos8_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ <= 56 && pos8_ < size_) {
            buffer_ |= static_cast<std::uint64_t>(in_[pos8_++]) << count_;
            count_ += 8;
        }
    }

    // Takes n bits, the first one read as the lowest. n may be 0, as for symbols without extra
    // bits, and gives 0.
    std::uint32_t bits(int n) {
        if (count_ < n) {
            refill();
            if (count_ < n) fail("deflate: faltan datos");
        }
        const auto value = static_cast<std::uint32_t>(buffer_ & ((1ull << n) - 1));
        buffer_ >>= n;
        count_ -= n;
        return value;
    }

    // Walks the lengths, keeping the first code of each and the index of its symbol. With the
    // lengths 2, 1, 3, 3 and the bits 1, 1, 0, code 6 is reached at length 3, where first is 6 and
    // index is 2, so the result is symbol[2], which is 2.
    int decodeSlow(const Huffman& h) {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            code |= static_cast<int>(bits(1));
            const int count = h.count[len];
            if (code - count < first) return h.symbol[index + (code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        fail("deflate: código no válido");
    }

    int decode(const Huffman& h) {
        if (count_ < kMaxBits) refill();
        const FastEntry entry = h.fast[buffer_ & kFastMask];
        // The peeked bits may run past the end of the input, so a hit counts only if its whole
        // length is really held; otherwise decodeSlow reports the missing data.
        if (entry.length != 0 && entry.length <= count_) {
            buffer_ >>= entry.length;
            count_ -= entry.length;
            return entry.symbol;
        }
        return decodeSlow(h);
    }

    void stored() {
        // Back to the byte boundary: the whole bytes still buffered are given back to the input.
        const int dropped = count_ & 7;
        buffer_ >>= dropped;
        count_ -= dropped;
        // With 53 bits held, 5 are dropped and the other 48 put pos8_ back by 6 bytes.
        pos8_ -= static_cast<std::size_t>(count_ >> 3);
        // Bits above count_ must go too: pos8_ is about to jump past the stored bytes, and
        // leftovers would be ORed into whatever is read next.
        buffer_ = 0;
        count_ = 0;
        constexpr std::size_t kHeader = 4;
        if (size_ - pos8_ < kHeader) fail("deflate: faltan datos");
        const unsigned len = in_[pos8_] | (in_[pos8_ + 1] << 8);
        const unsigned nlen = in_[pos8_ + 2] | (in_[pos8_ + 3] << 8);
        pos8_ += kHeader;
        if (len != (~nlen & 0xFFFFu)) fail("deflate: bloque guardado dañado");
        if (size_ - pos8_ < len) fail("deflate: faltan datos");
        const std::size_t room = limit_ - pos_;
        const std::size_t copied = len < room ? len : room;
        // With an expected size of 0 the output pointer may be null, which memcpy must not receive
        // even for no bytes.
        if (copied != 0) std::memcpy(out_ + pos_, in_ + pos8_, copied);
        pos_ += copied;
        pos8_ += copied;
        if (copied < len) fail("deflate: más datos de los dichos");
    }

    void dynamic() {
        const int nlen = static_cast<int>(bits(5)) + kFirstLength;
        const int ndist = static_cast<int>(bits(5)) + 1;
        const int ncode = static_cast<int>(bits(4)) + 4;
        if (nlen > kMaxLitLenLengths || ndist > kDistSymbols) fail("deflate: tablas no válidas");
        // Both alphabets share one array because a repeat may run from the literal lengths into
        // the distance lengths. The array first serves the code-length code; total is at least
        // 258, so the loop overwrites those 19 values.
        std::array<std::uint8_t, kMaxLitLenLengths + kDistSymbols> lengths{};
        for (int i = 0; i < ncode; ++i) lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(bits(3));
        int used = 0;
        if (buildCode(lencode_, lengths.data(), kCodeLengthSymbols, used) != CodeShape::complete) {
            fail("deflate: tablas no válidas");
        }
        const int total = nlen + ndist;
        int index = 0;
        while (index < total) {
            int symbol = decode(lencode_);
            if (symbol < 16) {
                lengths[index++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t value = 0;
            int repeat = 0;
            constexpr int kRepeatPrevious = 16, kRepeatZeros = 17;
            if (symbol == kRepeatPrevious) {
                if (index == 0) fail("deflate: repetición sin nada");
                value = lengths[index - 1];
                repeat = 3 + static_cast<int>(bits(2));
            } else if (symbol == kRepeatZeros) {
                repeat = 3 + static_cast<int>(bits(3));
            } else {
                repeat = 11 + static_cast<int>(bits(7));
            }
            if (index + repeat > total) fail("deflate: demasiadas longitudes");
            while (repeat-- > 0) lengths[index++] = value;
        }
        if (lengths[kEndOfBlock] == 0) fail("deflate: sin fin de bloque");
        // An incomplete code passes only as zlib lets it: one used symbol with a one-bit code.
        auto acceptable = [](CodeShape shape, int usedSymbols, const Huffman& h) {
            return shape == CodeShape::complete ||
                   (shape == CodeShape::incomplete && usedSymbols == 1 && h.count[1] == 1);
        };
        CodeShape shape = buildCode(litLen_, lengths.data(), nlen, used);
        if (!acceptable(shape, used, litLen_)) fail("deflate: tabla incompleta");
        shape = buildCode(dist_, lengths.data() + nlen, ndist, used);
        if (!acceptable(shape, used, dist_)) fail("deflate: tabla incompleta");
        data(litLen_, dist_);
    }

    void data(const Huffman& litLen, const Huffman& dist) {
        for (;;) {
            const int symbol = decode(litLen);
            if (symbol < kEndOfBlock) {
                if (pos_ == limit_) fail("deflate: más datos de los dichos");
                out_[pos_++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            if (symbol == kEndOfBlock) return;
            // The fixed code can yield 286 and 287, which would index past the length tables.
            if (symbol > kLastLength) fail("deflate: longitud no válida");
            const int l = symbol - kFirstLength;
            const std::size_t length = kLengthBase[l] + bits(kLengthExtra[l]);
            const int d = decode(dist);
            if (d >= kDistSymbols) fail("deflate: código no válido");
            const std::size_t distance = kDistBase[d] + bits(kDistExtra[d]);
            if (distance > pos_) fail("deflate: distancia demasiado lejos");
            const std::size_t room = limit_ - pos_;
            const std::size_t copied = length < room ? length : room;
            std::uint8_t* to = out_ + pos_;
            const std::uint8_t* from = to - distance;
            if (distance == 1) {
                std::memset(to, *from, copied);
            } else {
                // An overlapping copy repeats what it writes: copy in pieces no longer than the distance.
                for (std::size_t done = 0; done < copied;) {
                    // For distance 3 and length 8 the pieces are 3, 3 and 2, and each one reads
                    // bytes that are already written.
                    const std::size_t piece = std::min(distance, copied - done);
                    std::memcpy(to + done, from + done, piece);
                    done += piece;
                }
            }
            pos_ += copied;
            if (copied < length) fail("deflate: más datos de los dichos");
        }
    }

    const std::uint8_t* in_;
    std::size_t size_;
    std::size_t pos8_ = 0;  // input bytes moved into the bit buffer
    std::uint64_t buffer_ = 0;
    int count_ = 0;
    std::uint8_t* out_;
    std::size_t limit_;
    std::size_t pos_ = 0;
    Huffman lencode_;
    Huffman litLen_;
    Huffman dist_;
};

}  // namespace

// The vector gets its full size first because the decoder writes through a plain pointer, so it
// must not be resized while run is working. After a decoding failure it holds the bytes produced
// up to then.
bool inflateRaw(const std::uint8_t* input, std::size_t inputSize, std::vector<std::uint8_t>& output,
                std::size_t expectedSize) {
    output.clear();
    try {
        output.resize(expectedSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    Inflater inflater(input, inputSize, output.data(), expectedSize);
    bool ok = true;
    try {
        inflater.run();
    } catch (const InflateError&) {
        ok = false;
    }
    output.resize(inflater.produced());
    // A stream that ends properly but too early is refused here; one that is too long has already
    // failed inside run.
    return ok && inflater.produced() == expectedSize;
}

}  // namespace ambrel
