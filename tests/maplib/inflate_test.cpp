#include "maplib/pack/inflate.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#if AMBREL_HAVE_ZLIB
#include <zlib.h>
#endif

#include "tests/support/deflate_writer.h"

namespace ambrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::DeflateBitWriter;

bool inflates(const Bytes& stream, std::size_t expected, Bytes* out = nullptr) {
    Bytes local;
    Bytes& target = out ? *out : local;
    return inflateRaw(stream.data(), stream.size(), target, expected);
}

// One fixed block: 'A', then a copy of `length` bytes from distance 1, then the end of the block.
Bytes fixedRun(int lengthSymbol, int extraBits, int extraValue, int distCode = 0) {
    DeflateBitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixedSymbol('A');
    w.fixedSymbol(lengthSymbol);
    w.bits(extraValue, extraBits);
    w.code(distCode, 5);
    w.fixedSymbol(256);
    return w.done();
}

// One dynamic block whose literal/length code is 'A' (1 bit), end (2), lengths 3 (3) and 258 (3),
// with the given distance code lengths (symbols 0..n-1), holding 'A' and a copy of 3 at distance 1.
Bytes dynamicBlock(const std::vector<int>& distLengths) {
    DeflateBitWriter w;
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(286 - 257, 5);
    w.bits(static_cast<std::uint32_t>(distLengths.size()) - 1, 5);
    w.bits(19 - 4, 4);
    static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int s : kOrder) w.bits(s < 16 ? 4 : 0, 3);  // lengths 0..15 each get a 4-bit code: the symbol itself
    std::vector<int> lengths(286, 0);
    lengths['A'] = 1;
    lengths[256] = 2;
    lengths[257] = 3;
    lengths[285] = 3;
    lengths.insert(lengths.end(), distLengths.begin(), distLengths.end());
    for (int len : lengths) w.code(len, 4);
    w.code(0, 1);               // 'A'
    w.code(6, 3);               // length 3
    w.code(0, distLengths[0]);  // distance code 0 has the first code of its length
    w.code(2, 2);               // end
    return w.done();
}

TEST(Inflate, SmallestStreams) {
    EXPECT_TRUE(inflates({0x01, 0x00, 0x00, 0xFF, 0xFF}, 0));  // final stored block, LEN 0
    EXPECT_TRUE(inflates({0x03, 0x00}, 0));                    // final fixed block, end code only
    EXPECT_FALSE(inflates({0x03, 0x00}, 1));
    EXPECT_FALSE(inflates({0x01, 0x00, 0x00, 0xFE, 0xFF}, 0));  // NLEN is not ~LEN
    EXPECT_FALSE(inflates({0x07}, 0));                          // block type 3
    EXPECT_FALSE(inflates({}, 0));
}

TEST(Inflate, DeclaredSizeMustBeMetExactly) {
    const Bytes run = fixedRun(285, 0, 0);
    Bytes out;
    ASSERT_TRUE(inflates(run, 259, &out));
    EXPECT_EQ(out, Bytes(259, 'A'));
    EXPECT_FALSE(inflates(run, 258, &out));
    EXPECT_EQ(out.size(), 258u);
    EXPECT_FALSE(inflates(run, 260));
    Bytes trailing = run;
    trailing.insert(trailing.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    EXPECT_TRUE(inflates(trailing, 259));
}

TEST(Inflate, RefusedStreams) {
    const Bytes run = fixedRun(285, 0, 0);
    EXPECT_FALSE(inflates(Bytes(run.begin(), run.end() - 1), 259));  // cut in the middle of the block
    EXPECT_FALSE(inflates(fixedRun(286, 0, 0), 259));                // length symbol 286
    EXPECT_FALSE(inflates(fixedRun(285, 0, 0, 30), 259));            // distance pattern of no symbol
    EXPECT_FALSE(inflates(fixedRun(285, 0, 0, 31), 259));
    EXPECT_FALSE(inflates(fixedRun(285, 0, 0, 2), 259));  // distance 3 with one byte written
}

TEST(Inflate, DistanceCodesWithOneUsedSymbol) {
    Bytes out;
    EXPECT_TRUE(inflates(dynamicBlock({1}), 4, &out));
    EXPECT_EQ(out, Bytes(4, 'A'));
    // A single code longer than one bit leaves the code incomplete; zlib refuses it.
    for (int len : {2, 3, 7, 15}) {
        std::vector<int> dist(1, len);
        EXPECT_FALSE(inflates(dynamicBlock(dist), 4)) << len;
    }
    EXPECT_FALSE(inflates(dynamicBlock({3, 3}), 4));  // two used symbols, incomplete
    EXPECT_TRUE(inflates(dynamicBlock({1, 1}), 4));   // two used symbols, complete
}

#if AMBREL_HAVE_ZLIB

Bytes zlibDeflate(const Bytes& data, int level, int strategy, std::mt19937& rng) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()) + 1024);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Fed in pieces with occasional full flushes, so that streams hold several blocks of a kind.
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t piece = std::min<std::size_t>(data.size() - at, 1 + rng() % 40000);
        z.next_in = const_cast<Bytes::value_type*>(data.data() + at);
        z.avail_in = static_cast<uInt>(piece);
        at += piece;
        EXPECT_EQ(deflate(&z, rng() % 3 == 0 ? Z_FULL_FLUSH : Z_NO_FLUSH), Z_OK);
    }
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

bool zlibInflate(const Bytes& stream, std::size_t expected, Bytes& out) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    out.assign(expected + 1, 0);
    z.next_in = const_cast<Bytes::value_type*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return status == Z_STREAM_END && out.size() == expected;
}

Bytes randomData(std::mt19937& rng, std::size_t maxSize) {
    const std::size_t size = rng() % maxSize;
    Bytes data(size);
    switch (rng() % 3) {
        case 0:  // noise: mostly stored or literal-heavy blocks
            for (auto& b : data) b = static_cast<std::uint8_t>(rng());
            break;
        case 1: {  // a small alphabet with repeats: long matches
            const int alphabet = 2 + static_cast<int>(rng() % 12);
            for (std::size_t i = 0; i < size; ++i) {
                data[i] = (i > 300 && rng() % 4 != 0) ? data[i - 1 - rng() % 300]
                                                      : static_cast<std::uint8_t>('a' + rng() % alphabet);
            }
            break;
        }
        default:
            for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i / (1 + rng() % 7)) & 0xFF);
            break;
    }
    return data;
}

TEST(Inflate, MatchesZlibOnSeededRandomStreams) {
    std::mt19937 rng(4501);
    const struct {
        int level, strategy;
        const char* kind;
    } kinds[] = {{0, Z_DEFAULT_STRATEGY, "stored"},
                 {6, Z_FIXED, "fixed"},
                 {1, Z_FIXED, "fixed"},
                 {6, Z_DEFAULT_STRATEGY, "dynamic"},
                 {9, Z_DEFAULT_STRATEGY, "dynamic"},
                 {6, Z_HUFFMAN_ONLY, "dynamic"},
                 {6, Z_RLE, "dynamic"}};
    constexpr int kCasesPerKind = 12;
    for (const auto& kind : kinds) {
        for (int n = 0; n < kCasesPerKind; ++n) {
            constexpr std::size_t kMaxSize = 200000;
            const Bytes data = randomData(rng, kMaxSize);
            const Bytes stream = zlibDeflate(data, kind.level, kind.strategy, rng);
            Bytes theirs, ours;
            ASSERT_TRUE(zlibInflate(stream, data.size(), theirs));
            ASSERT_TRUE(inflates(stream, data.size(), &ours)) << kind.kind << " case " << n;
            ASSERT_EQ(ours, theirs) << kind.kind << " case " << n;
        }
    }
}

TEST(Inflate, DamagedStreamsNeverDisagreeWithZlib) {
    std::mt19937 rng(4502);
    constexpr int kCases = 2000;
    for (int n = 0; n < kCases; ++n) {
        constexpr std::size_t kMaxSize = 3000;
        const Bytes data = randomData(rng, kMaxSize);
        Bytes stream = zlibDeflate(data, static_cast<int>(rng() % 10), rng() % 2 ? Z_FIXED : Z_DEFAULT_STRATEGY, rng);
        if (stream.empty()) continue;
        for (int flips = 1 + static_cast<int>(rng() % 3); flips > 0; --flips) {
            stream[rng() % stream.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        }
        Bytes ours, theirs;
        if (inflates(stream, data.size(), &ours)) {
            ASSERT_TRUE(zlibInflate(stream, data.size(), theirs)) << "case " << n;
            ASSERT_EQ(ours, theirs) << "case " << n;
        }
    }
}

#endif

}  // namespace
}  // namespace ambrel
