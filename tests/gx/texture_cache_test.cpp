// Texture objects on a real context: conversion and upload, the unchanged check, colour-indexed
// objects with their palettes, uploads deferred while output is suppressed, release.
#include "game/gx/textures/texture_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/log_hooks.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/texture_map_bindings.h"
#include "game/gx/textures/gx_texture.h"
#include "game/gx/textures/texel_decode.h"
#include "platform/memory_query.h"
#include "platform/virtual_memory.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/gx_texel_writer.h"
#include "tests/support/output_capture.h"

namespace ambrel::gx::test {
namespace {

using ambrel::test::Bytes;
using ambrel::test::gxTexels;
using Pixels = std::vector<std::uint8_t>;

// Drives texture objects through a real GL context and reads the uploaded texels back to compare
// them with known colours. An object is initialised from memory, possibly converted only when
// bound, bound to a map in the context, and finally released. The tests follow it by its GL name,
// the context's map bindings and the texture statistics. The cache and its statistics are global,
// so the fixture resets the cache around each test and the tests compare counters with earlier
// readings. Warnings are collected in gameLog through a log hook.
constexpr int kSide = 8;

// The level-0 texels of a GL texture as RGBA8.
Pixels texelsOf(GLuint name, int width, int height) {
    // The size must be that of the texture's level 0, since GL writes the whole level into this
    // buffer.
    Pixels p(std::size_t(width) * height * 4, 0xCD);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // The bindings above bypass the renderer's own record of what each unit holds. Unit 0 now has
    // nothing bound, and the record must say so, or a later draw could skip a binding it needs.
    gl::boundTextureUnits()[0] = 0;
    return p;
}

Pixels filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Pixels p;
    for (int i = 0; i < width * height; ++i) p.insert(p.end(), {r, g, b, a});
    return p;
}

// What the texture code wrote to the game's log stream.
std::string gameLog;

class TextureCacheTest : public GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before anything touches the texture code.
        if (IsSkipped() || HasFatalFailure()) return;
        gl::resetTextureCache();
        gameLog.clear();
        gl::setLogHooks({[](const char* text) { gameLog += text; }});
    }
    void TearDown() override {
        // The hook comes off first, so nothing is logged into gameLog while the cache is emptied.
        // The cache is emptied before the base fixture goes, as it deals in GL textures.
        gl::setLogHooks({});
        gl::resetTextureCache();
        GxGlTest::TearDown();
    }
    static Bytes rgb565(std::uint16_t colour) {
        return gxTexels(kFormatRGB565, kSide, kSide, [=](int, int) { return colour; });
    }
};

TEST_F(TextureCacheTest, AnUnchangedReInitialisationDoesNotUploadAgain) {
    Bytes texels = rgb565(0xF800);
    unsigned texture = 0;
    // Other uploads may have happened in this process, so the count is compared with this reading.
    const std::uint64_t uploads = gl::textureStatistics().uploads;
    initTextureObject(texture, texels.data(), kSide, kSide, kFormatRGB565, kWrapRepeat, kWrapClamp, false);
    ASSERT_NE(texture, 0u);
    const GLuint name = gl::textureNameOf(texture);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(texelsOf(name, kSide, kSide), filled(kSide, kSide, 255, 0, 0, 255));
    const Bytes blue = rgb565(0x001F);
    std::copy(blue.begin(), blue.end(), texels.begin());  // new contents at the same address
    // The address and the parameters are as before, so the object counts as unchanged although its
    // memory now holds blue. Rewriting texels in place is therefore not noticed, and the texture
    // stays red until a parameter differs.
    initTextureObject(texture, texels.data(), kSide, kSide, kFormatRGB565, kWrapRepeat, kWrapClamp, false);
    EXPECT_EQ(gl::textureStatistics().uploads, uploads + 1);
    EXPECT_EQ(texelsOf(name, kSide, kSide), filled(kSide, kSide, 255, 0, 0, 255));
    // The second wrap mode differs from the earlier call, which is enough to upload again, and
    // only now does the blue arrive.
    initTextureObject(texture, texels.data(), kSide, kSide, kFormatRGB565, kWrapRepeat, kWrapRepeat, false);
    EXPECT_EQ(gl::textureNameOf(texture), name);  // a new wrap mode re-uploads into the same texture
    EXPECT_EQ(texelsOf(name, kSide, kSide), filled(kSide, kSide, 0, 0, 255, 255));
}

TEST_F(TextureCacheTest, FormatsWithoutAConversionAreNeutralAndWarnOncePerFormat) {
    const Bytes texels(256, 0x55);
    struct Case {
        std::uint32_t format;
        Pixels expected;
        const char* warning;
    };
    // The neutral content depends on the format: opaque white for Z16 and transparent black for
    // the unknown code 7.
    const Case cases[] = {
        {kFormatZ16, filled(4, 4, 255, 255, 255, 255), "Formato de textura no decodificado 0x13 (4x4)"},
        {7, filled(4, 4, 0, 0, 0, 0), "Formato de textura no decodificado 0x7 (4x4)"},
    };
    for (const Case& c : cases) {
        ambrel::test::StdoutCapture out;
        unsigned first = 0, second = 0;
        initTextureObject(first, texels.data(), 4, 4, static_cast<int>(c.format), kWrapClamp, kWrapClamp, false);
        // A second object at another address, so it is not taken for the first one. It must get
        // its texture without a second warning.
        initTextureObject(second, texels.data() + 64, 4, 4, static_cast<int>(c.format), kWrapClamp, kWrapClamp, false);
        EXPECT_EQ(out.take().find(c.warning), std::string::npos) << "the warning belongs to the log stream";
        EXPECT_EQ(texelsOf(gl::textureNameOf(first), 4, 4), c.expected) << c.format;
        const std::string line = std::string("[PC GX Warning] ") + c.warning;
        const std::size_t at = gameLog.find(line);
        EXPECT_NE(at, std::string::npos) << gameLog;
        // The first and last occurrence being the same one shows that the line was logged exactly
        // once for the two objects.
        EXPECT_EQ(at, gameLog.rfind(line)) << gameLog;
    }
}

TEST_F(TextureCacheTest, ColourIndexedObjectsAreConvertedWithTheirPaletteWhenBound) {
    const Bytes palette = ambrel::test::paletteEntries({0xF800, 0x07E0, 0x001F});  // RGB565 red, green, blue
    loadPalette(3, palette.data(), kPaletteRGB565, 3);
    // The left half uses entry 1, green, and the right half entry 2, blue. Red is never used, so
    // falling back to entry 0 would show.
    const Bytes texels = gxTexels(kFormatC8, kSide, kSide, [](int x, int) { return x < 4 ? 1u : 2u; });
    unsigned texture = 0;
    initIndexedTextureObject(texture, texels.data(), kSide, kSide, kFormatC8, kWrapClamp, kWrapClamp, false, 3);
    EXPECT_EQ(gl::textureNameOf(texture), 0u);  // nothing to upload before the binding
    // Binding is the step that brings texels and palette together, so the GL name exists only
    // after this call.
    loadTextureObject(texture, 0);
    const GLuint name = gl::textureNameOf(texture);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(ambrel::gx::context().textureMaps.names[0], name);
    EXPECT_EQ(ambrel::gx::context().textureMaps.loaded[0], 1);
    const Pixels p = texelsOf(name, kSide, kSide);
    EXPECT_EQ(Pixels(p.begin(), p.begin() + 4), (Pixels{0, 255, 0, 255}));
    // Byte 16 is the fifth pixel of the first row, the first one of the blue half.
    EXPECT_EQ(Pixels(p.begin() + 16, p.begin() + 20), (Pixels{0, 0, 255, 255}));

    // Through the plain initialisation a colour-indexed format takes the default palette.
    const Bytes white = ambrel::test::paletteEntries({0xFFFF});
    loadPalette(gl::kDefaultPalette, white.data(), kPaletteRGB565, 1);
    const Bytes zeros = gxTexels(kFormatC4, kSide, kSide, [](int, int) { return 0u; });
    unsigned plain = 0;
    // No palette number is passed here, so the white entry loaded into the default palette shows
    // which one was used.
    initTextureObject(plain, zeros.data(), kSide, kSide, kFormatC4, kWrapClamp, kWrapClamp, false);
    loadTextureObject(plain, 1);
    ASSERT_NE(ambrel::gx::context().textureMaps.names[1], 0u);
    EXPECT_EQ(texelsOf(ambrel::gx::context().textureMaps.names[1], kSide, kSide),
              filled(kSide, kSide, 255, 255, 255, 255));

    // Makes stage 0 sample map 0 and take no rasterised colour, so the pixel read below comes from
    // the indexed texture bound earlier.
    setTevStageSources(0, 0, 0, gx::kChannelNull);
    setTevStagePreset(0, gx::kTevReplace);  // the texture alone
    drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, Rgba{255, 255, 255, 255});
    gl::flushBatch();
    // The quad runs from -0.5 to 0.5, so x = -0.4 is a tenth of the way across, within the green
    // half.
    EXPECT_TRUE(ambrel::test::nearColor(pixelAt(-0.4f, 0), Rgba{0, 255, 0, 255})) << pixelAt(-0.4f, 0);
}

TEST_F(TextureCacheTest, AnUploadWhileSuppressedIsReplayedAtTheFirstBindingAfterwards) {
    // The value x * 97 + y is different for each texel and stays far below 0x8000, so the top bit
    // remains set and a misplaced texel is noticed.
    const Bytes texels = gxTexels(kFormatRGB5A3, kSide, kSide, [](int x, int y) { return 0x8000u | (x * 97 + y); });
    unsigned direct = 0, deferred = 0;
    initTextureObject(direct, texels.data(), kSide, kSide, kFormatRGB5A3, kWrapClamp, kWrapClamp, false);
    // Read after the direct upload, so the differences below belong to the deferred object alone.
    const gl::TextureStatistics before = gl::textureStatistics();
    setGlSuppressed(true);
    initTextureObject(deferred, texels.data(), kSide, kSide, kFormatRGB5A3, kWrapClamp, kWrapClamp, false);
    loadTextureObject(deferred, 2);  // skipped while suppressed
    setGlSuppressed(false);
    // Ending the suppression uploads nothing by itself; the object waits for its next binding.
    EXPECT_EQ(gl::textureNameOf(deferred), 0u);
    loadTextureObject(deferred, 2);
    const GLuint name = gl::textureNameOf(deferred);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(ambrel::gx::context().textureMaps.names[2], name);
    EXPECT_EQ(texelsOf(name, kSide, kSide), texelsOf(gl::textureNameOf(direct), kSide, kSide));
    const gl::TextureStatistics after = gl::textureStatistics();
    EXPECT_EQ(after.deferred, before.deferred + 1);
    EXPECT_EQ(after.replayed, before.replayed + 1);
    const std::uint64_t uploads = after.uploads;
    // The replay must leave the object remembered under the caller's address and parameters, or
    // this identical call would upload once more.
    initTextureObject(deferred, texels.data(), kSide, kSide, kFormatRGB5A3, kWrapClamp, kWrapClamp, false);
    EXPECT_EQ(gl::textureStatistics().uploads, uploads);  // recognised under the address first given
}

TEST_F(TextureCacheTest, ReleaseUnbindsAndDeletesAndANeverUploadedObjectDrawsNothing) {
    const Bytes texels = rgb565(0x07E0);
    unsigned texture = 0;
    initTextureObject(texture, texels.data(), kSide, kSide, kFormatRGB565, kWrapClamp, kWrapClamp, false);
    loadTextureObject(texture, 4);
    const GLuint name = ambrel::gx::context().textureMaps.names[4];
    ASSERT_NE(name, 0u);
    const gl::TextureStatistics before = gl::textureStatistics();
    // At least 8 * 8 * 4 = 256 bytes, the size of the converted image and not of the 128-byte
    // RGB565 source.
    EXPECT_GE(before.bytes, std::size_t{kSide} * kSide * 4);
    // Release has to clear the map as well as delete the GL texture, since the context would
    // otherwise keep a name that GL may hand out again.
    gl::releaseTexture(texture);
    EXPECT_EQ(ambrel::gx::context().textureMaps.names[4], 0u);
    EXPECT_EQ(ambrel::gx::context().textureMaps.loaded[4], 0);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    const gl::TextureStatistics after = gl::textureStatistics();
    EXPECT_EQ(after.freed, before.freed + 1);
    EXPECT_EQ(after.live, before.live - 1);
    EXPECT_LT(after.bytes, before.bytes);

    ambrel::test::StdoutCapture out;
    // The released object is bound again on purpose: the map must end up empty and not marked as
    // loaded, with a warning that names map 5.
    loadTextureObject(texture, 5);
    EXPECT_EQ(ambrel::gx::context().textureMaps.names[5], 0u);
    EXPECT_EQ(ambrel::gx::context().textureMaps.loaded[5], 0);
    EXPECT_NE(gameLog.find("[PC GX Warning] Se pidió la textura "), std::string::npos) << gameLog;
    EXPECT_NE(gameLog.find(" para el mapa 5, pero nunca se subió; se dibujará transparente.\n"), std::string::npos);
    EXPECT_EQ(out.take().find("[PC GX Warning]"), std::string::npos);
}

TEST_F(TextureCacheTest, AnImageRunningIntoUnreadableMemoryIsZeroPadded) {
    const std::size_t page = platform::pageSize();
    // Two pages, the second made unreadable, so that reading past the first page faults instead of
    // returning stray bytes.
    auto* block = static_cast<std::uint8_t*>(platform::mapMemory(2 * page));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(platform::protectAsGuard(block + page, page));
    // An 8 x 8 I8 image is 64 bytes; only its first tile (32 bytes) lies before the guard page.
    std::uint8_t* data = block + page - 32;
    for (int i = 0; i < 32; ++i) data[i] = 200;
    unsigned texture = 0;
    // This message is looked for on stderr, unlike the warnings above, which arrive through the
    // log hook.
    ambrel::test::StderrCapture err;
    initTextureObject(texture, data, kSide, kSide, kFormatI8, kWrapClamp, kWrapClamp, false);
    const std::string text = err.take();
    const Pixels p = texelsOf(gl::textureNameOf(texture), kSide, kSide);
    // An I8 tile is 8 x 4, so the readable 32 bytes are the top four rows, and the last pixel of
    // the image belongs to the padded second tile.
    EXPECT_EQ(Pixels(p.begin(), p.begin() + 4), (Pixels{200, 200, 200, 200}));  // first tile
    EXPECT_EQ(Pixels(p.end() - 4, p.end()), (Pixels{0, 0, 0, 0}));              // padded
    EXPECT_NE(text.find("exceeds readable memory, zero-padded"), std::string::npos) << text;
    // Released while the block is still mapped, since the cache recognises images by address and
    // the same address may be mapped again for something else.
    gl::releaseTexture(texture);
    platform::unmapMemory(block, 2 * page);
}

}  // namespace
}  // namespace ambrel::gx::test
