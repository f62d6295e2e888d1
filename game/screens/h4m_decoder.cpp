/*
 * Decodes pictures made of 4x4 blocks into planar 8-bit luma and two chroma planes. `setup` lays
 * out the per-block maps of value and kind in the caller's arena and must succeed first;
 * `decodeIntra` or `decodePredicted` then opens the streams, reads the code trees from their heads
 * and rebuilds the blocks. The maps and the pattern basis persist between pictures: an intra
 * picture makes the basis, and intra macroblocks inside predicted pictures draw on it. Streams
 * read as zeros past their end, and sample positions are clamped to the picture.
 */
#include "game/screens/h4m_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kHeaderOffsets = 8;  // the stream offsets follow the picture header's first 8 bytes
constexpr int kBlock = 4;          // pixels across a block
constexpr int kBlockPixels = 16;
constexpr int kMacroblock = 8;              // luma pixels across a macroblock
constexpr std::uint8_t kUsableMask = 0x77;  // a neighbour is usable when its kind AND this is 0

// Stream roles by their position in the offset list.
enum : int {
    kLumaKinds = 0,
    kLumaKindRuns = 1,
    kChromaKinds = 2,
    kChromaKindRuns = 3,
    kPlaneStreams = 4,  // per plane: values, weights, bytes
    kValueRuns = 13,    // intra: value zero runs of Y, Cb, Cr
    // Index 13 is also kValueRuns: a picture is either intra or predicted, so one offset list does
    // not hold both.
    kVectorX = 13,      // predicted
    kVectorY = 14,
    kModes = 15,
    kSwitches = 16,
};
// Three streams per plane: plane 1 has 7, 8 and 9, and plane 2 ends at 12, just before the roles
// that start at 13.
int valueStream(int plane) { return kPlaneStreams + 3 * plane; }
int weightStream(int plane) { return kPlaneStreams + 3 * plane + 1; }
int byteStream(int plane) { return kPlaneStreams + 3 * plane + 2; }

// Entry r is 4096 / r rounded down to a multiple of 16: 4096 / 3 = 1365 becomes 1360. Entry 0 is
// 0, so a pattern without contrast adds nothing.
constexpr std::array<int, 16> kRangeTable = {0,   4096, 2048, 1360, 1024, 816, 672, 576,
                                             512, 448,  400,  368,  336,  304, 288, 272};

constexpr std::array<int, 512> makeReciprocals() {
    std::array<int, 512> t{};
    // Entry 0 stays 0, which gives a prediction without contrast a gain of 0 and avoids the
    // division.
    for (int i = 1; i < 512; ++i) t[i] = 4096 / i;
    return t;
}
constexpr std::array<int, 512> kReciprocals = makeReciprocals();

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Bits 3 and 7 are ignored: kind 0x08 counts as usable, while 0x20, the mark of a block predicted
// from the first reference, and the border's 0xFF do not.
bool usable(std::uint8_t kind) { return (kind & kUsableMask) == 0; }

// Smooth-block weights of (V, T, B, L, R) per pixel, row by row.
constexpr int kSmoothWeights[16][5] = {
    {6, 2, -1, 2, -1}, {8, 2, -1, 0, -1},  {8, 2, -1, -1, 0},  {6, 2, -1, -1, 2},
    {8, 0, -1, 2, -1}, {10, 0, -1, 0, -1}, {10, 0, -1, -1, 0}, {8, 0, -1, -1, 2},
    {8, -1, 0, 2, -1}, {10, -1, 0, 0, -1}, {10, -1, 0, -1, 0}, {8, -1, 0, -1, 2},
    {6, -1, 2, 2, -1}, {8, -1, 2, 0, -1},  {8, -1, 2, -1, 0},  {6, -1, 2, -1, 2},
};

}  // namespace

std::uint8_t H4mDecoder::clip(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
int H4mDecoder::rangeFactor(int r) { return kRangeTable[static_cast<std::size_t>(r & 15)]; }
int H4mDecoder::reciprocal(int r) { return kReciprocals[static_cast<std::size_t>(std::clamp(r, 0, 511))]; }

// --- streams and trees ---

std::uint32_t H4mDecoder::Stream::bit1() {
    // A negative `bit` means the current word is used up. Words are big-endian and their bits are
    // taken from the highest down, so a refill starts again at bit 31.
    if (bit < 0) {
        current = nextWord < words ? be32(data + 4 * nextWord) : 0;  // past the end reads zeros
        if (nextWord < words) ++nextWord;
        bit = 31;
    }
    return (current >> bit--) & 1u;
}

std::uint32_t H4mDecoder::Stream::bits(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | bit1();
    return v;
}

// Bytes have their own cursor, apart from the bit reader's word position, so reading one does not
// advance the other.
std::uint8_t H4mDecoder::Stream::byte() { return bytePos < words * 4u ? data[bytePos++] : 0; }

void H4mDecoder::Tree::read(Stream& s, bool isSigned, int shift) {
    // An empty stream leaves a tree of the single leaf 0, which decodes to 0 without taking a bit.
    leaf[0] = 0;
    root = 0;
    if (s.empty()) return;
    int next = kLeaves;
    root = static_cast<std::uint16_t>(readNode(s, isSigned, shift, next));
}

// Reads a tree in preorder: bit 1 is an internal node followed by its 0 branch and its 1 branch,
// bit 0 a leaf followed by its 8-bit symbol. Numbers below kLeaves are leaves, named by their
// symbol; internal nodes count up from kLeaves. A node takes its number before its children are
// read, which keeps theirs higher.
int H4mDecoder::Tree::readNode(Stream& s, bool isSigned, int shift, int& nextInternal) {
    if (s.bit1()) {
        // At most 255 internal nodes (a tree of 256 leaves); more is not accepted data, and the
        // count also bounds the recursion depth.
        if (nextInternal >= kLeaves + kLeaves - 1) return 0;
        const int n = nextInternal++;
        child[n - kLeaves][0] = static_cast<std::uint16_t>(readNode(s, isSigned, shift, nextInternal));
        child[n - kLeaves][1] = static_cast<std::uint16_t>(readNode(s, isSigned, shift, nextInternal));
        return n;
    }
    const int n = static_cast<int>(s.bits(8));
    const int v = isSigned && n >= 128 ? n - 256 : n;
    // The leaf keeps its value already scaled: symbol 200, signed, with shift 2 is stored as -56 *
    // 4 = -224.
    leaf[n] = static_cast<std::int16_t>(static_cast<std::uint16_t>(v * (1 << shift)));
    return n;
}

int H4mDecoder::Tree::decode(Stream& s) const {
    int node = root;
    // Children are always numbered above their parent, so the walk ends.
    while (node >= kLeaves) node = child[node - kLeaves][s.bit1()];
    return leaf[node];
}

// A decoded 0 is followed by a count of further zeros from the run stream: 0 with run 3 gives four
// zeros in all. The remainder is kept in the object, so a run carries on over rows and
// macroblocks.
int H4mDecoder::RunSequence::next(const Tree& tree, Stream& s, const Tree& runTree, Stream& runStream) {
    if (remaining > 0) {
        --remaining;
        return 0;
    }
    const int v = tree.decode(s);
    if (v == 0) remaining = runTree.decode(runStream);
    return v;
}

// Adds up leaves until one lies strictly between the limits, so values beyond 8 bits can be coded.
// With s0_ 0 the leaves 127, 127 and 5 give 259, and -128 and -3 give -131. The limits must match
// the shift that the value tree was read with.
int H4mDecoder::escaped(const Tree& tree, Stream& s) const {
    int total = 0;
    for (int i = 0; i < kMaxEscapes; ++i) {  // bounded: an escape leaf at a single-leaf root repeats forever
        const int v = tree.decode(s);
        total += v;
        if (v > loLimit_ && v < hiLimit_) break;
    }
    return total;
}

// A 255 means that the run goes on: 255, 255 and 10 give 520. The mode tree serves both the mode
// runs and the switch runs.
int H4mDecoder::longRun(Stream& s) const {
    constexpr int kContinue = 255;
    int total = 0;
    for (int i = 0; i < kMaxEscapes; ++i) {
        const int v = modeTree_.decode(s);
        total += v;
        if (v != kContinue) break;
    }
    return total;
}

// --- set-up ---

std::size_t H4mDecoder::mapBytes(int width, int height, int hSampling, int vSampling) {
    if (width <= 0 || height <= 0 || width % kMacroblock != 0 || height % kMacroblock != 0) return 0;
    const std::size_t cw = static_cast<std::size_t>(width / (hSampling == 2 ? 2 : 1));
    const std::size_t ch = static_cast<std::size_t>(height / (vSampling == 2 ? 2 : 1));
    // Two bytes per block, value and kind, with a border one block wide all round. For 16x16 with
    // both samplings 2, luma takes 2 * 6 * 6 = 72 bytes and each chroma plane 2 * 4 * 4 = 32,
    // together 136.
    const auto planeMap = [](std::size_t w, std::size_t h) { return 2 * (w / kBlock + 2) * (h / kBlock + 2); };
    return planeMap(static_cast<std::size_t>(width), static_cast<std::size_t>(height)) + 2 * planeMap(cw, ch);
}

std::size_t H4mDecoder::pictureBytes(int width, int height, int hSampling, int vSampling) {
    if (mapBytes(width, height, hSampling, vSampling) == 0) return 0;
    const std::size_t cw = static_cast<std::size_t>(width / (hSampling == 2 ? 2 : 1));
    const std::size_t ch = static_cast<std::size_t>(height / (vSampling == 2 ? 2 : 1));
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 2 * cw * ch;
}

std::size_t H4mDecoder::setup(std::uint8_t* arena, std::size_t arenaSize, int width, int height, int hSampling,
                              int vSampling) {
    // Set again only at the end, so a refused set-up leaves the size at 0.
    pictureSize_ = 0;
    const std::size_t need = mapBytes(width, height, hSampling, vSampling);
    if (need == 0 || need > arenaSize || arena == nullptr) return 0;
    width_ = width;
    height_ = height;
    hSampling_ = hSampling == 2 ? 2 : 1;
    vSampling_ = vSampling == 2 ? 2 : 1;
    // The basis lies the same way as the picture, and `patternTerms` swaps its code fields by the
    // same flag; the two must agree.
    wide_ = width >= height;
    basisW_ = wide_ ? kBasisLong : kBasisShort;
    basisH_ = wide_ ? kBasisShort : kBasisLong;
    std::memset(basis_, 0, sizeof basis_);

    std::uint8_t* map = arena;
    std::size_t offset = 0;
    for (int i = 0; i < kPlanes; ++i) {
        Plane& p = planes_[i];
        p.hShift = i == 0 ? 0 : (hSampling_ == 2 ? 1 : 0);
        p.vShift = i == 0 ? 0 : (vSampling_ == 2 ? 1 : 0);
        p.width = width >> p.hShift;
        p.height = height >> p.vShift;
        p.blocksX = p.width / kBlock;
        p.blocksY = p.height / kBlock;
        // One border entry on either side, so that neighbour look-ups need no edge test.
        p.pitch = p.blocksX + 2;
        p.map = map;
        p.offset = offset;
        const std::size_t entries = static_cast<std::size_t>(p.pitch) * static_cast<std::size_t>(p.blocksY + 2);
        // Border entries (and, until the first intra picture, the blocks too) hold value 127, kind 0xFF.
        for (std::size_t e = 0; e < entries; ++e) {
            map[2 * e] = kBorderValue;
            map[2 * e + 1] = kBorder;
        }
        map += 2 * entries;
        offset += static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
        // Blocks of one macroblock in block order, as far as the plane has them.
        static constexpr int kOrderX[4] = {0, 0, 1, 1};
        static constexpr int kOrderY[4] = {0, 1, 1, 0};
        p.mbBlocks = 0;
        for (int b = 0; b < 4; ++b) {
            // Luma has four blocks: top left, bottom left, bottom right, top right. A chroma plane
            // halved both ways keeps just the first, and one halved only across keeps the two on
            // the left.
            if (kOrderX[b] < (2 >> p.hShift) && kOrderY[b] < (2 >> p.vShift)) {
                p.blockDx[p.mbBlocks] = kOrderX[b];
                p.blockDy[p.mbBlocks] = kOrderY[b];
                ++p.mbBlocks;
            }
        }
    }
    pictureSize_ = offset;
    return need;
}

// Offsets count from the end of the header, and each stream opens with its length in 32-bit words.
// Bad streams do not fail the call; only missing data or data shorter than the header does.
bool H4mDecoder::openStreams(const std::uint8_t* data, std::size_t size, int headerSize, int count) {
    for (Stream& s : streams_) s = Stream{};
    if (data == nullptr || size < static_cast<std::size_t>(headerSize)) return false;
    for (int i = 0; i < count; ++i) {
        // A stream whose offset or word count leaves the picture data is taken as empty.
        const std::size_t pos = static_cast<std::size_t>(headerSize) + be32(data + kHeaderOffsets + 4 * i);
        // The first test catches a sum that wrapped where size_t has 32 bits. `pos > size` has to
        // come before the subtraction, which is unsigned.
        if (pos < static_cast<std::size_t>(headerSize) || pos > size || size - pos < 4) continue;
        const std::uint32_t words = be32(data + pos);
        if (words > (size - pos - 4) / 4) continue;
        streams_[i].data = data + pos + 4;
        streams_[i].words = words;
    }
    return true;
}

// --- intra pictures ---

void H4mDecoder::readIntraMaps() {
    // Kinds and values are filled in for the whole picture before any pixel is made, because
    // smooth blocks look at neighbours on all four sides.
    RunSequence kinds;
    const Plane& y = planes_[0];
    for (int by = 0; by < y.blocksY; ++by)
        for (int bx = 0; bx < y.blocksX; ++bx)
            y.entry(bx, by)[1] = static_cast<std::uint8_t>(
                kinds.next(kindTree_, streams_[kLumaKinds], runTree_, streams_[kLumaKindRuns]));
    RunSequence chroma;
    const Plane& cb = planes_[1];
    const Plane& cr = planes_[2];
    for (int by = 0; by < cb.blocksY; ++by)
        for (int bx = 0; bx < cb.blocksX; ++bx) {
            const int k = chroma.next(kindTree_, streams_[kChromaKinds], runTree_, streams_[kChromaKindRuns]);
            // One symbol holds both chroma kinds: 0x28 gives Cb kind 8 and Cr kind 2.
            cb.entry(bx, by)[1] = static_cast<std::uint8_t>(k & 15);
            cr.entry(bx, by)[1] = static_cast<std::uint8_t>((k >> 4) & 15);
        }
    for (int i = 0; i < kPlanes; ++i) {
        const Plane& p = planes_[i];
        Stream& values = streams_[valueStream(i)];
        Stream& runs = streams_[kValueRuns + i];
        int zeros = 0;
        for (int by = 0; by < p.blocksY; ++by)
            for (int bx = 0; bx < p.blocksX; ++bx) {
                int d = 0;
                if (zeros > 0) {
                    --zeros;
                } else {
                    d = escaped(valueTree_, values);
                    if (d == 0) zeros = runTree_.decode(runs);
                }
                const int above = p.entry(bx, by - 1)[0];  // the border gives 127 on the top row
                // The first column is predicted from above alone, the others from the rounded mean
                // of left and above: 100 and 103 give 102. The sum with the difference wraps to 8
                // bits when stored.
                const int pred = bx == 0 ? above : (p.entry(bx - 1, by)[0] + above + 1) >> 1;
                p.entry(bx, by)[0] = static_cast<std::uint8_t>(pred + d);
            }
    }
}

// Copies a window of the luma block values, cut to four bits, as the pattern source for intra
// blocks. It needs the values of the current picture, so it runs after `readIntraMaps`.
void H4mDecoder::buildBasis(int originX, int originY) {
    const Plane& y = planes_[0];
    const int nx = std::min(y.blocksX, basisW_);
    const int ny = std::min(y.blocksY, basisH_);
    std::memset(basis_, 0, sizeof basis_);
    for (int r = 0; r < ny; ++r) {
        std::uint8_t* row = basis_ + r * basisW_;
        for (int c = 0; c < nx; ++c) {
            const int sx = originX + c;
            const int sy = originY + r;
            // An origin that puts the copy outside the map gives 0 there.
            row[c] = sx < y.blocksX && sy < y.blocksY ? static_cast<std::uint8_t>(y.entry(sx, sy)[0] >> 4) : 0;
        }
        if (y.blocksX < basisW_) {
            // A map narrower than the basis is mirrored at its edge: with 40 blocks, column 40
            // repeats 39 and column 41 repeats 38. What lies beyond one mirrored width stays 0.
            const int m = std::min(basisW_ - y.blocksX, y.blocksX);
            for (int j = 0; j < m; ++j) row[y.blocksX + j] = row[y.blocksX - 1 - j];
        }
    }
    if (y.blocksY < basisH_) {
        // Rows are mirrored after the columns, so the copied rows are already filled to full
        // width.
        const int m = std::min(basisH_ - y.blocksY, y.blocksY);
        for (int j = 0; j < m; ++j)
            std::memcpy(basis_ + (y.blocksY + j) * basisW_, basis_ + (y.blocksY - 1 - j) * basisW_,
                        static_cast<std::size_t>(basisW_));
    }
}

// Blends the block value with its four neighbours, an unusable one being replaced by the block's
// own value. Each row of weights sums to 8, so equal values come out unchanged. With v 100, the
// value above 140 and the rest 100, the top left pixel is (880 + 4) >> 3 = 110.
void H4mDecoder::smoothBlock(const Plane& p, int bx, int by, std::uint8_t* dst) const {
    const std::uint8_t* e = p.entry(bx, by);
    const int v = e[0];
    const auto side = [v](const std::uint8_t* n) { return usable(n[1]) ? int(n[0]) : v; };
    const int t = side(p.entry(bx, by - 1));
    const int b = side(p.entry(bx, by + 1));
    const int l = side(p.entry(bx - 1, by));
    const int r = side(p.entry(bx + 1, by));
    for (int i = 0; i < kBlockPixels; ++i) {
        const int* w = kSmoothWeights[i];
        const int x = w[0] * v + w[1] * t + w[2] * b + w[3] * l + w[4] * r;
        dst[(i / kBlock) * p.width + i % kBlock] = clip((x + 4) >> 3);
    }
}

// Adds `terms` weighted 4x4 patterns from the window to `acc`. Each term takes a 16-bit code:
// position, one bit each for column and row step, two low magnitude bits and the sign. In a wide
// picture 0xA8C5 means x 5, y 3, column step 2, row step 1, low bits 1 and a negative weight;
// otherwise the two axes change places.
void H4mDecoder::patternTerms(int plane, int terms, const std::uint8_t* window, int w, int h, int originX, int originY,
                              int shift, int acc[16]) {
    Stream& bytes = streams_[byteStream(plane)];
    Stream& weights = streams_[weightStream(plane)];
    int coefficients = 0;
    for (int t = 0; t < terms; ++t) {
        const int b0 = bytes.byte();
        const int b1 = bytes.byte();
        const int code = b0 << 8 | b1;
        // The magnitude builds up from term to term in steps of 4, and the code supplies the low
        // two bits. Decoded weights 8 and 4 with low bits 1 and 3 give magnitudes 9 and 15.
        coefficients += weightTree_.decode(weights);
        int x, y, colStep, rowStep;
        if (wide_) {
            x = code & 0x3f;
            y = (code >> 6) & 0x1f;
            colStep = 1 << ((code >> 11) & 1);
            rowStep = 1 << ((code >> 12) & 1);
        } else {
            y = code & 0x3f;
            x = (code >> 6) & 0x1f;
            colStep = 1 << ((code >> 12) & 1);
            rowStep = 1 << ((code >> 11) & 1);
        }
        int pattern[kBlockPixels];
        int lo = 255, hi = 0;
        // Tests the farthest sample, three steps from the origin; if it fails, each sample is
        // clamped to the window's edge.
        const bool inside =
            originX + x >= 0 && originY + y >= 0 && originX + x + 3 * colStep < w && originY + y + 3 * rowStep < h;
        for (int i = 0; i < kBlockPixels; ++i) {
            int px = originX + x + (i % kBlock) * colStep;
            int py = originY + y + (i / kBlock) * rowStep;
            if (!inside) {
                px = std::clamp(px, 0, w - 1);
                py = std::clamp(py, 0, h - 1);
            }
            // The basis holds four bits already and comes with shift 0, reference pixels with
            // shift 4, so samples are 0..15 either way.
            const int v = window[py * w + px] >> shift;
            pattern[i] = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const int magnitude = coefficients + ((b0 >> 5) & 3);
        // Dividing by the contrast evens the patterns out: a range of 4 gets factor 1024, so it
        // spans 4096 for each unit of magnitude, as a range of 2 does.
        int weight = rangeFactor(hi - lo) * magnitude;
        if (b0 & 0x80) weight = -weight;
        for (int i = 0; i < kBlockPixels; ++i) acc[i] += pattern[i] * weight;
    }
}

// Rebuilds one block from its map entry. With `flatKind` false, as in predicted pictures, kFlat is
// not a flat fill: the number is taken as a count of pattern terms like the remaining kinds.
void H4mDecoder::reconstructBlock(int plane, int bx, int by, std::uint8_t* out, bool flatKind) {
    const Plane& p = planes_[plane];
    const std::uint8_t* e = p.entry(bx, by);
    const int v = e[0];
    const int kind = e[1];
    std::uint8_t* dst = out + p.offset + static_cast<std::size_t>(by * kBlock) * p.width + bx * kBlock;
    if (kind == kSmooth) {
        smoothBlock(p, bx, by, dst);
    } else if (kind == kFlat && flatKind) {
        for (int r = 0; r < kBlock; ++r) std::memset(dst + r * p.width, v, kBlock);
    } else if (kind == kRaw) {
        Stream& bytes = streams_[byteStream(plane)];
        for (int i = 0; i < kBlockPixels; ++i) dst[(i / kBlock) * p.width + i % kBlock] = bytes.byte();
    } else {
        int acc[kBlockPixels] = {};
        patternTerms(plane, kind, basis_, basisW_, basisH_, 0, 0, 0, acc);
        int sum = 0;
        for (int a : acc) sum += a;
        // Takes the mean of the patterns out, so that the block's average stays at its value. With
        // s1_ 6 and value 100, a pixel whose sum lies 640 above the mean becomes 110.
        const int base = v * (1 << s1_) - (sum >> 4);
        for (int i = 0; i < kBlockPixels; ++i) dst[(i / kBlock) * p.width + i % kBlock] = clip((acc[i] + base) >> s1_);
    }
}

void H4mDecoder::decodeIntra(const std::uint8_t* data, std::size_t size, std::uint8_t* out) {
    if (!ready() || out == nullptr || !openStreams(data, size, kIntraHeaderSize, kIntraStreams)) return;
    s0_ = std::min<int>(data[0], kMaxShift);
    s1_ = std::min<int>(data[1], kMaxShift);
    const int originX = data[4] << 8 | data[5];
    const int originY = data[6] << 8 | data[7];
    // `escaped` compares against leaves scaled by s0_, so the limits carry the same scale and must
    // be set before any value is read.
    hiLimit_ = 127 * (1 << s0_);
    loLimit_ = -128 * (1 << s0_);
    // A tree stands at the head of a stream that also carries symbols, so the trees must be read
    // before those symbols. One tree serves several streams: the one from the luma kinds also
    // decodes the chroma kinds.
    kindTree_.read(streams_[kLumaKinds], false, 0);
    runTree_.read(streams_[kLumaKindRuns], false, 0);
    valueTree_.read(streams_[valueStream(0)], true, s0_);
    weightTree_.read(streams_[weightStream(0)], false, 2);
    readIntraMaps();
    buildBasis(originX, originY);
    for (int i = 0; i < kPlanes; ++i)
        for (int by = 0; by < planes_[i].blocksY; ++by)
            for (int bx = 0; bx < planes_[i].blocksX; ++bx) reconstructBlock(i, bx, by, out, true);
}

// --- predicted pictures ---

void H4mDecoder::intraMacroblock(int mbx, int mby, int running[kPlanes], std::uint8_t* out) {
    // Here a value is the previous one of the same plane plus a difference, not a prediction from
    // neighbours, and there are no zero runs. `running` belongs to the caller and carries on to
    // the next intra macroblock.
    for (int i = 0; i < kPlanes; ++i) {
        const Plane& p = planes_[i];
        for (int b = 0; b < p.mbBlocks; ++b) {
            running[i] += escaped(valueTree_, streams_[valueStream(i)]);
            // The shift turns macroblock numbers into block numbers: macroblock 3 starts at luma
            // block 6, and at chroma block 3 where the plane is halved.
            p.entry(((2 * mbx) >> p.hShift) + p.blockDx[b], ((2 * mby) >> p.vShift) + p.blockDy[b])[0] =
                static_cast<std::uint8_t>(running[i]);
        }
    }
    const Plane& y = planes_[0];
    // The run state is a member shared with `predictedMacroblock`, so a run of zero kinds can span
    // macroblocks of both sorts.
    for (int b = 0; b < y.mbBlocks; ++b)
        y.entry(2 * mbx + y.blockDx[b], 2 * mby + y.blockDy[b])[1] = static_cast<std::uint8_t>(
            lumaKinds_.next(kindTree_, streams_[kLumaKinds], runTree_, streams_[kLumaKindRuns]));
    const Plane& c = planes_[1];
    for (int b = 0; b < c.mbBlocks; ++b) {
        const int k = chromaKinds_.next(kindTree_, streams_[kChromaKinds], runTree_, streams_[kChromaKindRuns]);
        const int bx = ((2 * mbx) >> c.hShift) + c.blockDx[b];
        const int by = ((2 * mby) >> c.vShift) + c.blockDy[b];
        planes_[1].entry(bx, by)[1] = static_cast<std::uint8_t>(k & 15);
        planes_[2].entry(bx, by)[1] = static_cast<std::uint8_t>((k >> 4) & 15);
    }
    for (int i = 0; i < kPlanes; ++i) {
        const Plane& p = planes_[i];
        for (int b = 0; b < p.mbBlocks; ++b)
            reconstructBlock(i, ((2 * mbx) >> p.hShift) + p.blockDx[b], ((2 * mby) >> p.vShift) + p.blockDy[b], out,
                             false);
    }
}

// Fetches the macroblock from the reference at the vector, then writes each block as plain
// prediction, raw bytes or prediction with a correction. Kinds, values and pattern codes are taken
// from running streams, so macroblocks must be decoded in picture order.
void H4mDecoder::predictedMacroblock(int mbx, int mby, std::uint8_t kindByte, bool copyAll, int vx, int vy,
                                     const std::uint8_t* ref, std::uint8_t* out) {
    // Kinds first: all planes' blocks carry the mode and switch; with the switch off the coded
    // kinds are ORed in.
    for (int i = 0; i < kPlanes; ++i) {
        const Plane& p = planes_[i];
        for (int b = 0; b < p.mbBlocks; ++b)
            p.entry(((2 * mbx) >> p.hShift) + p.blockDx[b], ((2 * mby) >> p.vShift) + p.blockDy[b])[1] = kindByte;
    }
    if (!copyAll) {
        const Plane& y = planes_[0];
        for (int b = 0; b < y.mbBlocks; ++b)
            y.entry(2 * mbx + y.blockDx[b], 2 * mby + y.blockDy[b])[1] |= static_cast<std::uint8_t>(
                lumaKinds_.next(kindTree_, streams_[kLumaKinds], runTree_, streams_[kLumaKindRuns]));
        const Plane& c = planes_[1];
        for (int b = 0; b < c.mbBlocks; ++b) {
            const int k = chromaKinds_.next(kindTree_, streams_[kChromaKinds], runTree_, streams_[kChromaKindRuns]);
            const int bx = ((2 * mbx) >> c.hShift) + c.blockDx[b];
            const int by = ((2 * mby) >> c.vShift) + c.blockDy[b];
            planes_[1].entry(bx, by)[1] |= static_cast<std::uint8_t>(k & 15);
            planes_[2].entry(bx, by)[1] |= static_cast<std::uint8_t>((k >> 4) & 15);
        }
    }

    // Vectors count half pixels. For macroblock 2 and vx -3 the sum is 29: whole pixel 14 plus a
    // half, so columns 14 and 15 are averaged.
    const int lumaX = (2 * mbx * kMacroblock + vx) >> 1;
    const int lumaY = (2 * mby * kMacroblock + vy) >> 1;
    constexpr int kWindowX = 32;  // the correction window lies this far left of and above the source
    constexpr int kWindowY = 16;
    const bool halfX = vx & 1;
    const bool halfY = vy & 1;
    for (int i = 0; i < kPlanes; ++i) {
        const Plane& p = planes_[i];
        const std::uint8_t* src = ref + p.offset;
        // A halved plane drops one more bit, 29 >> 2 = 7, while the half-pixel flags stay those of
        // the luma vector.
        const int sx0 = (2 * mbx * kMacroblock + vx) >> (1 + p.hShift);
        const int sy0 = (2 * mby * kMacroblock + vy) >> (1 + p.vShift);
        const int mbW = kMacroblock >> p.hShift;
        const int mbH = kMacroblock >> p.vShift;
        // A vector that reaches outside the reference reads its edge pixels.
        const bool inside = sx0 >= 0 && sy0 >= 0 && sx0 + mbW + 1 <= p.width && sy0 + mbH + 1 <= p.height;
        const auto at = [&](int x, int y) -> int {
            if (!inside) {
                x = std::clamp(x, 0, p.width - 1);
                y = std::clamp(y, 0, p.height - 1);
            }
            return src[static_cast<std::size_t>(y) * p.width + x];
        };
        for (int b = 0; b < p.mbBlocks; ++b) {
            const int bx = ((2 * mbx) >> p.hShift) + p.blockDx[b];
            const int by = ((2 * mby) >> p.vShift) + p.blockDy[b];
            const int ox = sx0 + p.blockDx[b] * kBlock;
            const int oy = sy0 + p.blockDy[b] * kBlock;
            int q[kBlockPixels];
            for (int n = 0; n < kBlockPixels; ++n) {
                const int x = ox + n % kBlock;
                const int y = oy + n / kBlock;
                if (!halfX && !halfY)
                    q[n] = at(x, y);
                else if (!halfX)
                    q[n] = (at(x, y) + at(x, y + 1) + 1) >> 1;
                else if (!halfY)
                    q[n] = (at(x, y) + at(x + 1, y) + 1) >> 1;
                else
                    q[n] = (at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1) + 2) >> 2;
            }
            std::uint8_t* dst = out + p.offset + static_cast<std::size_t>(by * kBlock) * p.width + bx * kBlock;
            // With the switch on no kinds were read for this macroblock, so its blocks use 0.
            const int k = copyAll ? 0 : p.entry(bx, by)[1] & 15;
            if (k == kSmooth) {
                for (int n = 0; n < kBlockPixels; ++n) dst[(n / kBlock) * p.width + n % kBlock] = clip(q[n]);
                continue;
            }
            if (k == kRaw) {
                Stream& bytes = streams_[byteStream(i)];
                for (int n = 0; n < kBlockPixels; ++n) dst[(n / kBlock) * p.width + n % kBlock] = bytes.byte();
                continue;
            }
            int acc[kBlockPixels] = {};
            // The kind is one more than the number of terms. Patterns come from the reference's
            // luma even for chroma blocks, and each block of the macroblock uses the same window
            // origin.
            patternTerms(i, k - 1, ref, width_, height_, lumaX - kWindowX, lumaY - kWindowY, 4, acc);
            int sumA = 0, sumQ = 0;
            for (int n = 0; n < kBlockPixels; ++n) {
                sumA += acc[n];
                sumQ += q[n];
            }
            const int w = sumA >> 4;
            const int mean = (sumQ + 8) >> 4;
            int lo = 255, hi = -255;
            for (int n = 0; n < kBlockPixels; ++n) {
                lo = std::min(lo, q[n] - mean);
                hi = std::max(hi, q[n] - mean);
            }
            // `e` shifts the block's brightness and `f` scales the prediction's contrast about its
            // mean; both are read even when there are no terms. Shifting by s0_ undoes the leaves'
            // scale. With no terms, e 3 and f 0 after that shift, each pixel is its prediction
            // plus 3, clipped.
            const int e = escaped(valueTree_, streams_[valueStream(i)]);
            const int f = escaped(valueTree_, streams_[valueStream(i)]);
            const int d = (e >> s0_) * (1 << s1_) - w;
            const int g = reciprocal(hi - lo) * (f >> s0_);
            for (int n = 0; n < kBlockPixels; ++n)
                dst[(n / kBlock) * p.width + n % kBlock] = clip(((acc[n] + d + (q[n] - mean) * g) >> s1_) + q[n]);
        }
    }
}

void H4mDecoder::decodePredicted(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                                 const std::uint8_t* first, const std::uint8_t* second) {
    if (!ready() || out == nullptr || !openStreams(data, size, kPredictedHeaderSize, kPredictedStreams)) return;
    s0_ = std::min<int>(data[0], kMaxShift);
    s1_ = std::min<int>(data[1], kMaxShift);
    for (int i = 0; i < 4; ++i) ranges_[i] = std::min<int>(data[2 + i], kMaxRangeBits);
    hiLimit_ = 127 * (1 << s0_);
    loLimit_ = -128 * (1 << s0_);
    // The trees come first because the switch runs and mode runs below already need the mode tree.
    // The vector tree is taken from the X stream and decodes the Y stream too.
    kindTree_.read(streams_[kLumaKinds], false, 0);
    runTree_.read(streams_[kLumaKindRuns], false, 0);
    valueTree_.read(streams_[valueStream(0)], true, s0_);
    weightTree_.read(streams_[weightStream(0)], false, 2);
    vectorTree_.read(streams_[kVectorX], true, 0);
    modeTree_.read(streams_[kModes], false, 0);
    if (first == nullptr) first = out;
    if (second == nullptr) second = out;

    Stream& switches = streams_[kSwitches];
    Stream& modes = streams_[kModes];
    int copyAll = 0, copyRun = 0, mode = 0, modeRun = 0;
    if (!switches.empty()) {
        copyAll = static_cast<int>(switches.bit1());
        copyRun = longRun(switches);
    }
    if (!modes.empty()) {
        // Mode 0 is intra, 1 predicts from `first` and 2 from `second`; a coded 3 wraps to 0.
        mode = static_cast<int>(modes.bits(2)) % 3;
        modeRun = longRun(modes);
    }
    int running[kPlanes] = {127, 127, 127};
    lumaKinds_ = RunSequence{};
    chromaKinds_ = RunSequence{};
    int previousRef = -1, px = 0, py = 0;
    const int mbsX = width_ / kMacroblock;
    const int mbsY = height_ / kMacroblock;
    for (int mby = 0; mby < mbsY; ++mby)
        for (int mbx = 0; mbx < mbsX; ++mbx) {
            if (modeRun <= 0) {  // a run of 0 in bad data is taken as ended, never as endless
                // A new run always changes the mode: from 1, bit 0 leads to 2 and bit 1 to 0.
                mode = (mode + 1 + static_cast<int>(modes.bit1())) % 3;
                modeRun = longRun(modes);
            }
            --modeRun;
            if (mode == 0) {
                intraMacroblock(mbx, mby, running, out);
                continue;
            }
            // Intra macroblocks have already continued above, so switch runs count predicted
            // macroblocks only.
            if (copyRun <= 0) {
                copyAll ^= 1;
                copyRun = longRun(switches);
            }
            --copyRun;
            // A vector is coded relative to the last one from the same reference, so a change of
            // reference starts again from zero. Intra macroblocks in between do not reset it.
            if (mode != previousRef) px = py = 0;
            previousRef = mode;
            const auto component = [this](Stream& s, int n, int previous) {
                const int d = 1 << (n + 5);
                int v = vectorTree_.decode(s) * (1 << n) + static_cast<int>(s.bits(n)) + previous;
                // Wraps the component into -d..d - 1: with n 1, d is 64, and 70 becomes -58 while
                // -70 becomes 58.
                v = ((v + d) % (2 * d) + 2 * d) % (2 * d) - d;
                return v;
            };
            // Each reference has its own bit counts: mode 1 uses ranges_ 0 and 1 for x and y, mode
            // 2 uses 2 and 3.
            const int r = (mode - 1) * 2;
            px = component(streams_[kVectorX], ranges_[r], px);
            py = component(streams_[kVectorY], ranges_[r + 1], py);
            predictedMacroblock(mbx, mby, static_cast<std::uint8_t>(mode << 5 | copyAll << 4), copyAll != 0, px, py,
                                mode == 1 ? first : second, out);
        }
}
