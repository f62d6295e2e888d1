// The glTF importer's body: the node hierarchy and world matrices, the skins' joints as bones,
// the VRM humanoid names, the scene's mesh nodes, and every primitive baked into triangles in
// the bind pose. Every walk over the file's links uses its own stack, so a deep or cyclic
// hierarchy neither overflows the worker's stack nor loops.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>

#include "game/shell/paths/path_text.h"
#include "maplib/pack/zip_archive.h"
#include "tools/rozodevoda/import/gltf_materials.h"
#include "tools/rozodevoda/import/gltf_scene.h"
#include "tools/rozodevoda/import/maker_language.h"
#include "tools/rozodevoda/import/model_import.h"

namespace mm {
namespace gltf {
namespace {

using ambrel::Mtx34;
using ambrel::Vec3;

// The primitive modes that form faces. Points and lines have other numbers and are passed over by
// both the triangle count and the reading.
constexpr std::int32_t kModeTriangles = 4;
constexpr std::int32_t kModeStrip = 5;
constexpr std::int32_t kModeFan = 6;
// Used for a node's "matrix" and for a skin's inverse bind matrices, which are both stored as 16
// numbers.
constexpr int kMatrixComponents = 16;
// Joints and weights per vertex, as read from JOINTS_0 and WEIGHTS_0; further sets are not read.
constexpr int kJointSlots = 4;
// Beyond any position count a buffer can hold; keeps the float-to-integer conversion defined.
constexpr float kIndexLimit = 9.0e15f;
// A scene walk that reaches nodes through many paths (a few hundred bytes can name 2^60 of
// them) stops after this many, as the map maker's COLLADA reader does; a real model reaches each
// node once or a few times.
constexpr std::uint64_t kMaxSceneVisits = 200000;

// Column-major 4x4 (m3, m7, m11 and m15 unread) to three rows of four.
Mtx34 fromColumnMajor(const float* m) {
    Mtx34 out;
    // Column c starts at m[c * 4], so the translation in m[12], m[13] and m[14] lands in the last
    // column of the three rows.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m[c * 4 + r];
    return out;
}

// A numeric array member's element i, or `fallback` past its end or when the member is absent.
float arrayNumber(const Json& object, const char* key, std::size_t i, float fallback) {
    // A short array is completed from the fallback: a translation of [5] reads as 5, 0, 0. An
    // element that cannot be read as a number throws.
    if (!has(object, key)) return fallback;
    const Json& list = object[key];
    if (!list.is_array() || i >= list.size()) return fallback;
    return list[i].get<float>();
}

Mtx34 localMatrix(const Json& node) {
    // A full matrix wins over translation, rotation and scale. With another number of elements it
    // is ignored and the three separate members are used, whose defaults give the identity.
    if (has(node, "matrix") && node["matrix"].is_array() && node["matrix"].size() == kMatrixComponents) {
        float m[kMatrixComponents];
        for (int i = 0; i < kMatrixComponents; ++i) m[i] = node["matrix"][static_cast<std::size_t>(i)].get<float>();
        return fromColumnMajor(m);
    }
    const float t[3] = {arrayNumber(node, "translation", 0, 0.0f), arrayNumber(node, "translation", 1, 0.0f),
                        arrayNumber(node, "translation", 2, 0.0f)};
    const float s[3] = {arrayNumber(node, "scale", 0, 1.0f), arrayNumber(node, "scale", 1, 1.0f),
                        arrayNumber(node, "scale", 2, 1.0f)};
    const float x = arrayNumber(node, "rotation", 0, 0.0f), y = arrayNumber(node, "rotation", 1, 0.0f),
                z = arrayNumber(node, "rotation", 2, 0.0f), w = arrayNumber(node, "rotation", 3, 1.0f);
    // The quaternion as stored, not normalised.
    const float r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                           {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                           {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    Mtx34 out;
    for (int row = 0; row < 3; ++row) {
        // Scaling the columns applies the scale before the rotation; the translation goes in
        // untouched and so acts last.
        for (int col = 0; col < 3; ++col) out.m[row][col] = r[row][col] * s[col];
        out.m[row][3] = t[row];
    }
    return out;
}

// The determinant of the rotation and scale part. Its sign is what readPrimitive needs: a scale of
// (-1, 1, 1) gives -1, meaning that the matrix mirrors.
float determinant3(const Mtx34& a) {
    const auto& m = a.m;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

Vec3 toVec(const float* v) { return {v[0], v[1], v[2]}; }
std::array<float, 3> toArray(Vec3 v) { return {v.x, v.y, v.z}; }

// The first node at or above `start` (climbing the parent table) that has a bone; a cyclic
// parent chain is climbed at most once around.
std::int32_t boneAtOrAbove(const SceneTables& tables, std::int64_t start) {
    std::int64_t node = start;
    // A negative node number ends the climb, so the parent of a root can be passed directly and
    // gives -1. The step limit ends a climb in a cycle that holds no bone.
    for (std::size_t steps = 0; node >= 0 && steps <= tables.parent.size(); ++steps) {
        const auto n = static_cast<std::size_t>(node);
        if (tables.boneOfNode[n] >= 0) return tables.boneOfNode[n];
        node = tables.parent[n];
    }
    return -1;
}

std::size_t nodeCount(const Json& document) {
    return has(document, "nodes") ? document["nodes"].size() : 0;  // 0 for null
}

// at() throws when "nodes" is not an array, which makes the import fail with a message instead of
// reading something else as a node.
const Json& nodeAt(const Json& document, std::size_t index) { return document["nodes"].at(index); }

void readParents(const Json& document, SceneTables& tables) {
    const std::size_t count = tables.parent.size();
    const Json emptyArray = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        forEachElement(member(nodeAt(document, i), "children", emptyArray), [&](const Json& child) {
            const std::uint64_t c = asIndex(child);
            // Children outside the node list are ignored. If two nodes name the same child, the
            // later one becomes its parent, so each node has at most one. Nodes nobody names keep
            // -1 and count as roots.
            if (c < count) tables.parent[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(i);
        });
    }
}

// Turns the skins' joints into bones, then links them. The world matrices must be ready, because a
// bone's position is the translation of its node's world matrix.
void readSkinBones(const Json& document, SceneTables& tables, ImpModel& model) {
    if (!has(document, "skins")) return;
    const std::size_t count = tables.parent.size();
    const Json emptyArray = Json::array();
    forEachElement(document["skins"], [&](const Json& skin) {
        forEachElement(member(skin, "joints", emptyArray), [&](const Json& joint) {
            const std::uint64_t j = asIndex(joint);
            // A joint shared by several skins becomes one bone, numbered where it first appears.
            // Joints outside the node list get none.
            if (j >= count || tables.boneOfNode[static_cast<std::size_t>(j)] >= 0) return;
            const auto n = static_cast<std::size_t>(j);
            // Taken before the bone is added, so it is the index the bone will have.
            tables.boneOfNode[n] = static_cast<std::int32_t>(model.bones.size());
            ImpBone bone;
            bone.name = readText(nodeAt(document, n), "name", "bone" + std::to_string(n));
            const Mtx34& world = tables.world[n];
            bone.pos = {world.m[0][3], world.m[1][3], world.m[2][3]};
            model.bones.push_back(std::move(bone));
        });
    });
    // A second pass, as a parent bone may be listed after its child. The search starts above the
    // node and skips nodes that are no joints: if node 2 hangs under plain node 1 and that under
    // joint 0, bone 2's parent is bone 0.
    for (std::size_t n = 0; n < count; ++n) {
        if (tables.boneOfNode[n] < 0) continue;
        model.bones[static_cast<std::size_t>(tables.boneOfNode[n])].parent = boneAtOrAbove(tables, tables.parent[n]);
    }
}

void readHumanoid(const Json& document, const SceneTables& tables, ImpModel& model) {
    if (!has(document, "extensions") || !document["extensions"].is_object()) return;
    const Json& extensions = document["extensions"];
    const Json emptyObject = Json::object();
    const Json emptyArray = Json::array();
    const std::size_t count = tables.parent.size();
    // Labels the bone made for the entry's node. An entry whose node is missing, out of range or
    // not a joint of a skin is dropped, so readSkinBones must have run before.
    const auto name = [&](const Json& entry, const std::string& humanoid) {
        const std::int32_t node = readInt(entry, "node", -1);
        if (node < 0 || static_cast<std::size_t>(node) >= count) return;
        const std::int32_t bone = tables.boneOfNode[static_cast<std::size_t>(node)];
        if (bone >= 0) model.bones[static_cast<std::size_t>(bone)].humanoid = humanoid;
    };
    // The two extensions store the same facts in different shapes: "VRM" has a list of entries
    // that each carry a "bone" name, "VRMC_vrm" an object whose keys are the names. If both are
    // present, "VRM" is used.
    if (extensions.contains("VRM")) {
        model.vrm0 = true;
        const Json& humanoid = member(extensions["VRM"], "humanoid", emptyObject);
        forEachElement(member(humanoid, "humanBones", emptyArray),
                       [&](const Json& entry) { name(entry, readText(entry, "bone", "")); });
        model.format = "VRM 0";
    } else if (extensions.contains("VRMC_vrm")) {
        const Json& humanoid = member(extensions["VRMC_vrm"], "humanoid", emptyObject);
        const Json& bones = member(humanoid, "humanBones", emptyObject);
        if (bones.is_object()) {
            for (auto it = bones.begin(); it != bones.end(); ++it) name(it.value(), it.key());
        } else if (bones.is_array()) {
            for (std::size_t i = 0; i < bones.size(); ++i) name(bones[i], std::to_string(i));
        } else if (!bones.is_null()) {
            name(bones, "");
        }
        model.format = "VRM 1";
    }
}

// The mesh nodes the scene reaches; false when the walk met its limit of visits.
bool meshNodesOfScene(const Json& document, const SceneTables& tables, std::vector<std::size_t>& meshNodes) {
    const std::size_t count = tables.parent.size();
    const Json emptyArray = Json::array();
    std::vector<std::uint64_t> roots;
    const std::int32_t scene = readInt(document, "scene", 0);
    // A document without "scene" uses scene 0. If the chosen scene does not exist, the nodes
    // without a parent serve as roots instead.
    const Json* chosen = scene >= 0 ? arrayElement(document, "scenes", static_cast<std::uint64_t>(scene)) : nullptr;
    if (chosen != nullptr) {
        forEachElement(member(*chosen, "nodes", emptyArray), [&](const Json& root) { roots.push_back(asIndex(root)); });
    } else {
        for (std::size_t i = 0; i < count; ++i)
            if (tables.parent[i] < 0) roots.push_back(i);
    }
    // One allowance for the whole scene, passed by reference through the roots, so many small
    // trees are limited like one large tree.
    std::uint64_t visitsLeft = kMaxSceneVisits;
    const NodeLinks links = nodeLinks(document, count);
    for (const std::uint64_t root : roots) collectMeshNodes(links, root, meshNodes, visitsLeft);
    // Using up the allowance counts as failure even if the walk had just ended: 199999 visits
    // leave 1 and pass, 200000 leave 0 and do not.
    return visitsLeft > 0;
}

// The triangles a primitive can give, counted from its accessors before anything is read.
std::uint64_t primitiveTriangles(const Context& context, const Json& primitive) {
    // Applies the same tests of mode and POSITION as readPrimitive, so the count is not below what
    // that method will bake. Keep the two in step, as the import limit rests on this number.
    const std::int32_t mode = readInt(primitive, "mode", kModeTriangles);
    if (mode != kModeTriangles && mode != kModeStrip && mode != kModeFan) return 0;
    const Json emptyObject = Json::object();
    const Json& attributes = member(primitive, "attributes", emptyObject);
    if (!has(attributes, "POSITION")) return 0;
    const std::uint64_t corners = has(primitive, "indices") ? accessorCount(context, asInt(primitive["indices"]))
                                                            : accessorCount(context, asInt(attributes["POSITION"]));
    // 36 corners give 12 separate triangles, while a strip or fan of 6 corners gives 4.
    if (mode == kModeTriangles) return corners / 3;
    // The test guards the unsigned subtraction, which would wrap for fewer than two corners.
    return corners >= 3 ? corners - 2 : 0;
}

// The triangles every visit of the mesh nodes together will bake, each mesh counted once.
std::uint64_t sceneTriangles(const Context& context, const std::vector<std::size_t>& meshNodes) {
    const Json& document = context.document;
    // kNoIndex marks a mesh that has not been counted yet. Real counts are clamped to one less, so
    // they cannot be taken for the mark.
    std::vector<std::uint64_t> ofMesh(document["meshes"].is_array() ? document["meshes"].size() : 0, kNoIndex);
    std::vector<std::uint64_t> ofNode(nodeCount(document), kNoIndex);  // the node's triangles, once read
    const Json emptyArray = Json::array();
    std::uint64_t total = 0;
    for (const std::size_t n : meshNodes) {
        std::uint64_t& nodeTriangles = ofNode[n];
        if (nodeTriangles == kNoIndex) {
            // Set before the mesh is looked up, so a node whose mesh index is out of range counts
            // as zero and is not looked up again.
            nodeTriangles = 0;
            // Reading "mesh" directly is fine here, because collectMeshNodes lists nodes that have
            // the key.
            const std::uint64_t mesh = asIndex(nodeAt(document, n)["mesh"]);
            if (mesh < ofMesh.size()) {
                std::uint64_t& triangles = ofMesh[static_cast<std::size_t>(mesh)];
                if (triangles == kNoIndex) {
                    triangles = 0;
                    forEachElement(member(document["meshes"][static_cast<std::size_t>(mesh)], "primitives", emptyArray),
                                   [&](const Json& primitive) {
                                       triangles =
                                           std::min(triangles + primitiveTriangles(context, primitive), kNoIndex - 1);
                                   });
                }
                nodeTriangles = triangles;
            }
        }
        total = std::min(total + nodeTriangles, kNoIndex - 1);  // each term below 2^63 after the clamp
        // The caller just compares the total with the limit, so counting further has no use. Above
        // the limit the result is therefore not the full number.
        if (total > kMaxImportTriangles) break;
    }
    return total;
}

// One primitive's attribute when it reads with the wanted components and covers every position.
bool readAttribute(const Context& context, const Json& attributes, const char* name, int wanted, bool orMore,
                   std::size_t positions, std::vector<float>& values, int& components) {
    // An attribute that fails one of these tests is treated as absent and the primitive is still
    // baked. `values` may hold data even after a false result, so callers must go by the result.
    if (!has(attributes, name)) return false;
    if (!readAccessor(context, asInt(attributes[name]), values, components)) return false;
    // With `orMore`, used for colours, both VEC3 and VEC4 are accepted.
    if (orMore ? components < wanted : components != wanted) return false;
    // Extra elements are allowed, but too few are not, since corner indexes these arrays by
    // position number without a test.
    return values.size() / static_cast<std::size_t>(components) >= positions;
}

// The two lists run in parallel, one entry per joint in the skin's order, as the vertices refer to
// joints by that order. A bone of -1 means the joint moves the vertex but has no bone to record.
struct SkinUse {
    std::vector<Mtx34> matrices;
    std::vector<std::int32_t> bones;
};

// Gathers what is needed to place a skinned vertex. An empty result, for a node without a skin or
// with one that does not exist, makes readPrimitive treat the mesh as rigid.
SkinUse skinOfNode(const Context& context, const Json& node, const SceneTables& tables) {
    SkinUse use;
    if (!has(node, "skin")) return use;
    const Json* skin = arrayElement(context.document, "skins", asIndex(node["skin"]));
    if (skin == nullptr) return use;
    std::vector<float> inverse;
    int components = 0;
    bool haveInverse = false;
    if (has(*skin, "inverseBindMatrices"))
        haveInverse = readAccessor(context, asInt((*skin)["inverseBindMatrices"]), inverse, components) &&
                      components == kMatrixComponents;
    const std::size_t count = tables.parent.size();
    std::size_t q = 0;
    const Json emptyArray = Json::array();
    forEachElement(member(*skin, "joints", emptyArray), [&](const Json& joint) {
        Mtx34 inverseBind;
        // The third joint, q = 2, uses the numbers 32 to 47 and so needs a list of at least 48. A
        // list that is too short leaves the later joints with a default Mtx34.
        if (haveInverse && inverse.size() >= (q + 1) * kMatrixComponents)
            inverseBind = fromColumnMajor(&inverse[q * kMatrixComponents]);
        const std::uint64_t j = asIndex(joint);
        if (j < count) {
            // The inverse bind matrix acts first and takes the vertex into the joint's space; the
            // joint's world matrix then places it in the scene.
            use.matrices.push_back(ambrel::mulMtx(tables.world[static_cast<std::size_t>(j)], inverseBind));
            use.bones.push_back(tables.boneOfNode[static_cast<std::size_t>(j)]);
        } else {
            // A joint outside the node list still takes its place. Dropping it would shift the
            // joints after it, and vertices would follow the wrong ones.
            use.matrices.push_back(inverseBind);
            use.bones.push_back(-1);
        }
        ++q;
    });
    return use;
}

// One primitive's attributes as flat float lists, indexed by vertex number times components. A
// list may be used only while its flag is set, as the flag says that it covers every position.
struct Primitive {
    std::vector<float> positions, normals, uvs, colors, joints, weights;
    int colorComponents = 0;
    bool hasNormals = false, hasUvs = false, hasColors = false, skinned = false;
};

// Bakes one vertex. A skinned one is a weighted mean of its joints' placements and ignores the
// node's own matrix; others are placed by `world` and tied to `nodeBone`. The caller has checked
// that v lies below the position count.
ImpVertex corner(const Primitive& p, std::size_t v, const Mtx34& world, const SkinUse& skin, std::int32_t nodeBone) {
    ImpVertex out;
    out.pos = {0, 0, 0};
    out.normal = {0, 0, 0};
    const Vec3 position = toVec(&p.positions[v * 3]);
    // Without normals the value worked out from this is replaced by the face normal in
    // readPrimitive.
    const Vec3 normal = p.hasNormals ? toVec(&p.normals[v * 3]) : Vec3{};
    if (p.hasUvs) out.uv = {p.uvs[v * 2], p.uvs[v * 2 + 1]};
    if (p.hasColors) {
        const float* c = &p.colors[v * static_cast<std::size_t>(p.colorComponents)];
        out.color = {c[0], c[1], c[2], p.colorComponents >= 4 ? c[3] : 1.0f};
    }
    if (p.skinned) {
        Vec3 positionSum{}, normalSum{};
        float weightSum = 0.0f;
        int slot = 0;
        for (int k = 0; k < kJointSlots; ++k) {
            const float w = p.weights[v * kJointSlots + static_cast<std::size_t>(k)];
            const float jointValue = p.joints[v * kJointSlots + static_cast<std::size_t>(k)];
            // The comparisons are negated so that NaN is skipped too. A joint value of -0.5 would
            // pass, as truncation makes it 0, a valid index.
            if (!(w > 0.0f) || !(jointValue > -1.0f) || !(jointValue < static_cast<float>(skin.matrices.size())))
                continue;
            const auto j = static_cast<std::size_t>(static_cast<std::int64_t>(jointValue));  // truncated
            const Vec3 placed = ambrel::mulPoint(skin.matrices[j], position);
            const Vec3 turned = ambrel::mulDir(skin.matrices[j], normal);
            positionSum = positionSum + Vec3{placed.x * w, placed.y * w, placed.z * w};
            normalSum = normalSum + Vec3{turned.x * w, turned.y * w, turned.z * w};
            // Counts joints without a bone as well, because they contributed to the position.
            weightSum += w;
            // Joints without a bone are left out of the stored list and the others move up, so the
            // filled slots have no gaps.
            if (skin.bones[j] >= 0) {
                out.joints[static_cast<std::size_t>(slot)] = skin.bones[j];
                out.weights[static_cast<std::size_t>(slot)] = w;
                ++slot;
            }
        }
        // Dividing by the sum corrects weights that do not add up to 1: with 0.5 and 0.25 the sums
        // are divided by 0.75. If no joint had a usable weight, the vertex falls through to the
        // node's matrix below.
        if (weightSum > 0.0f) {
            out.pos = {positionSum.x / weightSum, positionSum.y / weightSum, positionSum.z / weightSum};
            out.normal = normalizeOrUp(normalSum);
            return out;
        }
    }
    out.pos = toArray(ambrel::mulPoint(world, position));
    out.normal = normalizeOrUp(ambrel::mulDir(world, normal));
    // A rigid vertex follows the nearest bone wholly. A skinned vertex that ended up here gets no
    // bone.
    if (!p.skinned && nodeBone >= 0) {
        out.joints[0] = nodeBone;
        out.weights[0] = 1.0f;
    }
    return out;
}

// Expands the corner list into separate triangles. Corner values are passed on unchecked, -1
// included; readPrimitive sorts those out per triangle.
std::vector<std::int64_t> triangleIndices(std::int32_t mode, const std::vector<std::int64_t>& list) {
    std::vector<std::int64_t> out;
    const std::size_t k = list.size();
    // Also protects k - 2 in the next line from wrapping.
    if (k < 3) return out;
    out.reserve(mode == kModeTriangles ? k / 3 * 3 : (k - 2) * 3);
    if (mode == kModeTriangles) {
        // Leftover corners are dropped: 7 corners give 2 triangles.
        for (std::size_t t = 0; t + 2 < k; t += 3) out.insert(out.end(), {list[t], list[t + 1], list[t + 2]});
    } else if (mode == kModeStrip) {
        // Neighbours in a strip run in opposite directions, so the first two corners of each
        // second triangle are swapped to keep one facing. Corners 0 to 4 give (0, 1, 2), (2, 1, 3)
        // and (2, 3, 4).
        for (std::size_t i = 2; i < k; ++i) {
            if (i % 2 == 0)
                out.insert(out.end(), {list[i - 2], list[i - 1], list[i]});
            else
                out.insert(out.end(), {list[i - 1], list[i - 2], list[i]});
        }
    } else {
        // The triangles share the first corner: 0 to 3 give (0, 1, 2) and (0, 2, 3).
        for (std::size_t i = 2; i < k; ++i) out.insert(out.end(), {list[0], list[i - 1], list[i]});
    }
    return out;
}

void readPrimitive(Context& context, const std::string& where, const Json& primitive,
                   const MaterialsRead& materialsRead, const Mtx34& world, const SkinUse& skin, std::int32_t nodeBone,
                   ImpModel& model) {
    const std::int32_t mode = readInt(primitive, "mode", kModeTriangles);
    if (mode != kModeTriangles && mode != kModeStrip && mode != kModeFan) return;
    const Json emptyObject = Json::object();
    const Json& attributes = member(primitive, "attributes", emptyObject);
    Primitive p;
    int components = 0;
    if (!has(attributes, "POSITION")) return;
    std::string why;
    // Positions are the one attribute a primitive cannot do without, so their failure is reported
    // and ends it, while other primitives are still read.
    if (!readAccessor(context, asInt(attributes["POSITION"]), p.positions, components, &why)) {
        context.warn(where + ", POSITION: " + why);
        return;
    }
    if (components != 3) {
        context.warn(where +
                     say(", POSITION: its positions are not of type VEC3", ", POSITION: sus posiciones no son VEC3"));
        return;
    }
    const std::size_t positions = p.positions.size() / 3;
    // A missing, negative or unknown material becomes the default one. From here on `material` is
    // used as an index without a test, so the default must itself be valid.
    std::int32_t material = readInt(primitive, "material", materialsRead.defaultMaterial);
    if (material < 0 || static_cast<std::size_t>(material) >= model.materials.size())
        material = materialsRead.defaultMaterial;
    // The texture coordinate set depends on the material, which is why the material is settled
    // before the attributes are read. A set number of 1 reads "TEXCOORD_1".
    const std::string texCoord =
        "TEXCOORD_" + std::to_string(materialsRead.texCoordSet[static_cast<std::size_t>(material)]);
    p.hasNormals = readAttribute(context, attributes, "NORMAL", 3, false, positions, p.normals, components);
    p.hasUvs = readAttribute(context, attributes, texCoord.c_str(), 2, false, positions, p.uvs, components);
    // The component count is kept in the primitive, because corner needs it to step through the
    // list and to know whether there is an alpha.
    p.hasColors = readAttribute(context, attributes, "COLOR_0", 3, true, positions, p.colors, p.colorComponents);
    // The mark applies to the material as a whole, and so to other primitives that share it.
    if (p.hasColors) model.materials[static_cast<std::size_t>(material)].vertexColors = true;
    // The skin is tested first, so joints and weights are not read when there is nothing to apply
    // them to. If either list is unusable, the primitive is baked as rigid.
    p.skinned = !skin.matrices.empty() &&
                readAttribute(context, attributes, "JOINTS_0", kJointSlots, false, positions, p.joints, components) &&
                readAttribute(context, attributes, "WEIGHTS_0", kJointSlots, false, positions, p.weights, components);
    std::vector<std::int64_t> list;
    std::vector<float> indexValues;
    if (has(primitive, "indices")) {
        // Reading an unreadable index list as no list would join the wrong corners.
        if (!readAccessor(context, asInt(primitive["indices"]), indexValues, components, &why)) {
            context.warn(where + say(", indices: ", ", índices: ") + why + say(": left out", ": se deja fuera"));
            return;
        }
        list.reserve(indexValues.size());
        for (const float value : indexValues)
            // Truncated; a value no position can have (negative, huge, not a number) stays out of range.
            list.push_back(value > -1.0f && value < kIndexLimit ? static_cast<std::int64_t>(value) : -1);
    } else {
        // Without indices the positions are used in order, as if the list were 0, 1, 2 and so on.
        list.resize(positions);
        for (std::size_t i = 0; i < positions; ++i) list[i] = static_cast<std::int64_t>(i);
    }
    // Each list is let go once the next is made: a large mesh holds one of them at a time.
    std::vector<float>().swap(indexValues);
    // A mirroring matrix turns the faces inside out. Skinned vertices are not placed by this
    // matrix, so its sign does not matter for them.
    const bool mirrored = !p.skinned && determinant3(world) < 0.0f;
    const std::vector<std::int64_t> corners = triangleIndices(mode, list);
    std::vector<std::int64_t>().swap(list);
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        bool inside = true;
        for (int c = 0; c < 3; ++c)
            inside = inside && corners[t + static_cast<std::size_t>(c)] >= 0 &&
                     static_cast<std::uint64_t>(corners[t + static_cast<std::size_t>(c)]) < positions;
        // One bad corner drops its triangle, and the rest of the list stays in step because the
        // loop advances by three corners.
        if (!inside) continue;
        ImpVertex a = corner(p, static_cast<std::size_t>(corners[t]), world, skin, nodeBone);
        ImpVertex b = corner(p, static_cast<std::size_t>(corners[t + 1]), world, skin, nodeBone);
        ImpVertex c = corner(p, static_cast<std::size_t>(corners[t + 2]), world, skin, nodeBone);
        // Exchanging two corners restores the facing. It must happen before the face normal is
        // computed, which depends on the corners' order.
        if (mirrored) std::swap(b, c);
        if (!p.hasNormals) {
            const Vec3 pa = toVec(a.pos.data()), pb = toVec(b.pos.data()), pc = toVec(c.pos.data());
            // For corners (0, 0, 0), (1, 0, 0) and (0, 1, 0) this gives (0, 0, 1). A triangle
            // without area has a zero product and gets the upward normal.
            const std::array<float, 3> face = normalizeOrUp(ambrel::cross(pb - pa, pc - pa));
            a.normal = b.normal = c.normal = face;
        }
        // Vertices are not shared between triangles. Three entries here go with one in
        // triMaterial, and the two lists must grow together to keep that relation.
        model.verts.push_back(a);
        model.verts.push_back(b);
        model.verts.push_back(c);
        model.triMaterial.push_back(material);
    }
}

void readMeshNode(Context& context, std::size_t n, const SceneTables& tables, const MaterialsRead& materialsRead,
                  ImpModel& model) {
    const Json& node = nodeAt(context.document, n);
    const Json* mesh = arrayElement(context.document, "meshes", asIndex(node["mesh"]));
    if (mesh == nullptr) return;
    const SkinUse skin = skinOfNode(context, node, tables);
    // The node's nearest bone, for rigid meshes: an object hung under a joint moves with that
    // joint.
    const std::int32_t nodeBone = boneAtOrAbove(tables, static_cast<std::int64_t>(n));
    const Json emptyArray = Json::array();
    std::size_t index = 0;
    forEachElement(member(*mesh, "primitives", emptyArray), [&](const Json& primitive) {
        // The number goes up for each primitive, also for those readPrimitive skips, so a warning
        // names the position in the file.
        const std::string where = say("mesh ", "malla ") + std::to_string(asIndex(node["mesh"])) +
                                  say(", primitive ", ", primitiva ") + std::to_string(index++);
        readPrimitive(context, where, primitive, materialsRead, tables.world[n], skin, nodeBone, model);
    });
}

bool extensionUsed(const Json& document, const char* name) {
    if (!has(document, "extensionsUsed")) return false;
    bool found = false;
    forEachElement(document["extensionsUsed"],
                   [&](const Json& used) { found = found || (used.is_string() && used == name); });
    return found;
}

// Stages 4 to 14; throws for a document error.
bool importDocument(Context& context, bool container, ImpModel& model, std::string& error) {
    // Checked here for the whole import: the methods below index "nodes" and "meshes" without
    // asking again.
    const Json& document = context.document;
    if (!has(document, "nodes") || !has(document, "meshes")) {
        error = say("the file has no meshes", "el archivo no tiene mallas");
        return false;
    }
    SceneTables tables;
    const std::size_t count = nodeCount(document);
    tables.parent.assign(count, -1);
    tables.world.assign(count, Mtx34{});
    tables.boneOfNode.assign(count, -1);
    // The steps build on each other: parents first, then world matrices, then bones placed by
    // these matrices, and last the humanoid names, which are attached to bones.
    readParents(document, tables);
    // Shared by the calls in the loop, so a matrix computed for one node's ancestors is not
    // computed again.
    std::vector<std::uint8_t> marks(count, 0);
    for (std::size_t n = 0; n < count; ++n) nodeWorld(document, tables, marks, n);
    readSkinBones(document, tables, model);
    readHumanoid(document, tables, model);
    // readHumanoid has already set the format for a VRM file; the container type is the fallback.
    if (model.format.empty()) model.format = container ? "GLB" : "glTF";
    std::vector<std::size_t> meshNodes;
    // A walk that met its limit is given the largest number, so one comparison refuses both too
    // many nodes and too many faces.
    const std::uint64_t triangles =
        meshNodesOfScene(document, tables, meshNodes) ? sceneTriangles(context, meshNodes) : kNoIndex;
    // Tested before the room is reserved and the materials are read, so a refused scene costs
    // little. The limit also keeps 3 * triangles from overflowing.
    if (triangles > kMaxImportTriangles) {
        error = say("the scene has too many nodes or faces to import",
                    "la escena tiene demasiados nodos o caras para importarla");
        return false;
    }
    // At most that many are baked: room for them at once, not the doubling of a growing list.
    model.verts.reserve(model.verts.size() + 3 * static_cast<std::size_t>(triangles));
    model.triMaterial.reserve(model.triMaterial.size() + static_cast<std::size_t>(triangles));
    // Must precede the mesh nodes, as readPrimitive indexes the material list and its texture
    // coordinate sets.
    const MaterialsRead materialsRead = readMaterials(context, model.materials);
    for (const std::size_t n : meshNodes) readMeshNode(context, n, tables, materialsRead, model);
    const bool draco = extensionUsed(document, "KHR_draco_mesh_compression");
    const std::string dracoWarning = say("Draco-compressed meshes are not supported: export without compression",
                                         "las mallas comprimidas con Draco no van: exporta sin compresión");
    if (draco) context.warn(dracoWarning);
    model.hasSkeleton = !model.bones.empty();
    // A copy: a warning added after this line would not reach the notes.
    model.notes = context.warnings;
    if (model.verts.empty()) {
        error = say("no triangles found in the file", "el archivo no tiene triángulos");
        // One warning says why, as the notes of a failed import are not shown: the compression when
        // the file uses it (its primitives' complaints follow from it), else the first.
        if (draco)
            error += " (" + dracoWarning + ")";
        else if (!context.warnings.empty())
            error += " (" + context.warnings.substr(0, context.warnings.find('\n')) + ")";
        return false;
    }
    return true;
}

}  // namespace

// The negated test sends NaN the same way as a zero length, so neither leads to a useless
// division. (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
std::array<float, 3> normalizeOrUp(Vec3 v) {
    const float length = std::sqrt(ambrel::dot(v, v));
    if (!(length > 1e-12f)) return {0.0f, 1.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

// Computes the world matrix of node n and of those ancestors that lack one. `marks` must have one
// entry per node, start at zero and be kept between calls. For parents 0, 1 above node 2, the
// climb stores 2, 1, 0, and they are computed from the back as 0, 1, 2.
void nodeWorld(const Json& document, SceneTables& tables, std::vector<std::uint8_t>& marks, std::size_t n) {
    enum : std::uint8_t { kNotYet = 0, kComputing = 1, kDone = 2 };
    // The chain of parents not yet computed, climbed first and then computed from the top.
    std::vector<std::size_t> chain;
    // Stops at a root, at an ancestor already done, or at a node marked in this same climb. The
    // last case is a cycle.
    for (std::int64_t x = static_cast<std::int64_t>(n); x >= 0 && marks[static_cast<std::size_t>(x)] == kNotYet;
         x = tables.parent[static_cast<std::size_t>(x)]) {
        marks[static_cast<std::size_t>(x)] = kComputing;
        chain.push_back(static_cast<std::size_t>(x));
    }
    while (!chain.empty()) {
        const std::size_t k = chain.back();
        chain.pop_back();
        const Mtx34 local = localMatrix(nodeAt(document, k));
        // If 3 and 4 are each other's parent and 3 is asked for, the chain is 3, 4. Node 4 is
        // computed first, finds 3 still in progress and takes its local matrix; node 3 then builds
        // on 4.
        const std::int32_t p = tables.parent[k];
        // A parent still being computed is the way back round a cycle: it counts as absent.
        if (p < 0 || marks[static_cast<std::size_t>(p)] == kComputing)
            tables.world[k] = local;
        else
            tables.world[k] = ambrel::mulMtx(tables.world[static_cast<std::size_t>(p)], local);
        marks[k] = kDone;
    }
}

// Reads the links out of the JSON once, because the scene walk may pass the same node many times.
NodeLinks nodeLinks(const Json& document, std::size_t count) {
    NodeLinks links;
    links.children.resize(count);
    links.hasMesh.assign(count, 0);
    const Json emptyArray = Json::array();
    for (std::size_t n = 0; n < count; ++n) {
        const Json& object = nodeAt(document, n);
        // Says that the key exists, not that the mesh does; readMeshNode checks the index.
        links.hasMesh[n] = has(object, "mesh") ? 1 : 0;
        // Child numbers are stored as read, out-of-range ones included, and collectMeshNodes tests
        // them when it follows them.
        forEachElement(member(object, "children", emptyArray),
                       [&](const Json& child) { links.children[n].push_back(asIndex(child)); });
    }
    return links;
}

void collectMeshNodes(const NodeLinks& links, std::uint64_t root, std::vector<std::size_t>& meshNodes,
                      std::uint64_t& visitsLeft) {
    const std::size_t count = links.children.size();
    if (root >= count || visitsLeft == 0) return;
    // Depth first with an explicit stack; a node on the current path is not entered again, so a
    // cycle of children ends.
    struct Frame {
        std::size_t node;
        std::size_t next = 0;
    };
    // Marks the nodes on the current path, not all nodes seen. If 0 leads to 1 and 2 and both lead
    // to mesh node 3, then 3 is listed twice.
    std::vector<bool> onPath(count, false);
    std::vector<Frame> stack;
    const auto enter = [&](std::size_t node) {
        // Both callers of `enter` test that visits are left, so this cannot wrap below zero.
        --visitsLeft;
        if (links.hasMesh[node] != 0) meshNodes.push_back(node);
        onPath[node] = true;
        stack.push_back({node, 0});
    };
    enter(static_cast<std::size_t>(root));
    while (!stack.empty()) {
        Frame& top = stack.back();
        const std::vector<std::uint64_t>& children = links.children[top.node];
        if (top.next >= children.size()) {
            // Cleared on the way out, so another branch may enter the node again.
            onPath[top.node] = false;
            stack.pop_back();
            continue;
        }
        // The step to the next child is stored before `enter` runs: that call may grow the stack
        // and leave `top` and its frame's old address invalid.
        const std::uint64_t child = children[top.next++];
        // Once the visits are used up no child is entered, and the loop just unwinds the stack.
        if (child >= count || onPath[static_cast<std::size_t>(child)] || visitsLeft == 0) continue;
        enter(static_cast<std::size_t>(child));
    }
}

}  // namespace gltf

// Reads, splits, parses, checks and loads in that order, since each step uses what the one before
// left in the context. On false, `error` holds the reason, and the model may already contain bones
// or other partial data, so the caller should not use it as a result.
bool importGltf(const std::string& path, ImpModel& model, std::string& error) {
    gltf::Context context;
    const auto native = ambrel::paths::pathFromUtf8(path);
    // Listed before the read, so the path is there even when the file cannot be opened. Buffer
    // files are added behind it through usedFiles.
    model.sourceFiles.push_back(path);
    context.usedFiles = &model.sourceFiles;
    gltf::Bytes file;
    if (!native || !ambrel::readFileBytes(*native, file)) {
        error = say("cannot read the file", "no se puede leer el archivo");
        return false;
    }
    context.folder = native->parent_path();
    // Taken while the bytes are still held, as `file` is emptied below to avoid keeping the data
    // twice.
    context.fileSize = file.size();
    try {
        gltf::FileParts parts = gltf::splitFile(file);
        file = gltf::Bytes();  // the chunks are copies
        // Throws for malformed JSON, including the empty text of a container without a JSON chunk;
        // the handler below turns it into a message.
        context.document = gltf::Json::parse(parts.json);
        if (!gltf::checkDocument(context, parts, error)) return false;
        if (!gltf::loadBuffers(context, parts.binary, error)) return false;
        return gltf::importDocument(context, parts.container, model, error);
    } catch (const std::exception& e) {
        // A document error (a member of the wrong type) or an allocation that cannot be met.
        const std::string name = ambrel::paths::utf8Text(native->filename()).value_or(std::string());
        // readableError shortens the library's text, so the result reads like: not a valid glTF
        // file (a.glb: "count" must be a number).
        error = say("not a valid glTF file (", "no es un glTF válido (") + name + ": " + gltf::readableError(e) + ")";
        return false;
    }
}

}  // namespace mm
