#pragma once
// The H4M picture decoder: planar YCbCr pictures coded in 4 x 4 blocks. Intra pictures describe
// each block by its block value and, where needed, patterns cut from a coarse basis image of the
// picture; predicted pictures copy 8 x 8 macroblocks from one of two references with half-pixel
// motion and correct them. All integer arithmetic; trivially destructible, so it can live in the
// movie arena.
#include <cstddef>
#include <cstdint>

class H4mDecoder {
public:
    static constexpr int kIntraHeaderSize = 72;
    static constexpr int kPredictedHeaderSize = 76;
    static constexpr int kIntraStreams = 16;
    static constexpr int kPredictedStreams = 17;
    static constexpr int kPlanes = 3;
    static constexpr int kBasisLong = 70;     // basis map entries along the picture's longer side
    static constexpr int kBasisShort = 38;    // and along the shorter one
    static constexpr int kMaxEscapes = 64;    // escaped values and long runs end after this many parts
    static constexpr int kMaxRangeBits = 10;  // a vector range beyond this is not accepted data
    static constexpr int kMaxShift = 15;      // picture-header shifts beyond this are not accepted data

    // Picture kinds (low byte of a video record's flags).
    static constexpr std::uint8_t kIntra = 0x10;
    static constexpr std::uint8_t kPredictedNewer = 0x20;
    static constexpr std::uint8_t kPredictedBoth = 0x30;

    // Block kinds.
    static constexpr std::uint8_t kSmooth = 0;
    static constexpr std::uint8_t kRaw = 6;
    static constexpr std::uint8_t kFlat = 8;
    static constexpr std::uint8_t kBorder = 0xFF;
    static constexpr std::uint8_t kBorderValue = 127;

    // Bytes the block maps need for this picture size (0 when the size is not usable: width and
    // height must be positive multiples of 8).
    static std::size_t mapBytes(int width, int height, int hSampling, int vSampling);
    // Bytes of one decoded picture: the Y plane, then Cb and Cr.
    static std::size_t pictureBytes(int width, int height, int hSampling, int vSampling);

    // Builds the tables, plane descriptors and bordered block maps (maps inside `arena`); returns
    // the arena bytes used, 0 when the size is unusable or does not fit.
    std::size_t setup(std::uint8_t* arena, std::size_t arenaSize, int width, int height, int hSampling, int vSampling);

    // `data`/`size`: the picture data after the picture number. Data that runs short or points
    // outside its buffers decodes to something, never outside the buffers.
    void decodeIntra(const std::uint8_t* data, std::size_t size, std::uint8_t* out);
    // Kind 0x20: `first` is the newer reference, `second` unused; 0x30: `first` the older and
    // `second` the newer. A missing reference reads the output picture instead.
    void decodePredicted(const std::uint8_t* data, std::size_t size, std::uint8_t* out, const std::uint8_t* first,
                         const std::uint8_t* second);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t pictureSize() const { return pictureSize_; }
    bool ready() const { return pictureSize_ != 0; }
    int basisWidth() const { return basisW_; }
    int basisHeight() const { return basisH_; }
    // Basis entry (x, y), for tests of the pattern source.
    std::uint8_t basisAt(int x, int y) const { return basis_[y * basisW_ + x]; }

    // The tables of the format.
    static std::uint8_t clip(int v);
    static int rangeFactor(int r);
    static int reciprocal(int r);

private:
    struct Stream {
        const std::uint8_t* data = nullptr;  // the words after the word count
        std::uint32_t words = 0;
        std::uint32_t nextWord = 0;
        std::uint32_t current = 0;
        int bit = -1;
        std::uint32_t bytePos = 0;
        bool empty() const { return words == 0; }
        std::uint32_t bit1();
        std::uint32_t bits(int n);
        std::uint8_t byte();
    };
    struct Tree {
        static constexpr int kLeaves = 256;
        std::int16_t leaf[kLeaves];
        std::uint16_t child[kLeaves - 1][2];
        std::uint16_t root;
        void read(Stream& s, bool isSigned, int shift);
        int decode(Stream& s) const;

    private:
        int readNode(Stream& s, bool isSigned, int shift, int& nextInternal);
    };
    // A symbol sequence with zero runs: a 0 starts a run of that many more zeros.
    struct RunSequence {
        int remaining = 0;
        int next(const Tree& tree, Stream& s, const Tree& runTree, Stream& runStream);
    };
    struct Plane {
        int width = 0, height = 0;     // pixels
        int blocksX = 0, blocksY = 0;  // 4 x 4 blocks
        int pitch = 0;                 // map entries per row (blocksX + 2)
        std::uint8_t* map = nullptr;   // (value, kind) pairs, border included
        std::size_t offset = 0;        // plane offset in the picture
        int hShift = 0, vShift = 0;    // 1 for a subsampled direction
        int mbBlocks = 0;              // 4 x 4 blocks in one 8 x 8 luma macroblock
        int blockDx[4] = {};           // a macroblock's blocks, in block order: top-left,
        int blockDy[4] = {};           // bottom-left, bottom-right, top-right
        std::uint8_t* entry(int bx, int by) const { return map + 2 * ((by + 1) * pitch + bx + 1); }
    };

    bool openStreams(const std::uint8_t* data, std::size_t size, int headerSize, int count);
    int escaped(const Tree& tree, Stream& s) const;
    int longRun(Stream& s) const;
    void readIntraMaps();
    void buildBasis(int originX, int originY);
    // An intra-coded block; `flatKind` false makes kind 8 a pattern sum of eight terms.
    void reconstructBlock(int plane, int bx, int by, std::uint8_t* out, bool flatKind);
    void smoothBlock(const Plane& p, int bx, int by, std::uint8_t* dst) const;
    // Accumulates `terms` pattern terms; the window is `window` (w x h entries, shifted right by
    // `shift`) from (originX, originY), positions outside it clamped to its edge.
    void patternTerms(int plane, int terms, const std::uint8_t* window, int w, int h, int originX, int originY,
                      int shift, int acc[16]);
    void intraMacroblock(int mbx, int mby, int running[kPlanes], std::uint8_t* out);
    void predictedMacroblock(int mbx, int mby, std::uint8_t kindByte, bool copyAll, int vx, int vy,
                             const std::uint8_t* ref, std::uint8_t* out);

    int width_ = 0, height_ = 0;
    int hSampling_ = 1, vSampling_ = 1;
    std::size_t pictureSize_ = 0;
    Plane planes_[kPlanes];
    Stream streams_[kPredictedStreams];
    Tree kindTree_, runTree_, valueTree_, weightTree_, vectorTree_, modeTree_;
    RunSequence lumaKinds_, chromaKinds_;
    std::uint8_t basis_[kBasisLong * kBasisShort] = {};
    int basisW_ = kBasisLong, basisH_ = kBasisShort;
    bool wide_ = true;  // the orientation flag: 1 when the picture is at least as wide as high
    int s0_ = 0, s1_ = 0;
    int hiLimit_ = 127, loLimit_ = -128;
    int ranges_[4] = {};  // vector ranges: first x, first y, second x, second y
};
