/*
 * Builds model files in memory, either from a complete SampleModel or chunk by chunk with
 * ModWriter, passes the bytes to readModel and inspects the Shape that comes back. Files that must
 * be refused are read while a PanicCatcher is alive, so the reader's panic arrives as an exception
 * whose text can be compared. Blocks the reader makes go to the fixture's game heap, so a Shape
 * may not be used once that heap has been reset. The tests move from a valid model, through
 * unusual but legal layouts, to single broken fields and finally to random damage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "src/sysBrisel/collision/coll_grid.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/render/resource_list.h"
#include "src/sysBrisel/render/tex_img.h"
#include "src/sysBrisel/shape/mesh.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/mod_writer.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/scoped_heap.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::ModEnvelope;
using ambrel::test::ModJoint;
using ambrel::test::ModTexImage;
using ambrel::test::ModWriter;
using ambrel::test::Panic;
using ambrel::test::PanicCatcher;
using ambrel::test::readModel;
using ambrel::test::SampleModel;
using ambrel::test::sampleModel;

// A null pointer passes too, so the tests also check a count or the contents.
bool aligned32(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 32 == 0; }

// The reader's failure message for the bytes, or "" when they load.
std::string failureOf(const std::vector<std::uint8_t>& bytes, const char* fileName = "bad/broken.mod") {
    // Has to be alive before the read starts, because the panic is raised inside readModel.
    PanicCatcher catcher;
    try {
        readModel(bytes, fileName);
    } catch (const Panic& panic) {
        return panic.what();
    }
    return "";
}

class ModReaderTest : public ::testing::Test {
protected:
    // Made anew for each test, so every read begins with an empty heap unless the test itself has
    // read a model before.
    ambrel::test::ScopedGameHeap heap;
};

TEST_F(ModReaderTest, SampleModelFillsEveryTable) {
    const SampleModel model = sampleModel();
    Shape& s = *readModel(model.build());

    ASSERT_EQ(s.vertices.count, 4);
    EXPECT_TRUE(aligned32(s.vertices.items));
    EXPECT_EQ(s.vertices[2].x, 100.0f);
    EXPECT_EQ(s.vertices[2].z, 40.0f);
    EXPECT_EQ(s.normals.count, 1);
    EXPECT_EQ(s.colours.count, 2);
    EXPECT_EQ(s.texCoordSetCount, 1);
    EXPECT_EQ(s.texCoords[0].count, 4);

    ASSERT_EQ(s.texImgs.count, 1);
    const TexImg& image = s.texImgs[0];
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.format, 0);
    // The image keeps the format index from the file, and gxFormat translates it: index 0 becomes
    // 4.
    EXPECT_EQ(TexImg::gxFormat(image.format), 4);
    ASSERT_EQ(image.dataSize, 32);
    EXPECT_TRUE(aligned32(image.data));
    EXPECT_EQ(std::vector<std::uint8_t>(image.data, image.data + 32), model.texImages[0].data);
    ASSERT_EQ(s.texAttrs.count, 1);

    ASSERT_EQ(s.materials.count, 2);
    const Material& simple = s.materials[0];
    EXPECT_EQ(simple.flags, 0x100u);
    EXPECT_EQ(simple.texAttrIndex, 0);
    EXPECT_EQ(simple.colour.r, 200);
    EXPECT_EQ(simple.lightingValue, 50.0f);  // defaults stay for a simple material
    EXPECT_EQ(simple.textures.count, 0);
    const Material& extended = s.materials[1];
    EXPECT_EQ(extended.index, 1);
    // Indices in the file become pointers into the shape's own tables, so those tables must not
    // move after loading.
    EXPECT_EQ(extended.tevInfo, &s.tevInfos[0]);
    EXPECT_EQ(extended.projectedTexCount, 1);
    ASSERT_EQ(extended.colourKeys.count, 1);
    EXPECT_EQ(extended.colourKeys[0].r.value, 255);
    ASSERT_EQ(extended.alphaKeys.count, 1);
    EXPECT_EQ(extended.alphaKeys[0].a.value, 128);
    EXPECT_EQ(extended.texGens.count, 1);
    ASSERT_EQ(extended.textures.count, 1);
    EXPECT_EQ(extended.textures[0].scaleKeys.count, 1);

    // Stage bytes 0-5 and 8-31 of the file record (which counts 0, 1, 2 ...) are kept.
    ASSERT_EQ(s.tevInfos[0].stages.count, 1);
    // File bytes 6 and 7 are dropped and everything behind them moves down by two: file byte 8
    // lands at index 6 and file byte 31 at index 29.
    const std::uint8_t* stage = s.tevInfos[0].stages[0].bytes;
    EXPECT_EQ(stage[5], 5);
    EXPECT_EQ(stage[6], 8);
    EXPECT_EQ(stage[29], 31);

    ASSERT_EQ(s.vtxMatrices.count, 3);
    EXPECT_TRUE(s.vtxMatrices[1].isJoint);
    EXPECT_EQ(s.vtxMatrices[1].index, 1);
    // A vertex matrix value of 0 or more in the file is a joint index. A negative value v means
    // envelope -v - 1, so -1 is envelope 0 and -3 is envelope 2.
    EXPECT_FALSE(s.vtxMatrices[2].isJoint);
    EXPECT_EQ(s.vtxMatrices[2].index, 0);
    ASSERT_EQ(s.envelopes.count, 1);
    ASSERT_EQ(s.envelopes[0].n, 2);
    EXPECT_EQ(s.envelopes[0].jointIndices[1], 1);
    EXPECT_EQ(s.envelopes[0].weights[1], 0.75f);

    ASSERT_EQ(s.meshes.count, 2);
    EXPECT_EQ(s.meshes[0].joint, &s.joints[1]);
    EXPECT_EQ(s.meshes[0].maxGroupSize, 3);
    EXPECT_EQ(s.meshes[0].attributeFlags, 0x9u);
    const DispList& list = s.meshes[1].groups[0].dispLists[1];
    EXPECT_EQ(list.flags, 1u);
    EXPECT_EQ(list.dataSize, 18u);  // the command, its count and three vertices of five bytes
    EXPECT_TRUE(aligned32(list.data));
    EXPECT_EQ(list.data[0], 0x98);

    ASSERT_EQ(s.joints.count, 2);
    EXPECT_STREQ(s.joints[0].name, "root");
    EXPECT_STREQ(s.joints[1].name, "arm");
    EXPECT_EQ(s.joints[1].parent, &s.joints[0]);
    EXPECT_EQ(s.joints[0].child, &s.joints[1]);
    EXPECT_TRUE(s.joints[1].flagBit0);
    EXPECT_TRUE(s.joints[1].flagBit14);
    EXPECT_EQ(s.joints[1].translation.y, 10.0f);
    EXPECT_EQ(s.boundsMin.y, -2.0f);
    EXPECT_EQ(s.boundsMax.x, 5.0f);

    // Drawing order: pass bit 10, then 9, then 8; children before their joint.
    ASSERT_EQ(s.matPolys.count, 2);
    // Material 1 belongs to an earlier pass than material 0, so the child joint's polygon comes
    // first.
    EXPECT_EQ(s.matPolys[0]->material, &s.materials[1]);
    EXPECT_EQ(s.matPolys[0]->joint, &s.joints[1]);
    EXPECT_EQ(s.matPolys[1]->material, &s.materials[0]);
    EXPECT_EQ(s.matPolys[1]->mesh, &s.meshes[1]);
    EXPECT_EQ(s.matPolys[1]->joint, &s.joints[0]);

    EXPECT_EQ(s.matrixCount, 3);
    ASSERT_EQ(s.collTris.count, 2);
    EXPECT_EQ(s.collTris[1].mapCode, 8);
    // A file without a grid chunk leaves this null, and loading does not build a grid by itself.
    EXPECT_EQ(s.gridCells, nullptr);
}

// A branching tree: children hang under their parents in file order, and the drawing table
// takes every joint after its children, siblings in file order.
TEST_F(ModReaderTest, JointTreesLinkInFileOrderAndDrawChildrenFirst) {
    SampleModel model = sampleModel();
    // Joint 0 is the root with children 1 and 3. Joints 2 and 5 hang under 1, and joint 4 hangs
    // under 3. Joint 5 is separated from its sibling 2 in the file, so it must be appended to an
    // existing child list.
    const int parents[] = {-1, 0, 1, 0, 3, 1};
    model.joints.clear();
    model.jointNames.clear();
    for (const int parent : parents) {
        ModJoint joint;
        joint.parent = parent;
        // Every joint gets one polygon with the same material and mesh. All of them fall into the
        // same pass, so the tree alone decides the drawing order.
        joint.polys = {{0, 1}};
        model.joints.push_back(joint);
        model.jointNames.push_back("j" + std::to_string(model.joints.size() - 1));
    }
    Shape& s = *readModel(model.build());
    ASSERT_EQ(s.joints.count, 6);
    // Turns -1 into a null link. The return type is spelled out because the two results of the
    // conditional differ in type.
    const auto joint = [&](int i) -> CoreNode* { return i < 0 ? nullptr : &s.joints[i]; };
    struct Links {
        int parent, child, next;
    };
    // Joint 1, for example, has parent 0, first child 2 and next sibling 3.
    const Links links[] = {{-1, 1, -1}, {0, 2, 3}, {1, -1, 5}, {0, 4, -1}, {3, -1, -1}, {1, -1, -1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.joints[i].parent, joint(links[i].parent));
        EXPECT_EQ(s.joints[i].child, joint(links[i].child));
        EXPECT_EQ(s.joints[i].next, joint(links[i].next));
    }
    // Below joint 1 come 2 and 5, then 1 itself; then 4 before its parent 3; the root is last.
    const int drawn[] = {2, 5, 1, 4, 3, 0};
    ASSERT_EQ(s.matPolys.count, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s.matPolys[k], s.joints[drawn[k]].polys.child) << "entry " << k;
}

TEST_F(ModReaderTest, EdgePlanesFaceIntoTheTriangle) {
    Shape& s = *readModel(sampleModel().build());
    for (const CollTriangle& tri : s.collTris) {
        const Vector3f* v = s.vertices.items;
        const Vector3f& a = v[tri.vertexIndices[0]];
        const Vector3f& b = v[tri.vertexIndices[1]];
        const Vector3f& c = v[tri.vertexIndices[2]];
        // The average of the corners lies strictly inside a triangle that has an area. A positive
        // distance to all three edge planes therefore shows that each normal points inwards.
        const Vector3f centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(tri.edgePlanes[k].distance(centre), 0.0f) << "edge " << k;
            // Plane k passes through corner k, and its normal has no height component, so the
            // planes stand upright and the inside test depends on x and z alone.
            EXPECT_NEAR(tri.edgePlanes[k].distance(v[tri.vertexIndices[k]]), 0.0f, 1e-3f);
            EXPECT_NEAR(tri.edgePlanes[k].normal.y, 0.0f, 1e-6f);
        }
    }
}

TEST_F(ModReaderTest, StoredGridSharesOneEmptyGroupAndIsKept) {
    SampleModel model = sampleModel();
    model.withGrid = true;
    // Installed before the read, because the grid messages are printed while the file is loading.
    ambrel::test::CapturedLog log;
    Shape& s = *readModel(model.build());
    const std::string text = log.take();

    ASSERT_EQ(s.gridCellsX, 2);
    ASSERT_EQ(s.gridCellsZ, 1);
    EXPECT_EQ(s.gridCellSize, 64.0f);
    const CollGroup& full = *s.gridCells[0];
    ASSERT_EQ(full.triCount, 2);
    EXPECT_EQ(full.tris[1], &s.collTris[1]);
    ASSERT_EQ(full.extraByteCount, 3);
    EXPECT_EQ(full.extra[0], 9);
    // A cell without triangles still points to a group, one with a count of 0, so code that walks
    // the cells need not test for null.
    EXPECT_EQ(s.gridCells[1]->triCount, 0);
    EXPECT_EQ(s.boundsMax.x, 100.0f);  // the grid's extent replaces the joints' bounds
    EXPECT_NE(text.find("got a max of 2 col tris in one block!"), std::string::npos) << text;
    EXPECT_NE(text.find("maxDist = 0.000000 : got a total of 0 col tris"), std::string::npos) << text;

    CollGroup** cells = s.gridCells;
    ambrel::test::CapturedLog again;
    // On a shape that already has its grid this call must return without work: the cell table
    // keeps its address and nothing is logged.
    s.createCollisionGrid(32);
    EXPECT_EQ(s.gridCells, cells);
    EXPECT_EQ(again.take(), "");
}

// The heap the reader's blocks must come from.
bool onHeap(const void* p) {
    const Heap& heap = gsys->heaps[gsys->currentHeap];
    const auto* at = static_cast<const std::uint8_t*>(p);
    // This heap hands out blocks from the top, so the part in use runs from high up to end. A null
    // pointer fails the test.
    return at >= heap.high && at < heap.end;
}

TEST_F(ModReaderTest, GridAndEnvelopeBlocksLiveOnTheGameHeapAndTheGridReportsItsGrowth) {
    SampleModel model = sampleModel();
    model.withGrid = true;
    // Without an envelope the loop over them further down would pass without checking anything.
    ASSERT_FALSE(model.envelopes.empty());
    const std::vector<std::uint8_t> bytes = model.build();
    ambrel::test::CapturedLog log;
    Shape& s = *readModel(bytes);
    const std::string text = log.take();

    EXPECT_TRUE(onHeap(s.gridCells));
    for (int c = 0; c < s.gridCellsX * s.gridCellsZ; ++c) {
        EXPECT_TRUE(onHeap(s.gridCells[c])) << c;
        if (s.gridCells[c]->triCount == 0) continue;  // the shared empty group holds no lists
        EXPECT_TRUE(onHeap(s.gridCells[c]->tris)) << c;
        EXPECT_TRUE(onHeap(s.gridCells[c]->extra)) << c;
    }
    for (const Envelope& e : s.envelopes) {
        EXPECT_TRUE(onHeap(e.jointIndices));
        EXPECT_TRUE(onHeap(e.weights));
    }

    // The kilobytes reported are what the heap grew by while the grid chunk was read: the same
    // file read without its grid uses exactly that much less of the heap.
    const std::size_t at = text.find("COLLGRID USING ");
    ASSERT_NE(at, std::string::npos) << text;
    // The conversion stops at the first character that is not part of the number, so the rest of
    // the log line does no harm.
    const double reported = std::stod(text.substr(at + std::strlen("COLLGRID USING ")));
    const int withGrid = heap.used();
    // Releases the first shape, so s must not be used from here on.
    heap.reset();
    model.withGrid = false;
    readModel(model.build());
    const int withoutGrid = heap.used();
    heap.reset();
    model.withGrid = true;
    readModel(model.build());
    // Reading the first file again must use the same amount of heap. This shows that the
    // difference between the two figures comes from the grid and not from the order of the reads.
    ASSERT_EQ(heap.used(), withGrid);
    // Allows for the loss from rounding to two decimals, which is at most 0.005.
    EXPECT_NEAR(reported, double(withGrid - withoutGrid) / 1024.0, 0.005);
    EXPECT_GT(reported, 0.0);
}

TEST_F(ModReaderTest, EveryMaterialGetsAGraphicsObjectThatTheAttachStepCompiles) {
    // Stands in for the graphics layer and records which materials are compiled and in what order.
    struct Renderer : ambrel::test::HeadlessGraphics {
        int compileMaterial(Material* material, int) override {
            compiled.push_back(material);
            return 32;
        }
        std::vector<Material*> compiled;
    };
    GfxobjInfo* const sentinel = &gsys->resourceList;
    GfxobjInfo* const savedFirst = sentinel->next;
    GfxobjInfo* const savedLast = sentinel->prev;
    // Empties the global list by letting the sentinel point at itself. The entries that were there
    // keep their own links, so putting back the sentinel's two pointers is enough to restore the
    // whole list.
    sentinel->next = sentinel->prev = sentinel;
    Graphics* const savedGfx = gsys->gfx;
    Renderer renderer;
    gsys->gfx = &renderer;
    // Cleared before the read, so the 1 found afterwards must come from the materials that were
    // registered.
    gsys->resourceListChanged = 0;

    SampleModel model = sampleModel();
    ASSERT_GE(model.materials.size(), 2u);
    Shape& s = *readModel(model.build());
    EXPECT_EQ(gsys->resourceListChanged, 1);
    // Newest first: the last material's entry heads the list.
    std::vector<GfxobjInfo*> entries;
    for (GfxobjInfo* e = sentinel->next; e != sentinel; e = e->next) entries.push_back(e);
    ASSERT_EQ(entries.size(), std::size_t(s.materials.count));
    for (int i = 0; i < s.materials.count; ++i) {
        // New entries go to the front, so the list runs backwards: with two materials, material 0
        // is entry 1.
        GfxobjInfo* e = entries[std::size_t(s.materials.count - 1 - i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(e->object, &s.materials[i]);
        EXPECT_STREQ(e->name, "material");
        EXPECT_EQ(e->kind[0], MatobjInfo::kGraphics);
        EXPECT_EQ(e->heapIndex, gsys->currentHeap);
        // Still 0 means the entry has not been attached; the attach step sets it to 1.
        EXPECT_EQ(e->zero, 0u);
        EXPECT_TRUE(onHeap(e));
    }

    // Goes through the list from its head, so the last material is compiled first. It also clears
    // the changed flag, and the second call then finds nothing left to do.
    gsys->attachObjects();
    EXPECT_EQ(renderer.compiled.size(), std::size_t(s.materials.count));
    EXPECT_EQ(renderer.compiled.front(), &s.materials[s.materials.count - 1]);
    for (GfxobjInfo* e : entries) EXPECT_EQ(e->zero, 1u);
    EXPECT_EQ(gsys->resourceListChanged, 0);
    // Nothing new: the next attach step attaches nothing again.
    gsys->attachObjects();
    EXPECT_EQ(renderer.compiled.size(), std::size_t(s.materials.count));

    // The renderer is a local object and the new entries lie on the test's heap, so neither may
    // stay reachable from gsys after the test.
    gsys->gfx = savedGfx;
    sentinel->next = savedFirst;
    sentinel->prev = savedLast;
}

TEST_F(ModReaderTest, TextSectionBuildsLightGroupsRoutesAndCollisionInfos) {
    SampleModel model = sampleModel();
    // One text covers values that are present, values left out, the words NULL and none, quoted
    // names, nested blocks and keywords in the wrong case.
    model.text =
        "lightgroup 3 {\n"
        "  dir 0 -1 0.5  type 2  flags 5  colour 10 20 30 40\n"
        "  texture NULL  material 'mat:3'\n"
        "  lightflare { size 2.5 pos 1 2 3 }\n"
        "  lightflare { size 4 }\n"
        "}\n"
        "route {\n"
        "  name \"main road\"  id ab\n"
        "  point { index 1 pos 0 0 0 width 20 }\n"
        "  point { index 2 pos 10 0 0 state 3 }\n"
        "  point { index 2 pos 20 0 0 }\n"
        "  link { 1 2 }  link { 1 1 }  link { 1 9 }\n"
        "}\n"
        "route { colour 10 20 30 255 }\n"
        "Route 9 LightGroup 8  # exact keywords only\n"
        "collinfo 4 { id gate code ab type 1 radius 5.5 centre 1 2 3\n"
        "  collinfo 5 { type 2 file coll/door.mod getminy\n"
        "    collinfo 6 { type 1 radius none centre none none none }\n"
        "  }\n"
        "}\n";
    Shape& s = *readModel(model.build());

    auto* light = static_cast<LightGroup*>(s.lightGroups.child);
    ASSERT_NE(light, nullptr);
    // The line with "LightGroup 8" must not add a second group, because keywords are matched with
    // their exact case.
    EXPECT_EQ(light->next, nullptr);
    EXPECT_EQ(light->index, 3);
    EXPECT_EQ(light->dir.z, 0.5f);
    EXPECT_EQ(light->type, 2);
    EXPECT_EQ(light->flags, 5);
    EXPECT_EQ(light->colour.a, 40);
    // The bare word NULL stands for no name at all, not for a name of four letters.
    EXPECT_EQ(light->textureName, nullptr);
    EXPECT_STREQ(light->materialName, "mat:3");
    EXPECT_EQ(light->shape, &s);
    auto* flare = static_cast<LightFlare*>(light->flares.child);
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->size, 2.5f);
    EXPECT_EQ(flare->pos.z, 3.0f);
    ASSERT_NE(flare->next, nullptr);
    // Flares keep the order of the text, and values left out of a block do not stop it from being
    // added.
    EXPECT_EQ(static_cast<LightFlare*>(flare->next)->size, 4.0f);

    auto* road = static_cast<RouteGroup*>(s.routeGroups.child);
    ASSERT_NE(road, nullptr);
    EXPECT_STREQ(road->label, "main road");
    // A short code is filled from the left: 'a' is 0x61 and 'b' is 0x62, and the two unused bytes
    // stay 0.
    EXPECT_EQ(road->id, 0x61620000u);
    // This route gives no colour, so the default alpha of 192 stays. The second route gives all
    // four values and ends up with 255.
    EXPECT_EQ(road->colour.a, 192);
    auto* first = static_cast<RoutePoint*>(road->points.child);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 20.0f);
    auto* second = static_cast<RoutePoint*>(first->next);
    auto* third = static_cast<RoutePoint*>(second->next);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(second->state, 3);
    EXPECT_EQ(third->width, RoutePoint::kDefaultWidth);
    // Only "link 1 2" makes a link, to the later point with index 2.
    auto* link = static_cast<RouteLink*>(first->links.child);
    ASSERT_NE(link, nullptr);
    // Two points carry index 2 and the later one is taken. The link from 1 to itself and the link
    // to the missing index 9 are dropped without an error.
    EXPECT_EQ(link->target, third);
    EXPECT_EQ(link->next, nullptr);
    EXPECT_EQ(second->links.child, nullptr);
    auto* coloured = static_cast<RouteGroup*>(road->next);
    ASSERT_NE(coloured, nullptr);
    EXPECT_EQ(coloured->next, nullptr);
    EXPECT_EQ(coloured->colour.r, 10);
    EXPECT_EQ(coloured->colour.a, 255);
    // The label a route keeps when its block gives no name.
    EXPECT_STREQ(coloured->label, "sample route");

    auto* info = static_cast<ObjCollInfo*>(s.collInfos.child);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->index, 4);
    EXPECT_EQ(info->id, FourCharId("gate"));
    EXPECT_EQ(info->code, FourCharId(0x61620000u));
    EXPECT_EQ(info->radius, 5.5f);
    EXPECT_EQ(info->centre.y, 2.0f);
    // A collinfo written inside another one becomes its child in the tree, here down to three
    // levels.
    auto* model2 = static_cast<ObjCollInfo*>(info->child);
    ASSERT_NE(model2, nullptr);
    EXPECT_EQ(model2->type, ObjCollInfo::kCollisionModel);
    EXPECT_STREQ(model2->fileName, "coll/door.mod");
    EXPECT_EQ(model2->getMinY, 1);
    EXPECT_EQ(model2->shape, &s);
    auto* sphere = static_cast<ObjCollInfo*>(model2->child);
    ASSERT_NE(sphere, nullptr);
    // The word none leaves a field at its default instead of being read as a number.
    EXPECT_EQ(sphere->radius, ObjCollInfo::kDefaultRadius);
    EXPECT_EQ(sphere->centre.x, 0.0f);
    EXPECT_EQ(sphere->id, FourCharId("none"));
}

TEST_F(ModReaderTest, ChunkLayoutCases) {
    using Build = std::function<std::vector<std::uint8_t>()>;
    // Each case pairs a legal but unusual file with a check of the one thing it shows.
    struct Case {
        const char* name;
        Build build;
        std::function<void(const Shape&)> check;
    } cases[] = {
        {"end chunk with a body still reads the text",
         [] { return ModWriter().header(0).end("lightgroup 1 { }", 64).bytes(); },
         [](const Shape& s) { EXPECT_NE(s.lightGroups.child, nullptr); }},
        {"a lone set-2 texture-coordinate chunk counts one set",
         [] {
             return ModWriter().texCoords(2, {{0, 0}, {1, 1}}).end().bytes();
         },
         [](const Shape& s) {
             // The count says how many sets are present, not the highest set number plus one. With
             // set 2 alone it is 1 while set 0 stays null, so it cannot serve as a loop limit over
             // the array.
             EXPECT_EQ(s.texCoordSetCount, 1);
             EXPECT_EQ(s.texCoords[2].count, 2);
             EXPECT_EQ(s.texCoords[0].items, nullptr);
         }},
        {"unknown chunk skipped by its length",
         [] {
             // The 8-byte chunk header and the 56-byte body make 64 bytes, which keeps the next
             // chunk on a 32-byte boundary. A body of 60 bytes would be refused as misaligned.
             return ModWriter()
                 .header(5)
                 .chunk(0x70, std::vector<std::uint8_t>(56, 0xEE))
                 .vertices({{1, 2, 3}})
                 .end()
                 .bytes();
         },
         [](const Shape& s) {
             EXPECT_EQ(s.systemFlags, 5u);
             EXPECT_EQ(s.vertices.count, 1);
         }},
        {"vertex bases beyond the meshes are dropped",
         [] {
             // Written by hand to add a vertex-base chunk. Materials and meshes have to come
             // before the joints, or the reader refuses the file.
             SampleModel m = sampleModel();
             ModWriter w;
             w.materials(m.materials, m.tevInfos).texAttrs(m.texAttrs).texImages(m.texImages);
             w.vtxMatrices(m.vtxMatrices).envelopes(m.envelopes).meshes(m.meshes).joints(m.joints);
             w.vertexBases({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, {7}});
             return w.end().bytes();
         },
         [](const Shape& s) {
             // The sample has two meshes but the chunk holds three records, so the third is
             // ignored. The second record is empty and still marks its mesh as having bases.
             EXPECT_TRUE(s.meshes[0].hasVertexBases);
             EXPECT_EQ(s.meshes[0].vertexBases[10], 11);
             EXPECT_TRUE(s.meshes[1].hasVertexBases);
         }},
        {"an empty joint name",
         [] {
             ModJoint joint;
             return ModWriter().joints({joint}).jointNames({""}).end().bytes();
         },
         [](const Shape& s) { EXPECT_STREQ(s.joints[0].name, ""); }},
        {"only an end chunk", [] { return ModWriter().end().bytes(); },
         [](const Shape& s) {
             // With no joints to take the bounds from, the box keeps its empty starting value.
             EXPECT_EQ(s.matrixCount, 0);
             EXPECT_EQ(s.boundsMin.x, BaseShape::kEmptyBound);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanicCatcher catcher;
        try {
            // A panic is recorded as a failure of this case alone, so the remaining cases still
            // run.
            c.check(*readModel(c.build()));
        } catch (const Panic& panic) {
            ADD_FAILURE() << panic.what();
        }
    }
}

// A chunk body: a count, padding to the next 32-byte offset, then the rest.
std::vector<std::uint8_t> countBody(std::int32_t count, std::size_t restBytes = 0) {
    ambrel::test::BeWriter b;
    // The count takes 4 bytes and the padding 20. With the 8-byte chunk header in front, that puts
    // the first record at offset 32 of the chunk.
    b.s32(count).zeros(20 + restBytes);
    return b.data();
}

TEST_F(ModReaderTest, BrokenFilesAreRejectedWithTheirName) {
    using Mutate = std::function<void(SampleModel&)>;
    // Builds a valid model with exactly one thing changed. The grid is switched on before the
    // change is applied, so that a case can also damage the grid.
    auto sample = [](const Mutate& mutate) {
        SampleModel m = sampleModel();
        m.withGrid = true;
        mutate(m);
        return m.build();
    };
    const std::vector<std::uint8_t> whole = sample([](SampleModel&) {});
    // Most cases put an index just past its table or below zero, and the message must name the
    // record, the value and the permitted range. Counts are compared with the bytes left in the
    // file, so 0x10000000 vertices are refused by arithmetic and not by trying to allocate them.
    // The file cut at 74 bytes leaves 2 of the 4 bytes of the count at 72.
    const struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"cut in the middle", std::vector<std::uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)),
         "need at least"},
        // The vertex chunk's header sits at 64..71; its count at 72.
        {"cut inside a count", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 74),
         "file ends early: 4 bytes wanted at offset 0x48, 2 left"},
        {"no end chunk", ModWriter().header(0).bytes(), "the file ends without its end chunk"},
        {"misaligned chunk", ModWriter().header(0).chunk(0x70, std::vector<std::uint8_t>(60, 0)).end().bytes(),
         "chunk start not on boundary 00000084!"},
        {"negative count", ModWriter().chunk(0x10, countBody(-1)).end().bytes(), "negative vertex count -1"},
        {"count beyond the file", ModWriter().chunk(0x10, countBody(0x10000000)).end().bytes(),
         "268435456 vertex records need at least"},
        {"texture format outside the table", sample([](SampleModel& m) { m.texImages[0].format = 9; }),
         "texture image format 9 is outside 0..8"},
        {"collision vertex index", sample([](SampleModel& m) { m.collTris[1].vertices[2] = 9; }),
         "collision triangle vertex 9 is outside 0..3"},
        {"mesh joint index", sample([](SampleModel& m) { m.meshes[1].joint = 5; }), "mesh 1: joint 5 is outside 0..1"},
        {"polygon material index", sample([](SampleModel& m) { m.joints[0].polys[0].first = 7; }),
         "joint 0 polygon: material 7 is outside 0..1"},
        {"polygon mesh index", sample([](SampleModel& m) { m.joints[1].polys[0].second = -2; }),
         "joint 1 polygon: mesh -2 is outside 0..1"},
        {"joint parent after the joint", sample([](SampleModel& m) { m.joints[0].parent = 1; }),
         "joint 0 has parent 1: a parent must be an earlier joint"},
        {"joint its own parent", sample([](SampleModel& m) { m.joints[1].parent = 1; }), "joint 1 has parent 1"},
        {"texture attribute image", sample([](SampleModel& m) { m.texAttrs[0].image = 3; }),
         "texture attribute 0: image 3 is outside 0..0"},
        {"simple material attribute", sample([](SampleModel& m) { m.materials[0].texAttr = 4; }),
         "material 0: texture attribute 4 is outside 0..0"},
        {"material texture attribute", sample([](SampleModel& m) { m.materials[1].textures[0].texAttr = 2; }),
         "material 1 texture: texture attribute 2"},
        {"TEV info index", sample([](SampleModel& m) { m.materials[1].tevInfo = 2; }),
         "material 1: TEV info 2 is outside 0..0"},
        {"vertex matrix joint", sample([](SampleModel& m) { m.vtxMatrices[0] = 5; }),
         "vertex matrix 0: joint 5 is outside 0..1"},
        {"vertex matrix envelope", sample([](SampleModel& m) { m.vtxMatrices[2] = -3; }),
         "vertex matrix 2: envelope 2 is outside 0..0"},
        {"envelope joint", sample([](SampleModel& m) { m.envelopes[0].weights[1].first = 9; }),
         "envelope 0: joint 9 is outside 0..1"},
        {"mesh vertex-matrix slot", sample([](SampleModel& m) { m.meshes[0].groups[0].vtxMatrices[2] = 3; }),
         "mesh 0: vertex matrix 3 is outside 0..2"},
        {"joint name count", sample([](SampleModel& m) { m.jointNames.pop_back(); }), "1 joint names for 2 joints"},
        {"material of two passes", sample([](SampleModel& m) { m.materials[0].flags = 0x300; }),
         "has more than one draw pass"},
        {"material of no pass", sample([](SampleModel& m) { m.materials[0].flags = 0; }),
         "1 of the 2 material polygons reach the drawing table"},
        {"grid cell group", sample([](SampleModel& m) { m.grid.cells[1] = 1; }), "grid cell group 1 is outside 0..0"},
        {"grid triangle", sample([](SampleModel& m) { m.grid.groups[0].tris[0] = 2; }),
         "grid group 0: triangle 2 is outside 0..1"},
        {"grid cells beyond the file", sample([](SampleModel& m) { m.grid.cellsZ = 100000; }),
         "grid cell records need at least"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t>& bytes = c.bytes;
        const std::string expected = c.message;
        const std::string message = failureOf(bytes);
        // The file name must be part of every message, because the rest of the text does not say
        // which model was at fault.
        EXPECT_NE(message.find("bad/broken.mod: "), std::string::npos) << message;
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
}

TEST_F(ModReaderTest, SizesInsideRecordsAreBoundedByTheFile) {
    // A chunk's first record starts at offset 32: the image's data size is its field at 28,
    // an envelope's weight count its first s16.
    std::vector<std::uint8_t> image = ModWriter().texImages({ModTexImage{}}).end().bytes();
    // Numbers in the file are big-endian, so this is the top byte of the size. Setting it to 0x10
    // asks for at least 0x10000000 bytes of texels from a tiny file.
    image[32 + 28] = 0x10;
    std::vector<std::uint8_t> envelope = ModWriter().envelopes({ModEnvelope{{{0, 1.0f}}}}).end().bytes();
    envelope[32] = 0xFF;
    // Both bytes at 0xFF make the 16-bit count -1, which has to be caught before it is used as a
    // size.
    envelope[33] = 0xFF;
    EXPECT_NE(failureOf(image).find("texel byte records need at least"), std::string::npos) << failureOf(image);
    EXPECT_NE(failureOf(envelope).find("negative envelope weight count -1"), std::string::npos);
}

TEST_F(ModReaderTest, ChunksOutOfTheOrderTheReaderNeedsAreRejected) {
    const SampleModel m = sampleModel();
    // The first three cases pass an empty list for the late chunk, so its mere presence in the
    // wrong place is enough for a refusal. In the last case no vertices have been read yet, so the
    // permitted range is printed as 0..-1.
    const struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"meshes after joints", ModWriter().joints({ModJoint{}}).meshes({}).end().bytes(),
         "the meshes chunk follows the joints chunk"},
        {"materials after joints", ModWriter().joints({ModJoint{}}).materials({}).end().bytes(),
         "the materials chunk follows the joints chunk"},
        {"vertices after collision triangles",
         ModWriter().vertices(m.vertices).collTriangles(m.collTris).vertices({}).end().bytes(),
         "the vertex chunk follows the collision triangles"},
        {"triangles before their vertices", ModWriter().collTriangles(m.collTris).vertices(m.vertices).end().bytes(),
         "collision triangle vertex 0 is outside 0..-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = failureOf(c.bytes);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// Thousands of damaged copies of a valid model: each either loads (and its grid builds) or is
// rejected with a message; any out-of-bounds access shows up under the sanitizers.
TEST_F(ModReaderTest, MutatedModelsLoadOrFailCleanly) {
    SampleModel model = sampleModel();
    model.withGrid = true;
    model.text =
        "lightgroup 1 { texture a.bti lightflare { size 2 } }\nroute { point { index 1 } link { 1 1 } }\n"
        "collinfo 0 { type 2 file x.mod collinfo 1 { type 1 radius 3 centre 1 2 3 } }\n";
    // Two starting files are used in turn: one with a stored grid and a text section, one without
    // either. The second kind lets the grid builder run on damaged triangles.
    const std::vector<std::uint8_t> base = model.build();
    SampleModel gridless = sampleModel();
    const std::vector<std::uint8_t> base2 = gridless.build();

    // A fixed seed makes every run damage the same bytes, so a failing round can be repeated.
    std::mt19937 random(20240607u);
    constexpr int kRounds = 3000;
    int loaded = 0;
    int rejected = 0;
    PanicCatcher catcher;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::uint8_t> bytes = round % 2 == 0 ? base : base2;
        // One to four bytes are changed. Few edits leave most of the file intact, so the reader
        // gets past the first chunks in many rounds.
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
                case 0:
                    bytes[at] = std::uint8_t(random());
                    break;
                case 1:
                    bytes[at] ^= std::uint8_t(1u << (random() % 8));
                    break;
                case 2:
                    // In a big-endian field a leading 0xFF gives a negative number and a leading
                    // 0x7F a huge positive one, the two kinds of value that range checks have to
                    // stop.
                    bytes[at] = 0xFF;
                    break;
                default:
                    bytes[at] = 0x7F;
                    break;
            }
        }
        // About one file in ten is also cut at a random length, which may be 0.
        if (random() % 10 == 0) bytes.resize(random() % bytes.size());
        // Drops the previous round's model; otherwise thousands of them would pile up on the heap.
        heap.reset();
        try {
            Shape& s = *readModel(bytes);
            // Grids over damaged coordinates can be millions of cells: build only small ones.
            bool modest = s.collTris.count > 0;
            for (const CollTriangle& tri : s.collTris) {
                for (const int v : tri.vertexIndices) {
                    const Vector3f& p = s.vertices[v];
                    // A coordinate that is not a number fails the comparison as well, so it also
                    // prevents the build. Height is left out because the grid spans x and z.
                    modest = modest && std::abs(p.x) < 1000 && std::abs(p.z) < 1000;
                }
            }
            if (modest) s.createCollisionGrid(32);
            ++loaded;
        } catch (const Panic& panic) {
            // A panic from the grid builder would land here too, and it would also have to carry
            // the file name.
            EXPECT_NE(std::string(panic.what()).find("test.mod: "), std::string::npos) << panic.what();
            ++rejected;
        }
    }
    // Both outcomes must occur. If every file loaded or every file failed, the damage would no
    // longer reach both sides of the reader's checks.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(rejected, 0);
}

}  // namespace
