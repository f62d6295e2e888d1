/*
 * Runs the engine's texture, resource-list, bundle and font code against small files built in
 * memory. Most tests write their bytes to the test disc under dataDir/, load them through gsys,
 * then check the returned object, its entry in the shared resource list and the captured log. That
 * list outlives each load, so a name already registered is answered without opening a file, and
 * tests compare the open count before and after. The table-driven tests run their rows in order
 * under SCOPED_TRACE, so a failure names its row. The remaining tests fill a Texture directly with
 * createBuffer.
 */
#include "src/sysBrisel/render/texture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/sysBrisel/render/big_font_image.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/resource_list.h"
#include "src/sysBrisel/stream/dvd_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/be_writer.h"
#include "tests/support/console_font_writer.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/texture_writer.h"
#include "tests/sysBrisel/system_fixtures.h"

namespace {

using ambrel::test::BtiHeader;
using ambrel::test::BundleWriter;
using ambrel::test::Bytes;
using ambrel::test::Panic;
using ambrel::test::PanicCatcher;
using ::testing::HasSubstr;

// These numbers go into BTI headers. The Texture::k constants are a separate numbering, used in
// TXE files and in Texture::type, so a BTI row needs both: kCMPR in its header and Texture::kCMPR
// as the expected result.
constexpr int kRGB5A3 = 5;  // console format numbers
constexpr int kCMPR = 14;
constexpr int kI4 = 0;
// The packed form of an animation without joints or frames: both counts and three empty value lists.
const Bytes kEmptyAnimation(20, 0);

class TextureTest : public ambrel::test::SystemTest {
protected:
    // Returns the first entry whose name matches exactly, or null. The tests use a null result as
    // proof that a refused or skipped object left nothing in the list.
    static const GfxobjInfo* find(const char* name) {
        for (const GfxobjInfo* entry : resources()) {
            if (std::strcmp(entry->name, name) == 0) return entry;
        }
        return nullptr;
    }
    // Copies byteSize bytes, so a comparison also fails when the texture's size differs from the
    // expected data, not just its contents.
    static Bytes texelsOf(const Texture& texture) { return Bytes(texture.texels, texture.texels + texture.byteSize); }
};

// Steps by 7 modulo 256, so no value repeats within 256 bytes and a shifted or reordered copy
// shows up. The values run 1, 8, 15 and so on, and the first zero comes at index 73, so a 64-byte
// image has no byte that could pass for cleared memory.
Bytes countingBytes(std::size_t n) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

TEST_F(TextureTest, BtiFilesLoadOrAreRefused) {
    // Refused means a null result with a logged message, and the game goes on. Fatal means the
    // load panics and never returns.
    enum Outcome { Loads, Refused, Fatal };
    const struct {
        const char* what;
        BtiHeader header;
        // The value 0xFFFF stands for an empty file, because 0 already means that nothing is cut.
        // An 8 x 4 RGB5A3 file is 32 header bytes and 64 texel bytes, so 32 + 63 drops just the
        // last one.
        std::size_t keep;  // bytes of the file kept; 0: all
        Outcome outcome;
        const char* message;
        int type;
        // A zero wrap byte in the header sets the clamp flag of its axis: bytes 0 and 2 give
        // kClampS, 1 and 0 give kClampT, and 0 and 0 give 0x101.
        std::uint16_t wrap;
    } cases[] = {
        {"CMPR 20 x 16 fits its 4 x 4 tiles", {kCMPR, 20, 16, 0, 0, 32}, 0, Loads, "", Texture::kCMPR, 0x101},
        {"wrap bytes 0 and 2", {kRGB5A3, 8, 4, 0, 2, 32}, 0, Loads, "", Texture::kRGB5A3, Texture::kClampS},
        {"wrap bytes 1 and 0", {kRGB5A3, 8, 4, 1, 0, 32}, 0, Loads, "", Texture::kRGB5A3, Texture::kClampT},
        {"I4 20 x 16 misses its 8 x 8 tiles",
         {kI4, 20, 16, 0, 0, 32},
         0,
         Fatal,
         "Texture case3.bti is not correct size 20 x 16",
         0,
         0},
        {"image data at 64", {kRGB5A3, 8, 4, 0, 0, 64}, 0, Fatal, "Bti file has imageData at offset 64!!!", 0, 0},
        {"palette format 8", {8, 8, 4, 0, 0, 32}, 0, Refused, "console format 8", 0, 0},
        {"texels one byte short", {kRGB5A3, 8, 4, 0, 0, 32}, 32 + 63, Refused, "truncated", 0, 0},
        {"header cut", {kRGB5A3, 8, 4, 0, 0, 32}, 10, Refused, "truncated", 0, 0},
        {"empty file", {kRGB5A3, 8, 4, 0, 0, 32}, 0xFFFF, Refused, "truncated", 0, 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The name carries the row's position, and the I4 row expects "case3.bti" in its message.
        // A row inserted above that one changes the number and breaks the expectation.
        const std::string name = "case" + std::to_string(index++) + ".bti";
        const Bytes texels =
            countingBytes(ambrel::test::consoleTexelBytes(c.header.format, c.header.width, c.header.height));
        Bytes file = ambrel::test::btiFile(c.header, texels);
        if (c.keep == 0xFFFF)
            file.clear();
        else if (c.keep != 0)
            file.resize(c.keep);
        writeDiscFile("dataDir/" + name, file);

        PanicCatcher catcher;
        ambrel::test::CapturedLog log;
        if (c.outcome == Fatal) {
            try {
                gsys->loadTexture(name.c_str());
                // ADD_FAILURE records the failure without leaving the test, so the later rows
                // still run.
                ADD_FAILURE() << "not fatal";
            } catch (const Panic& panic) {
                EXPECT_THAT(panic.what(), HasSubstr(c.message));
            }
            continue;
        }
        Texture* texture = gsys->loadTexture(name.c_str());
        const std::string printed = log.take();
        if (c.outcome == Refused) {
            EXPECT_EQ(texture, nullptr);
            // A refused file must not stay registered, or a later load of the same name would find
            // the broken entry.
            EXPECT_EQ(find(name.c_str()), nullptr);
            EXPECT_THAT(printed, HasSubstr(c.message));
            continue;
        }
        // ASSERT leaves the whole test body, so a failure here also skips the remaining rows. The
        // lines below would otherwise read through a null pointer.
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->type, c.type);
        EXPECT_EQ(texture->width, c.header.width);
        EXPECT_EQ(texture->height, c.header.height);
        EXPECT_EQ(texture->wrapFlags, c.wrap);
        EXPECT_EQ(texture->uploadState, Texture::kUploadNeeded);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(texture->texels) % 32, 0u);
        EXPECT_EQ(texelsOf(*texture), texels);
        const GfxobjInfo* entry = find(name.c_str());
        ASSERT_NE(entry, nullptr);
        // Entry and texture must point at each other: the list finds the texture by name, and the
        // texture reaches its entry to be invalidated.
        EXPECT_EQ(entry->object, texture);
        EXPECT_EQ(texture->resourceEntry, entry);
        EXPECT_EQ(entry->kind[0], GfxobjInfo::kTexture);
        EXPECT_EQ(entry->heapIndex, gsys->currentHeap);
    }
}

TEST_F(TextureTest, TxeFilesTakeTypeAndWrapFromTheTypeWord) {
    const Bytes texels = countingBytes(8 * 4 * 2);
    writeDiscFile("dataDir/good.txe", ambrel::test::txeFile(8, 4, Texture::kRGB5A3, 0x01, texels));
    // Type 12 lies outside the 0 to 9 that the createBuffer test covers. The file is otherwise
    // well formed, so the type alone is the reason for the refusal.
    writeDiscFile("dataDir/badtype.txe", ambrel::test::txeFile(8, 4, 12, 0, texels));
    Bytes cut = ambrel::test::txeFile(8, 4, Texture::kRGB5A3, 0, texels);
    cut.pop_back();
    writeDiscFile("dataDir/cut.txe", cut);

    ambrel::test::CapturedLog log;
    Texture* good = gsys->loadTexture("good.txe");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->type, Texture::kRGB5A3);
    EXPECT_EQ(good->tileWidth, 4);
    EXPECT_EQ(good->wrapFlags, Texture::kClampS);
    EXPECT_EQ(texelsOf(*good), texels);
    EXPECT_EQ(gsys->loadTexture("badtype.txe"), nullptr);
    EXPECT_EQ(gsys->loadTexture("cut.txe"), nullptr);
    EXPECT_THAT(log.take(), HasSubstr("texture type 12"));
}

TEST_F(TextureTest, UnknownExtensionIsFatal) {
    // The file really exists, so the panic comes from its extension. A missing file with a known
    // extension gives null instead, as the next test shows.
    writeDiscFile("dataDir/pic.png", Bytes(64, 0));
    PanicCatcher catcher;
    try {
        gsys->loadTexture("pic.png");
        FAIL() << "not fatal";
    } catch (const Panic& panic) {
        EXPECT_THAT(panic.what(), HasSubstr("Unknown texture extension (png)!!"));
    }
}

TEST_F(TextureTest, SameNameIsLoadedOnceAndMissingFileIsNull) {
    writeDiscFile("dataDir/once.bti", ambrel::test::btiFile(BtiHeader{}));
    const int opened = gsys->openedFileCount;
    Texture* first = gsys->loadTexture("once.bti");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gsys->loadTexture("once.bti"), first);
    // One open for two loads. This is checked before the missing name is requested, so that
    // request cannot disturb the count.
    EXPECT_EQ(gsys->openedFileCount, opened + 1);
    EXPECT_EQ(gsys->loadTexture("missing.bti"), nullptr);
}

TEST_F(TextureTest, CreateBufferSizesAndTilesFollowTheType) {
    const struct {
        int type;
        // 16 x 8 is 128 texels, so 64 bytes mean 4 bits a texel, 128 mean 8, 256 mean 16 and 512
        // mean 32.
        int bytes;  // for 16 x 8 texels
        int tileWidth;
        int tileHeight;
    } cases[] = {
        {0, 256, 4, 4}, {1, 64, 4, 4},  {2, 256, 4, 4}, {3, 64, 8, 8},  {4, 128, 8, 4},
        {5, 128, 8, 4}, {6, 256, 4, 4}, {7, 512, 4, 4}, {8, 128, 4, 4}, {9, 256, 8, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Texture texture;
        // The return value is the tile width, not a success flag.
        EXPECT_EQ(texture.createBuffer(16, 8, c.type, nullptr), c.tileWidth);
        EXPECT_EQ(texture.byteSize, c.bytes);
        EXPECT_EQ(texture.tileHeight, c.tileHeight);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(texture.texels) % 32, 0u);
        EXPECT_FLOAT_EQ(texture.inverseWidth, 1.0f / 16);
        // A new buffer must start out all zero.
        EXPECT_EQ(texelsOf(texture), Bytes(std::size_t(c.bytes), 0));
    }
}

// In RGB5A3 a clear top bit leaves three alpha bits below it: 0x3FFF holds 3, which is scaled by
// 32 to 96. A set top bit means an opaque texel, reported as -1. For IA4 the high nibble is the
// alpha, kept in place, so 0xA5 gives 0xA0.
TEST_F(TextureTest, AlphaIsReadAtTheTiledTexel) {
    const struct {
        const char* what;
        int type;
        int x, y;
        std::uint16_t texel;  // written at (x, y); IA4 texels are one byte
        int alpha;
    } cases[] = {
        {"RGB5A3 translucent", Texture::kRGB5A3, 5, 6, 0x3FFF, 96},
        {"RGB5A3 opaque", Texture::kRGB5A3, 1, 1, 0x8000, -1},
        {"RGB5A3 clear", Texture::kRGB5A3, 7, 0, 0x0FFF, 0},
        {"IA4 alpha nibble", Texture::kIA4, 11, 2, 0xA5, 0xA0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        constexpr int kWidth = 16;
        constexpr int kHeight = 8;
        Texture texture;
        texture.createBuffer(kWidth, kHeight, c.type, nullptr);
        // The index counts texels in tile order, not along image rows. With 4 x 4 tiles, (5, 6)
        // lies in the second tile across and the second down, so a getAlpha that read the image
        // linearly would miss the written texel.
        const std::size_t at = ambrel::test::tiledTexel(c.x, c.y, kWidth, texture.tileWidth, texture.tileHeight);
        if (c.type == Texture::kIA4) {
            texture.texels[at] = static_cast<std::uint8_t>(c.texel);
        } else {
            // Two-byte texels are stored high byte first, whatever the host's byte order, hence
            // the doubled index and the split write.
            texture.texels[at * 2] = static_cast<std::uint8_t>(c.texel >> 8);
            texture.texels[at * 2 + 1] = static_cast<std::uint8_t>(c.texel);
        }
        EXPECT_EQ(texture.getAlpha(c.x, c.y), c.alpha);
    }
    // A 16-bit read that would pass the end of 4-bit texels gives 0.
    Texture small;
    small.createBuffer(8, 8, Texture::kI4, nullptr);
    // The fill makes the expected 0 meaningful, since a new buffer is zero anyway. The 64 texels
    // take 32 bytes, while a two-byte read of the last one would start at byte 126.
    std::memset(small.texels, 0xFF, std::size_t(small.byteSize));
    EXPECT_EQ(small.getAlpha(7, 7), 0);
}

TEST_F(TextureTest, UploadHappensOnceUntilTheEntryInvalidatesIt) {
    Texture texture;
    texture.createBuffer(8, 4, Texture::kRGB5A3, nullptr);
    // Registering comes first because it gives the texture the resourceEntry through which it is
    // invalidated below.
    gsys->addTexture(&texture, "up.bti");
    EXPECT_EQ(texture.uploadState, Texture::kUploadNeeded);
    texture.uploadIfNeeded();
    EXPECT_EQ(texture.uploadState, Texture::kUploaded);
    texture.resourceEntry->invalidate();
    EXPECT_EQ(texture.uploadState, Texture::kUploadNeeded);
    EXPECT_EQ(gsys->resourceListChanged, 1);
}

TEST_F(TextureTest, BundleRegistersItsObjectsAndSkipsUnknownKinds) {
    const Bytes bti = ambrel::test::btiFile(BtiHeader{kRGB5A3, 8, 4, 2, 0, 32}, countingBytes(64));
    BundleWriter bundle;
    // The unknown kind 7 sits between known objects on purpose: if its 12 bytes were skipped
    // wrongly, everything after it would be misread.
    bundle.raw("a.bin", {1, 2, 3})
        .texture("inner.bti", bti)
        .object(7, "odd", Bytes(12, 0xEE))
        .raw("b.bin", {9})
        .object(BundleWriter::kDckAnimation, "cinemas/titles/logoMotioe/logo.dck", kEmptyAnimation)
        .object(BundleWriter::kDcaAnimation, "walk.dca", kEmptyAnimation)
        .raw("c.bin", {4, 5});
    writeDiscFile("dataDir/pack.bun", bundle.file());

    const int opened = gsys->openedFileCount;
    gsys->loadBundle("pack.bun", false);

    const GfxobjInfo* a = find("a.bin");
    const GfxobjInfo* b = find("b.bin");
    const GfxobjInfo* c = find("c.bin");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->kind[0], GfxobjInfo::kBinary);
    EXPECT_EQ(Bytes(static_cast<std::uint8_t*>(a->object), static_cast<std::uint8_t*>(a->object) + 3),
              (Bytes{1, 2, 3}));
    EXPECT_EQ(*static_cast<std::uint8_t*>(b->object), 9);  // the odd object was passed by exactly 12 bytes
    EXPECT_EQ(static_cast<std::uint8_t*>(c->object)[1], 5);
    // Raw data goes to the end of the list, in file order.
    const auto all = resources();
    // The three raw objects are the last three entries, although a texture and two animations lie
    // between them in the file.
    EXPECT_EQ(all[all.size() - 3], a);
    EXPECT_EQ(all.back(), c);

    Texture* inner = gsys->loadTexture("inner.bti");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->wrapFlags, Texture::kClampT);
    EXPECT_EQ(texelsOf(*inner), countingBytes(64));
    EXPECT_EQ(gsys->openedFileCount, opened + 1);  // found in the list, not opened

    // The bundle spells this path "logoMotioe", and loading registers it as "logoMotion". Only the
    // corrected name may be found.
    EXPECT_EQ(find("cinemas/titles/logoMotioe/logo.dck"), nullptr);
    const GfxobjInfo* logo = find("cinemas/titles/logoMotion/logo.dck");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->kind[0], GfxobjInfo::kAnimation);
    ASSERT_NE(find("walk.dca"), nullptr);
    EXPECT_EQ(find("walk.dca")->kind[0], GfxobjInfo::kAnimation);
    EXPECT_EQ(find("odd"), nullptr);
}

TEST_F(TextureTest, CachedBundleTexturesKeepTheirImage) {
    BundleWriter bundle;
    bundle.texture("kept.bti", ambrel::test::btiFile(BtiHeader{}, countingBytes(64)));
    writeDiscFile("dataDir/cache.bun", bundle.file());
    gsys->loadBundle("cache.bun", true);
    // The true flag passed to loadBundle makes the texture a CacheTexture. The cast gives null for
    // a plain Texture, so the ASSERT below checks the kind as well as the presence.
    auto* texture = dynamic_cast<CacheTexture*>(gsys->loadTexture("kept.bti"));
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->image, nullptr);
    // The pointers are equal, so the image and the texture share one block of texels rather than
    // holding copies.
    EXPECT_EQ(texture->image->data, texture->texels);
    EXPECT_EQ(texture->pendingTransfer, nullptr);
}

TEST_F(TextureTest, TruncatedBundleKeepsWhatCameBeforeTheCut) {
    const Bytes bti = ambrel::test::btiFile(BtiHeader{}, countingBytes(64));
    // Each row ends the data early in another way, and all must log "truncated". The size
    // 0x7FFFFFF0 is 15 below the largest signed 32-bit value, so adding a file position to it
    // could overflow, and 0xFFFFFFFF reads as -1 when signed.
    const struct {
        const char* what;
        Bytes file;
        std::vector<const char*> registered;
        std::vector<const char*> missing;
    } cases[] = {
        {"count passes the objects", BundleWriter().raw("one.bin", {1}).file(5), {"one.bin"}, {}},
        {"raw size passes the end",
         BundleWriter().raw("one.bin", {1}).object(0, "big.bin", {1, 2}, 4000).file(),
         {"one.bin"},
         {"big.bin"}},
        {"skipped size passes the end",
         BundleWriter().object(9, "x", {1}, 0x7FFFFFF0).raw("after.bin", {2}).file(),
         {},
         {"after.bin"}},
        {"texture cut",
         [&] {
             // Dropping the final byte shortens only the texture, which comes last, and leaves
             // one.bin whole.
             Bytes file = BundleWriter().raw("one.bin", {1}).texture("cut.bti", bti).file();
             file.resize(file.size() - 1);
             return file;
         }(),
         {"one.bin"},
         {"cut.bti"}},
        {"negative size", BundleWriter().object(0, "neg.bin", {}, 0xFFFFFFFF).file(), {}, {"neg.bin"}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ambrel::test::ScopedTestSystem fresh;  // an empty resource list per case
        const std::string name = "cut" + std::to_string(index++) + ".bun";
        writeDiscFile("dataDir/" + name, c.file);
        ambrel::test::CapturedLog log;
        // This counts the streams open now, unlike openedFileCount, which only grows with each
        // open. Equal values before and after show that the early exit also closes the bundle.
        const int discFiles = DVDStream::openFileCount;
        gsys->loadBundle(name.c_str(), false);
        EXPECT_EQ(DVDStream::openFileCount, discFiles);  // closed
        for (const char* n : c.registered) EXPECT_NE(find(n), nullptr) << n;
        for (const char* n : c.missing) EXPECT_EQ(find(n), nullptr) << n;
        EXPECT_THAT(log.take(), HasSubstr("truncated"));
    }
    gsys->loadBundle("none.bun", false);  // a missing bundle is skipped
}

TEST_F(TextureTest, FontGlyphsAreTheVisibleColumnsOfEachCell) {
    ambrel::test::BeWriter font;
    const auto bti = ambrel::test::consoleFontBti();
    ASSERT_TRUE(font.bytes(bti.data(), bti.size()).saveTo(path("assets/dataDir/consFont.bti")));
    Texture* texture = gsys->loadTexture("consFont.bti");
    ASSERT_NE(texture, nullptr);
    Font console;
    console.setTexture(texture);
    EXPECT_EQ(console.cellWidth, ambrel::test::kConsoleFontWidth / Font::kColumns);
    EXPECT_EQ(console.cellHeight, ambrel::test::kConsoleFontHeight / Font::kRows);
    ASSERT_EQ(console.glyphs.size(), 128u);
    // The expected widths, cell % 6 + 2, are 2, 7, 2 and 3 for these cells. Cells 5 and 6 show the
    // pattern starting over, and 127 is the last glyph.
    for (int cell : {0, 5, 6, 127}) {
        SCOPED_TRACE(cell);
        // One clear column is kept left of the ink.
        EXPECT_EQ(console.glyphs[std::size_t(cell)].x, (cell % Font::kColumns) * console.cellWidth);
        EXPECT_EQ(console.glyphs[std::size_t(cell)].width, cell % 6 + 2);
    }

    Texture big;
    // The buffer must exist before drawImage, which writes straight into its texels.
    big.createBuffer(ambrel::big_font::kWidth, ambrel::big_font::kHeight, Texture::kIA4, nullptr);
    ambrel::big_font::drawImage(big.texels);
    Font bigFont;
    bigFont.setTextureGrid(&big, ambrel::big_font::kRows);
    ASSERT_EQ(bigFont.glyphs.size(), std::size_t(Font::kGridColumns * ambrel::big_font::kRows));
    EXPECT_EQ(bigFont.cellWidth, 24);
    const auto glyph = [&](char c) { return bigFont.glyphs[std::size_t(c - ambrel::big_font::kFirstCharacter)]; };
    // Gives the glyph's left edge within its own cell by taking off the cell's start in the image.
    const auto left = [&](char c) {
        const int cell = c - ambrel::big_font::kFirstCharacter;
        return glyph(c).x - (cell % Font::kGridColumns) * bigFont.cellWidth;
    };
    // With cells 24 wide this is -23, so a glyph's width can be negative, and the space takes its
    // spacing from advance instead.
    EXPECT_EQ(glyph(' ').width, 1 - bigFont.cellWidth);  // a cell without ink
    EXPECT_EQ(left('A'), 3);
    // The ink of 'A' is five dots of 3 texels, 15 in all. The clear column makes the width 16, and
    // one dot of spacing makes the advance 18. For '|' the ink is 3, giving 4 and 6.
    EXPECT_EQ(glyph('A').width, 16);
    EXPECT_EQ(left('|'), 9);
    EXPECT_EQ(glyph('|').width, 4);
    EXPECT_EQ(bigFont.glyphs.back().width, 1 - bigFont.cellWidth);  // past '~' the cells are empty
    // Each glyph advances over its ink and one dot (3 texels) of spacing, from the clear column left
    // of its ink; the space as a glyph three dots wide.
    const std::pair<char, int> advances[] = {{'A', 18}, {'l', 12}, {'|', 6}, {'i', 12}, {' ', 12}};
    for (const auto& [c, advance] : advances) {
        EXPECT_EQ(glyph(c).advance, advance) << c;
        if (c != ' ') {
            EXPECT_EQ(glyph(c).offset, 0) << c;
        }
    }
}

}  // namespace
