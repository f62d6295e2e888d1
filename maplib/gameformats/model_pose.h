#pragma once
// Model maths: the 3x4 affine matrices the tools pose models with, a joint's local matrix, and the
// flattening of a model in its bind pose into triangles ready to draw. Pure functions of the model.
#include <array>
#include <vector>

#include "maplib/gameformats/model.h"

namespace ambrel {

// Three rows of four, row-major: the left 3x3 block is the linear part, column 3 the translation.
struct Mtx34 {
    std::array<std::array<float, 4>, 3> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};  // the identity

    static Mtx34 identity() { return {}; }
};

struct PosedTriangle {
    std::array<Vec3, 3> positions{};
    std::array<Vec3, 3> normals{};
    std::array<Vec2, 3> uvs{};
    std::array<Colour, 3> colours{kOpaqueWhite, kOpaqueWhite, kOpaqueWhite};
    std::int32_t material = -1;
};

Vec3 mulPoint(const Mtx34& a, Vec3 p);
Vec3 mulDir(const Mtx34& a, Vec3 d);
// mulPoint(mulMtx(a, b), p) = mulPoint(a, mulPoint(b, p)).
Mtx34 mulMtx(const Mtx34& a, const Mtx34& b);
// T * Rz * Ry * Rx * diag(scale): X turns first, then Y, then Z, after the scale.
Mtx34 srtMatrix(Vec3 scale, Vec3 rotation, Vec3 translation);

// The model's triangles in its bind pose, envelopes unblended, hidden and undrawn meshes left out.
std::vector<PosedTriangle> posedTriangles(const Model& model);

}  // namespace ambrel
