/*
 * Checks how textures get room for their texels from a small cache, which block gives way when it
 * is full, and how mipmap settings reach a loaded shape's textures. The cache tests install a
 * cache in the system object and call makeResident on textures made by the fixture; the resulting
 * block, its owner link and the order of use show what happened. The last test needs no cache and
 * loads a built model instead.
 */
#include "src/sysBrisel/render/texture_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "src/sysBrisel/render/tex_img.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"
#include "tests/sysBrisel/shape_fixtures.h"

namespace {

// Counted in units of 64 bytes: 16 * 64 = 1024. The eviction test relies on two textures of 256
// bytes fitting with their headers and a third not.
constexpr int kCache64 = 16;  // a 1 KB cache
constexpr int kTexelBytes = 256;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        gsys->makeTransferBlocks();
        cache = std::make_unique<TextureCache>(kCache64);
        gsys->textureCache = cache.get();
    }
    void TearDown() override {
        // The system must drop its pointer before the fixture's members, and the cache with them,
        // are destroyed.
        gsys->textureCache = nullptr;
        gsys->textureCacheSuspended = false;
    }

    // A cached texture whose image has no texels of its own yet.
    CacheTexture& make(TexImg& image) {
        image.dataSize = kTexelBytes;
        auto& t = textures.emplace_back(std::make_unique<CacheTexture>());
        t->image = &image;
        return *t;
    }

    // Members are destroyed in reverse order, so the images and textures go before the cache and
    // the system goes last.
    ambrel::test::ScopedTestSystem system;
    std::unique_ptr<TextureCache> cache;
    // Held by pointer, so references returned by make stay valid when the vector grows.
    std::vector<std::unique_ptr<CacheTexture>> textures;
    TexImg images[4];
};

TEST_F(TextureCacheTest, FirstUseMakesTheTextureResidentInItsBlock) {
    CacheTexture& t = make(images[0]);
    t.makeResident();
    ASSERT_NE(t.cacheBlock, nullptr);
    // The block refers to the texture's own pointer field, not to the texture, which is the field
    // an eviction leaves null.
    EXPECT_EQ(t.cacheBlock->owner, &t.cacheBlock);
    EXPECT_EQ(images[0].data, t.cacheBlock->texels());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(images[0].data) % 32, 0u);
    EXPECT_GE(images[0].data, reinterpret_cast<std::uint8_t*>(t.cacheBlock + 1));  // texels after the header
    EXPECT_LE(images[0].data + kTexelBytes,
              reinterpret_cast<std::uint8_t*>(t.cacheBlock) + TextureCache::blockBytesFor(kTexelBytes));
    EXPECT_EQ(t.texels, images[0].data);
    EXPECT_EQ(cache->mostRecent(), t.cacheBlock);

    // An image that already has texels keeps them.
    std::uint8_t own[kTexelBytes] = {};
    images[1].data = own;
    CacheTexture& u = make(images[1]);
    u.makeResident();
    EXPECT_EQ(images[1].data, own);
    EXPECT_EQ(u.texels, own);
}

TEST_F(TextureCacheTest, AFullHeapEvictsTheLeastRecentlyUsedBlock) {
    CacheTexture& a = make(images[0]);
    CacheTexture& b = make(images[1]);
    CacheTexture& c = make(images[2]);
    a.makeResident();
    b.makeResident();
    // Using a resident texture again only renews its place in the order; without this call, a
    // would be the one evicted.
    a.makeResident();  // b is now the least recently used
    EXPECT_EQ(cache->leastRecent(), b.cacheBlock);
    c.makeResident();
    EXPECT_EQ(b.cacheBlock, nullptr);
    EXPECT_NE(a.cacheBlock, nullptr);
    ASSERT_NE(c.cacheBlock, nullptr);
    EXPECT_EQ(cache->mostRecent(), c.cacheBlock);
    EXPECT_EQ(cache->leastRecent(), a.cacheBlock);
}

TEST_F(TextureCacheTest, ATextureLargerThanTheCacheIsFatal) {
    CacheTexture& t = make(images[0]);
    // The texels alone fill all 1024 bytes, leaving no room for the block's header, so evicting
    // can't help.
    images[0].dataSize = kCache64 * 64;
    ambrel::test::PanicCatcher catcher;
    EXPECT_THROW(t.makeResident(), ambrel::test::Panic);
}

TEST_F(TextureCacheTest, SuspendedOrMissingCacheLeavesTexturesAlone) {
    CacheTexture& t = make(images[0]);
    gsys->textureCacheSuspended = true;
    t.makeResident();
    EXPECT_EQ(t.cacheBlock, nullptr);
    gsys->textureCacheSuspended = false;
    gsys->textureCache = nullptr;
    t.makeResident();
    EXPECT_EQ(t.cacheBlock, nullptr);
    EXPECT_EQ(images[0].data, nullptr);
}

class TextureLodTest : public ambrel::test::ShapeTest {};

TEST_F(TextureLodTest, MipLevelAndLodBiasFollowTheMipmapSwitch) {
    ambrel::test::SampleModel model = ambrel::test::sampleModel();
    // Four levels give a highest level of 3. Both attributes ask for a bias, but the second has
    // its switch at 0, so its 2.0 is ignored and both values stay 0.
    model.texImages[0].mipLevels = 4;
    model.texAttrs = {ambrel::test::ModTexAttr{0, 0, 1, -1.5f}, ambrel::test::ModTexAttr{0, 0, 0, 2.0f}};
    Shape& s = *load(model.build());
    EXPECT_EQ(s.texAttrs[0].texture->mipmap, 3);
    EXPECT_FLOAT_EQ(s.texAttrs[0].texture->lodBias, -1.5f);
    EXPECT_EQ(s.texAttrs[1].texture->mipmap, 0);
    EXPECT_FLOAT_EQ(s.texAttrs[1].texture->lodBias, 0.0f);
}

}  // namespace
