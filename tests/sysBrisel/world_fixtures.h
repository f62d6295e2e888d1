#pragma once
// Fixtures of the world-object tests: a creature that records what the base class calls of it,
// a pool of them, and a test system with the creatures' shared state put back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/sysBrisel/collision/coll_grid.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/fast_grid.h"
#include "src/sysBrisel/world/object_mgr.h"
#include "src/sysBrisel/world/search_buffer.h"
#include "src/sysBrisel/world/update_mgr.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_system.h"

namespace ambrel::test {

// A square map of n x n cells of the given size at height 0, centred on the origin, two
// triangles per cell with their neighbour links; installed as the stage's map while it lives.
class GridMap {
public:
    GridMap(int n, float cell, std::uint32_t attribute = 0) {
        const int side = n + 1;
        shape_.vertices.allocate(side * side);
        const float origin = -0.5f * cell * float(n);
        for (int z = 0; z < side; ++z) {
            for (int x = 0; x < side; ++x) {
                shape_.vertices[z * side + x] = Vector3f{origin + cell * float(x), 0.0f, origin + cell * float(z)};
            }
        }
        shape_.collTris.allocate(2 * n * n);
        int t = 0;
        for (int z = 0; z < n; ++z) {
            for (int x = 0; x < n; ++x) {
                const int a = z * side + x, b = a + 1, c = a + side, d = c + 1;
                // Clockwise from above, as the level compiler winds an upward face.
                setTriangle(shape_.collTris[t++], a, b, c, attribute);
                setTriangle(shape_.collTris[t++], b, d, c, attribute);
            }
        }
        linkNeighbours();
        for (CollTriangle& tri : shape_.collTris) tri.makeEdgePlanes(shape_.vertices.items);
        shape_.createCollisionGrid(MapMgr::kGridCellSize);
        previous_ = mapMgr;
        mapMgr = &map_;
    }
    // Its arrays and grid live on the test's game heap and go with it.
    ~GridMap() { mapMgr = previous_; }
    GridMap(const GridMap&) = delete;
    GridMap& operator=(const GridMap&) = delete;

    CollTriangle& triangle(int i) { return shape_.collTris[i]; }
    int triangleCount() const { return shape_.collTris.count; }

private:
    void setTriangle(CollTriangle& tri, int i0, int i1, int i2, std::uint32_t attribute) {
        tri.mapCode = static_cast<int>(attribute);
        tri.vertexIndices[0] = i0;
        tri.vertexIndices[1] = i1;
        tri.vertexIndices[2] = i2;
        tri.plane.normal = Vector3f{0.0f, 1.0f, 0.0f};
        tri.plane.d = 0.0f;
        for (auto& info : tri.info) info = -1;
    }
    void linkNeighbours() {
        for (int i = 0; i < shape_.collTris.count; ++i) {
            for (int k = 0; k < 3; ++k) {
                const int a = shape_.collTris[i].vertexIndices[k];
                const int b = shape_.collTris[i].vertexIndices[(k + 1) % 3];
                for (int j = 0; j < shape_.collTris.count; ++j) {
                    if (j == i) continue;
                    for (int m = 0; m < 3; ++m) {
                        const int c = shape_.collTris[j].vertexIndices[m];
                        const int d = shape_.collTris[j].vertexIndices[(m + 1) % 3];
                        if (c == b && d == a) shape_.collTris[i].info[MapMgr::kNeighbourInfo + k] = std::int16_t(j);
                    }
                }
            }
        }
    }

    BaseShape shape_;
    MapMgr map_{&shape_};
    MapMgr* previous_ = nullptr;
};

class RecordingCreature : public Creature {
public:
    explicit RecordingCreature(CreatureProp* props = &sharedProps()) : Creature(props) { health = 1.0f; }

    static CreatureProp& sharedProps() {
        static CreatureProp props;
        return props;
    }

    void refresh(Graphics& /*gfx*/) override { calls.push_back("refresh"); }
    void doKill() override {
        calls.push_back("doKill");
        if (mgr != nullptr) mgr->kill(this);
    }
    void doAI() override { calls.push_back("doAI"); }
    void updateAnimation() override { calls.push_back("updateAnimation"); }
    bool isAIActive() override { return aiActive; }
    bool isVisible() override { return visible; }
    float getBoundingRadius() override { return boundingRadius; }
    void onKillAll() override { calls.push_back("onKillAll"); }
    void startWaterEffect(int material) override { calls.push_back("startWater " + std::to_string(material)); }
    void finishWaterEffect(int material) override { calls.push_back("finishWater " + std::to_string(material)); }
    void stickerRemoved(Creature& /*sticker*/) override { calls.push_back("stickerRemoved"); }

    bool has(const std::string& call) const {
        for (const std::string& c : calls) {
            if (c == call) return true;
        }
        return false;
    }

    std::vector<std::string> calls;
    ObjectMgr* mgr = nullptr;
    bool aiActive = true;
    bool visible = true;
    float boundingRadius = 15.0f;  // a creature's own by default
};

// A pool of recording creatures, each knowing its manager.
class RecordingMgr : public MonoObjectMgr {
public:
    explicit RecordingMgr(int count, int kind = 1, int bufferSize = 0) : kind_(kind), bufferSize_(bufferSize) {
        create(count);
    }
    // The pool lives on the test heap, which goes without destructors; the records' own
    // memory is given back here.
    ~RecordingMgr() override {
        for (int i = 0; i < maxObjects; ++i) at(i)->~RecordingCreature();
    }
    RecordingMgr(const RecordingMgr&) = delete;
    RecordingMgr& operator=(const RecordingMgr&) = delete;
    Creature* createObject() override {
        auto* creature = new (gsys->alloc(sizeof(RecordingCreature))) RecordingCreature;
        creature->mgr = this;
        creature->objType = kind_;
        if (bufferSize_ > 0) creature->searchBuffer.init(bufferSize_);
        return creature;
    }
    // A birth placed at the position, or null.
    RecordingCreature* spawn(Vector3f at = {}) {
        auto* creature = static_cast<RecordingCreature*>(birth());
        if (creature != nullptr) {
            creature->init(at);
            creature->health = 1.0f;
        }
        return creature;
    }
    RecordingCreature* at(int i) { return static_cast<RecordingCreature*>(objects[i]); }

private:
    int kind_;
    int bufferSize_;
};

// The creatures' shadow texture for the life of the object: without it no ground shadow is drawn.
class ScopedShadowTexture {
public:
    ScopedShadowTexture() { Creature::shadowTexture = &texture_; }
    ~ScopedShadowTexture() { Creature::shadowTexture = nullptr; }
    ScopedShadowTexture(const ScopedShadowTexture&) = delete;
    ScopedShadowTexture& operator=(const ScopedShadowTexture&) = delete;

private:
    Texture texture_;
};

// A test system, the creatures' global state cleared before and put back after each test, and
// a deterministic 30 Hz clock.
class WorldTest : public ::testing::Test {
protected:
    // Before the members of derived fixtures, which may install their own map.
    WorldTest() : savedUpdateMgr_(UpdateMgr::creatureMgr), savedMapMgr_(mapMgr), savedFast_(searchInsertFast) {
        UpdateMgr::creatureMgr = nullptr;
        mapMgr = nullptr;
        searchInsertFast = true;
        FastGrid::createAIGrid(FastGrid::kDefaultAIShift);
    }
    ~WorldTest() override {
        UpdateMgr::creatureMgr = savedUpdateMgr_;
        mapMgr = savedMapMgr_;
        searchInsertFast = savedFast_;
        FastGrid::createAIGrid(FastGrid::kDefaultAIShift);
    }

    ScopedTestSystem system_;
    TestClock clock_;

private:
    UpdateMgr* savedUpdateMgr_;
    MapMgr* savedMapMgr_;
    bool savedFast_;
};

}  // namespace ambrel::test
