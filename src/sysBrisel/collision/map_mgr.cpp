/*
 * Prepares the stage's collision map and answers questions about it. Ground queries search one
 * grid cell plus the moving shapes over the point, and the sphere trace pushes creatures out of
 * the same triangles. Both work on a linked list of triangle blocks whose nodes are reused, one
 * for the map cell and one in each moving room, so a list lasts only until the next query relinks
 * it. traceMove splits a move into sub-steps and gathers the blocks for each; traceStep resolves
 * the contacts. The shadow casters and the fixed-step dynamics clock are run from here too.
 */
#include "src/sysBrisel/collision/map_mgr.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>

#include "src/sysBrisel/collision/coll_grid.h"
#include "src/sysBrisel/collision/dyn_simulator.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"

MapMgr* mapMgr = nullptr;
bool MapMgr::collisionDiagnosticsDone = false;

namespace {

const ambrel::ModuleLog kLog{"mapMgr"};

constexpr std::uint32_t kSlideShift = 27;  // bits 27-28 of the attribute word
constexpr std::uint32_t kSlideMask = 3;
constexpr float kGroundNormalY = 0.6f;    // steeper contacts are not ground
constexpr float kWallNormalY = 0.5f;      // flatter than this either way: a wall
constexpr float kOpposedNormals = -0.5f;  // a dynamic contact against the static one
constexpr float kTailRadiusBias = 0.05f;
constexpr int kTailClassSlack = 4;
constexpr float kReachXZ = 2.0f;  // moving shapes are looked for within 2 radii across
constexpr float kReachY = 4.0f;   // and 4 radii up and down

// How far inside an edge a point lies (edge planes face into their triangle); >= 0 is inside, so a
// point exactly on an edge belongs to the triangles on both sides of it.
float inside(const CollPlane& edge, const Vector3f& p) { return edge.distance(p); }

// Solves the plane equation for the height at (x, z), then tests that point against the three
// edges. Callers must rule out normal.y == 0 first, since it is the divisor. A level plane with
// normal (0, 1, 0) and d = 5 gives h = 5. h is written even when the answer is false.
bool groundPoint(const CollTriangle& tri, float x, float z, float& h) {
    const CollPlane& plane = tri.plane;
    h = -(plane.normal.x * x + plane.normal.z * z - plane.d) / plane.normal.y;
    const Vector3f p{x, h, z};
    for (const CollPlane& edge : tri.edgePlanes) {
        if (inside(edge, p) < 0.0f) return false;
    }
    return true;
}

// Inside the world (nearly always) the clamp leaves the value as it is: one test instead of two.
float clampWorld(float v) {
    return std::fabs(v) <= MapMgr::kNoCeiling ? v : std::clamp(v, MapMgr::kNoGround, MapMgr::kNoCeiling);
}

// Keeps the low 32 bits of the pointer, to fit the %08x of the log line.
unsigned addressWord(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// The contact of the sphere at p with the triangle, when it touches it.
bool findContact(const CollTriangle& tri, const Vector3f* vertices, const Vector3f& p, float radius, Vector3f& normal,
                 float& distance, bool& face) {
    const float dist = tri.plane.distance(p);
    // Triangles are one-sided: a centre on or behind the plane makes no contact. Written as a
    // negated test so that a distance that is not a number is rejected too.
    if (!(dist > 0.0f && dist < radius)) return false;
    float v[3];
    for (int k = 0; k < 3; ++k) v[k] = inside(tri.edgePlanes[k], p);
    // Over the face itself the plane normal is the push direction. Otherwise the nearest point of
    // an edge or corner is used, and the normal runs from there to the centre.
    if (v[0] >= 0.0f && v[1] >= 0.0f && v[2] >= 0.0f) {
        normal = tri.plane.normal;
        distance = dist;
        face = true;
        return true;
    }
    face = false;
    for (int k = 0; k < 3; ++k) {
        // Only an edge the centre lies outside of, by no more than the radius, can be touched. The
        // first edge that touches wins; the others are not compared with it.
        if (v[k] >= 0.0f || v[k] < -radius) continue;
        const Vector3f& a = vertices[tri.vertexIndices[k]];
        const Vector3f& b = vertices[tri.vertexIndices[(k + 1) % 3]];
        const Vector3f ab = b - a;
        const float lengthSq = dot(ab, ab);
        // t is the position along the edge, 0 at a and 1 at b. An edge of no length gets -1, which
        // avoids dividing by zero and sends it to the corner tests.
        const float t = lengthSq > 0.0f ? dot(p - a, ab) / lengthSq : -1.0f;
        Vector3f offsets[2];
        int tries = 0;
        if (t >= 0.0f && t < 1.0f) {
            offsets[tries++] = p - (a + ab * t);
        } else {
            offsets[tries++] = p - a;
            offsets[tries++] = p - b;
        }
        for (int i = 0; i < tries; ++i) {
            const float length = offsets[i].length();
            // A centre exactly on the edge or corner gives no direction to push in, and dividing
            // by this length would fail.
            if (length == 0.0f) return false;
            if (length < radius) {
                normal = offsets[i] / length;
                distance = length;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Objects on the game heap, in the memory group of that name.
template <typename T>
T* heapObjects(const char* group, std::size_t count) {
    MemStat::start(group);
    auto* items = static_cast<T*>(gsys->alloc(sizeof(T) * count));
    // The allocation is only cast to T, so each element has to be constructed in place before use.
    for (std::size_t i = 0; i < count; ++i) new (&items[i]) T();
    MemStat::end(group);
    return items;
}

MapMgr::MapMgr(Controller* sectionController) : controller(sectionController) { construct(); }

MapMgr::MapMgr(BaseShape* shape) : mapShape(shape) { construct(); }

namespace {

std::uint32_t nextCellsSerial() {
    static std::uint32_t last = 0;
    // When the counter wraps round it steps over 0, so an emptied memo can never match a live map.
    if (++last == 0) ++last;  // 0 marks an empty memo
    return last;
}

}  // namespace

void MapMgr::construct() {
    cellsSerial_ = nextCellsSerial();
    // The day manager comes with the day code; its group is kept so that the report reads alike.
    MemStat::start("dayMgr");
    MemStat::end("dayMgr");
    collisionCount = 0;
    collisionCapacity = kCollisionCapacity;
    MemStat::start("collisions");
    collisions = static_cast<std::uint8_t*>(gsys->alloc(std::size_t(kCollisionCapacity) * kCollisionRecordBytes));
    MemStat::end("collisions");
    MemStat::start("collparts");
    sparePart = new (gsys->alloc(sizeof(CreatureCollPart))) CreatureCollPart(nullptr);
    MemStat::end("collparts");
    rooms = heapObjects<RoomRecord>("rooms", kRoomRecordCount);
    MemStat::start("dyncolshape");
    dynShapes.shape = nullptr;
    MemStat::end("dyncolshape");
    shadowWarmUp = kShadowWarmUp;

    mapCamera.fov = kMapCameraFov;
    mapCamera.vFar = kMapCameraFar;

    MemStat::start("shadMats");
    shadowHandler = MapShadMatHandler();
    projectionHandler = MapProjMatHandler();
    MemStat::end("shadMats");

    MemStat::start("blurTextures");
    const int formats[2] = {Texture::kZ8, Texture::kRGB565};
    for (int i = 0; i < 2; ++i) {
        auto* texture = new (gsys->alloc(sizeof(Texture))) Texture();
        texture->createBuffer(kBlurWidth, kBlurHeight, formats[i], nullptr);
        gsys->addTexture(texture, "internalLightmap");
        blurTextures[i] = texture;
    }
    MemStat::end("blurTextures");
}

DynSimulator* MapMgr::loadMapShape() {
    lightData = nullptr;
    // A stage path takes precedence over a shape given to the constructor. With neither, the
    // function returns null, makes no simulator, and updateDynamics has nothing to run.
    if (stageModelPath != nullptr) {
        Shape* loaded = gsys->loadShape(stageModelPath, true);
        mapShape = loaded;
        loaded->prepareMaterialInstance(materialInstance, 0);
    }
    if (mapShape == nullptr) return nullptr;
    mapShape->systemFlags |= kMapShapeFlag;
    for (const Joint& joint : mapShape->joints) {
        kLog.print("got bound (%.1f, %.1f, %.1f) - (%.1f, %.1f, %.1f)\n", double(joint.boundsMin.x),
                   double(joint.boundsMin.y), double(joint.boundsMin.z), double(joint.boundsMax.x),
                   double(joint.boundsMax.y), double(joint.boundsMax.z));
    }
    mapShape->createCollisionGrid(kGridCellSize);
    // The shape pointer can be the same before and after the grid is built, so only a new serial
    // makes memos from the earlier state fail.
    cellsSerial_ = nextCellsSerial();
    // The map bounds start inverted, minimum at 32768 and maximum at -32768, so the first model's
    // bounds replace them and later ones can only widen them.
    boundsMin = Vector3f{std::min(boundsMin.x, mapShape->boundsMin.x), std::min(boundsMin.y, mapShape->boundsMin.y),
                         std::min(boundsMin.z, mapShape->boundsMin.z)};
    boundsMax = Vector3f{std::max(boundsMax.x, mapShape->boundsMax.x), std::max(boundsMax.y, mapShape->boundsMax.y),
                         std::max(boundsMax.z, mapShape->boundsMax.z)};

    simulator = new (gsys->alloc(sizeof(DynSimulator))) DynSimulator();
    // Both times start at zero and the last value marks a reset as pending, so the first
    // updateDynamics call initialises the bodies before any step.
    simulatorValues = SimulatorValues{0.0f, 0.0f, 1.0f / 60.0f, 1.0f / 80.0f, 1};
    return simulator;
}

void MapMgr::drawShadowCasters(Graphics& gfx) {
    Camera* viewCamera = gfx.currentCamera;  // the view's camera comes back after the casters'
    gfx.setMaterialHandler(&shadowHandler);
    gfx.passMask = kShadowPasses;
    for (CoreNode* n = shadowCasters.child; n != nullptr; n = n->next) {
        auto& caster = *static_cast<ShadowCaster*>(n);
        const Vector3f eye = caster.lightPosition;
        Vector3f target = caster.target;
        // With light and target in one spot the direction would have no length to normalise.
        if (eye.x == target.x && eye.y == target.y && eye.z == target.z) target.z += kSameSpotNudge;
        Vector3f direction = eye - target;
        direction.normalise();
        // Horizontal and at right angles to the direction. For a light straight along +z from its
        // target, direction is (0, 0, 1), side (1, 0, 0) and up (0, 1, 0).
        Vector3f side{direction.z, 0.0f, -direction.x};
        side.normalise();
        Vector3f up = cross(direction, side);
        up.normalise();
        const Vector3f rows[3] = {side, up, direction};
        Matrix4f& view = caster.viewMatrix;
        for (int r = 0; r < 3; ++r) {
            view.m[r][0] = rows[r].x;
            view.m[r][1] = rows[r].y;
            view.m[r][2] = rows[r].z;
            // Moves the light to the origin of the view: the eye multiplied by any of the three
            // rows gives 0.
            view.m[r][3] = -dot(rows[r], eye);
        }
        view.m[3][0] = view.m[3][1] = view.m[3][2] = 0.0f;
        view.m[3][3] = 1.0f;
        view.inverse(caster.inverseView);

        Camera& camera = caster.camera;
        camera.fov = caster.fov;
        camera.vNear = caster.nearDistance;
        camera.vFar = caster.farDistance;
        camera.position = eye;
        camera.target = target;
        camera.view = view;
        camera.inverseView = caster.inverseView;
        camera.update(kCasterAspect, caster.fov, caster.nearDistance, caster.farDistance);
        // The shadow texture is square whatever the display: no widescreen aspect here.
        camera.aspect = kCasterAspect;
        camera.projection.makePerspective(caster.fov, kCasterAspect, caster.nearDistance, caster.farDistance);
        gfx.setCamera(&camera);
        // While warming up the casters render with no shape: their textures start out clear.
        if (shadowWarmUp <= 0 && caster.shape != nullptr) gfx.drawShape(camera, *caster.shape);
    }
    gfx.setMaterialHandler(nullptr);
    gfx.passMask = kAllPasses;
    if (gfx.currentCamera != viewCamera && viewCamera != nullptr) gfx.setCamera(viewCamera);
    // The count is 3, 2 and 1 during the first three calls, so the fourth is the first to draw
    // shapes.
    if (shadowWarmUp != 0) --shadowWarmUp;
}

void MapMgr::updateDynShapes() {
    for (CoreNode* n = dynShapes.child; n != nullptr; n = n->next) static_cast<DynCollShape*>(n)->update();
}

void MapMgr::updateDynamics(float dt) {
    if (simulator == nullptr) return;
    SimulatorValues& clock = simulatorValues;
    if (clock.made != 0) {
        simulator->resetBodies();
        clock.made = 0;
    }
    if (simulator->paused == 0) {
        // Time is added only while running, so a pause leaves no backlog to catch up on
        // afterwards.
        clock.b += dt;
        // Runs as many whole steps as the accumulated time exceeds and carries the rest over. A
        // first frame of 0.04 s runs two steps of 1/60 and leaves about 0.0067 s for the next
        // frame. A short frame may run none, yet afterSteps is still called.
        while (clock.b - clock.a > clock.step60) {
            simulator->runStep(clock.step60, clock.step80);
            clock.a += clock.step60;
        }
        simulator->afterSteps();
    }
    simulator->finishFrame();
}

int MapMgr::slideCode(const CollTriangle& triangle) {
    // Shifted as unsigned so that the sign bit plays no part. A mapCode of 0x10000000 has bit 28
    // set and gives code 2.
    return int((static_cast<std::uint32_t>(triangle.mapCode) >> kSlideShift) & kSlideMask);
}

float MapMgr::heightOn(const CollTriangle& triangle, float x, float z) {
    const CollPlane& p = triangle.plane;
    // Needs a triangle whose normal.y is not 0. The edges are not tested, so a point beside the
    // triangle gets the height of its extended plane.
    return (p.d - p.normal.x * x - p.normal.z * z) / p.normal.y;
}

const Vector3f& MapMgr::vertex(const CollTriangle& triangle, int k) const {
    return mapShape->vertices[triangle.vertexIndices[k]];
}

CollTriangle* MapMgr::neighbour(const CollTriangle& triangle, int k) const {
    const int index = triangle.info[kNeighbourInfo + k];
    // Covers the -1 of an open edge as well as an index past the end of the triangle list.
    if (index < 0 || index >= mapShape->collTris.count) return nullptr;
    return &mapShape->collTris[index];
}

// Inline: every trace step and ground query looks its cell up.
inline TriBlock* MapMgr::mapCell(float x, float z, int* cellX, int* cellZ, int* tris) {
    if (tris != nullptr) *tris = -1;
    // The negated size test keeps a zero or invalid cell size from reaching the divisions below.
    if (mapShape == nullptr || mapShape->gridCells == nullptr || !(mapShape->gridCellSize > 0.0f)) return nullptr;
    const float fx = (x - mapShape->boundsMin.x) / mapShape->gridCellSize;
    const float fz = (z - mapShape->boundsMin.z) / mapShape->gridCellSize;
    // Far outside the world the cell cannot be represented; it is outside the grid either way.
    if (!(std::fabs(fx) < kNoCeiling && std::fabs(fz) < kNoCeiling)) return nullptr;
    const int cx = static_cast<int>(fx);
    const int cz = static_cast<int>(fz);
    // Written before the range test, so a caller can still report the cell of a point that lies
    // outside the grid.
    if (cellX != nullptr) *cellX = cx;
    if (cellZ != nullptr) *cellZ = cz;
    if (cx < 0 || cz < 0 || cx >= mapShape->gridCellsX || cz >= mapShape->gridCellsZ) return nullptr;
    // Cells are stored row by row along x: in a grid 10 cells wide, cx = 2 and cz = 3 is entry 32.
    const CollGroup* group = mapShape->gridCells[cz * mapShape->gridCellsX + cx];
    if (group == nullptr) return nullptr;
    if (tris != nullptr) *tris = group->triCount;
    if (group->triCount <= 0 || group->tris == nullptr) return nullptr;
    // There is a single block for the map cell, refilled by each successful lookup. A pointer kept
    // from an earlier query would then describe the new cell.
    mapBlock_.count = group->triCount;
    mapBlock_.tail = static_cast<std::int16_t>(group->extraByteCount);
    mapBlock_.triangles = group->tris;
    mapBlock_.tailLimits = group->extra;
    mapBlock_.shape = mapShape;
    mapBlock_.vertices = mapShape->vertices.items;
    mapBlock_.dynShape = nullptr;
    mapBlock_.next = nullptr;
    return &mapBlock_;
}

namespace {

// Whether the ground queries at (x, z) look at the moving shape's rooms.
inline bool coversGround(const DynCollShape& shape, float x, float z) {
    // The upper bounds are exclusive: a point exactly on boundsMax.x or boundsMax.z is not
    // covered.
    if (!(shape.boundsMin.x <= x && x < shape.boundsMax.x && shape.boundsMin.z <= z && z < shape.boundsMax.z)) {
        return false;
    }
    return shape.shape != nullptr && (shape.shape->systemFlags & BaseShape::kGetMinY) != 0;
}

}  // namespace

bool MapMgr::groundShapeCovers(float x, float z) {
    for (CoreNode* n = dynShapes.child; n != nullptr; n = n->next) {
        if (coversGround(*static_cast<DynCollShape*>(n), x, z)) return true;
    }
    return false;
}

TriBlock* MapMgr::getTriBlocks(float x, float z, bool withDynamic) {
    TriBlock* list = nullptr;
    if (withDynamic) {
        for (CoreNode* n = dynShapes.child; n != nullptr; n = n->next) {
            auto* shape = static_cast<DynCollShape*>(n);
            if (!coversGround(*shape, x, z)) continue;
            for (int r = 0; r < shape->roomCount; ++r) {
                TriBlock& room = shape->rooms[r];
                if (!shape->jointActive(room.joint)) continue;
                room.shape = shape->shape;
                room.vertices = shape->vertices;
                // Each room is pushed at the front through its own next link, so the visiting
                // order is the reverse of the room order. traceMove relinks the same rooms, so the
                // two lists cannot be in use together.
                room.next = list;
                list = &room;
            }
        }
    }
    TriBlock* cell = mapCell(x, z);
    if (cell == nullptr) return list;
    cell->next = list;
    return cell;
}

template <typename Visit>
void MapMgr::walkGround(float x, float z, bool withDynamic, Visit visit) {
    // The visitor must not start another query, because that would relink the blocks being walked
    // here.
    for (TriBlock* block = getTriBlocks(x, z, withDynamic); block != nullptr; block = block->next) {
        const int n = block->groundCount();
        for (int i = 0; i < n; ++i) visit(*block->triangles[i]);
    }
}

// Gives the highest upward-facing surface at (x, z), whichever block it is in: with floors at 0
// and 40 the answer is 40. When nothing is found the answer is 0, which a caller cannot tell from
// ground at height 0.
float MapMgr::getMinY(float x, float z, bool withDynamic) {
    ++groundQueryCount;
    float best = kNoGround;
    walkGround(x, z, withDynamic, [&](const CollTriangle& tri) {
        float h = 0.0f;
        if (tri.plane.normal.y > 0.0f && groundPoint(tri, x, z, h) && h > best) best = h;
    });
    return best == kNoGround ? 0.0f : best;
}

// The counterpart of getMinY: the lowest upward-facing surface above kDeepest. With floors at
// -3000, 0 and 40 the answer is 0.
float MapMgr::getMaxY(float x, float z, bool withDynamic) {
    ++groundQueryCount;
    float best = kNoCeiling;
    walkGround(x, z, withDynamic, [&](const CollTriangle& tri) {
        float h = 0.0f;
        if (tri.plane.normal.y > 0.0f && groundPoint(tri, x, z, h) && h > kDeepest && h < best) best = h;
    });
    return best == kNoCeiling ? 0.0f : best;
}

CollTriangle* MapMgr::getGroundTriangle(float x, float z) {
    ++groundTriangleQueryCount;
    CollTriangle* answer = nullptr;
    float best = kNoGround;
    walkGround(x, z, true, [&](const CollTriangle& tri) {
        float h = 0.0f;
        if (tri.plane.normal.y == 0.0f) return;  // a wall has no ground plan
        // Downward-facing triangles count here, unlike in getMinY. On equal heights the first one
        // visited stays, and the map cell is visited before the moving rooms.
        if (groundPoint(tri, x, z, h) && h > best) {
            best = h;
            answer = const_cast<CollTriangle*>(&tri);
        }
    });
    return answer;
}

CollTriangle* MapMgr::getGroundTriangle(float x, float z, GroundTriangleMemo& memo) {
    // Compared as bits, so only exactly the same coordinates match; 0.0 and -0.0 count as
    // different points.
    const auto xBits = std::bit_cast<std::uint32_t>(x);
    const auto zBits = std::bit_cast<std::uint32_t>(z);
    if (groundShapeCovers(x, z)) {
        // An answer found under a moving shape can change when the shape moves, so it is not
        // remembered and the memo is emptied.
        memo.cellsSerial = 0;
        return getGroundTriangle(x, z);
    }
    if (memo.cellsSerial == cellsSerial_ && memo.mapShape == mapShape && memo.xBits == xBits && memo.zBits == zBits) {
        ++groundTriangleQueryCount;
        return memo.answer;
    }
    CollTriangle* answer = getGroundTriangle(x, z);
    memo = GroundTriangleMemo{cellsSerial_, mapShape, xBits, zBits, answer};
    return answer;
}

// For distance 50 and radius 12 the lengths run 50, 25, 12.5, 6.25, which is 3 halvings. A
// distance equal to the radius is halved once, as the result has to be strictly smaller.
int MapMgr::subStepHalvings(float distance, float radius) {
    int n = 0;
    float s = distance;
    // The negated test also ends the halving for a distance that is not a number.
    while (!(s < radius) && n < kHalvingLimit) {
        s *= 0.5f;
        ++n;
    }
    return n;
}

void MapMgr::traceMove(Creature* creature, TraceMoveInfo& info, float dt) {
    const float radius = info.radius;
    // The trace works on the sphere's centre, while callers give and receive the feet; the last
    // line of the function takes the radius off again.
    info.position.y += radius;
    const float distance = info.velocity.length() * dt;
    const int needed = subStepHalvings(distance, radius);
    if (needed > kWarnHalvings) {
        kLog.print("Too many iterations [cr %08x : rad = %f : spd = %f]!!\n", addressWord(creature), double(radius),
                   double(distance));
    }
    // 3 halvings make 8 sub-steps, each with a stepFraction of 0.125. Above 20 halvings the count
    // drops to 4096.
    const int steps = 1 << (needed <= kMaxHalvings ? needed : kWildHalvings);
    info.stepFraction = 1.0f / float(steps);
    // Raised once per move, not per sub-step, so that traceStep can count a creature only once on
    // each moving shape.
    ++traceCount;

    for (int step = 0; step < steps; ++step) {
        info.creature = creature;
        const Vector3f& c = info.position;
        TriBlock* dynamicList = nullptr;
        if (info.skipDynamic == 0) {
            const float x = clampWorld(c.x), y = clampWorld(c.y), z = clampWorld(c.z);
            for (CoreNode* n = dynShapes.child; n != nullptr; n = n->next) {
                auto* shape = static_cast<DynCollShape*>(n);
                // The bounds first: they leave out most shapes, and both tests only read.
                if (shape->boundsMax.x < x - kReachXZ * radius || shape->boundsMin.x > x + kReachXZ * radius ||
                    shape->boundsMax.y < y - kReachY * radius || shape->boundsMin.y > y + kReachY * radius ||
                    shape->boundsMax.z < z - kReachXZ * radius || shape->boundsMin.z > z + kReachXZ * radius) {
                    continue;
                }
                // A creature does not collide with a shape it owns itself.
                if (shape->owner != nullptr && shape->owner == creature) continue;
                for (int r = 0; r < shape->roomCount; ++r) {
                    TriBlock& room = shape->rooms[r];
                    if (!shape->jointActive(room.joint)) continue;
                    room.shape = shape->shape;
                    room.vertices = shape->vertices;
                    // This link is how traceStep tells a moving room from the map cell, whose
                    // dynShape is null.
                    room.dynShape = shape;
                    room.next = dynamicList;
                    dynamicList = &room;
                }
            }
        }
        int cellX = 0, cellZ = 0, cellTris = -1;
        TriBlock* cell = mapCell(c.x, c.z, &cellX, &cellZ, &cellTris);
        if (creature != nullptr && creature->objType == ObjectKind::Navi && !MapMgr::collisionDiagnosticsDone) {
            kLog.print("[PC Collision] Navi pos=(%.3f, %.3f, %.3f), radius=%.3f, grid=(%d,%d)/(%d,%d), map tris=%d\n",
                       double(c.x), double(c.y), double(c.z), double(radius), cellX, cellZ,
                       mapShape != nullptr ? mapShape->gridCellsX : 0, mapShape != nullptr ? mapShape->gridCellsZ : 0,
                       cellTris);
            if (cell != nullptr) {
                const CollPlane& first = cell->triangles[0]->plane;
                kLog.print("[PC Collision] First map plane normal=(%.3f, %.3f, %.3f), offset=%.3f, distance=%.3f\n",
                           double(first.normal.x), double(first.normal.y), double(first.normal.z), double(first.d),
                           double(first.distance(c)));
            }
            MapMgr::collisionDiagnosticsDone = true;
        }
        if (cell != nullptr) {
            // The map cell has to lead the list: traceStep compares moving contacts with the map
            // contact found before them.
            cell->next = dynamicList;
            traceStep(cell, info, dt);
        } else if (dynamicList != nullptr) {
            traceStep(dynamicList, info, dt);
        } else {
            // Nothing is near, so the centre just advances by the distance traceStep would have
            // moved it.
            info.position = info.position + info.velocity * (info.stepFraction * dt);
        }
    }
    info.position.y -= radius;
}

void MapMgr::traceStep(TriBlock* list, TraceMoveInfo& info, float dt) {
    const float radius = info.radius;
    const float k = dt * info.stepFraction;
    const Vector3f step = info.velocity * k;
    const float stepLength = step.length();
    if (radius <= stepLength) kLog.print("speed violation!! %f\n", double(stepLength));
    // The whole sub-step is taken first and then corrected. Each push-out changes p, so later
    // triangles are tested against the corrected centre and their order matters.
    Vector3f p = info.position + step;

    Creature* creature = info.creature;
    float response = 1.0f;
    if (creature != nullptr) {
        if (creature->props != nullptr) response = creature->props->creatureProps.contactFactor.value;
        creature->mapContact = 1;
    }
    // The bias lets a radius just under a whole number count as that number: 9.96 becomes 10,
    // giving class 14.
    const int tailClass = int(static_cast<std::uint8_t>(int(radius + kTailRadiusBias))) + kTailClassSlack;
    bool haveStatic = false;
    Vector3f lastStatic;

    for (TriBlock* block = list; block != nullptr; block = block->next) {
        // With count 10 and tail 3, triangles 0 to 6 are always tested and 7 to 9 only if their
        // limits allow. A block that is all tail is tested in full.
        const int limit = block->count - block->tail == 0 ? block->count : block->count - block->tail;
        for (int i = 0; i < block->count; ++i) {
            if (i >= limit) {
                const int t = i - limit;
                // The first limit above the class ends the whole block, so the tail must be
                // ordered by rising limit.
                if (block->tailLimits == nullptr || t >= block->tail || block->tailLimits[t] > tailClass) break;
            }
            CollTriangle& tri = *block->triangles[i];
            Vector3f normal;
            float distance = 0.0f;
            bool face = false;
            if (!findContact(tri, block->vertices, p, radius, normal, distance, face)) continue;

            DynCollShape* dyn = block->dynShape;
            bool resolve = true;
            float factor = response;
            if (dyn == nullptr) {
                lastStatic = normal;
                haveStatic = true;
            } else {
                // A moving shape pressing the creature against a map surface must not push it
                // through. Normals (1, 0, 0) and (-1, 0, 0) have a dot product of -1, so this
                // contact leaves position and velocity alone but is still reported below.
                if (haveStatic && dot(normal, lastStatic) < kOpposedNormals) resolve = false;
                if (dyn->owner != nullptr) factor = 1.0f;
            }
            if (resolve) {
                const float into = -dot(info.velocity, normal) * factor;
                // Only motion into the surface is answered; a creature already moving away keeps
                // its velocity. With factor 1 the inward part is cancelled exactly, with 0.5 half
                // of it remains.
                if (into > 0.0f) info.velocity = info.velocity + normal * into;
                // Moves the sphere out until it just touches: radius 10 at distance 7 is pushed 3
                // along the normal.
                p = p + normal * (radius - distance);
            }
            if (creature != nullptr) {
                // Ground is judged by the contact normal, which on an edge can differ from the
                // plane's, while the wall test uses the plane itself. One contact can therefore
                // count as both.
                if (normal.y > kGroundNormalY) {
                    creature->groundTriangle = &tri;
                    creature->groundShape = block->shape;
                }
                if (tri.plane.normal.y > -kWallNormalY && tri.plane.normal.y < kWallNormalY) {
                    creature->wallCallback(tri, dyn);
                }
                // The last contact of the sub-step decides. A map triangle clears the platform,
                // and a moving room, coming later in the list, sets it again.
                creature->platform = dyn;
                creature->lastContactPlane = &tri.plane;
                creature->platformTriangle = dyn != nullptr && creature->objType == ObjectKind::Budl ? &tri : nullptr;
            }
            if (dyn != nullptr) {
                // Only face contacts count as standing, once per traceMove however many sub-steps
                // or triangles touch. The contact event is sent for every contact.
                if (face && dyn->countedTrace != traceCount) {
                    ++dyn->standingCount;
                    dyn->countedTrace = traceCount;
                }
                // A copy: the moving point stays out of memory for the triangle tests.
                const Vector3f centre = p;
                dyn->contactEvent(tri.plane, centre, info.velocity);
            }
        }
    }
    info.position = p;
}
