#include "src/sysBrisel/collision/dyn_coll_shape.h"

#include <algorithm>
#include <cmath>

#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/world/creature.h"

namespace {

constexpr int kRoomInfo = 0;  // info[0] of a collision triangle is its room

Vector3f transformed(const Matrix4f& m, const Vector3f& p) {
    Vector3f out = p;
    out.transformPoint(m);
    return out;
}

// A plane normal carried by the transform: through the inverse transpose of its turn-and-scale
// part (the cofactors, with the sign of the determinant), so that it stays perpendicular to the
// moved triangle under an uneven scale too. Not normalised.
Vector3f normalThrough(const Matrix4f& transform, const Vector3f& n) {
    const auto& m = transform.m;
    const Vector3f c0{m[0][0], m[1][0], m[2][0]};
    const Vector3f c1{m[0][1], m[1][1], m[2][1]};
    const Vector3f c2{m[0][2], m[1][2], m[2][2]};
    const Vector3f k0 = cross(c1, c2);
    const Vector3f k1 = cross(c2, c0);
    const Vector3f k2 = cross(c0, c1);
    const float det = dot(c0, k0);
    if (det == 0.0f) {  // a flattened shape: its triangles have no direction of their own
        Vector3f out = n;
        out.transformDirection(transform);
        return out;
    }
    const float sign = det < 0.0f ? -1.0f : 1.0f;
    return sign * (k0 * n.x + k1 * n.y + k2 * n.z);
}

}  // namespace

int TriBlock::groundCount() const {
    if (tail >= 0 && tail <= count) return count - tail == 0 ? count : count - tail;
    return count;
}

DynCollShape::DynCollShape(BaseShape* collShape, const char* nodeName) : Node(nodeName), shape(collShape) {
    transform.makeIdentity();
    previousInverse.makeIdentity();
}

DynCollShape::~DynCollShape() {
    delete[] modelVertices;
    delete[] vertices;
    delete[] modelTriangles;
    delete[] triangles;
    delete[] rooms;
    delete[] roomLists;
    delete[] jointActiveTable;
}

void DynCollShape::initVertices() {
    if (shape == nullptr) return;
    vertexCount = shape->vertices.count;
    modelVertices = new Vector3f[vertexCount];
    vertices = new Vector3f[vertexCount];
    std::copy(shape->vertices.items, shape->vertices.items + vertexCount, modelVertices);
    std::copy(modelVertices, modelVertices + vertexCount, vertices);

    triangleCount = shape->collTris.count;
    modelTriangles = new CollTriangle[triangleCount];
    triangles = new CollTriangle[triangleCount];
    std::copy(shape->collTris.items, shape->collTris.items + triangleCount, modelTriangles);
    std::copy(modelTriangles, modelTriangles + triangleCount, triangles);

    jointCount = shape->joints.count;
    jointActiveTable = new std::uint8_t[jointCount > 0 ? jointCount : 1]();
    for (int j = 0; j < jointCount; ++j) jointActiveTable[j] = shape->joints[j].visible != 0 ? 1 : 0;

    // The rooms are those of the shape's collision chunk, each with its joint; a room's triangles
    // are those with its room index, in order.
    roomCount = shape->collExtra.count;
    if (roomCount > 0) makeRooms();
    refreshWorld();
}

void DynCollShape::makeRooms() {
    rooms = new TriBlock[roomCount];
    roomLists = new CollTriangle*[triangleCount > 0 ? triangleCount : 1];
    int filled = 0;
    for (int r = 0; r < roomCount; ++r) {
        TriBlock& room = rooms[r];
        room.triangles = roomLists + filled;
        for (int i = 0; i < triangleCount; ++i) {
            if (triangles[i].info[kRoomInfo] == r) roomLists[filled++] = &triangles[i];
        }
        room.count = static_cast<std::int16_t>(roomLists + filled - room.triangles);
        room.tail = 0;
        room.joint = static_cast<std::int32_t>(shape->collExtra[r]);
        room.dynShape = this;
    }
}

bool DynCollShape::jointActive(int joint) const {
    if (jointActiveTable == nullptr || joint < 0 || joint >= jointCount) return jointCount == 0;
    return jointActiveTable[joint] != 0;
}

void DynCollShape::update() {
    transform.inverse(previousInverse);
    transform.makeSRT(scale, rotation, translation);
    refreshWorld();
}

void DynCollShape::refreshWorld() {
    if (vertices == nullptr) return;
    boundsMin = Vector3f{kEmptyBound, kEmptyBound, kEmptyBound};
    boundsMax = Vector3f{-kEmptyBound, -kEmptyBound, -kEmptyBound};
    for (int i = 0; i < vertexCount; ++i) {
        const Vector3f p = transformed(transform, modelVertices[i]);
        vertices[i] = p;
        boundsMin = Vector3f{std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z)};
        boundsMax = Vector3f{std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z)};
    }
    // Planes are rebuilt through the moved vertices with unit normals.
    for (int i = 0; i < triangleCount; ++i) {
        CollTriangle& tri = triangles[i];
        Vector3f normal = normalThrough(transform, modelTriangles[i].plane.normal);
        normal.normalise();
        tri.plane.normal = normal;
        tri.plane.d = dot(normal, vertices[tri.vertexIndices[0]]);
        tri.makeEdgePlanes(vertices);
    }
}

Vector3f DynCollShape::carry(const Vector3f& point) const {
    return transformed(transform, transformed(previousInverse, point));
}

void DynCollShape::carryRider(Creature& rider) { rider.position = carry(rider.position); }

void DynCollShape::contactEvent(const CollPlane& /*plane*/, const Vector3f& /*centre*/, const Vector3f& /*velocity*/) {}

void DynCollShape::setActive(int joint, bool on) {
    if (shape == nullptr || joint < 0 || joint >= jointCount || jointActiveTable == nullptr) return;
    const int parentJoint = shape->joints[joint].parentIndex;
    for (int j = 0; j < jointCount; ++j) {
        if (shape->joints[j].parentIndex == parentJoint) jointActiveTable[j] = on ? 1 : 0;
    }
}

void DynCollShape::drawShape(Graphics& gfx) {
    auto* drawn = dynamic_cast<Shape*>(shape);
    if (drawn == nullptr || gfx.currentCamera == nullptr || jointActiveTable == nullptr) return;
    for (int j = 0; j < jointCount && j < drawn->joints.count; ++j) drawn->joints[j].visible = jointActiveTable[j];
    // The shape draws from its joints' matrices: work them out under its transform in the view.
    drawn->updateAnim(gfx, viewMatrix, this);
    gfx.useIdentityMatrix();
    drawn->draw(gfx, *gfx.currentCamera);
}
