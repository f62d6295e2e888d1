/*
 * Expands one compressed 4x4 block per call into RGBA8 rows at the caller's pitch. BC1, BC2 and
 * BC3 share decodeColorBlock; BC2 and BC3 then overwrite the alpha it wrote, so their colour half
 * must be decoded first. BC7 takes its mode from the first byte, looks up the field widths in a
 * table and reads the fields through a bit cursor, where each read depends on all earlier ones. It
 * then builds a palette per subset and looks up every pixel by subset and index.
 */
#include "game/gx/textures/bcn_decoder.h"

#include <bit>

namespace ambrel::gl {
namespace {

constexpr int kPixelsPerBlock = 16;
constexpr int kChannels = 4;  // red, green, blue, alpha
constexpr int kAlpha = 3;
constexpr std::uint8_t kOpaque = 255;

// Joins the bytes lowest first, so neither the host's byte order nor the alignment of the block
// matters.
std::uint16_t load16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    // Starts from the last byte so that p[0] ends up in the lowest eight bits, where the bit
    // fields begin.
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// Pixels are numbered in row order: i = 6 is row 1, column 2, so its bytes start at dest + pitch +
// 8.
std::uint8_t* pixelAt(std::uint8_t* dest, std::size_t pitch, int i) {
    return dest + static_cast<std::size_t>(i / kBlockEdge) * pitch +
           static_cast<std::size_t>(i % kBlockEdge) * kChannels;
}

// ---- Colour block: fixed-point forms of the widening to 8 bits and of the 1/3, 2/3 and 1/2 mixes.

std::uint8_t expand5(unsigned x) { return static_cast<std::uint8_t>((x * 527 + 23) >> 6); }
// Maps the full range onto 0 to 255: 63 gives (63 * 259 + 33) >> 6 = 255, and 0 gives 0.
std::uint8_t expand6(unsigned x) { return static_cast<std::uint8_t>((x * 259 + 33) >> 6); }
// Takes raw 5-bit fields, not widened ones, and mixes and widens in one step. near = 31 and far =
// 0 give (62 * 351 + 61) >> 7 = 170, two thirds of 255.
std::uint8_t twoThirds5(unsigned near, unsigned far) {
    return static_cast<std::uint8_t>(((2 * near + far) * 351 + 61) >> 7);
}
// The 6-bit counterpart for green: near = 63 and far = 0 give (126 * 2763 + 1039) >> 11 = 170.
std::uint8_t twoThirds6(unsigned near, unsigned far) {
    return static_cast<std::uint8_t>(((2 * near + far) * 2763 + 1039) >> 11);
}
// Also works on raw fields: 31 and 0 give (31 * 1053 + 125) >> 8 = 128.
std::uint8_t half5(unsigned x, unsigned y) { return static_cast<std::uint8_t>(((x + y) * 1053 + 125) >> 8); }
std::uint8_t half6(unsigned x, unsigned y) { return static_cast<std::uint8_t>(((x + y) * 4145 + 1019) >> 11); }

// The packed colour holds red in the top five bits, green in the middle six and blue in the low
// five, so 0xF800 is pure red with a field of 31.
unsigned red565(unsigned c) { return c >> 11 & 0x1F; }
unsigned green565(unsigned c) { return c >> 5 & 0x3F; }
unsigned blue565(unsigned c) { return c & 0x1F; }

// Writes only the alpha byte of each pixel. Each row is one 16-bit word with column 0 in its
// lowest nibble.
void decodeAlphaNibbles(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch) {
    constexpr int kNibbleScale = 17;  // 4-bit alpha to 8 bits: 15 * 17 = 255
    for (int row = 0; row < kBlockEdge; ++row) {
        const unsigned word = load16(block + 2 * row);
        for (int col = 0; col < kBlockEdge; ++col) {
            pixelAt(dest, pitch, row * kBlockEdge + col)[kAlpha] =
                static_cast<std::uint8_t>((word >> (4 * col) & 0xF) * kNibbleScale);
        }
    }
}

void decodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch) {
    const unsigned a0 = block[0];
    const unsigned a1 = block[1];
    std::uint8_t palette[8] = {static_cast<std::uint8_t>(a0), static_cast<std::uint8_t>(a1)};
    // The order of the endpoints picks the palette. a0 = 200, a1 = 60 gives six steps between
    // them, from (6 * 200 + 60) / 7 = 180 down to 80. a0 = 50, a1 = 100 gives four, 60 to 90, plus
    // fixed 0 and 255. Equal endpoints take the second form.
    if (a0 > a1) {
        for (unsigned k = 1; k <= 6; ++k) palette[k + 1] = static_cast<std::uint8_t>(((7 - k) * a0 + k * a1) / 7);
    } else {
        for (unsigned k = 1; k <= 4; ++k) palette[k + 1] = static_cast<std::uint8_t>(((5 - k) * a0 + k * a1) / 5);
        palette[6] = 0;
        palette[7] = kOpaque;
    }
    // Loading from the block's start and shifting the endpoints out keeps the read within its 8
    // bytes.
    const std::uint64_t indices = load64(block) >> 16;  // 48 bits after the two endpoints
    for (int i = 0; i < kPixelsPerBlock; ++i) pixelAt(dest, pitch, i)[kAlpha] = palette[indices >> (3 * i) & 7];
}

// ---- BC7

struct Bc7Mode {
    std::uint8_t subsets;
    std::uint8_t partitionBits;
    std::uint8_t rotationBits;
    std::uint8_t selectorBits;  // mode 4's choice of which index set drives colour
    std::uint8_t colourBits;
    std::uint8_t alphaBits;
    std::uint8_t endpointPBits;  // one p-bit per endpoint
    std::uint8_t sharedPBits;    // one p-bit per subset
    std::uint8_t indexBits;
    std::uint8_t secondIndexBits;
};

// Indexed by mode number. The widths must account for all 128 bits: mode 4 has 5 mode bits, 2
// rotation, 1 selector, 30 colour, 12 alpha, then 31 and 47 index bits.
constexpr Bc7Mode kBc7Modes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Two-subset partitions: bit i set when pixel i belongs to subset 1.
constexpr std::uint16_t kPartitions2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};

// Three-subset partitions: two bits per pixel (pixel 0 lowest), the pixel's subset.
constexpr std::uint32_t packSubsets(const char (&digits)[17]) {
    std::uint32_t v = 0;
    // Runs from the last digit to the first so that pixel 0 ends up in the lowest two bits. The
    // array size of 17 is sixteen digits and the terminator.
    for (int i = 15; i >= 0; --i) v = v << 2 | static_cast<std::uint32_t>(digits[i] - '0');
    return v;
}

// Each string gives the subsets of pixels 0 to 15 in row order, four digits per row.
constexpr std::uint32_t kPartitions3[64] = {
    packSubsets("0011001102212222"), packSubsets("0001001122112221"), packSubsets("0000200122112211"),
    packSubsets("0222002200110111"), packSubsets("0000000011221122"), packSubsets("0011001100220022"),
    packSubsets("0022002211111111"), packSubsets("0011001122112211"), packSubsets("0000000011112222"),
    packSubsets("0000111111112222"), packSubsets("0000111122222222"), packSubsets("0012001200120012"),
    packSubsets("0112011201120112"), packSubsets("0122012201220122"), packSubsets("0011011211221222"),
    packSubsets("0011200122002220"), packSubsets("0001001101121122"), packSubsets("0111001120012200"),
    packSubsets("0000112211221122"), packSubsets("0022002200221111"), packSubsets("0111011102220222"),
    packSubsets("0001000122212221"), packSubsets("0000001101220122"), packSubsets("0000110022102210"),
    packSubsets("0122012200110000"), packSubsets("0012001211222222"), packSubsets("0110122112210110"),
    packSubsets("0000011012211221"), packSubsets("0022110211020022"), packSubsets("0110011020022222"),
    packSubsets("0011012201220011"), packSubsets("0000200022112221"), packSubsets("0000000211221222"),
    packSubsets("0222002200120011"), packSubsets("0011001200220222"), packSubsets("0120012001200120"),
    packSubsets("0000111122220000"), packSubsets("0120120120120120"), packSubsets("0120201212010120"),
    packSubsets("0011220011220011"), packSubsets("0011112222000011"), packSubsets("0101010122222222"),
    packSubsets("0000000021212121"), packSubsets("0022112200221122"), packSubsets("0022001100220011"),
    packSubsets("0220122102201221"), packSubsets("0101222222220101"), packSubsets("0000212121212121"),
    packSubsets("0101010101012222"), packSubsets("0222011102220111"), packSubsets("0002111200021112"),
    packSubsets("0000211221122112"), packSubsets("0222011101110222"), packSubsets("0002111211120002"),
    packSubsets("0110011001102222"), packSubsets("0000000021122112"), packSubsets("0110011022222222"),
    packSubsets("0022001100110022"), packSubsets("0022112211220022"), packSubsets("0000000000002112"),
    packSubsets("0002000100020001"), packSubsets("0222122202221222"), packSubsets("0101222222222222"),
    packSubsets("0111201122012220"),
};

// The pixels whose index is stored one bit short (its top bit is implied 0): pixel 0 for subset 0
// and these for the other subsets.
constexpr std::uint8_t kAnchor2Of2[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2,  2, 8,
    8,  15, 2,  8,  2,  2,  8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2, 8,  2, 2,
    2,  15, 15, 6,  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2, 15,
};
// Anchor pixel of subset 1 in a three-subset block. Partition 0 has pixel 3 here, and the fourth
// digit of its string is indeed 1. An entry that disagrees with its partition would shift the
// indices read after it.
constexpr std::uint8_t kAnchor2Of3[64] = {
    3, 3,  15, 15, 8, 3,  15, 15, 8,  8, 6,  6, 6,  5,  3,  3,  3, 3,  8, 15, 3, 3, 6, 10, 5, 8,  8, 6,  8,  5,  15, 15,
    8, 15, 3,  5,  6, 10, 8,  15, 15, 3, 15, 5, 15, 15, 15, 15, 3, 15, 5, 5,  5, 8, 5, 10, 5, 10, 8, 13, 15, 12, 3,  3,
};
// Anchor pixel of subset 2 in the same partitions; for partition 0 that is pixel 15.
constexpr std::uint8_t kAnchor3Of3[64] = {
    15, 8, 8, 3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,
    15, 8, 3, 15, 6,  10, 15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15,
    3,  6, 6, 8,  15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8,
};

// Reads the 128-bit block from its lowest bit up.
class BlockBits {
public:
    // Loads all 16 bytes at once, so the block must be complete even for modes whose fields are
    // few.
    explicit BlockBits(const std::uint8_t* block) : lo_(load64(block)), hi_(load64(block + 8)) {}
    unsigned take(unsigned count) {
        if (count == 0) return 0;
        std::uint64_t v;
        if (pos_ >= 64) {
            v = hi_ >> (pos_ - 64);
        } else if (pos_ + count <= 64) {
            v = lo_ >> pos_;
        } else {
            // The field straddles the two words: at position 62 a 4-bit field takes two bits from
            // each. pos_ is neither 0 nor 64 here, so both shifts are valid.
            v = lo_ >> pos_ | hi_ << (64 - pos_);
        }
        pos_ += count;
        return static_cast<unsigned>(v & ((1u << count) - 1));
    }

private:
    std::uint64_t lo_;
    std::uint64_t hi_;
    unsigned pos_ = 0;
};

// Widens an n-bit endpoint value to 8 bits by repeating its top bits below it.
std::uint8_t widen(unsigned value, unsigned bits) {
    // For the 5-bit value 22 this gives 176, and 176 >> 5 = 5 fills the low bits, making 181. An
    // 8-bit value passes through unchanged. One repetition is enough because the widths used are 5
    // bits or more.
    value <<= 8 - bits;
    return static_cast<std::uint8_t>(value | value >> bits);
}

std::uint8_t interpolate(unsigned e0, unsigned e1, unsigned weight) {
    // Weights 0 and 64 return the endpoints exactly. From 0 to 255 at weight 21 the result is (21
    // * 255 + 32) >> 6 = 84.
    constexpr unsigned kWeightOne = 64;
    constexpr unsigned kRound = 32;
    return static_cast<std::uint8_t>(((kWeightOne - weight) * e0 + weight * e1 + kRound) >> 6);
}

// Any width other than 2 or 3 gets the 4-bit table; in the mode table only mode 6 has that width.
const std::uint8_t* weightsFor(unsigned bits) {
    return bits == 2 ? kBc7Weights2 : bits == 3 ? kBc7Weights3 : kBc7Weights4;
}

}  // namespace

void decodeColorBlock(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch, bool forceFourColour) {
    const unsigned c0 = load16(block);
    const unsigned c1 = load16(block + 2);
    const unsigned r0 = red565(c0), g0 = green565(c0), b0 = blue565(c0);
    const unsigned r1 = red565(c1), g1 = green565(c1), b1 = blue565(c1);

    std::uint8_t palette[4][kChannels] = {
        {expand5(r0), expand6(g0), expand5(b0), kOpaque},
        {expand5(r1), expand6(g1), expand5(b1), kOpaque},
    };
    // The endpoints are compared as packed 16-bit numbers, not by brightness. Equal endpoints fall
    // into the three-colour form unless the caller forces four colours.
    if (forceFourColour || c0 > c1) {
        const std::uint8_t two[kChannels] = {twoThirds5(r0, r1), twoThirds6(g0, g1), twoThirds5(b0, b1), kOpaque};
        const std::uint8_t three[kChannels] = {twoThirds5(r1, r0), twoThirds6(g1, g0), twoThirds5(b1, b0), kOpaque};
        for (int c = 0; c < kChannels; ++c) {
            palette[2][c] = two[c];
            palette[3][c] = three[c];
        }
    } else {
        const std::uint8_t two[kChannels] = {half5(r0, r1), half6(g0, g1), half5(b0, b1), kOpaque};
        for (int c = 0; c < kChannels; ++c) {
            palette[2][c] = two[c];
            // Alpha becomes 0 as well, which is how BC1 marks a transparent pixel. The BC2 and BC3
            // decoders force four colours and so do not get here.
            palette[3][c] = 0;  // transparent black
        }
    }

    std::uint32_t indices =
        static_cast<std::uint32_t>(load16(block + 4)) | static_cast<std::uint32_t>(load16(block + 6)) << 16;
    // Two bits per pixel, pixel 0 lowest; the shift in the loop header brings the next pixel's
    // index down.
    for (int i = 0; i < kPixelsPerBlock; ++i, indices >>= 2) {
        const std::uint8_t* colour = palette[indices & 3];
        std::uint8_t* out = pixelAt(dest, pitch, i);
        for (int c = 0; c < kChannels; ++c) out[c] = colour[c];
    }
}

void decodeBc1Block(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch) {
    decodeColorBlock(block, dest, pitch, false);
}

void decodeBc2Block(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch) {
    // The colour half is the second 8 bytes. It sets every alpha to 255, so the alpha pass has to
    // follow.
    decodeColorBlock(block + 8, dest, pitch, true);
    decodeAlphaNibbles(block, dest, pitch);
}

void decodeBc3Block(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch) {
    // Same order as in BC2: opaque colour first, then the real alpha from the first 8 bytes.
    decodeColorBlock(block + 8, dest, pitch, true);
    decodeInterpolatedAlpha(block, dest, pitch);
}

void decodeBc7Block(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch) {
    // With no bit set there is no mode, and the zero count below would be 32, far outside the mode
    // table.
    if (block[0] == 0) {
        for (int i = 0; i < kPixelsPerBlock; ++i) {
            std::uint8_t* out = pixelAt(dest, pitch, i);
            for (int c = 0; c < kChannels; ++c) out[c] = 0;
        }
        return;
    }
    // The mode is the number of zero bits below the lowest set one: 0x40 has six, so it is mode 6.
    // As the byte is not zero, the result is 0 to 7.
    const unsigned modeIndex = static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(block[0])));
    const Bc7Mode& mode = kBc7Modes[modeIndex];
    BlockBits bits(block);
    // Skips the zeros and the one bit that ends them, which is 7 bits in mode 6.
    bits.take(modeIndex + 1);
    const unsigned partition = bits.take(mode.partitionBits);
    const unsigned rotation = bits.take(mode.rotationBits);
    const unsigned selector = bits.take(mode.selectorBits);

    constexpr int kMaxSubsets = 3;
    const int subsets = mode.subsets;
    unsigned endpoints[kMaxSubsets][2][kChannels] = {};
    // The channel loop is outermost because the block stores all red values first, for every
    // subset and endpoint, then all green, then all blue. Reordering the loops would mix up the
    // fields.
    for (int c = 0; c < 3; ++c) {
        for (int s = 0; s < subsets; ++s) {
            for (int e = 0; e < 2; ++e) endpoints[s][e][c] = bits.take(mode.colourBits);
        }
    }
    if (mode.alphaBits) {
        for (int s = 0; s < subsets; ++s) {
            for (int e = 0; e < 2; ++e) endpoints[s][e][kAlpha] = bits.take(mode.alphaBits);
        }
    }
    // The p-bits come after all endpoint values, so they are gathered here and joined to the
    // values below. A shared bit is copied to both ends of its subset.
    unsigned pBits[kMaxSubsets][2] = {};
    if (mode.endpointPBits) {
        for (int s = 0; s < subsets; ++s) {
            for (int e = 0; e < 2; ++e) pBits[s][e] = bits.take(1);
        }
    } else if (mode.sharedPBits) {
        for (int s = 0; s < subsets; ++s) pBits[s][0] = pBits[s][1] = bits.take(1);
    }
    const bool hasPBit = mode.endpointPBits || mode.sharedPBits;
    const unsigned colourWidth = mode.colourBits + (hasPBit ? 1u : 0u);
    const unsigned alphaWidth = mode.alphaBits + (hasPBit ? 1u : 0u);
    std::uint8_t ends[kMaxSubsets][2][kChannels] = {};
    for (int s = 0; s < subsets; ++s) {
        for (int e = 0; e < 2; ++e) {
            for (int c = 0; c < 3; ++c) {
                // The p-bit becomes the lowest bit of every channel of its endpoint. In mode 6 a
                // stored 100 with p-bit 1 becomes 201, already 8 bits wide.
                const unsigned v = hasPBit ? (endpoints[s][e][c] << 1 | pBits[s][e]) : endpoints[s][e][c];
                ends[s][e][c] = widen(v, colourWidth);
            }
            if (mode.alphaBits) {
                const unsigned v = hasPBit ? (endpoints[s][e][kAlpha] << 1 | pBits[s][e]) : endpoints[s][e][kAlpha];
                ends[s][e][kAlpha] = widen(v, alphaWidth);
            } else {
                // Modes that store no alpha are opaque; both ends at 255 keep every interpolated
                // alpha at 255.
                ends[s][e][kAlpha] = kOpaque;
            }
        }
    }

    int subsetOf[kPixelsPerBlock] = {};
    // The initialiser sets only element 0, as pixel 0 is an anchor in every mode; the rest start
    // false.
    bool anchor[kPixelsPerBlock] = {true};
    if (subsets == 2) {
        for (int i = 0; i < kPixelsPerBlock; ++i) subsetOf[i] = kPartitions2[partition] >> i & 1;
        anchor[kAnchor2Of2[partition]] = true;
    } else if (subsets == 3) {
        for (int i = 0; i < kPixelsPerBlock; ++i)
            subsetOf[i] = static_cast<int>(kPartitions3[partition] >> (2 * i) & 3);
        anchor[kAnchor2Of3[partition]] = true;
        anchor[kAnchor3Of3[partition]] = true;
    }

    unsigned primary[kPixelsPerBlock];
    // Anchors are one bit shorter, so a wrong flag would misalign every later index. Mode 0 with
    // three subsets reads 16 * 3 - 3 = 45 bits.
    for (int i = 0; i < kPixelsPerBlock; ++i) primary[i] = bits.take(mode.indexBits - (anchor[i] ? 1u : 0u));
    unsigned secondary[kPixelsPerBlock] = {};
    if (mode.secondIndexBits) {
        // Modes with a second index set have a single subset, so pixel 0 is the only short one
        // here.
        for (int i = 0; i < kPixelsPerBlock; ++i) secondary[i] = bits.take(mode.secondIndexBits - (i == 0 ? 1u : 0u));
    }

    // Colour and alpha follow the same index unless the mode carries a second index set; then the
    // selector bit says which of the two drives colour.
    const bool twoSets = mode.secondIndexBits != 0;
    // Mode 5 has no selector bit and reads as 0: colour uses the first set and alpha the second.
    // In mode 4 a selector of 1 gives colour the 3-bit indices and alpha the 2-bit ones.
    const bool colourFromSecond = twoSets && selector == 1;
    const bool alphaFromSecond = twoSets && selector == 0;
    const unsigned colourIndexBits = colourFromSecond ? mode.secondIndexBits : mode.indexBits;
    const unsigned alphaIndexBits = alphaFromSecond ? mode.secondIndexBits : mode.indexBits;
    const std::uint8_t* colourWeights = weightsFor(colourIndexBits);
    const std::uint8_t* alphaWeights = weightsFor(alphaIndexBits);

    constexpr int kMaxEntries = 16;
    // Left uninitialised: the loops below fill just the subsets in use and the entries that an
    // index of the chosen width can reach.
    std::uint8_t colourPalette[kMaxSubsets][kMaxEntries][3];
    std::uint8_t alphaPalette[kMaxSubsets][kMaxEntries];
    for (int s = 0; s < subsets; ++s) {
        for (unsigned k = 0; k < (1u << colourIndexBits); ++k) {
            for (int c = 0; c < 3; ++c)
                colourPalette[s][k][c] = interpolate(ends[s][0][c], ends[s][1][c], colourWeights[k]);
        }
        for (unsigned k = 0; k < (1u << alphaIndexBits); ++k) {
            alphaPalette[s][k] = interpolate(ends[s][0][kAlpha], ends[s][1][kAlpha], alphaWeights[k]);
        }
    }

    for (int i = 0; i < kPixelsPerBlock; ++i) {
        const int s = subsetOf[i];
        const std::uint8_t* colour = colourPalette[s][colourFromSecond ? secondary[i] : primary[i]];
        std::uint8_t rgba[kChannels] = {colour[0], colour[1], colour[2],
                                        alphaPalette[s][alphaFromSecond ? secondary[i] : primary[i]]};
        // The swap comes after interpolation because the stored channels were rotated. With
        // rotation 1 the alpha palette holds red, so red was drawn with the alpha indices.
        if (rotation != 0) {
            const std::uint8_t swapped = rgba[rotation - 1];  // 1 red, 2 green, 3 blue trade places with alpha
            rgba[rotation - 1] = rgba[kAlpha];
            rgba[kAlpha] = swapped;
        }
        std::uint8_t* out = pixelAt(dest, pitch, i);
        for (int c = 0; c < kChannels; ++c) out[c] = rgba[c];
    }
}

}  // namespace ambrel::gl
