/*
 * Serves models from memory, loads them through the system and checks what the loader leaves
 * behind. The tests rely on two kinds of evidence: pointer identity, to tell shared objects from
 * separate ones, and the count of file opens, to tell a cache hit from a second read. Files have
 * to be registered before the load that needs them, including files a model refers to in its text.
 * The last test goes one step further and walks the draw lists of a loaded mesh.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/sysBrisel/camera/light_flare.h"
#include "src/sysBrisel/camera/light_group.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/render/tex_img.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/mesh.h"
#include "src/sysBrisel/shape/shape_loader.h"
#include "tests/support/be_writer.h"
#include "tests/support/panic_catcher.h"
#include "tests/sysBrisel/shape_fixtures.h"

namespace {

using ambrel::test::Panic;
using ambrel::test::PanicCatcher;
using ambrel::test::sampleModel;
using ambrel::test::SampleModel;

class ShapeLoadTest : public ambrel::test::ShapeTest {};

// Walks the circular resource list from its head, which is a sentinel and not an entry, and
// returns the first match or null. Kind is compared too, since a shape and a texture may share the
// list.
const GfxobjInfo* entryNamed(const char* name, std::uint32_t kind) {
    for (GfxobjInfo* e = gsys->resourceList.next; e != &gsys->resourceList; e = e->next) {
        if (e->kind[0] == kind && std::strcmp(e->name, name) == 0) return e;
    }
    return nullptr;
}

TEST_F(ShapeLoadTest, CacheReturnsTheSameShapeForTheExactName) {
    files.add("objects/test.mod", sampleModel().build());
    Shape* first = gsys->loadShape("objects/test.mod", true);
    Shape* again = gsys->loadShape("objects/test.mod", true);
    EXPECT_EQ(first, again);
    // Equal pointers alone would not show that the second call skipped the file; the open count
    // does.
    EXPECT_EQ(files.opened("objects/test.mod"), 1);
    EXPECT_STREQ(first->name, "objects/test.mod");

    // The option suffix makes another cache key for the same file.
    Shape* suffixed = gsys->loadShape("objects/test.mod?lod", true);
    EXPECT_NE(suffixed, first);
    EXPECT_EQ(gsys->loadShape("objects/test.mod?lod", true), suffixed);
    // One open for the plain name and one for the first suffixed load. Both count under the plain
    // path, so the suffix is cut off before the file is opened.
    EXPECT_EQ(files.opened("objects/test.mod"), 2);
    // The option lasts only for the load that carries it, so it can't leak into the next one.
    EXPECT_EQ(gsys->shapeLoadOption, nullptr);

    // Without the cache the file is read again, and the new entry is found first from then on.
    Shape* uncached = gsys->loadShape("objects/test.mod", false);
    EXPECT_NE(uncached, first);
    EXPECT_EQ(gsys->loadShape("objects/test.mod", true), uncached);
    EXPECT_EQ(files.opened("objects/test.mod"), 3);
}

TEST_F(ShapeLoadTest, MissingFileIsFatal) {
    PanicCatcher catcher;
    try {
        gsys->loadShape("objects/none.mod?x", true);
        FAIL() << "no panic";
    } catch (const Panic& panic) {
        // The message has to quote the name as the caller gave it, with the option suffix, not the
        // shortened path.
        EXPECT_NE(std::string(panic.what()).find("Could not load shape : objects/none.mod?x"), std::string::npos);
    }
}

TEST_F(ShapeLoadTest, TexturesMaterialsJointsAndContextsAreMadeReady) {
    SampleModel model = sampleModel();
    model.texImages[0].format = 4;  // 8 x 4 texel blocks
    model.texImages[0].mipLevels = 3;
    // Both attributes use image 0, so any difference between their two textures below comes from
    // the attributes.
    model.texAttrs = {ambrel::test::ModTexAttr{0, 0x101, 1, 0.5f}, ambrel::test::ModTexAttr{0, 0, 0, 0.0f}};
    Shape& s = *load(model.build());

    ASSERT_EQ(s.texAttrs.count, 2);
    Texture* t0 = s.texAttrs[0].texture;
    ASSERT_NE(t0, nullptr);
    EXPECT_NE(s.texAttrs[1].texture, t0);  // one texture per attribute, even for a shared image
    EXPECT_EQ(t0->tileWidth, 8);
    EXPECT_EQ(t0->tileHeight, 4);
    // The image's 3 levels give 2 here, while the second attribute gives 0 for the same image.
    EXPECT_EQ(t0->mipmap, 2);
    EXPECT_EQ(s.texAttrs[1].texture->mipmap, 0);
    EXPECT_EQ(t0->wrapFlags, 0x101);
    EXPECT_EQ(t0->width, 4);
    EXPECT_FLOAT_EQ(t0->inverseWidth, 0.25f);
    // The texture points into the image's own data, so the image has to outlive it.
    EXPECT_EQ(t0->texels, s.texImgs[0].data);
    EXPECT_EQ(s.texImgs[0].flushed, s.texImgs[0].data);
    EXPECT_EQ(t0->uploadState, Texture::kUploadNeeded);
    ASSERT_NE(t0->resourceEntry, nullptr);
    // The path is cut to what follows the slash. The number is that of the image: the second
    // attribute's texture is registered as "test.mod:0" too.
    EXPECT_STREQ(t0->resourceEntry->name, "test.mod:0");
    EXPECT_EQ(t0->resourceEntry->object, t0);
    // The newest registration of a name is found first.
    EXPECT_EQ(entryNamed("test.mod:0", GfxobjInfo::kTexture), s.texAttrs[1].texture->resourceEntry);

    EXPECT_EQ(s.materials[0].texture, t0);
    EXPECT_EQ(s.materials[1].textures[0].texture, t0);

    ASSERT_NE(s.defaultContext, nullptr);
    ASSERT_NE(s.defaultContext->data, nullptr);
    EXPECT_STREQ(s.defaultContext->data->name, "Null Anim");
    EXPECT_EQ(s.defaultContext->speed, 30.0f);
    EXPECT_EQ(s.jointContexts[0], s.defaultContext);
    EXPECT_EQ(s.jointContexts[1], s.defaultContext);
    // The arm sits 10 above the root; its inverse takes it back.
    EXPECT_FLOAT_EQ(s.joints[1].restMatrix.m[1][3], 10.0f);
    // A point at height 12 in the rest pose goes to 2 in the arm's own space.
    EXPECT_FLOAT_EQ(s.joints[1].inverseRestMatrix.m[1][3], -10.0f);

    // That makes 0x37. A model without texture coordinates stays at 0x17, as the next test shows.
    EXPECT_EQ(s.attributeMask, 0x17u | (1u << 5));
    EXPECT_NE(entryNamed("objects/test.mod", ShpobjInfo::kShape), nullptr);
    EXPECT_EQ(gsys->resourceListChanged, 1);
}

TEST_F(ShapeLoadTest, WithoutTextureCoordinatesSetZeroGetsOnePair) {
    Shape& s = *load(ambrel::test::ModWriter().header(0).end().bytes(), "empty");
    // The count stays 0 although set 0 holds a pair, so a zero count doesn't mean that set 0 is
    // empty.
    EXPECT_EQ(s.texCoordSetCount, 0);
    EXPECT_EQ(s.attributeMask, 0x17u);
    ASSERT_EQ(s.texCoords[0].count, 1);
    EXPECT_EQ(s.texCoords[0][0].s, 0.0f);
    EXPECT_EQ(s.texCoords[0][0].t, 0.0f);

    load(sampleModel().build(), "plain");
    EXPECT_NE(entryNamed("plain:0", GfxobjInfo::kTexture), nullptr);  // no "/": the whole name
}

TEST_F(ShapeLoadTest, LightGroupsAreKeyedByMaterialOrTexture) {
    struct Case {
        const char* material;
        bool byMaterial;
    } cases[] = {{"'mat:1'", true}, {"'mat:'", false}, {"plain", false}};
    // The digits after the colon pick the material, so 'mat:1' gives materials[1]. With no digits,
    // or no colon, the group falls back to its texture as the key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        SampleModel model = sampleModel();
        model.text = std::string("lightgroup -1 { texture glow.bti material ") + c.material +
                     " lightflare { size 2 pos 1 2 3 } }\n";
        Shape& s = *load(model.build(), std::string("flares/") + c.material);
        auto* group = static_cast<LightGroup*>(s.lightGroups.child);
        ASSERT_NE(group, nullptr);
        ASSERT_NE(group->flareGroup, nullptr);
        if (c.byMaterial) {
            EXPECT_EQ(group->flareGroup->material, &s.materials[1]);
            EXPECT_EQ(group->flareGroup->key, &s.materials[1]);
        } else {
            // glow.bti is missing: the group is keyed by no texture, shared by all such groups.
            EXPECT_EQ(group->flareGroup->key, nullptr);
            EXPECT_EQ(group->flareGroup->material, nullptr);
        }
        EXPECT_EQ(group->flareGroup->blendMode, 1);
    }
}

TEST_F(ShapeLoadTest, CollisionModelsAreLoadedWithTheirGrid) {
    // Only registered here, not loaded: the open count at the end then covers just the loads that
    // gate.mod causes.
    files.add("coll/door.mod", sampleModel().build());
    SampleModel model = sampleModel();
    model.text = "collinfo 0 { type 2 file coll/door.mod getminy collinfo 1 { type 2 file coll/door.mod } }\n";
    Shape& s = *load(model.build(), "objects/gate.mod");
    auto* top = static_cast<ObjCollInfo*>(s.collInfos.child);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->collShape, nullptr);
    // The nested entry names the same file and must share the outer one's shape, so a change made
    // through one is seen through both.
    EXPECT_EQ(static_cast<ObjCollInfo*>(top->child)->collShape, top->collShape);
    EXPECT_NE(top->collShape->gridCells, nullptr);
    EXPECT_EQ(top->collShape->systemFlags & BaseShape::kGetMinY, BaseShape::kGetMinY);
    EXPECT_EQ(files.opened("coll/door.mod"), 1);
}

}  // namespace

namespace {

// The vertices a mesh's lists draw, read back as (position, normal) pairs: the draw commands of
// the model's attribute layout, past the no-op and register loads between them, up to a list
// that ends inside a vertex.
TEST_F(ShapeLoadTest, AMeshWalksTheVerticesItsListsDraw) {
    using ambrel::test::BeWriter;
    SampleModel m = sampleModel();
    const std::vector<std::uint8_t> drawn =
        ambrel::test::modTriangleList(m.meshes[0].attributeFlags, {3, 1, 2}, {0, 1, 2});
    BeWriter list;
    // These 7 bytes have to be skipped by their exact size, or the walk would take an operand for
    // the next command.
    list.u8(0x00).u8(0x08).u8(0x30).u32(0);  // a no-op and a vertex-format register load
    list.bytes(drawn.data(), drawn.size());
    // The count promises 2 vertices but the data stops after one byte, so the walk has to check
    // the bytes left and not trust the count.
    list.u8(0x98).u16(2).u8(0);  // a second draw that ends inside its first vertex
    m.meshes[0].groups[0].dispLists[0].data = list.data();
    files.add("objects/walk.mod", m.build());
    Shape* shape = gsys->loadShape("objects/walk.mod", true);
    ASSERT_NE(shape, nullptr);
    std::vector<std::pair<int, int>> seen;
    shape->meshes[0].forEachDrawnVertex([&](int position, int normal) { seen.emplace_back(position, normal); });
    // Positions come in list order. The normal is 0 throughout, so the 0, 1, 2 passed to the list
    // builder must be stepped over, not read as normals.
    const std::vector<std::pair<int, int>> expected = {{3, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
