#pragma once
// Maps for the collision tests: a floor model of two triangles read through the model reader,
// installed as the stage's map, and moving platforms made from the same floor.
#include <cstdint>
#include <deque>

#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "tests/support/mod_writer.h"
#include "tests/sysBrisel/world_fixtures.h"

namespace ambrel::test {

// Two upward triangles over x 0..100 and z 0..40 at the given height. With a grid, it has two
// 64-unit cells along x and only the first lists the triangles.
inline Shape* floorModel(float height, bool withGrid, std::uint32_t systemFlags = 0) {
    SampleModel m = sampleModel();
    for (Vector3f& v : m.vertices) v.y = height;
    m.collTris = {ModCollTri::through(m.vertices, 0, 1, 2), ModCollTri::through(m.vertices, 0, 2, 3)};
    m.systemFlags = systemFlags;
    m.withGrid = withGrid;
    m.grid.min = {0.0f, height, 0.0f};
    m.grid.max = {100.0f, height, 40.0f};
    m.grid.groups = {ModGridGroup{{0, 1}, {}}};
    return readModel(m.build());
}

// The floor at height 10 installed as the stage's map for the life of the fixture.
class FloorMapTest : public WorldTest {
protected:
    static constexpr float kFloorY = 10.0f;

    FloorMapTest() { mapMgr = &map_; }
    ~FloorMapTest() override {
        for (CoreNode* n = map_.dynShapes.child; n != nullptr;) {
            CoreNode* next = n->next;
            n->remove();
            n = next;
        }
    }

    // A platform of the floor's shape (its ground queries on) placed at the offset.
    DynCollShape& addPlatform(const Vector3f& at) {
        DynCollShape& platform = platforms_.emplace_back(floorModel(0.0f, false, BaseShape::kGetMinY), "platform");
        platform.initVertices();
        platform.translation = at;
        platform.update();
        map_.addDynShape(platform);
        return platform;
    }

    MapMgr map_{floorModel(kFloorY, true)};
    std::deque<DynCollShape> platforms_;
};

}  // namespace ambrel::test
