// Milliseconds per 640 x 480 H4M picture over 300 generated pictures: an intra picture of mixed
// block kinds every 30 pictures, the rest predicted with moving vectors, corrections and raw blocks.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "game/screens/h4m_decoder.h"
#include "tests/support/h4m_writer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPictures = 300;
// Pictures 0, 30, ... 270 are intra, 10 of the 300. Picture 0 has to be one, as there is nothing
// yet to predict from.
constexpr int kIntraEvery = 30;

// One encoded picture; intra chooses which decoder call it is given to.
struct Coded {
    bool intra;
    std::vector<std::uint8_t> data;
};

std::vector<Coded> generate() {
    using namespace ambrel::test;
    // The fixed seed keeps the stream identical between runs. Adding or removing an rng() call
    // changes everything generated after it.
    std::mt19937 rng(4);
    std::vector<Coded> out;
    for (int n = 0; n < kPictures; ++n) {
        if (n % kIntraEvery == 0) {
            H4mIntraPicture pic;
            pic.width = kWidth;
            pic.height = kHeight;
            pic.s1 = 4;
            for (int p = 0; p < 3; ++p) {
                // Plane 0 has one block per 4 x 4 pixels, 160 x 120 = 19200. The two others have
                // half the resolution each way and so 80 x 60 = 4800.
                const int blocks = (p ? kWidth / 8 : kWidth / 4) * (p ? kHeight / 8 : kHeight / 4);
                for (int i = 0; i < blocks; ++i) {
                    H4mBlock b;
                    const unsigned r = rng() % 10;
                    // Out of ten blocks, about four are kind 8, three kind 0, one kind 6 and two
                    // are of kinds 1 to 3.
                    b.kind = r < 4 ? 8 : r < 7 ? 0 : r < 8 ? 6 : static_cast<std::uint8_t>(1 + rng() % 3);
                    b.value = static_cast<std::uint8_t>(100 + (i % 40) + rng() % 8);
                    for (auto& v : b.raw) v = static_cast<std::uint8_t>(rng());
                    // Kinds 1 to 3 carry as many terms as their number; the others carry none.
                    if (b.kind != 0 && b.kind != 6 && b.kind != 8)
                        for (int t = 0; t < b.kind; ++t)
                            b.terms.push_back(
                                {static_cast<std::uint16_t>(rng() & 0x7fff), static_cast<std::uint8_t>(rng() % 4)});
                    pic.planes[p].push_back(b);
                }
            }
            out.push_back({true, encodeH4mIntra(pic)});
            continue;
        }
        H4mPredictedPicture pic;
        pic.width = kWidth;
        pic.height = kHeight;
        pic.s1 = 4;
        pic.ranges = {2, 2, 2, 2};
        // One macroblock per 8 x 8 pixels, 4800 per picture.
        for (int i = 0; i < (kWidth / 8) * (kHeight / 8); ++i) {
            H4mMacroblock mb;
            // Mode 2 for about one macroblock in eight, otherwise mode 1.
            mb.mode = 1 + static_cast<int>(rng() % 8 == 0);
            mb.copyAll = rng() % 3 != 0;
            // Both vector components lie between -4 and 4.
            mb.vx = static_cast<int>(rng() % 9) - 4;
            mb.vy = static_cast<int>(rng() % 9) - 4;
            for (int p = 0; p < 3; ++p) {
                // Four blocks for plane 0 and one for each of the others, six per macroblock.
                mb.blocks[p].resize(p ? 1 : 4);
                for (auto& b : mb.blocks[p]) {
                    const unsigned r = rng() % 8;
                    // r = 0 to 2 gives kind 0 and 3 gives kind 6; 4, 5, 6 and 7 give kinds 2, 3, 1
                    // and 2.
                    b.kind = r < 3 ? 0 : r < 4 ? 6 : static_cast<std::uint8_t>(1 + r % 3);
                    for (auto& v : b.raw) v = static_cast<std::uint8_t>(rng());
                    // Counts from 1, so a kind here has one term fewer than its number: kind 3
                    // gets two, kinds 0 and 1 none. Kind 6 is held to none as well.
                    for (int t = 1; t < (b.kind == 6 ? 1 : b.kind); ++t)
                        b.terms.push_back({static_cast<std::uint16_t>(rng() & 0x7fff), 1});
                    b.e = static_cast<int>(rng() % 9) - 4;
                    b.f = static_cast<int>(rng() % 5);
                }
            }
            pic.macroblocks.push_back(mb);
        }
        out.push_back({false, encodeH4mPredicted(pic)});
    }
    return out;
}

void BM_H4mDecode640x480(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count; the pictures are generated once, outside the timing.
    static const std::vector<Coded> pictures = generate();
    H4mDecoder decoder;
    // The decoder works in memory owned here, so the arena must outlive its use.
    std::vector<std::uint8_t> arena(H4mDecoder::mapBytes(kWidth, kHeight, 2, 2));
    decoder.setup(arena.data(), arena.size(), kWidth, kHeight, 2, 2);
    // Output rotates through three buffers. Picture 4 goes to slot 1 and predicts from slot 0,
    // where picture 3 went, so a picture never overwrites its own reference.
    std::vector<std::vector<std::uint8_t>> slots(3, std::vector<std::uint8_t>(decoder.pictureSize()));
    for (auto _ : state) {
        int older = 0, newer = 1;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const int slot = static_cast<int>(i % 3);
            auto& out = slots[static_cast<std::size_t>(slot)];
            if (pictures[i].intra)
                decoder.decodeIntra(pictures[i].data.data(), pictures[i].data.size(), out.data());
            else
                decoder.decodePredicted(pictures[i].data.data(), pictures[i].data.size(), out.data(),
                                        slots[static_cast<std::size_t>(newer)].data(), nullptr);
            // Has to come before newer is replaced, or the previous slot would be lost.
            older = newer;
            newer = slot;
            benchmark::DoNotOptimize(out.data());
        }
        (void)older;
    }
    // Milliseconds per picture (the counter prints the number with an "s" unit).
    state.counters["ms_per_picture"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPictures / 1000.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_H4mDecode640x480)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
