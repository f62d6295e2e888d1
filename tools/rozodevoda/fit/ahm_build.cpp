/*
 * Turns checked parts, fitted joint positions and reference orientations into the bytes of one
 * model image. buildAhm first refuses a model with errors, then makes the bone list and converts
 * each part's vertices, and only after the format's limits hold does it write the image. Bones and
 * vertex weights meet through ahmBoneOfJoint: the list is filled in the same order that boneTable
 * numbers it, and the two must stay in step.
 */
#include "tools/rozodevoda/fit/ahm_build.h"

#include <array>
#include <cmath>

#include "game/content/importers/ahm_file.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {

namespace {

// The game poses the model by carrying each joint's animated change onto the bone's bind pose.
constexpr std::uint32_t kModelFlags = 1;
// Compared with the determinant itself, before it is used as a divisor.
constexpr double kSingular = 1e-12;

// Numbers the named joints without gaps, since a bone's number is its place in the written list.
// With joint 3 unnamed, joints 0, 1, 2 keep their numbers, 3 gives -1 and 4 becomes bone 3.
std::array<int, kGameJoints> boneTable() {
    std::array<int, kGameJoints> bones{};
    int next = 0;
    for (int joint = 0; joint < kGameJoints; ++joint) bones[joint] = gameJointName(joint) ? next++ : -1;
    return bones;
}

// The inverse of the bind transform: rotation from the reference joint, translation the fitted
// position. A singular rotation gives the identity with no translation.
std::vector<float> inverseBind(const ambrel::Mtx34& joint, const Vec3f& p) {
    const auto& m = joint.m;
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    const double c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
    const double det = a * c00 + b * c01 + c * c02;
    // A row-major 4x4 identity. The loop below fills the first three rows only, so the last one
    // stays 0 0 0 1.
    std::vector<float> out = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (std::abs(det) < kSingular) return out;
    // The inverse is the transposed cofactor matrix over the determinant.
    const double inv[3][3] = {{c00 / det, (c * h - b * i) / det, (b * f - c * e) / det},
                              {c01 / det, (a * i - c * g) / det, (c * d - a * f) / det},
                              {c02 / det, (b * g - a * h) / det, (a * e - b * d) / det}};
    // The translation is minus the inverse rotation times the position, which sends the joint's
    // bind position to the origin. With no rotation and p = (0, 5, 0) it is (0, -5, 0).
    for (int row = 0; row < 3; ++row) {
        double t = 0;
        for (int col = 0; col < 3; ++col) {
            out[row * 4 + col] = static_cast<float>(inv[row][col]);
            t -= inv[row][col] * p[col];
        }
        out[row * 4 + 3] = static_cast<float>(t);
    }
    return out;
}

}  // namespace

// The table is built on the first call and kept. A joint number outside the range gives -1, so
// vertex data can be passed in unchecked.
int ahmBoneOfJoint(int joint) {
    static const std::array<int, kGameJoints> bones = boneTable();
    return joint >= 0 && joint < kGameJoints ? bones[joint] : -1;
}

bool buildAhm(const CheckResult& checks, const FitResult& fit, const RefModel& reference,
              std::vector<std::uint8_t>& out, std::string& error) {
    bool refused = checks.checkItems.empty();
    for (const CheckMsg& message : checks.checkNotes) refused = refused || message.severity == 2;
    if (refused) {
        error = say("the model has errors (in red)", "el modelo tiene errores (en rojo)");
        return false;
    }
    std::vector<ambrel::AhmBone> bones;
    // Joints must be visited in rising order, as in boneTable, or the vertex indices would point
    // at other bones. The name can be dereferenced because a joint without one was skipped.
    for (int joint = 0; joint < kGameJoints; ++joint) {
        if (ahmBoneOfJoint(joint) < 0) continue;
        bones.push_back({*gameJointName(joint), inverseBind(reference.jointMatrices[joint], fit.jointPos[joint])});
    }
    std::vector<ambrel::AhmPart> parts;
    parts.reserve(checks.checkItems.size());
    for (const GamePart& source : checks.checkItems) {
        ambrel::AhmPart part;
        part.flags = static_cast<std::uint32_t>(source.flags);
        // A negative size becomes 0 before the cast; -1 would turn into 4294967295.
        part.texture.width = static_cast<std::uint32_t>(std::max(source.texture.width, 0));
        part.texture.height = static_cast<std::uint32_t>(std::max(source.texture.height, 0));
        part.texture.rgba = source.texture.pixels;
        part.vertices.reserve(source.verts.size());
        for (const ImpVertex& corner : source.verts) {
            ambrel::AhmVertex v;
            for (int k = 0; k < 3; ++k) {
                v.position[k] = corner.pos[k];
                v.normal[k] = corner.normal[k];
            }
            v.u = corner.uv[0];
            v.v = corner.uv[1];
            for (int k = 0; k < 4; ++k) {
                const int bone = ahmBoneOfJoint(corner.joints[k]);
                if (bone < 0) continue;  // bone 0 with weight 0
                v.weights[k] = corner.weights[k];
                // A slot without weight keeps the vertex's default joint, whatever joint the
                // source names there.
                if (corner.weights[k] > 0) v.joints[k] = static_cast<float>(bone);
            }
            part.vertices.push_back(v);
        }
        parts.push_back(std::move(part));
    }
    // The checks keep the parts within the format; a model outside it would be a file no game reads.
    const std::string fault = ambrel::ahmLimitFault(bones, parts);
    if (!fault.empty()) {
        error = fault;
        return false;
    }
    out = ambrel::ahmImage(bones, parts, kModelFlags);
    return true;
}

}  // namespace mm
