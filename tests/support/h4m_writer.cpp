/*
 * Encodes block pictures into prefix-coded bit streams and packs records into a file. The two
 * encode functions queue symbols, raw bits and bytes on the numbered streams of an Encoder, whose
 * finish() must come last because the codes are built from the symbols queued by then.
 * h4mRawPicture and h4mFlatPicture build input for encodeH4mIntra; h4mVideoRecord wraps encoded
 * bytes in a record, and writeH4mFile lays out groups of records behind a fixed header.
 */
#include "tests/support/h4m_writer.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "tests/support/be_writer.h"

namespace ambrel::test {
namespace {

enum TreeId { kKind, kRun, kValue, kWeight, kVector, kMode, kTrees };
// The stream whose front carries each tree. Other streams share the tree without repeating it:
// values of the three planes go to streams 4, 7 and 10, but their tree is written in stream 4.
constexpr int kHomeStream[kTrees] = {0, 1, 4, 5, 13, 15};

// One queued write. `bits` counts for raw items; a symbol's length is known once its tree is
// built.
struct Item {
    int tree;  // -1: raw bits
    std::uint32_t value;
    int bits;
};

class Encoder {
public:
    explicit Encoder(int streams)
        : streams_(static_cast<std::size_t>(streams)), bytes_(static_cast<std::size_t>(streams)) {}

    // The symbol is kept as a byte, so negative values become two's complement: -1 is stored as
    // 255.
    void symbol(int stream, int tree, int value) {
        streams_[static_cast<std::size_t>(stream)].push_back({tree, static_cast<std::uint32_t>(value & 0xFF), 0});
    }
    void bits(int stream, std::uint32_t value, int n) {
        streams_[static_cast<std::size_t>(stream)].push_back({-1, value, n});
    }
    // Bytes are held apart from symbols and bits; finish() puts them after the stream's bit data,
    // whatever the order of the calls.
    void byte(int stream, std::uint8_t b) { bytes_[static_cast<std::size_t>(stream)].push_back(b); }
    // Escaped value in symbol units: parts at the limits are followed by more.
    void escaped(int stream, int v) {
        // A part equal to a limit promises another part, so 127 is sent as 127, 0 and 300 as 127,
        // 127, 46. On the negative side -128 becomes -128, 0.
        while (v >= 127) {
            symbol(stream, kValue, 127);
            v -= 127;
        }
        while (v <= -128) {
            symbol(stream, kValue, -128);
            v += 128;
        }
        symbol(stream, kValue, v);
    }
    void longRun(int stream, int run) {
        // Same scheme with 255 as the limit: a run of 600 is sent as 255, 255, 90, and exactly 255
        // as 255, 0.
        while (run >= 255) {
            symbol(stream, kMode, 255);
            run -= 255;
        }
        symbol(stream, kMode, run);
    }
    // A sequence with zero runs (at most 255 more zeros per run).
    void withRuns(int stream, int runStream, int tree, const std::vector<int>& values) {
        // The run symbol counts the zeros after the first: 5, 0, 0, 0, 2 sends 5, 0, 2 and a run
        // of 2. With 257 zeros, the first zero takes a run of 255 and the last one starts a new
        // run of 0.
        for (std::size_t i = 0; i < values.size(); ++i) {
            symbol(stream, tree, values[i]);
            if (values[i] != 0) continue;
            int run = 0;
            while (i + 1 < values.size() && values[i + 1] == 0 && run < 255) {
                ++run;
                ++i;
            }
            symbol(runStream, kRun, run);
        }
    }

    // Writes the header, a table with one offset per stream, then each stream as a word count
    // followed by its words.
    std::vector<std::uint8_t> finish(const std::vector<std::uint8_t>& header) {
        buildTrees();
        std::vector<std::vector<std::uint32_t>> words(streams_.size());
        for (std::size_t s = 0; s < streams_.size(); ++s) {
            BitSink sink;
            // Intra pictures have no vector or mode trees (their streams 13-15 are value runs).
            const int trees = streams_.size() == 16 ? kVector : kTrees;
            // A tree is written even if its home stream has no items of its own, since other
            // streams may use it: weights found in chroma blocks alone still need their tree in
            // stream 5.
            for (int t = 0; t < trees; ++t)
                if (kHomeStream[t] == static_cast<int>(s) && (!symbols_[t].empty() || !streams_[s].empty()))
                    writeTree(sink, t);
            for (const Item& it : streams_[s]) {
                if (it.tree < 0) {
                    for (int b = it.bits - 1; b >= 0; --b) sink.put((it.value >> b) & 1);
                } else {
                    // The lookup cannot miss, because buildTrees collected the symbols from these
                    // same queues. In a tree with a single leaf the code is empty and the symbol
                    // takes no bits.
                    const auto& code = codes_[it.tree].at(it.value);
                    for (int b : code) sink.put(static_cast<std::uint32_t>(b));
                }
            }
            words[s] = sink.words;
            const auto& by = bytes_[s];
            // Bytes start on a fresh word, first byte in the top bits, and the last word is filled
            // with zeros: 01 02 03 04 05 gives 0x01020304, 0x05000000.
            for (std::size_t i = 0; i < by.size(); i += 4) {
                std::uint32_t w = 0;
                for (std::size_t k = 0; k < 4; ++k) w = w << 8 | (i + k < by.size() ? by[i + k] : 0);
                words[s].push_back(w);
            }
        }
        BeWriter out;
        out.bytes(header.data(), header.size());
        std::uint32_t offset = 0;
        for (const auto& w : words) {
            out.u32(offset);
            // Offsets count from the end of the table and include the count word: after a first
            // stream of 3 words the second starts at 16.
            offset += 4 + 4 * static_cast<std::uint32_t>(w.size());
        }
        for (const auto& w : words) {
            out.u32(static_cast<std::uint32_t>(w.size()));
            for (std::uint32_t v : w) out.u32(v);
        }
        return out.data();
    }

private:
    // Packs bits into 32-bit words from the top bit down. Starting with `used` at 32 makes the
    // first put open a word, so a sink without bits yields no words. `b` must be 0 or 1, or it
    // would spill into bits already written.
    struct BitSink {
        std::vector<std::uint32_t> words;
        int used = 32;
        void put(std::uint32_t b) {
            if (used == 32) {
                words.push_back(0);
                used = 0;
            }
            words.back() |= b << (31 - used);
            ++used;
        }
    };
    // Children are indices into nodes_ of the same tree, which stay valid when that vector grows.
    struct Node {
        int symbol = -1;  // leaf when >= 0
        int left = -1, right = -1;
    };

    void buildTrees() {
        for (auto& s : streams_)
            for (const Item& it : s)
                if (it.tree >= 0) symbols_[it.tree].insert(it.value);
        for (int t = 0; t < kTrees; ++t) {
            // The set drops duplicates and sorts, so the tree depends on which symbols occur and
            // not on how often or in what order.
            auto& set = symbols_[t];
            // A lone escape symbol would be a single-leaf tree that never ends: add a second leaf.
            if (set.size() == 1 && (*set.begin() == 127 || *set.begin() == 128 || *set.begin() == 255)) set.insert(0);
            nodes_[t].clear();
            codes_[t].clear();
            if (set.empty()) continue;
            std::vector<std::uint32_t> sorted(set.begin(), set.end());
            root_[t] = build(t, sorted, 0, sorted.size());
            std::vector<int> path;
            assign(t, root_[t], path);
        }
    }
    // Splits the sorted symbols s[a..b) in half down to single leaves, ignoring frequency: 0, 3, 9
    // get the codes 0, 10 and 11. The range must not be empty, or the recursion would not end;
    // buildTrees skips empty sets for that reason.
    int build(int t, const std::vector<std::uint32_t>& s, std::size_t a, std::size_t b) {
        Node n;
        if (b - a == 1) {
            n.symbol = static_cast<int>(s[a]);
        } else {
            const std::size_t mid = a + (b - a) / 2;
            n.left = build(t, s, a, mid);
            n.right = build(t, s, mid, b);
        }
        nodes_[t].push_back(n);
        return static_cast<int>(nodes_[t].size() - 1);
    }
    // `path` holds the branch bits from the root to this node and is restored before returning. No
    // nodes are added during the walk, so the reference `n` stays valid.
    void assign(int t, int node, std::vector<int>& path) {
        const Node& n = nodes_[t][static_cast<std::size_t>(node)];
        if (n.symbol >= 0) {
            codes_[t][static_cast<std::uint32_t>(n.symbol)] = path;
            return;
        }
        path.push_back(0);
        assign(t, n.left, path);
        path.back() = 1;
        assign(t, n.right, path);
        path.pop_back();
    }
    void writeTree(BitSink& sink, int t) {
        if (nodes_[t].empty()) {  // no symbols: a single leaf 0
            for (int i = 0; i < 9; ++i) sink.put(0);
            return;
        }
        writeNode(sink, t, root_[t]);
    }
    // Node first, then left and right subtree: a 1 bit marks a fork, a 0 bit a leaf followed by
    // its 8-bit symbol, high bit first. A tree with the leaves 0 and 3 takes 1 + 9 + 9 = 19 bits.
    void writeNode(BitSink& sink, int t, int node) {
        const Node& n = nodes_[t][static_cast<std::size_t>(node)];
        if (n.symbol >= 0) {
            sink.put(0);
            for (int b = 7; b >= 0; --b) sink.put((static_cast<std::uint32_t>(n.symbol) >> b) & 1);
            return;
        }
        sink.put(1);
        writeNode(sink, t, n.left);
        writeNode(sink, t, n.right);
    }

    // streams_ and bytes_ are indexed by stream number; the arrays below are indexed by TreeId and
    // filled by buildTrees.
    std::vector<std::vector<Item>> streams_;
    std::vector<std::vector<std::uint8_t>> bytes_;
    std::set<std::uint32_t> symbols_[kTrees];
    std::vector<Node> nodes_[kTrees];
    int root_[kTrees] = {};
    std::map<std::uint32_t, std::vector<int>> codes_[kTrees];
};

// Counts 4 x 4 blocks; with `sub` set, planes 1 and 2 are halved first, so width 64 gives 16
// blocks in plane 0 and 8 in the others.
int planeBlocksX(int width, int plane, bool sub) { return (plane && sub ? width / 2 : width) / 4; }
int planeBlocksY(int height, int plane, bool sub) { return (plane && sub ? height / 2 : height) / 4; }

// Plane p uses stream 5 + 3p for weights and 6 + 3p for bytes. Kind 6 sends its 16 samples as they
// are and ignores `terms`; for other kinds the caller passes the term count that the kind implies,
// which differs between intra and predicted blocks.
void blockData(Encoder& enc, int plane, const H4mBlock& b, int terms) {
    if (b.kind == 6) {
        for (std::uint8_t v : b.raw) enc.byte(6 + 3 * plane, v);
        return;
    }
    if (static_cast<int>(b.terms.size()) != terms)
        throw std::invalid_argument("h4m: term count does not match the kind");
    for (const H4mTerm& t : b.terms) {
        enc.byte(6 + 3 * plane, static_cast<std::uint8_t>(t.code >> 8));
        enc.byte(6 + 3 * plane, static_cast<std::uint8_t>(t.code));
        enc.symbol(5 + 3 * plane, kWeight, t.weight);
    }
}

// Reduces a difference modulo 256 to -128..127: 240 becomes -16, which has the same effect in byte
// arithmetic.
int wrap8(int v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v)); }

}  // namespace

std::vector<std::uint8_t> encodeH4mIntra(const H4mIntraPicture& pic) {
    Encoder enc(16);
    const int bx0 = pic.width / 4, by0 = pic.height / 4;
    const int cbx = planeBlocksX(pic.width, 1, pic.subsampled), cby = planeBlocksY(pic.height, 1, pic.subsampled);
    if (pic.planes[0].size() != static_cast<std::size_t>(bx0 * by0) ||
        pic.planes[1].size() != static_cast<std::size_t>(cbx * cby) || pic.planes[2].size() != pic.planes[1].size())
        throw std::invalid_argument("h4m: block counts do not match the picture size");
    std::vector<int> kinds;
    for (const H4mBlock& b : pic.planes[0]) kinds.push_back(b.kind);
    enc.withRuns(0, 1, kKind, kinds);
    kinds.clear();
    for (std::size_t i = 0; i < pic.planes[1].size(); ++i) {
        // Both chroma kinds share one byte, plane 1 in the low nibble: kinds 8 and 6 give 0x68. A
        // kind above 15 would run into its neighbour or out of the byte.
        if (pic.planes[1][i].kind > 15 || pic.planes[2][i].kind > 15) throw std::invalid_argument("h4m: chroma kind");
        kinds.push_back(pic.planes[1][i].kind | pic.planes[2][i].kind << 4);
    }
    enc.withRuns(2, 3, kKind, kinds);
    for (int p = 0; p < 3; ++p) {
        const int bx = p ? cbx : bx0, by = p ? cby : by0;
        const auto& blocks = pic.planes[p];
        std::vector<int> diffs;
        for (int y = 0; y < by; ++y)
            for (int x = 0; x < bx; ++x) {
                // The prediction is the rounded mean of the left and upper values: 100 and 103
                // give 102. The first column uses the upper value alone, and above the top row 127
                // stands in.
                const int above = y ? blocks[static_cast<std::size_t>((y - 1) * bx + x)].value : 127;
                const int pred =
                    x == 0 ? above : (blocks[static_cast<std::size_t>(y * bx + x - 1)].value + above + 1) >> 1;
                diffs.push_back(wrap8(blocks[static_cast<std::size_t>(y * bx + x)].value - pred) >> pic.s0);
            }
        // Repeats the run logic of withRuns because these values need escapes. A run follows a
        // difference that is zero as a whole, not the closing 0 part of an escaped 127 or -128.
        for (std::size_t i = 0; i < diffs.size(); ++i) {
            enc.escaped(4 + 3 * p, diffs[i]);
            if (diffs[i] != 0) continue;
            int run = 0;
            while (i + 1 < diffs.size() && diffs[i + 1] == 0 && run < 255) {
                ++run;
                ++i;
            }
            enc.symbol(13 + p, kRun, run);
        }
        // Kinds 0 and 8 are fully described by their value; for the rest the kind is the number of
        // terms, except for raw kind 6.
        for (const H4mBlock& b : blocks)
            if (b.kind != 0 && b.kind != 8) blockData(enc, p, b, b.kind);
    }
    BeWriter h;
    h.u8(pic.s0).u8(pic.s1).u16(0).u16(pic.originX).u16(pic.originY);
    return enc.finish(h.data());
}

std::vector<std::uint8_t> encodeH4mPredicted(const H4mPredictedPicture& pic) {
    Encoder enc(17);
    const int mbs = (pic.width / 8) * (pic.height / 8);
    if (pic.macroblocks.size() != static_cast<std::size_t>(mbs))
        throw std::invalid_argument("h4m: macroblock count does not match the picture size");
    // Mode runs (stream 15) and whole-copy runs over the predicted macroblocks (stream 16).
    std::vector<std::pair<int, int>> modeRuns, copyRuns;
    // Collapses the macroblocks into (value, length) runs. Mode 0 macroblocks are left out of the
    // copy runs, so they neither lengthen nor break one.
    for (const H4mMacroblock& mb : pic.macroblocks) {
        if (!modeRuns.empty() && modeRuns.back().first == mb.mode)
            ++modeRuns.back().second;
        else
            modeRuns.push_back({mb.mode, 1});
        if (mb.mode == 0) continue;
        if (!copyRuns.empty() && copyRuns.back().first == int(mb.copyAll))
            ++copyRuns.back().second;
        else
            copyRuns.push_back({int(mb.copyAll), 1});
    }
    // Neighbouring runs differ in mode, so among modes 0 to 2 one bit names the next: 0 to 1 gives
    // (1 + 2) % 3 = 0, and 0 to 2 gives 1. The first mode has no predecessor and takes two bits.
    for (std::size_t i = 0; i < modeRuns.size(); ++i) {
        if (i == 0)
            enc.bits(15, static_cast<std::uint32_t>(modeRuns[0].first), 2);
        else
            enc.bits(15, static_cast<std::uint32_t>((modeRuns[i].first - modeRuns[i - 1].first + 2) % 3), 1);
        enc.longRun(15, modeRuns[i].second);
    }
    // The flag flips from run to run, so its first value and the lengths are enough.
    for (std::size_t i = 0; i < copyRuns.size(); ++i) {
        if (i == 0) enc.bits(16, static_cast<std::uint32_t>(copyRuns[0].first), 1);
        enc.longRun(16, copyRuns[i].second);
    }
    std::vector<int> lumaKinds, chromaKinds;
    // Last value per plane, carried across macroblocks, including predicted ones in between. The
    // sum may leave the byte range; its low 8 bits are what counts. From 250 to value 5 the
    // difference is 11, the sum 261, and 261 & 0xFF is 5 again.
    int running[3] = {127, 127, 127};
    int previousRef = -1, px = 0, py = 0;
    for (const H4mMacroblock& mb : pic.macroblocks) {
        const std::size_t lumaBlocks = 4, chromaBlocks = pic.subsampled ? 1 : 4;
        if (mb.blocks[0].size() != lumaBlocks && !(mb.mode && mb.copyAll))
            throw std::invalid_argument("h4m: a macroblock needs its blocks");
        if (mb.mode == 0) {
            for (int p = 0; p < 3; ++p)
                for (const H4mBlock& b : mb.blocks[p]) {
                    const int d = wrap8(b.value - (running[p] & 0xFF));
                    running[p] += d;
                    enc.escaped(4 + 3 * p, d);
                }
        }
        // Whole-copy macroblocks add no kinds, so the kind lists are shorter than the picture's
        // block count when there are some.
        if (mb.mode == 0 || !mb.copyAll) {
            for (const H4mBlock& b : mb.blocks[0]) lumaKinds.push_back(b.kind);
            for (std::size_t i = 0; i < chromaBlocks; ++i)
                chromaKinds.push_back(mb.blocks[1][i].kind | mb.blocks[2][i].kind << 4);
        }
        if (mb.mode == 0) {
            for (int p = 0; p < 3; ++p)
                for (const H4mBlock& b : mb.blocks[p])
                    if (b.kind != 0) blockData(enc, p, b, b.kind);
            continue;
        }
        // Vectors are coded against the previous one of the same mode and restart from zero when
        // the mode changes. Mode 0 macroblocks have already left the loop body, so they do not
        // reset the prediction.
        if (mb.mode != previousRef) px = py = 0;
        previousRef = mb.mode;
        const auto component = [&enc](int stream, int n, int target, int previous) {
            const int d = 1 << (n + 5);
            int delta = target - previous;
            // Wraps the difference into -d..d - 1, which keeps the symbol within -32..31. With n =
            // 1, d is 64 and a difference of 70 becomes -58: symbol -29, low bit 0. The second
            // modulo is there because % can give a negative result in C++.
            delta = ((delta + d) % (2 * d) + 2 * d) % (2 * d) - d;
            enc.symbol(stream, kVector, delta >> n);
            enc.bits(stream, static_cast<std::uint32_t>(delta & ((1 << n) - 1)), n);
        };
        // Mode 1 reads ranges 0 and 1, mode 2 reads ranges 2 and 3, horizontal before vertical.
        const int r = (mb.mode - 1) * 2;
        component(13, pic.ranges[static_cast<std::size_t>(r)], mb.vx, px);
        component(14, pic.ranges[static_cast<std::size_t>(r + 1)], mb.vy, py);
        px = mb.vx;
        py = mb.vy;
        if (mb.copyAll) continue;
        for (int p = 0; p < 3; ++p)
            for (const H4mBlock& b : mb.blocks[p]) {
                const int k = b.kind & 15;
                if (k == 0) continue;
                // Here the low nibble is one more than the term count: 3 means two terms, and 1
                // means none but still sends e and f. Raw blocks stop before e and f.
                blockData(enc, p, b, k - 1);
                if (k == 6) continue;
                enc.escaped(4 + 3 * p, b.e);
                enc.escaped(4 + 3 * p, b.f);
            }
    }
    // Queued after the loop because zero runs cross macroblock borders and need the complete
    // lists; streams 0 to 3 have no other writer, so the late call changes nothing else.
    enc.withRuns(0, 1, kKind, lumaKinds);
    enc.withRuns(2, 3, kKind, chromaKinds);
    BeWriter h;
    h.u8(pic.s0).u8(pic.s1);
    for (std::uint8_t r : pic.ranges) h.u8(r);
    h.u16(0);
    return enc.finish(h.data());
}

// `yuv` holds three planes back to back, the second and third at half width and height: 16 x 8
// needs 128 + 32 + 32 bytes. Sizes should be multiples of 8, since partial blocks are dropped.
H4mIntraPicture h4mRawPicture(int width, int height, const std::vector<std::uint8_t>& yuv) {
    H4mIntraPicture pic;
    pic.width = width;
    pic.height = height;
    std::size_t offset = 0;
    for (int p = 0; p < 3; ++p) {
        const int w = p ? width / 2 : width, h = p ? height / 2 : height;
        for (int by = 0; by < h / 4; ++by)
            for (int bx = 0; bx < w / 4; ++bx) {
                H4mBlock b;
                b.kind = 6;
                // Sample i sits at row i / 4, column i % 4 of the block, so i = 5 reads one row
                // down and one column in.
                for (int i = 0; i < 16; ++i)
                    b.raw[static_cast<std::size_t>(i)] =
                        yuv[offset + static_cast<std::size_t>((by * 4 + i / 4) * w + bx * 4 + i % 4)];
                pic.planes[p].push_back(b);
            }
        offset += static_cast<std::size_t>(w * h);
    }
    return pic;
}

// Takes one value per block, plane after plane in row order: 16 x 16 needs 16 + 4 + 4 = 24 values,
// and a shorter list would be read past its end.
H4mIntraPicture h4mFlatPicture(int width, int height, const std::vector<std::uint8_t>& values) {
    H4mIntraPicture pic;
    pic.width = width;
    pic.height = height;
    std::size_t n = 0;
    for (int p = 0; p < 3; ++p) {
        const int blocks = (p ? width / 8 : width / 4) * (p ? height / 8 : height / 4);
        for (int i = 0; i < blocks; ++i) {
            H4mBlock b;
            b.kind = 8;
            b.value = values[n++];
            pic.planes[p].push_back(b);
        }
    }
    return pic;
}

H4mRecord h4mVideoRecord(std::uint8_t kind, std::uint32_t pictureNumber, const std::vector<std::uint8_t>& picture) {
    H4mRecord r;
    r.type = 1;
    r.flags = kind;
    BeWriter w;
    w.u32(pictureNumber).bytes(picture.data(), picture.size());
    r.body = w.data();
    return r;
}

H4mRecord h4mAudioRecord(const std::vector<std::uint8_t>& bytes) {
    H4mRecord r;
    r.type = 0;
    r.body = bytes;
    return r;
}

std::vector<std::uint8_t> writeH4mFile(const H4mFile& f) {
    constexpr std::size_t kHeader = 68;
    BeWriter w;
    w.zeros(kHeader);
    std::vector<std::uint8_t> out = w.data();
    // Overwrites four bytes in the zeroed header, high byte first. Header fields not set below
    // stay zero.
    const auto put32 = [&out](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put32(0x18, static_cast<std::uint32_t>(f.groups.size()));
    put32(0x30, f.audioSize);
    out[0x34] = static_cast<std::uint8_t>(f.width >> 8);
    out[0x35] = static_cast<std::uint8_t>(f.width);
    out[0x36] = static_cast<std::uint8_t>(f.height >> 8);
    out[0x37] = static_cast<std::uint8_t>(f.height);
    out[0x38] = f.hSampling;
    out[0x39] = f.vSampling;
    out[0x3c] = f.audioFormat;
    put32(0x40, f.sampleRate);
    BeWriter body;
    for (const H4mGroup& g : f.groups) {
        body.u32(0).u32(0).u32(g.pictures).u32(0).u32(0);
        for (const H4mRecord& r : g.records) {
            // The size field holds the padded length: a 5-byte body is stored as 8, and the
            // original length is not recorded.
            const std::size_t padded = (r.body.size() + 3) / 4 * 4;
            body.u16(r.type).u16(r.flags).u32(static_cast<std::uint32_t>(padded));
            body.bytes(r.body.data(), r.body.size()).zeros(padded - r.body.size());
        }
    }
    out.insert(out.end(), body.data().begin(), body.data().end());
    return out;
}

}  // namespace ambrel::test
