#include "src/sysBrisel/collision/coll_info.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/shape/shape.h"
#include "tests/support/recording_graphics.h"
#include "tests/sysBrisel/map_fixtures.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ambrel::test::FloorMapTest;
using ambrel::test::RecordingCreature;

// A collision-info tree built by hand under a shape, and a part table of a given capacity.
class CollTree {
public:
    explicit CollTree(int capacity) : table(std::size_t(capacity)) {
        info.parts = table.data();
        info.capacity = capacity;
    }
    ObjCollInfo& node(CoreNode& parent, FourCharId id, FourCharId code = FourCharId{"none"},
                      int type = ObjCollInfo::kSphere) {
        ObjCollInfo& n = nodes.emplace_back();
        n.id = id;
        n.code = code;
        n.type = type;
        parent.add(&n);
        return n;
    }
    CollPart& part(int i) { return info.parts[i]; }

    Shape shape;
    std::deque<ObjCollInfo> nodes;
    std::vector<CollPart> table;
    CollInfo info;
};

TEST(CollInfo, PartTypesAndLinksFollowTheTree) {
    CollTree t(8);
    ObjCollInfo& root = t.node(t.shape.collInfos, "cent");
    t.node(root, "arm1");
    ObjCollInfo& cyl = t.node(root, "cyl1");
    t.node(cyl, "cyl2");
    t.node(root, "plat", "c001", ObjCollInfo::kCollisionModel);
    ObjCollInfo& extra = t.node(t.shape.collInfos, "xtra");
    t.node(extra, "sub1");
    t.info.initInfo(&t.shape);

    ASSERT_EQ(t.info.partCount, 7);
    const std::uint8_t types[] = {CollPart::kBoundingSphere, CollPart::kSphere,   CollPart::kCylinderGroup,
                                  CollPart::kSphere,         CollPart::kPlatform, CollPart::kExtraRoot,
                                  CollPart::kExtraRoot};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t.part(i).type, types[i]) << i;
        EXPECT_EQ(t.part(i).owner, &t.info) << i;
    }
    EXPECT_EQ(t.part(0).child, 1);
    EXPECT_EQ(t.part(0).next, 5);
    EXPECT_EQ(t.part(1).next, 2);
    EXPECT_EQ(t.part(2).child, 3);
    EXPECT_EQ(t.part(4).next, CollPart::kNone);
    EXPECT_EQ(t.part(0).childAt(2), &t.part(4));
    EXPECT_EQ(t.part(0).childAt(3), nullptr);
    EXPECT_EQ(t.part(1).childAt(0), nullptr);
    EXPECT_TRUE(t.part(4).isClimbable());
    EXPECT_EQ(t.info.findPart(FourCharId{"cyl1"}.value), &t.part(2));
    EXPECT_EQ(t.info.findPart(FourCharId{"none"}.value), nullptr);
}

TEST(CollInfo, FullTableLogsAndKeepsWhatWasMade) {
    CollTree t(1);
    ObjCollInfo& root = t.node(t.shape.collInfos, "cent");
    t.node(root, "arm1");
    CapturedLog log;
    t.info.initInfo(&t.shape);
    EXPECT_NE(log.take().find("### TOO MANY COLLINFOS ! (LIMIT=1)"), std::string::npos);
    ASSERT_EQ(t.info.partCount, 1);
    EXPECT_EQ(t.part(0).type, CollPart::kBoundingSphere);
    EXPECT_EQ(t.part(0).child, CollPart::kNone);

    // The group is hit but has no child part: it answers with itself.
    t.part(0).radius = 10.0f;
    RecordingCreature creature;
    creature.position = Vector3f{5.0f, 0.0f, 0.0f};
    Vector3f push;
    EXPECT_EQ(t.info.checkCollision(creature, push), &t.part(0));
}

TEST(CollInfo, CheckCollisionWalksGroupsAndSkipsCylinders) {
    CollTree t(4);
    ObjCollInfo& root = t.node(t.shape.collInfos, "cent");
    t.node(root, "cyl1");
    t.node(t.nodes[1], "cyl2");
    t.node(root, "head");
    t.info.initInfo(&t.shape);
    ASSERT_EQ(t.info.partCount, 4);
    t.part(0).radius = 100.0f;
    t.part(1).radius = 50.0f;  // the cylinder covers everything but is never hit
    t.part(3).centre = Vector3f{20.0f, 0.0f, 0.0f};
    t.part(3).radius = 5.0f;

    RecordingCreature creature;  // bounding radius 15
    const struct {
        float x;
        CollPart* hit;
        float pushX;
    } cases[] = {
        {30.0f, &t.part(3), 10.0f},  // 15 + 5 - 10 along +x
        {20.0f, &t.part(3), 0.0f},   // on the part's centre: a hit with no push
        {60.0f, nullptr, 0.0f},      // inside the root sphere, beyond the head
        {200.0f, nullptr, 0.0f},     // outside the root sphere
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        creature.position = Vector3f{c.x, 0.0f, 0.0f};
        Vector3f push;
        EXPECT_EQ(t.info.checkCollision(creature, push), c.hit);
        if (c.hit != nullptr) {
            EXPECT_FLOAT_EQ(push.x, c.pushX);
        }
    }
}

TEST(CollInfo, StickableFollowsTypeCodeAndActiveFlag) {
    const struct {
        std::uint8_t type;
        FourCharId code;
        bool active;
        bool stickable;
    } cases[] = {
        {CollPart::kSphere, "s001", true, true},          {CollPart::kSphere, "x001", true, false},
        {CollPart::kSphere, "s001", false, false},        {CollPart::kTubeToChild, "s001", true, true},
        {CollPart::kPlatform, "s001", true, true},        {CollPart::kPlatform, "c001", true, false},
        {CollPart::kBoundingSphere, "s001", true, false},
    };
    for (const auto& c : cases) {
        ObjCollInfo node;
        node.code = c.code;
        CollPart part;
        part.node = &node;
        part.type = c.type;
        part.active = c.active ? 1 : 0;
        EXPECT_EQ(part.isStickable(), c.stickable) << int(c.type) << " " << c.code.at(0);
    }
}

// A random part: platforms are passed over, only the first 128 others take part, and r scaled
// short of 1 keeps r just under 1 on the last of them.
TEST(CollInfo, ARandomPartIsOneOfTheFirst128ThatAreNotPlatforms) {
    const auto table = [](int count, std::uint8_t everyThird) {
        std::vector<CollPart> parts(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) parts[std::size_t(i)].type = i % 3 == 2 ? everyThird : CollPart::kSphere;
        return parts;
    };
    const struct {
        int count;
        std::uint8_t everyThird;  // the type of parts 2, 5, 8 ...
        float r;
        int index;  // -1: none
    } cases[] = {
        {0, CollPart::kSphere, 0.5f, -1},         {3, CollPart::kPlatform, 0.0f, 0},
        {3, CollPart::kPlatform, 0.9999f, 1},  // two parts: int(0.9999 * 2 * 0.999) = 1
        {3, CollPart::kPlatform, 0.5f, 0},     // 0.5 * 2 * 0.999 is still short of 1
        {6, CollPart::kPlatform, 0.75f, 3},    // four parts 0 1 3 4: int(2.997) = 2, part 3
        {2, CollPart::kPlatform, 0.6f, 1},        {1, CollPart::kPlatform, 0.3f, 0},
        {200, CollPart::kSphere, 0.9999f, 127},    // no further than the 128th
        {200, CollPart::kPlatform, 0.9999f, 190},  // the 128th that is not a platform
        {200, CollPart::kTubeToNext, 0.5f, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " parts, r " << c.r);
        std::vector<CollPart> parts = table(c.count, c.everyThird);
        CollInfo info;
        info.parts = parts.empty() ? nullptr : parts.data();
        info.partCount = info.capacity = c.count;
        CollPart* chosen = info.randomPart(c.r);
        if (c.index < 0) {
            EXPECT_EQ(chosen, nullptr);
        } else {
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(info.indexOf(*chosen), c.index);
        }
    }
    std::vector<CollPart> platforms(3);
    for (CollPart& part : platforms) part.type = CollPart::kPlatform;
    CollInfo onlyPlatforms;
    onlyPlatforms.parts = platforms.data();
    onlyPlatforms.partCount = 3;
    EXPECT_EQ(onlyPlatforms.randomPart(0.5f), nullptr);
}

// The part a bomb breaks near a point: the first extra root whose code has 'b' third and whose
// sphere grown by the margin holds the point (its edge included).
TEST(CollInfo, TheBombablePartNearAPointIsTheFirstGrownSphereHoldingIt) {
    struct Part {
        std::uint8_t type;
        FourCharId code;
        float x;  // centre on the x axis, radius 10
    };
    const struct {
        std::vector<Part> parts;
        float margin;
        int index;  // -1: none
    } cases[] = {
        {{{CollPart::kExtraRoot, "x0b1", 0.0f}}, 0.0f, 0},
        {{{CollPart::kExtraRoot, "xb01", 0.0f}}, 0.0f, -1},    // 'b' second
        {{{CollPart::kSphere, "x0b1", 0.0f}}, 0.0f, -1},       // not an extra root
        {{{CollPart::kExtraRoot, "x0b1", 25.0f}}, 10.0f, -1},  // 25 > 10 + 10
        {{{CollPart::kExtraRoot, "x0b1", 20.0f}}, 10.0f, 0},   // on the edge
        {{{CollPart::kExtraRoot, "x0b1", 40.0f}, {CollPart::kExtraRoot, "y0b2", 5.0f}}, 0.0f, 1},
        {{{CollPart::kExtraRoot, "x0b1", 5.0f}, {CollPart::kExtraRoot, "y0b2", 0.0f}}, 0.0f, 0},  // first wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parts.size() << " parts, margin " << c.margin);
        std::deque<ObjCollInfo> nodes;
        std::vector<CollPart> parts(c.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            ObjCollInfo& node = nodes.emplace_back();
            node.code = c.parts[i].code;
            parts[i].node = &node;
            parts[i].type = c.parts[i].type;
            parts[i].centre = Vector3f{c.parts[i].x, 0.0f, 0.0f};
            parts[i].radius = 10.0f;
        }
        CollInfo info;
        info.parts = parts.data();
        info.partCount = int(parts.size());
        CollPart* found = info.bombablePartNear(Vector3f{}, c.margin);
        if (c.index < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(info.indexOf(*found), c.index);
        }
    }
}

TEST(Tube, CappedCollisionPushesOutSidewaysOrThroughTheEnd) {
    Tube tube;
    tube.start = Vector3f{0.0f, 0.0f, 0.0f};
    tube.end = Vector3f{100.0f, 0.0f, 0.0f};
    tube.startRadius = tube.endRadius = 10.0f;
    const struct {
        const char* name;
        Vector3f centre;
        bool hit;
        Vector3f push;
    } cases[] = {
        {"beside the middle", {50.0f, 12.0f, 0.0f}, true, {0.0f, 3.0f, 0.0f}},
        {"just beyond the end", {103.0f, 0.0f, 0.0f}, true, {2.0f, 0.0f, 0.0f}},
        {"far beyond the end", {120.0f, 0.0f, 0.0f}, false, {}},
        {"away from the side", {50.0f, 30.0f, 0.0f}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3f push;
        float t = 0.0f;
        ASSERT_EQ(tube.collideCapped(c.centre, 5.0f, push, t), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(push.x, c.push.x, 1e-4f);
        EXPECT_NEAR(push.y, c.push.y, 1e-4f);
    }
}

// The side test of a tapering tube built from a part and the part it links to: no hit beyond
// either end however near, a touch collides with no push.
TEST(Tube, TheSideTestTapersAlongTheTubeAndIgnoresTheEnds) {
    CollTree tree(3);
    CollPart* parts = tree.info.parts;
    parts[0].type = CollPart::kTubeToNext;
    parts[0].centre = Vector3f{0.0f, 0.0f, 0.0f};
    parts[0].radius = 10.0f;
    parts[0].next = 2;
    parts[0].child = 1;
    parts[1].centre = Vector3f{0.0f, 50.0f, 0.0f};
    parts[2].centre = Vector3f{100.0f, 0.0f, 0.0f};
    parts[2].radius = 20.0f;
    tree.info.partCount = 3;
    for (CollPart* p = parts; p != parts + 3; ++p) p->owner = &tree.info;
    const Tube tube = parts[0].makeTube();
    EXPECT_EQ(tube.end.x, 100.0f);
    EXPECT_EQ(tube.endRadius, 20.0f);
    parts[0].type = CollPart::kTubeToChild;
    EXPECT_EQ(parts[0].makeTube().end.y, 50.0f);

    const struct {
        const char* name;
        Vector3f centre;
        bool hit;
        float pushY, t;
    } cases[] = {
        {"a quarter along, radius 12.5", {25.0f, 15.0f, 0.0f}, true, 2.5f, 0.25f},
        {"touching at the far end", {100.0f, 25.0f, 0.0f}, true, 0.0f, 1.0f},
        {"beyond the start", {-1.0f, 0.0f, 0.0f}, false, 0.0f, 0.0f},
        {"beyond the end", {101.0f, 0.0f, 0.0f}, false, 0.0f, 0.0f},
        {"out of reach", {50.0f, 21.0f, 0.0f}, false, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3f push{9.0f, 9.0f, 9.0f};
        float t = -1.0f;
        ASSERT_EQ(tube.collide(c.centre, 5.0f, push, t), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(push.x, 0.0f, 1e-4f);
        EXPECT_NEAR(push.y, c.pushY, 1e-4f);
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
}

using MakeDynCollShapesTest = FloorMapTest;

TEST_F(MakeDynCollShapesTest, AtMostSixteenPlatformsPerHolder) {
    CollTree t(1);
    BaseShape* platform = ambrel::test::floorModel(0.0f, false, BaseShape::kGetMinY);
    for (int i = 0; i < DynShapeHolder::kMaxShapes + 2; ++i) {
        ObjCollInfo& n = t.node(t.shape.collInfos, "plat", "none", ObjCollInfo::kCollisionModel);
        n.collShape = platform;
        n.index = i;
    }
    RecordingCreature owner;
    DynShapeHolder holder;
    CapturedLog log;
    makeDynCollShapes(holder, &owner, map_, &t.shape);
    EXPECT_NE(log.take().find("TOO MANY PLATFORMS"), std::string::npos);
    ASSERT_EQ(holder.count, DynShapeHolder::kMaxShapes);
    EXPECT_EQ(holder.shape, &t.shape);
    int listed = 0;
    for (CoreNode* n = map_.dynShapes.child; n != nullptr; n = n->next) ++listed;
    EXPECT_EQ(listed, DynShapeHolder::kMaxShapes);
    EXPECT_EQ(holder.shapes[3]->owner, &owner);
    EXPECT_EQ(static_cast<CreatureCollPart*>(holder.shapes[3])->joint, 3);
    for (DynCollShape* shape : holder.shapes) {
        shape->remove();
        delete shape;
    }
}

}  // namespace

namespace {

struct FixedPlace : CollPartUpdater {
    void update(Vector3f& centre, float& radius) override {
        centre = Vector3f{7.0f, 8.0f, 9.0f};
        radius = 4.0f;
    }
};

}  // namespace

// Placing without the renderer: a part with a position provider takes its place from it alone, a
// part on no joint keeps its local centre with radius 0, and a platform part is left as it is.
TEST(CollInfo, PlacingTheParts) {
    CollTree t(4);
    ObjCollInfo& root = t.node(t.shape.collInfos, "cent");
    root.index = 0;
    root.radius = 5.0f;
    ObjCollInfo& free = t.node(root, "free");
    free.index = -1;
    free.centre = Vector3f{1.0f, 2.0f, 3.0f};
    t.node(root, "plat", "none", ObjCollInfo::kCollisionModel);
    t.info.initInfo(&t.shape);
    ASSERT_EQ(t.info.partCount, 3);
    FixedPlace provider;
    t.part(0).updater = &provider;
    t.part(2).centre = Vector3f{-1.0f, -1.0f, -1.0f};
    t.part(2).radius = 6.0f;
    Matrix4f world;
    world.makeIdentity();
    t.info.placeOnJoints(t.shape, world);
    EXPECT_FLOAT_EQ(t.part(0).centre.x, 7.0f);
    EXPECT_FLOAT_EQ(t.part(0).radius, 4.0f);
    EXPECT_FLOAT_EQ(t.part(1).centre.y, 2.0f);
    EXPECT_FLOAT_EQ(t.part(1).radius, 0.0f);
    EXPECT_FLOAT_EQ(t.part(2).centre.x, -1.0f);
    EXPECT_FLOAT_EQ(t.part(2).radius, 6.0f);
}

namespace {

// Turns joint 0 of the shape, as a position provider may move anything.
struct TurningPlace : CollPartUpdater {
    void update(Vector3f& centre, float& radius) override {
        shape->joints[0].rotation.y += 0.5f;
        centre = Vector3f{};
        radius = 1.0f;
    }
    Shape* shape = nullptr;
};

}  // namespace

// Parts on joints in any order, with a provider between them that turns the root joint: each part
// is placed on the joint matrix calcJointMatrix gives at that moment.
TEST(CollInfo, PartsTakeTheirJointsMatricesInAnyOrder) {
    CollTree t(6);
    t.shape.joints.allocate(4);
    for (int j = 0; j < 4; ++j) {
        Joint& joint = t.shape.joints[j];
        joint.parentIndex = j - 1;
        joint.scale = Vector3f{1.0f, 1.5f - 0.25f * float(j), 1.0f};
        joint.rotation = Vector3f{0.1f * float(j), 0.7f, -0.3f * float(j)};
        joint.translation = Vector3f{0.0f, 2.0f, 1.0f + float(j)};
    }
    const int indices[] = {2, 0, -1, 3, 1};
    ObjCollInfo& root = t.node(t.shape.collInfos, "cent");
    root.index = indices[0];
    t.node(root, "sub1").index = indices[1];
    t.node(root, "sub2").index = indices[2];
    t.node(root, "sub3").index = indices[3];
    t.node(root, "sub4").index = indices[4];
    t.info.initInfo(&t.shape);
    ASSERT_EQ(t.info.partCount, 5);
    TurningPlace provider;
    provider.shape = &t.shape;
    t.part(2).updater = &provider;
    Matrix4f world;
    world.makeSRT(Vector3f{2.0f, 2.0f, 2.0f}, Vector3f{0.0f, 1.0f, 0.0f}, Vector3f{5.0f, 0.0f, -3.0f});

    const Vector3f rootTurn = t.shape.joints[0].rotation;
    Matrix4f expected[5];
    for (int k = 0; k < 5; ++k) {
        if (k == 2) {
            t.shape.joints[0].rotation.y += 0.5f;
        } else {
            ASSERT_TRUE(t.shape.calcJointMatrix(world, indices[k], expected[k]));
        }
    }
    t.shape.joints[0].rotation = rootTurn;
    t.info.placeOnJoints(t.shape, world);
    for (const int k : {0, 1, 3, 4}) {
        SCOPED_TRACE(k);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) EXPECT_EQ(t.part(k).jointMatrix.m[r][c], expected[k].m[r][c]);
        }
    }
}

// The debug outline shows each part with its drawing flag by its type's colour (one sphere of
// 16 rings of 16 lines, a tube at both ends); platforms, cylinder groups and parts without the
// flag show nothing.
TEST(CollInfo, TheDebugOutlineColoursThePartsByType) {
    constexpr auto kSphereLines = std::size_t(Graphics::kDebugSegments * Graphics::kDebugSegments);
    struct Case {
        std::uint8_t type;
        std::uint8_t flag;
        std::size_t spheres;
        Colour colour;
    };
    const Case cases[] = {
        {CollPart::kSphere, 1, 1, Colour{255, 0, 0, 255}},
        {CollPart::kBoundingSphere, 1, 1, Colour{255, 128, 192, 255}},
        {CollPart::kExtraRoot, 1, 1, Colour{255, 200, 0, 255}},
        {CollPart::kTubeToNext, 1, 2, Colour{255, 0, 255, 255}},
        {CollPart::kTubeToChild, 1, 2, Colour{255, 0, 255, 255}},
        {CollPart::kPlatform, 1, 0, Colour{}},
        {CollPart::kCylinderGroup, 1, 0, Colour{}},
        {CollPart::kSphere, 0, 0, Colour{}},
    };
    for (const Case& c : cases) {
        CollTree t(2);
        t.info.partCount = 2;
        t.part(0).type = c.type;
        t.part(0).flag = c.flag;
        t.part(0).radius = 5.0f;
        t.part(0).next = t.part(0).child = 1;
        t.part(1).flag = 0;  // the tube's other end outlines only as the tube's end
        ambrel::test::RecordingGraphics gfx;
        t.info.drawOutlines(gfx, Graphics::kIdentity);
        ASSERT_EQ(gfx.lines.size(), c.spheres * kSphereLines) << int(c.type);
        if (c.spheres == 0) continue;
        EXPECT_EQ(gfx.lines.front().colour.r, c.colour.r) << int(c.type);
        EXPECT_EQ(gfx.lines.front().colour.g, c.colour.g) << int(c.type);
        EXPECT_EQ(gfx.lines.front().colour.b, c.colour.b) << int(c.type);
    }
    // A tube whose other end is not in the table is left out.
    CollTree lone(1);
    lone.info.partCount = 1;
    lone.part(0).type = CollPart::kTubeToNext;
    lone.part(0).next = 4;
    ambrel::test::RecordingGraphics gfx;
    lone.info.drawOutlines(gfx, Graphics::kIdentity);
    EXPECT_TRUE(gfx.lines.empty());
}
