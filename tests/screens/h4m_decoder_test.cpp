// The H4M picture decoder against pictures made by the test encoder: raw, flat, smooth and pattern
// intra blocks, copied, half-pixel and corrected macroblocks, vector prediction with its wrap and
// restart, and mutated pictures that must decode inside their buffers.
#include "game/screens/h4m_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/support/h4m_writer.h"

namespace ambrel::test {
namespace {

struct Decoder {
    H4mDecoder dec;
    std::vector<std::uint8_t> arena;
    std::vector<std::uint8_t> out;
    Decoder(int w, int h, int sampling = 2) {
        arena.resize(H4mDecoder::mapBytes(w, h, sampling, sampling));
        EXPECT_EQ(dec.setup(arena.data(), arena.size(), w, h, sampling, sampling), arena.size());
        out.assign(H4mDecoder::pictureBytes(w, h, sampling, sampling), 0xCD);
    }
    const std::vector<std::uint8_t>& intra(const std::vector<std::uint8_t>& data) {
        dec.decodeIntra(data.data(), data.size(), out.data());
        return out;
    }
    const std::vector<std::uint8_t>& predicted(const std::vector<std::uint8_t>& data, const std::uint8_t* first,
                                               const std::uint8_t* second) {
        dec.decodePredicted(data.data(), data.size(), out.data(), first, second);
        return out;
    }
};

std::vector<std::uint8_t> randomPicture(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w * h * 3 / 2));
    for (auto& v : p) v = static_cast<std::uint8_t>(rng());
    return p;
}

TEST(H4mDecoderTest, RawAndFlatIntraPicturesDecodeExactly) {
    for (auto [w, h] : {std::pair{64, 48}, std::pair{48, 64}}) {
        SCOPED_TRACE(w);
        Decoder d(w, h);
        const auto yuv = randomPicture(w, h, 7);
        EXPECT_EQ(d.intra(encodeH4mIntra(h4mRawPicture(w, h, yuv))), yuv);
        // The basis map lies along the picture's longer side.
        EXPECT_EQ(d.dec.basisWidth(), w >= h ? 70 : 38);
        EXPECT_EQ(d.dec.basisHeight(), w >= h ? 38 : 70);

        // Flat blocks: repeated values (zero runs), and differences of 127 and -128 (escapes).
        const int blocks = (w / 4) * (h / 4) + 2 * (w / 8) * (h / 8);
        std::vector<std::uint8_t> values(static_cast<std::size_t>(blocks));
        std::mt19937 rng(3);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = i % 7 < 3 ? 90 : static_cast<std::uint8_t>(rng());
        values[0] = 254;      // 127 above the top border's 127
        values[w / 4] = 255;  // -128 from the block above (254 wraps)
        Decoder f(w, h);
        const auto& pic = f.intra(encodeH4mIntra(h4mFlatPicture(w, h, values)));
        std::size_t n = 0, offset = 0;
        for (int p = 0; p < 3; ++p) {
            const int pw = p ? w / 2 : w, ph = p ? h / 2 : h;
            for (int by = 0; by < ph / 4; ++by)
                for (int bx = 0; bx < pw / 4; ++bx, ++n)
                    for (int i = 0; i < 16; ++i)
                        ASSERT_EQ(pic[offset + static_cast<std::size_t>((by * 4 + i / 4) * pw + bx * 4 + i % 4)],
                                  values[n])
                            << p << " " << bx << "," << by;
            offset += static_cast<std::size_t>(pw * ph);
        }
    }
}

TEST(H4mDecoderTest, LongZeroRunsAcrossAWholePlane) {
    // 1024 luma blocks of one value: runs of 255 follow each other.
    const int w = 128, h = 128;
    std::vector<std::uint8_t> values(static_cast<std::size_t>(32 * 32 + 2 * 16 * 16), 127);
    Decoder d(w, h);
    const auto& pic = d.intra(encodeH4mIntra(h4mFlatPicture(w, h, values)));
    EXPECT_TRUE(std::all_of(pic.begin(), pic.end(), [](std::uint8_t v) { return v == 127; }));
}

H4mIntraPicture flatBlocks(int w, int h, std::uint8_t value) {
    std::vector<std::uint8_t> values(static_cast<std::size_t>((w / 4) * (h / 4) + 2 * (w / 8) * (h / 8)), value);
    return h4mFlatPicture(w, h, values);
}

TEST(H4mDecoderTest, SmoothBlocksBlendUsableNeighbours) {
    // Uniform smooth blocks keep their value.
    H4mIntraPicture uniform = flatBlocks(32, 16, 77);
    for (auto& plane : uniform.planes)
        for (auto& b : plane) b.kind = 0;
    Decoder u(32, 16);
    const auto& up = u.intra(encodeH4mIntra(uniform));
    EXPECT_TRUE(std::all_of(up.begin(), up.end(), [](std::uint8_t v) { return v == 77; }));

    // A smooth block of 100 between flat 80 above, 120 below, 60 left and a raw block on the
    // right (not usable: its own value stands in).
    H4mIntraPicture pic = flatBlocks(16, 16, 50);
    auto& y = pic.planes[0];
    y[1 * 4 + 1].kind = 0;
    y[1 * 4 + 1].value = 100;
    y[0 * 4 + 1].value = 80;
    y[2 * 4 + 1].value = 120;
    y[1 * 4 + 0].value = 60;
    y[1 * 4 + 2].kind = 6;
    y[1 * 4 + 2].value = 200;
    Decoder d(16, 16);
    const auto& out = d.intra(encodeH4mIntra(pic));
    const auto px = [&](int x, int yy) { return out[static_cast<std::size_t>((4 + yy) * 16 + 4 + x)]; };
    EXPECT_EQ(px(0, 0), (6 * 100 + 2 * 80 - 120 + 2 * 60 - 100 + 4) >> 3);
    EXPECT_EQ(px(1, 1), (10 * 100 - 120 - 100 + 4) >> 3);
    EXPECT_EQ(px(3, 3), (6 * 100 - 80 + 2 * 120 - 60 + 2 * 100 + 4) >> 3);
    EXPECT_EQ(px(3, 0), (6 * 100 + 2 * 80 - 120 - 60 + 2 * 100 + 4) >> 3);
}

TEST(H4mDecoderTest, PatternBlocksWeightTheBasisMap) {
    // Luma values 16 x (bx + 4 by): basis entries bx + 4 by, mirrored past the map's right and
    // bottom edges, zero beyond.
    H4mIntraPicture pic = flatBlocks(16, 16, 0);
    for (int i = 0; i < 16; ++i) pic.planes[0][static_cast<std::size_t>(i)].value = static_cast<std::uint8_t>(16 * i);
    H4mBlock& b = pic.planes[0][15];
    b.kind = 2;
    b.terms = {H4mTerm{0x2000, 0}, H4mTerm{static_cast<std::uint16_t>(0x8000 | 0x0800 | 1), 1}};
    pic.s1 = 4;
    Decoder d(16, 16);
    const auto& out = d.intra(encodeH4mIntra(pic));
    EXPECT_EQ(d.dec.basisAt(3, 0), 3);
    EXPECT_EQ(d.dec.basisAt(4, 0), 3);
    EXPECT_EQ(d.dec.basisAt(7, 0), 0);
    EXPECT_EQ(d.dec.basisAt(8, 0), 0);
    EXPECT_EQ(d.dec.basisAt(0, 4), 12);
    EXPECT_EQ(d.dec.basisAt(2, 7), 2);
    EXPECT_EQ(d.dec.basisAt(0, 8), 0);

    // Term 1: origin (0,0), unit steps, magnitude 0 + 1 (bits 13-14), positive.
    // Term 2: origin (1,0), column step 2, magnitude 4 + 0, negative.
    const auto basis = [&](int x, int y) { return d.dec.basisAt(x, y); };
    int acc[16] = {};
    for (int term = 0; term < 2; ++term) {
        int p[16], lo = 99, hi = -1;
        for (int i = 0; i < 16; ++i) {
            p[i] = term == 0 ? basis(i % 4, i / 4) : basis(1 + 2 * (i % 4), i / 4);
            lo = std::min(lo, p[i]);
            hi = std::max(hi, p[i]);
        }
        const int w = term == 0 ? H4mDecoder::rangeFactor(hi - lo) * 1 : -H4mDecoder::rangeFactor(hi - lo) * 4;
        for (int i = 0; i < 16; ++i) acc[i] += p[i] * w;
    }
    int sum = 0;
    for (int a : acc) sum += a;
    const int base = (240 << 4) - (sum >> 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>((12 + i / 4) * 16 + 12 + i % 4)],
                  std::clamp((acc[i] + base) >> 4, 0, 255))
            << i;
}

// The reference sample a compensated pixel reads, edges clamped, averaged by the half-pixel bits.
int compensated(const std::vector<std::uint8_t>& ref, std::size_t offset, int pw, int ph, int x, int y, bool hx,
                bool hy) {
    const auto at = [&](int xx, int yy) {
        return int(ref[offset + static_cast<std::size_t>(std::clamp(yy, 0, ph - 1) * pw + std::clamp(xx, 0, pw - 1))]);
    };
    if (hx && hy) return (at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1) + 2) >> 2;
    if (hx) return (at(x, y) + at(x + 1, y) + 1) >> 1;
    if (hy) return (at(x, y) + at(x, y + 1) + 1) >> 1;
    return at(x, y);
}

// What a whole-copy picture with these per-macroblock vectors and references must give.
std::vector<std::uint8_t> expectedCopy(int w, int h, const std::vector<H4mMacroblock>& mbs,
                                       const std::vector<std::uint8_t>& first,
                                       const std::vector<std::uint8_t>& second) {
    std::vector<std::uint8_t> out(first.size());
    std::size_t offset = 0;
    for (int p = 0; p < 3; ++p) {
        const int s = p ? 1 : 0, pw = w >> s, ph = h >> s;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const H4mMacroblock& mb = mbs[static_cast<std::size_t>((y >> (3 - s)) * (w / 8) + (x >> (3 - s)))];
                const int mx = (x >> (3 - s)) * 8, my = (y >> (3 - s)) * 8;
                const int sx = ((2 * mx + mb.vx) >> (1 + s)) + x - (mx >> s);
                const int sy = ((2 * my + mb.vy) >> (1 + s)) + y - (my >> s);
                out[offset + static_cast<std::size_t>(y * pw + x)] = static_cast<std::uint8_t>(
                    compensated(mb.mode == 1 ? first : second, offset, pw, ph, sx, sy, mb.vx & 1, mb.vy & 1));
            }
        offset += static_cast<std::size_t>(pw * ph);
    }
    return out;
}

TEST(H4mDecoderTest, WholeCopiesFollowTheVectorWithHalfPixels) {
    const int w = 32, h = 24;
    const auto a = randomPicture(w, h, 1);
    const auto b = randomPicture(w, h, 2);
    // Integer, half-x, half-y and both-half vectors, towards and beyond the picture edges, from both
    // references.
    const std::vector<std::pair<int, int>> vectors = {{4, 2},   {1, 0}, {0, 1},  {1, 1}, {-3, -5}, {7, 9},
                                                      {-20, 3}, {0, 0}, {5, -1}, {2, 2}, {-1, -1}, {30, 12}};
    H4mPredictedPicture pic;
    pic.width = w;
    pic.height = h;
    pic.ranges = {2, 1, 0, 3};
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        H4mMacroblock mb;
        mb.mode = i % 5 == 3 ? 2 : 1;
        mb.vx = vectors[i].first;
        mb.vy = vectors[i].second;
        pic.macroblocks.push_back(mb);
    }
    Decoder d(w, h);
    EXPECT_EQ(d.predicted(encodeH4mPredicted(pic), a.data(), b.data()), expectedCopy(w, h, pic.macroblocks, a, b));
}

TEST(H4mDecoderTest, VectorsWrapAndRestartWhenTheReferenceChanges) {
    // Range 0: components live in [-32, 32); 30 then -30 is coded as +4 and wraps. A change of
    // reference restarts the prediction from (0, 0).
    const int w = 64, h = 8;
    const auto a = randomPicture(w, h, 5);
    const auto b = randomPicture(w, h, 6);
    H4mPredictedPicture pic;
    pic.width = w;
    pic.height = h;
    pic.ranges = {0, 0, 0, 0};
    const int vx[8] = {30, -30, 2, 2, -32, 31, 0, 6};
    const int mode[8] = {1, 1, 2, 2, 2, 1, 1, 2};
    for (int i = 0; i < 8; ++i) {
        H4mMacroblock mb;
        mb.mode = mode[i];
        mb.vx = vx[i];
        mb.vy = i % 2 ? -1 : 1;
        pic.macroblocks.push_back(mb);
    }
    Decoder d(w, h);
    EXPECT_EQ(d.predicted(encodeH4mPredicted(pic), a.data(), b.data()), expectedCopy(w, h, pic.macroblocks, a, b));
}

TEST(H4mDecoderTest, CorrectedRawAndIntraMacroblocks) {
    const int w = 16, h = 8;
    const auto ref = randomPicture(w, h, 9);
    H4mPredictedPicture pic;
    pic.width = w;
    pic.height = h;
    pic.s1 = 4;
    pic.ranges = {1, 1, 1, 1};
    H4mMacroblock mb;
    mb.mode = 1;
    mb.copyAll = false;
    mb.vx = 2;
    mb.vy = 0;
    mb.blocks[0].resize(4);
    mb.blocks[0][0].kind = 0;  // copy
    mb.blocks[0][1].kind = 6;  // raw
    for (int i = 0; i < 16; ++i) mb.blocks[0][1].raw[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 9);
    mb.blocks[0][2].kind = 1;  // corrected, no terms: + e
    mb.blocks[0][2].e = 5;
    mb.blocks[0][3].kind = 1;  // corrected with a gain on the deviations
    mb.blocks[0][3].e = -3;
    mb.blocks[0][3].f = 200;  // escaped: 127 + 73
    mb.blocks[1].resize(1);
    mb.blocks[2].resize(1);
    mb.blocks[1][0].kind = 1;
    mb.blocks[1][0].e = 127;  // exactly at the escape limit
    mb.blocks[2][0].kind = 0;
    pic.macroblocks.push_back(mb);
    // An intra macroblock: running values 127 + d, flat-valued kind 8 is a sum of 8 terms here, so
    // use smooth and raw blocks.
    H4mMacroblock intra;
    intra.mode = 0;
    for (int p = 0; p < 3; ++p) {
        intra.blocks[p].resize(p ? 1 : 4);
        for (auto& blk : intra.blocks[p]) {
            blk.kind = 6;
            blk.value = 140;
            blk.raw.fill(static_cast<std::uint8_t>(33 + p));
        }
    }
    intra.blocks[0][3].kind = 0;
    pic.macroblocks.push_back(intra);

    Decoder d(w, h);
    const auto& out = d.predicted(encodeH4mPredicted(pic), ref.data(), nullptr);
    const auto y = [&](const std::vector<std::uint8_t>& v, int x, int yy) {
        return int(v[static_cast<std::size_t>(yy * w + x)]);
    };
    const auto refY = [&](int x, int yy) { return y(ref, std::min(x, w - 1), yy); };
    for (int i = 0; i < 16; ++i) {
        const int x = i % 4, r = i / 4;
        EXPECT_EQ(y(out, x, r), refY(x + 1, r));                                 // top-left: copy
        EXPECT_EQ(y(out, x, 4 + r), i * 9);                                      // bottom-left: raw
        EXPECT_EQ(y(out, 4 + x, 4 + r), std::min(refY(5 + x, 4 + r) + 5, 255));  // bottom-right: + e
    }
    // Top-right: pixel = clip(((D + q x g) >> S1) + Q), D = e << S1, g = 4096 / range x f.
    int q[16], sum = 0;
    for (int i = 0; i < 16; ++i) sum += q[i] = refY(5 + i % 4, i / 4);
    const int mean = (sum + 8) >> 4;
    const auto [lo, hi] = std::minmax_element(q, q + 16);
    const int g = H4mDecoder::reciprocal(*hi - *lo) * 200;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(y(out, 4 + i % 4, i / 4), std::clamp((((-3 << 4) + (q[i] - mean) * g) >> 4) + q[i], 0, 255)) << i;
    // The intra macroblock: raw luma blocks and a smooth one whose neighbours are not usable.
    EXPECT_EQ(y(out, 8, 0), 33);
    EXPECT_EQ(y(out, 12, 0), 140);
    EXPECT_EQ(y(out, 12, 4), 33);
    EXPECT_EQ(out[static_cast<std::size_t>(w * h + 4)], 34);  // Cb of the intra macroblock
}

TEST(H4mDecoderTest, MalformedPicturesStayInsideTheirBuffers) {
    const int w = 32, h = 16;
    const auto yuv = randomPicture(w, h, 11);
    H4mIntraPicture pat = h4mRawPicture(w, h, yuv);
    for (std::size_t i = 0; i < pat.planes[0].size(); i += 3) {
        pat.planes[0][i].kind = static_cast<std::uint8_t>(1 + i % 5);
        pat.planes[0][i].terms.assign(1 + i % 5, H4mTerm{static_cast<std::uint16_t>(i * 977), 3});
    }
    H4mPredictedPicture pred;
    pred.width = w;
    pred.height = h;
    pred.ranges = {3, 3, 2, 2};
    for (int i = 0; i < 8; ++i) {
        H4mMacroblock mb;
        mb.mode = i % 3;
        mb.copyAll = i % 2;
        mb.vx = i * 7 - 20;
        mb.vy = 13 - i * 5;
        for (int p = 0; p < 3; ++p) {
            mb.blocks[p].resize(p ? 1 : 4);
            for (auto& b : mb.blocks[p]) {
                b.kind = static_cast<std::uint8_t>(mb.mode ? (i + p) % 7 : 6);
                if (mb.mode && b.kind > 1 && b.kind != 6)
                    b.terms = std::vector<H4mTerm>(static_cast<std::size_t>(b.kind - 1), H4mTerm{0x7fff, 2});
                b.e = i - 4;
                b.f = 3 * i;
            }
        }
        pred.macroblocks.push_back(mb);
    }
    const std::vector<std::vector<std::uint8_t>> seeds = {encodeH4mIntra(pat), encodeH4mPredicted(pred)};

    // Hand-made worst cases: every bit set (tree deeper than its node budget), a single-leaf
    // value tree whose leaf is the escape value, offsets and counts past the end.
    std::vector<std::uint8_t> ones(4096, 0xFF);
    std::vector<std::uint8_t> escape(H4mDecoder::kPredictedHeaderSize + 64, 0);
    escape[static_cast<std::size_t>(8 + 4 * 4 + 3)] = 4;  // stream 4 at offset 4
    const std::size_t s4 = H4mDecoder::kPredictedHeaderSize + 4;
    escape[s4 + 3] = 1;  // one word: leaf 127
    escape[s4 + 4] = 0x3F;
    escape[s4 + 5] = 0x80;

    Decoder d(w, h);
    const auto ref = randomPicture(w, h, 12);
    for (const auto& data : {ones, escape}) {
        d.dec.decodeIntra(data.data(), data.size(), d.out.data());
        d.dec.decodePredicted(data.data(), data.size(), d.out.data(), ref.data(), ref.data());
    }
    // Seeded mutation fuzz: flipped bytes, random words, truncations.
    std::mt19937 rng(20261219);
    for (int n = 0; n < 1500; ++n) {
        std::vector<std::uint8_t> m = seeds[static_cast<std::size_t>(n % 2)];
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = rng() % m.size();
            switch (rng() % 3) {
                case 0:
                    m[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                    break;
                case 1:
                    m[at] = static_cast<std::uint8_t>(rng());
                    break;
                default:
                    m.resize(std::max<std::size_t>(1, at));
                    break;
            }
        }
        if (n % 2 == 0)
            d.dec.decodeIntra(m.data(), m.size(), d.out.data());
        else
            d.dec.decodePredicted(m.data(), m.size(), d.out.data(), ref.data(), nullptr);
    }
    SUCCEED();
}

}  // namespace
}  // namespace ambrel::test
