/*
 * Turns the mesh of a COLLADA geometry into a flat list of skinned corners, three per triangle,
 * ready for an AhmPart. Both readers resolve the primitive's inputs, walk its index tuples and
 * join each corner to the skin entry of its position. readSkinnedTriangles() takes normals from
 * the file and bone numbers from the caller's list, while readSkinnedPolylist() computes smooth
 * normals and numbers bones by the standard joint list. Corners are never shared or indexed.
 * flipTriangles() and splitHeadTriangles() then work on such finished lists.
 */
#include "game/content/importers/collada_geometry.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>

namespace ambrel::dae {

namespace {

constexpr const char* kVertexRange = "Vertex index out of range.";
constexpr float kHeadWeight = 1.5f;                   // more than half a triangle's three corners on head bones
constexpr int kFirstHeadBone = 5, kLastHeadBone = 8;  // headjnt, happajnt1..3

// The primitive's inputs: semantic -> offset in an index tuple and source id.
struct Inputs {
    std::map<std::string, std::int32_t> offsetOf;
    std::map<std::string, std::string> sourceOf;
    // Integers per index tuple, which is the largest offset plus one. It starts at 1 and
    // readInputs() never makes it smaller, so tupleCount() can divide by it.
    std::int64_t stride = 1;
};

// A VERTEX input stands for all inputs of the <vertices> element, and each of them takes over its
// offset. With VERTEX at 0, NORMAL at 1 and TEXCOORD at 2, POSITION is found at 0 and the stride
// is 3. When a semantic occurs twice, the one met later replaces the earlier.
Inputs readInputs(const XmlElement& primitive, const XmlElement* vertices) {
    Inputs inputs;
    std::int64_t largest = 0;
    for (const XmlElement* input : childrenNamed(primitive, "input")) {
        const std::int32_t offset = leadingInt(attr(*input, "offset"));
        largest = std::max<std::int64_t>(largest, offset);
        const std::string semantic = attr(*input, "semantic");
        if (semantic == "VERTEX" && vertices != nullptr) {
            for (const XmlElement* inner : childrenNamed(*vertices, "input")) {
                const std::string innerSemantic = attr(*inner, "semantic");
                inputs.offsetOf[innerSemantic] = offset;
                inputs.sourceOf[innerSemantic] = sourceRef(inner);
            }
        } else {
            inputs.offsetOf[semantic] = offset;
            inputs.sourceOf[semantic] = sourceRef(input);
        }
    }
    inputs.stride = largest + 1;
    return inputs;
}

// The index of one semantic in tuple t; a negative offset is out of range like a bad index.
std::int32_t indexAt(const std::vector<std::int32_t>& p, std::int64_t t, const Inputs& inputs, std::int32_t offset,
                     const char* rangeMessage) {
    if (offset < 0) hdmodels::throwError(rangeMessage);
    // Within p as long as t is below tupleCount(), because no offset reaches the stride.
    return p[static_cast<std::size_t>(t * inputs.stride + offset)];
}

// k floats from element i of the source, in 64 bits so huge strides cannot wrap.
void readFloats(const DaeSource& source, std::int32_t i, int k, float* out, const char* rangeMessage) {
    const std::int64_t start = std::int64_t{i} * source.stride;
    // The check is against the flat float array: element 4 of a source with stride 3 needs floats
    // 12 to 14, so at least 15 of them. A negative index gives a negative start and is refused
    // here too.
    if (start < 0 || start + k > static_cast<std::int64_t>(source.floats.size())) hdmodels::throwError(rangeMessage);
    for (int n = 0; n < k; ++n) out[n] = source.floats[static_cast<std::size_t>(start + n)];
}

std::map<std::string, std::size_t> boneIndex(const std::vector<std::string>& names) {
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < names.size(); ++i) index[names[i]] = i;  // a later duplicate wins
    return index;
}

// Returns a reference into skins, so the set must outlive its use. A geometry without a skin is an
// error, not a rigid mesh.
const std::vector<VertexInfluences>& skinOf(const XmlElement& geometry, const SkinSet& skins) {
    const std::string id = attr(geometry, "id");
    const auto found = skins.skins.find(id);
    if (found == skins.skins.end()) hdmodels::throwError("No skin for geometry " + id + ".");
    return found->second;
}

// The skin is looked up by position index, not by tuple, so all corners on one position get the
// same influences. Influences past the fourth are dropped without rescaling the rest, and unused
// slots keep joint 0 with weight 0.
void attachInfluences(AhmVertex& corner, const std::vector<VertexInfluences>& skin, std::int32_t position,
                      const std::map<std::string, std::size_t>& bones) {
    if (position < 0 || static_cast<std::size_t>(position) >= skin.size())
        hdmodels::throwError("Skin index out of range.");
    const VertexInfluences& entry = skin[static_cast<std::size_t>(position)];
    for (std::size_t k = 0; k < entry.joints.size() && k < 4; ++k) {
        const auto bone = bones.find(entry.joints[k]);
        if (bone == bones.end()) hdmodels::throwError("Unknown joint " + entry.joints[k] + ".");
        corner.joints[k] = static_cast<float>(bone->second);
        corner.weights[k] = entry.weights[k];
    }
}

void requireInput(const Inputs& inputs, const std::string& semantic) {
    if (!inputs.offsetOf.contains(semantic) || !inputs.sourceOf.contains(semantic))
        hdmodels::throwError("Mesh has no " + semantic + " input.");
}

// An incomplete tuple at the end is ignored: 10 integers at stride 3 make 3 tuples.
std::int64_t tupleCount(const std::vector<std::int32_t>& p, const Inputs& inputs) {
    return static_cast<std::int64_t>(p.size()) / inputs.stride;
}

}  // namespace

float wrapIdentity(float t) { return t; }
// Keeps the fraction, also below zero: 1.25 gives 0.25 and -0.25 gives 0.75.
float wrapRepeat(float t) { return t - std::floor(t); }
// Folds with a period of 2, so each second tile runs backwards: 1.25 gives 0.75, and -0.25 first
// becomes 1.75 and then 0.25.
float wrapMirror(float t) {
    const float s = t - 2 * std::floor(t / 2);
    return s > 1 ? 2 - s : s;
}
// Maps (x, y, z) to (-z, y, x), a rotation about the Y axis: (1, 0, 0) becomes (0, 0, 1). x is
// saved first because its slot is overwritten.
void quarterTurnY(float (&vector)[3]) {
    const float x = vector[0];
    vector[0] = -vector[2];
    vector[2] = x;
}

std::vector<std::string> standardJointList() { return {standardJointNames.begin(), standardJointNames.end()}; }

// The place of a name in boneNames becomes the joint number, so the list must have the order of
// the bones written with the part. Inputs are required only inside the loop; a primitive without
// tuples yields an empty list even if it lacks them.
std::vector<AhmVertex> readSkinnedTriangles(const XmlElement& geometry, const SkinSet& skins,
                                            const std::vector<std::string>& boneNames, UvWrap wrap,
                                            VertexTransform transform) {
    const XmlElement* mesh = firstChild(&geometry, "mesh");
    const XmlElement* triangles = firstChild(mesh, "triangles");
    if (triangles == nullptr) hdmodels::throwError("Geometry without <triangles>.");
    SourceMap sources = readSources(mesh);
    const Inputs inputs = readInputs(*triangles, firstChild(mesh, "vertices"));
    const std::vector<std::int32_t> p = parseInts(firstChild(triangles, "p"));
    const std::vector<VertexInfluences>& skin = skinOf(geometry, skins);
    const std::map<std::string, std::size_t> bones = boneIndex(boneNames);

    const std::int64_t tuples = tupleCount(p, inputs);
    std::vector<AhmVertex> corners;
    corners.reserve(static_cast<std::size_t>(tuples));
    for (std::int64_t t = 0; t < tuples; ++t) {
        AhmVertex corner;
        float uv[2] = {};
        requireInput(inputs, "POSITION");
        const std::int32_t position = indexAt(p, t, inputs, inputs.offsetOf.at("POSITION"), kVertexRange);
        readFloats(sourceById(sources, inputs.sourceOf.at("POSITION")), position, 3, corner.position, kVertexRange);
        requireInput(inputs, "NORMAL");
        readFloats(sourceById(sources, inputs.sourceOf.at("NORMAL")),
                   indexAt(p, t, inputs, inputs.offsetOf.at("NORMAL"), kVertexRange), 3, corner.normal, kVertexRange);
        requireInput(inputs, "TEXCOORD");
        readFloats(sourceById(sources, inputs.sourceOf.at("TEXCOORD")),
                   indexAt(p, t, inputs, inputs.offsetOf.at("TEXCOORD"), kVertexRange), 2, uv, kVertexRange);
        // The same function is applied to positions and normals, so it must suit directions too: a
        // rotation does, a translation would spoil the normals.
        if (transform != nullptr) {
            transform(corner.position);
            transform(corner.normal);
        }
        corner.u = wrap(uv[0]);
        // COLLADA counts v upward and AhmVertex downward, so v is flipped before it is wrapped.
        // With wrapMirror a v of 1.25 becomes -0.25 and then 0.25.
        corner.v = wrap(1 - uv[1]);
        attachInfluences(corner, skin, position, bones);
        corners.push_back(corner);
    }
    return corners;
}

// Normals in the file are ignored; the first pass sums face normals per position and the second
// builds the corners from those sums.
std::vector<AhmVertex> readSkinnedPolylist(const XmlElement& geometry, const SkinSet& skins, float uvScale,
                                           float uvOffset) {
    const XmlElement* mesh = firstChild(&geometry, "mesh");
    const XmlElement* primitive = firstChild(mesh, "polylist");
    if (primitive == nullptr) primitive = firstChild(mesh, "triangles");
    if (primitive == nullptr) hdmodels::throwError("Geometry without <polylist>.");
    SourceMap sources = readSources(mesh);
    const Inputs inputs = readInputs(*primitive, firstChild(mesh, "vertices"));
    if (const XmlElement* vcount = firstChild(primitive, "vcount")) {
        for (const std::int32_t n : parseInts(vcount)) {
            // The loops below step through p three tuples at a time, which holds only if each
            // polygon is a triangle.
            if (n != 3) hdmodels::throwError("polylist with non-triangles.");
        }
    }
    const std::vector<std::int32_t> p = parseInts(firstChild(primitive, "p"));
    const std::vector<VertexInfluences>& skin = skinOf(geometry, skins);
    const std::map<std::string, std::size_t> bones = boneIndex(standardJointList());
    if (!inputs.sourceOf.contains("POSITION") || !inputs.sourceOf.contains("TEXCOORD"))
        hdmodels::throwError("Mesh lacks POSITION/TEXCOORD.");
    const DaeSource& positions = sourceById(sources, inputs.sourceOf.at("POSITION"));
    const DaeSource& uvs = sourceById(sources, inputs.sourceOf.at("TEXCOORD"));
    const std::int32_t positionOffset = inputs.offsetOf.at("POSITION");
    const std::int32_t uvOffsetInTuple = inputs.offsetOf.at("TEXCOORD");

    const std::int64_t tuples = tupleCount(p, inputs);
    // Keyed by position index, so corners that differ only in their UV still share one smooth
    // normal and show no seam in the shading.
    std::map<std::int32_t, std::array<float, 3>> normalSums;
    for (std::int64_t t = 0; t + 2 < tuples; t += 3) {
        std::int32_t index[3];
        float corner[3][3];
        for (int k = 0; k < 3; ++k) {
            index[k] = indexAt(p, t + k, inputs, positionOffset, kVertexRange);
            readFloats(positions, index[k], 3, corner[k], kVertexRange);
        }
        const float e1[3] = {corner[1][0] - corner[0][0], corner[1][1] - corner[0][1], corner[1][2] - corner[0][2]};
        const float e2[3] = {corner[2][0] - corner[0][0], corner[2][1] - corner[0][1], corner[2][2] - corner[0][2]};
        // The cross product is left at its full length, twice the triangle's area, so larger faces
        // weigh more in the sum. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
        const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                               e1[0] * e2[1] - e1[1] * e2[0]};
        for (const std::int32_t i : index) {
            std::array<float, 3>& sum = normalSums.try_emplace(i, std::array<float, 3>{}).first->second;
            for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += face[c];
        }
    }

    std::vector<AhmVertex> corners;
    corners.reserve(static_cast<std::size_t>(tuples));
    for (std::int64_t t = 0; t < tuples; ++t) {
        AhmVertex corner;
        const std::int32_t position = indexAt(p, t, inputs, positionOffset, kVertexRange);
        readFloats(positions, position, 3, corner.position, kVertexRange);
        float uv[2] = {};
        readFloats(uvs, indexAt(p, t, inputs, uvOffsetInTuple, "UV index out of range."), 2, uv,
                   "UV index out of range.");
        // Only a tuple left over after the last whole triangle can have no sum; it gets a normal
        // pointing up the Y axis.
        const auto sum = normalSums.find(position);
        if (sum == normalSums.end()) {
            corner.normal[1] = 1;
        } else {
            const std::array<float, 3>& n = sum->second;
            float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // Degenerate or opposing faces can sum to zero; dividing by 1 then leaves a zero
            // normal instead of NaN.
            if (length == 0) length = 1;
            for (int c = 0; c < 3; ++c) corner.normal[c] = n[static_cast<std::size_t>(c)] / length;
        }
        // Scale and offset come before the wrap, and v is flipped before both. With scale 2 and
        // offset 0.5, a v of 0.25 becomes 0.75, then 2.0, and wraps to 0.
        corner.u = wrapRepeat(uv[0] * uvScale + uvOffset);
        corner.v = wrapRepeat((1 - uv[1]) * uvScale + uvOffset);
        attachInfluences(corner, skin, position, bones);
        corners.push_back(corner);
    }
    return corners;
}

// Makes the back side of a surface as triangles of its own. Corners after the last whole triangle
// are dropped.
std::vector<AhmVertex> flipTriangles(const std::vector<AhmVertex>& corners) {
    std::vector<AhmVertex> flipped;
    flipped.reserve(corners.size() / 3 * 3);
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        // Swapping the last two corners reverses the winding, so 0, 1, 2 becomes 0, 2, 1; the
        // normals are negated to match.
        for (const std::size_t k : {t, t + 2, t + 1}) {
            AhmVertex corner = corners[k];
            for (float& n : corner.normal) n = -n;
            flipped.push_back(corner);
        }
    }
    return flipped;
}

// Sorts whole triangles and appends them, so body and head keep what they already hold; neither
// may be the same vector as corners. The result has meaning only when the joints are numbered with
// the head bones at 5 to 8.
void splitHeadTriangles(const std::vector<AhmVertex>& corners, std::vector<AhmVertex>& body,
                        std::vector<AhmVertex>& head) {
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        float total = 0;
        for (std::size_t k = t; k < t + 3; ++k) {
            for (int slot = 0; slot < 4; ++slot) {
                const float joint = std::trunc(corners[k].joints[slot]);
                if (joint >= kFirstHeadBone && joint <= kLastHeadBone) total += corners[k].weights[slot];
            }
        }
        // Weights are summed over all three corners, and an exact half stays with the body: 1.0 +
        // 0.5 + 0 is not above 1.5, while 1.0 + 0.6 + 0 goes to the head.
        std::vector<AhmVertex>& to = total > kHeadWeight ? head : body;
        to.insert(to.end(), corners.begin() + static_cast<std::ptrdiff_t>(t),
                  corners.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
}

}  // namespace ambrel::dae
