/*
 * Cuts the part of a model that lies inside a box out into a new model file. Triangles are chosen
 * by their centroid in the bind pose, and the vertex data they use is gathered into new lists,
 * with the box's floor centre as origin. Materials, texture attributes and textures are then
 * followed from the kept meshes, and references to them are rewritten to the new numbers. Only
 * after the size limits have been checked is the file written chunk by chunk. In objects-only mode
 * a first pass picks one connected object, and collision is left out.
 */
#include "maplib/modelbuild/cut_out_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "maplib/gameformats/model_pose.h"
#include "maplib/modelbuild/mod_writer.h"

namespace ambrel {
namespace {

// A full list of 65534 entries has 65533 as its highest index.
constexpr std::size_t kMaxListEntries = 65534;  // indices are 16-bit in the display lists
// 0x5555 is 21845, and 21845 * 3 = 65535, the largest vertex count that fits the 16-bit field of a
// command.
constexpr std::uint32_t kTrianglesPerCommand = 0x5555;
constexpr std::uint32_t kKeptFormatBits = 0x7FC;  // colour and the eight texture sets
constexpr std::uint32_t kColourBit = 1u << 2;
// Texture set i is flagged by bit 3 + i, so set 0 uses bit 3 and set 7 uses bit 10, the highest
// bit in kKeptFormatBits.
constexpr int kTexBit0 = 3;
constexpr std::uint32_t kTopBit = 0x80000000u;
constexpr std::uint8_t kTrianglesCommand = 0x90;

// Messages passed back through `error`. When one is set, cutOutModel returns false and `out` keeps
// its earlier content.
const char* const kNothingInside = "no hay nada del escenario dentro de la caja";
const char* const kTooLarge = "el recorte es demasiado grande: hazlo más pequeño";

// The faces of the box count as inside. A NaN coordinate fails the comparisons and so counts as
// outside.
bool inside(const Vec3& p, const Vec3& lo, const Vec3& hi) {
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y && lo.z <= p.z && p.z <= hi.z;
}

Vec3 centroid(const Vec3& a, const Vec3& b, const Vec3& c) {
    return {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
}

// A vector of zero length comes back unchanged, which avoids dividing by zero.
Vec3 normalised(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : v;
}

// First-use numbering: the output list's size when a key is first seen.
template <typename Key>
struct Numbering {
    // `map` gives the number of a key and `order` the key of a number. Walking `order` therefore
    // visits the keys in the sequence of their new numbers.
    std::map<Key, std::int32_t> map;
    std::vector<Key> order;

    // The flag is true only on the first sight of a key, telling the caller to store the data that
    // belongs to it. Keys 12, 5, 12 give 0, 1, 0.
    std::pair<std::int32_t, bool> number(const Key& key) {
        const auto [it, added] = map.emplace(key, static_cast<std::int32_t>(order.size()));
        if (added) order.push_back(key);
        return {it->second, added};
    }
};

// Groups indices into classes, each named by its root, an index that is its own parent. The root
// need not be the smallest member: join(0, 1) followed by join(0, 2) leaves 2 as the root of all
// three.
struct UnionFind {
    std::vector<std::int32_t> parent;

    explicit UnionFind(std::size_t count) : parent(count) {
        for (std::size_t i = 0; i < count; ++i) parent[i] = static_cast<std::int32_t>(i);
    }
    std::int32_t find(std::int32_t i) {
        // The first loop finds the root; the second points each index on the path straight at it,
        // so later searches are short.
        std::int32_t root = i;
        while (parent[static_cast<std::size_t>(root)] != root) root = parent[static_cast<std::size_t>(root)];
        while (parent[static_cast<std::size_t>(i)] != root) {  // compression keeps every root
            const std::int32_t next = parent[static_cast<std::size_t>(i)];
            parent[static_cast<std::size_t>(i)] = root;
            i = next;
        }
        return root;
    }
    // Corner 0's root becomes a child of the other corner's root.
    void join(std::int32_t a, std::int32_t b) {
        const std::int32_t ra = find(a);
        const std::int32_t rb = find(b);
        if (ra != rb) parent[static_cast<std::size_t>(ra)] = rb;
    }
};

// Entries for attributes that the mesh format lacks stay 0 and are not written to the file.
struct OutCorner {
    std::array<std::int32_t, 11> index{};  // position, normal, colour, texture sets 0..7
};

struct OutMesh {
    std::int32_t material = 0;
    std::uint32_t format = 0;
    std::vector<std::array<OutCorner, 3>> triangles;
};

struct OutCollision {
    std::uint32_t code = 0;
    std::array<std::int32_t, 3> vertices{};
    Vec3 normal;
};

// Reads the most significant byte first. The caller must have checked that at + 4 does not go past
// the end.
std::uint32_t readBe32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

// Counterpart of readBe32 with the same precondition; the shifts run 24, 16, 8, 0, so 258 is
// stored as 0, 0, 1, 2.
void writeBe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

bool validPosition(const Model& model, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < model.positions.size();
}

}  // namespace

bool cutOutModel(const Model& model, const Vec3& lo, const Vec3& hi, std::vector<std::uint8_t>& out, CutOutStats& stats,
                 std::string& error, bool objectsOnly) {
    stats = CutOutStats{};
    // The centre of the box's floor becomes the new origin. A box from (0, 2, 0) to (10, 6, 4)
    // gives (5, 2, 2), and a point there ends up at (0, 0, 0).
    const Vec3 base{(lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f};

    // 1. The main object inside the box: positions joined by triangles, the class with the most
    // triangles inside (ties to the smallest root).
    std::int32_t chosen = -1;
    // Empty unless objectsOnly is set, so find may be called only in that mode.
    UnionFind classes(objectsOnly ? model.positions.size() : 0);
    if (objectsOnly) {
        auto eachTriangle = [&](auto&& visit) {
            for (const ModelMesh& mesh : model.meshes) {
                for (const MeshPart& part : mesh.parts) {
                    for (const ModelTriangle& t : part.triangles) visit(t);
                }
            }
        };
        // All joins must be finished before the counting pass, because a later join can change the
        // root under which a class is counted.
        eachTriangle([&](const ModelTriangle& t) {
            const std::int32_t p0 = t.corners[0].position;
            for (int k = 1; k < 3; ++k) {
                const std::int32_t pk = t.corners[k].position;
                if (validPosition(model, p0) && validPosition(model, pk)) classes.join(p0, pk);
            }
        });
        std::map<std::int32_t, std::uint64_t> counts;
        eachTriangle([&](const ModelTriangle& t) {
            for (const TriCorner& c : t.corners) {
                // Leaves the visitor for this triangle only; the walk goes on with the next one.
                if (!validPosition(model, c.position)) return;
            }
            const Vec3 middle = centroid(model.positions[static_cast<std::size_t>(t.corners[0].position)],
                                         model.positions[static_cast<std::size_t>(t.corners[1].position)],
                                         model.positions[static_cast<std::size_t>(t.corners[2].position)]);
            if (inside(middle, lo, hi)) ++counts[classes.find(t.corners[0].position)];
        });
        // If no triangle lies inside, `chosen` stays -1. No root has that value, so later every
        // triangle is rejected and the nothing-inside error follows.
        std::uint64_t best = 0;
        for (const auto& [root, count] : counts) {  // ascending roots: the first of equals wins
            if (count > best) {
                best = count;
                chosen = root;
            }
        }
    }

    // 2-3. Geometry in the bind pose.
    const std::vector<Mtx34> pose = model.bindPose();
    const std::vector<std::int32_t> meshMaterials = model.meshMaterials();
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Colour> colours;
    std::array<std::vector<Vec2>, kTexCoordSets> texCoords;
    // Keyed by source index and joint, because one stored position lands in different places under
    // different joints: (7, 2) and (7, 3) become two output positions.
    Numbering<std::pair<std::int32_t, std::int32_t>> positionKeys;
    Numbering<std::pair<std::int32_t, std::int32_t>> normalKeys;
    Numbering<std::int32_t> colourKeys;
    std::array<Numbering<std::int32_t>, kTexCoordSets> texKeys;
    Numbering<std::int32_t> usedMaterials;
    std::vector<OutMesh> meshes;
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        const std::int32_t material = i < meshMaterials.size() ? meshMaterials[i] : -1;
        // A mesh without a usable material is left out entirely.
        if (material < 0 || static_cast<std::size_t>(material) >= model.materials.size()) continue;
        const ModelMesh& mesh = model.meshes[i];
        OutMesh result;
        result.material = material;
        // Bit 0 is set for each output mesh, while source bits outside the colour and texture sets
        // are cleared. The writer later tests the same value to decide which indices a corner has.
        result.format = (mesh.vertexFormat & kKeptFormatBits) | 1u;
        for (const MeshPart& part : mesh.parts) {
            for (const ModelTriangle& t : part.triangles) {
                // Corners that name no joint keep the default matrix and joint -1.
                std::array<Mtx34, 3> matrices{};
                std::array<std::int32_t, 3> joints{-1, -1, -1};
                std::array<Vec3, 3> posed{};
                bool valid = true;
                for (int k = 0; k < 3 && valid; ++k) {
                    const TriCorner& c = t.corners[k];
                    const std::int32_t slot = c.matrixSlot;
                    if (slot >= 0 && static_cast<std::size_t>(slot) < part.matrixSlots.size()) {
                        const std::int32_t entry = part.matrixSlots[static_cast<std::size_t>(slot)];
                        if (entry >= 0 && static_cast<std::size_t>(entry) < model.vertexMatrices.size() &&
                            model.vertexMatrices[static_cast<std::size_t>(entry)].isJoint) {
                            joints[k] = model.vertexMatrices[static_cast<std::size_t>(entry)].index;
                            if (joints[k] >= 0 && static_cast<std::size_t>(joints[k]) < pose.size()) {
                                matrices[k] = pose[static_cast<std::size_t>(joints[k])];
                            }
                        }
                    }
                    if (!validPosition(model, c.position)) {
                        valid = false;
                        break;
                    }
                    posed[k] = mulPoint(matrices[k], model.positions[static_cast<std::size_t>(c.position)]);
                }
                // Triangles are kept or dropped whole, never clipped, so a kept one may reach
                // beyond the box.
                if (!valid || !inside(centroid(posed[0], posed[1], posed[2]), lo, hi)) continue;
                if (objectsOnly && classes.find(t.corners[0].position) != chosen) continue;
                std::array<OutCorner, 3> record{};
                bool needsFaceNormal = false;
                for (int k = 0; k < 3; ++k) {
                    const TriCorner& c = t.corners[k];
                    auto [p, newPosition] = positionKeys.number({c.position, joints[k]});
                    // Within this stage positions grow only here, together with positionKeys, so
                    // the number just given is also the index of the new entry.
                    if (newPosition) positions.push_back(posed[k] - base);
                    record[k].index[0] = p;
                    if (c.normal >= 0 && static_cast<std::size_t>(c.normal) < model.normals.size()) {
                        auto [nIndex, newNormal] = normalKeys.number({c.normal, joints[k]});
                        if (newNormal) {
                            normals.push_back(
                                normalised(mulDir(matrices[k], model.normals[static_cast<std::size_t>(c.normal)])));
                        }
                        record[k].index[1] = nIndex;
                    } else {
                        // A temporary mark: the face-normal step below replaces it, and the
                        // corners of this triangle that lack a normal share one face normal.
                        record[k].index[1] = -1;
                        needsFaceNormal = true;
                    }
                    if (result.format & kColourBit) {
                        // Missing or invalid colours share the key -1, so they add a single white
                        // entry however many corners need it.
                        const std::int32_t key =
                            c.colour >= 0 && static_cast<std::size_t>(c.colour) < model.colours.size() ? c.colour : -1;
                        auto [ci, newColour] = colourKeys.number(key);
                        if (newColour)
                            colours.push_back(key >= 0 ? model.colours[static_cast<std::size_t>(key)] : kOpaqueWhite);
                        record[k].index[2] = ci;
                    }
                    for (int set = 0; set < kTexCoordSets; ++set) {
                        if ((result.format & (1u << (kTexBit0 + set))) == 0) continue;
                        const auto& source = model.texCoords[static_cast<std::size_t>(set)];
                        const std::int32_t uv = c.uv[static_cast<std::size_t>(set)];
                        // As with colours, bad indices share one key, here a single (0, 0)
                        // coordinate in each set.
                        const std::int32_t key = uv >= 0 && static_cast<std::size_t>(uv) < source.size() ? uv : -1;
                        auto [ti, newCoord] = texKeys[static_cast<std::size_t>(set)].number(key);
                        if (newCoord) {
                            texCoords[static_cast<std::size_t>(set)].push_back(
                                key >= 0 ? source[static_cast<std::size_t>(key)] : Vec2{0.0f, 0.0f});
                        }
                        record[k].index[3 + static_cast<std::size_t>(set)] = ti;
                    }
                }
                // The output positions have already been shifted by `base`, but edges are
                // differences, so the direction is unaffected.
                if (needsFaceNormal) {
                    const Vec3& a = positions[static_cast<std::size_t>(record[0].index[0])];
                    const Vec3& b = positions[static_cast<std::size_t>(record[1].index[0])];
                    const Vec3& c = positions[static_cast<std::size_t>(record[2].index[0])];
                    const Vec3 e1 = b - a;
                    const Vec3 e2 = c - a;
                    // This is e2 x e1, the opposite of the usual e1 x e2. With a = (0, 0, 0), b =
                    // (1, 0, 0) and c = (0, 0, 1) it gives (0, 1, 0), pointing up.
                    const Vec3 n{e1.z * e2.y - e1.y * e2.z, e1.x * e2.z - e1.z * e2.x, e1.y * e2.x - e1.x * e2.y};
                    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                    // A triangle with no area has no direction of its own and gets straight up
                    // instead.
                    normals.push_back(length > 0.0f ? Vec3{n.x / length, n.y / length, n.z / length} : Vec3{0, 1, 0});
                    for (OutCorner& corner : record) {
                        if (corner.index[1] == -1) corner.index[1] = static_cast<std::int32_t>(normals.size() - 1);
                    }
                }
                result.triangles.push_back(record);
            }
        }
        // Skipping before the material is numbered keeps materials with no kept triangle out of
        // the file.
        if (result.triangles.empty()) continue;
        usedMaterials.number(material);
        // Must be counted before the move below empties `result`.
        stats.triangles += result.triangles.size();
        meshes.push_back(std::move(result));
    }
    if (meshes.empty()) {
        error = kNothingInside;
        return false;
    }

    // 5. Collision inside the box, from the stored positions.
    std::vector<OutCollision> collision;
    if (!objectsOnly) {
        // Collision vertices have their own numbering and are appended after the mesh positions. A
        // source position used by both is stored twice, since the mesh copy may have been moved by
        // a joint.
        std::map<std::int32_t, std::int32_t> collisionVertices;  // source position -> output index
        for (const CollisionTri& tri : model.collisionTris) {
            if (!std::all_of(tri.vertices.begin(), tri.vertices.end(),
                             [&](std::int32_t v) { return validPosition(model, v); })) {
                continue;
            }
            const auto& p = model.positions;
            const Vec3 middle =
                centroid(p[static_cast<std::size_t>(tri.vertices[0])], p[static_cast<std::size_t>(tri.vertices[1])],
                         p[static_cast<std::size_t>(tri.vertices[2])]);
            if (!inside(middle, lo, hi)) continue;
            OutCollision record;
            record.code = tri.code;
            // Shifting the origin does not turn a plane, so the normal can be copied; the plane's
            // distance is worked out again when the file is written.
            record.normal = tri.planeNormal;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::int32_t source = tri.vertices[k];
                // The candidate index is the list size before the push below, which is where a new
                // vertex will land.
                auto [it, added] = collisionVertices.emplace(source, static_cast<std::int32_t>(positions.size()));
                if (added) positions.push_back(p[static_cast<std::size_t>(source)] - base);
                record.vertices[k] = it->second;
            }
            collision.push_back(record);
        }
    }

    // 6. Limits.
    bool tooLarge =
        positions.size() > kMaxListEntries || normals.size() > kMaxListEntries || colours.size() > kMaxListEntries;
    // Each texture set is a separate list with its own limit.
    for (const auto& set : texCoords) tooLarge = tooLarge || set.size() > kMaxListEntries;
    if (tooLarge) {
        error = kTooLarge;
        return false;
    }

    // 7-8. Materials, texture-environment records, attributes and textures renumbered on first use.
    Numbering<std::int32_t> usedAttrs;
    Numbering<std::int32_t> usedTevs;
    Numbering<std::int32_t> usedTextures;
    std::vector<std::vector<std::uint8_t>> materialRecords;
    // Output material numbers follow this order, and the mesh table at the end of the file looks
    // them up in the same numbering.
    for (std::int32_t m : usedMaterials.order) {
        const ModelMaterial& material = model.materials[static_cast<std::size_t>(m)];
        // The references are patched in a copy, leaving the source model untouched.
        std::vector<std::uint8_t> raw = material.raw;
        for (std::uint64_t offset : material.texRefOffsets) {
            if (offset + 4 > raw.size()) continue;
            const std::uint32_t value = readBe32(raw, offset);
            // Values with the top bit set, or beyond the source table, stay as they are. Others
            // take their first-use number: if attribute 12 is met first, it becomes 0.
            if ((value & kTopBit) == 0 && value < model.texAttrs.size()) {
                writeBe32(raw, offset,
                          static_cast<std::uint32_t>(usedAttrs.number(static_cast<std::int32_t>(value)).first));
            }
        }
        // The same renumbering for the one reference at extOffset, this time into tevInfos. A
        // negative offset means there is nothing to patch.
        if (material.extOffset >= 0 && static_cast<std::size_t>(material.extOffset) + 4 <= raw.size()) {
            const std::size_t at = static_cast<std::size_t>(material.extOffset);
            const std::uint32_t value = readBe32(raw, at);
            if ((value & kTopBit) == 0 && value < model.tevInfos.size()) {
                writeBe32(raw, at, static_cast<std::uint32_t>(usedTevs.number(static_cast<std::int32_t>(value)).first));
            }
        }
        materialRecords.push_back(std::move(raw));
    }
    std::vector<std::vector<std::uint8_t>> attrRecords;
    // Can run only after the material loop, which decides which attributes are used. This loop in
    // turn decides which textures are.
    for (std::int32_t a : usedAttrs.order) {
        const ModelTexAttr& attr = model.texAttrs[static_cast<std::size_t>(a)];
        std::vector<std::uint8_t> raw = attr.raw;
        if (attr.textureIndex >= 0 && static_cast<std::size_t>(attr.textureIndex) < model.textures.size() &&
            raw.size() >= 2) {
            const std::int32_t number = usedTextures.number(attr.textureIndex).first;
            // The new texture number goes into the first two bytes, high byte first: 258 becomes
            // 1, 2.
            raw[0] = static_cast<std::uint8_t>(number >> 8);
            raw[1] = static_cast<std::uint8_t>(number);
        }
        // Stored even when no texture number was patched in, so that the record's place still
        // matches the number the materials refer to.
        attrRecords.push_back(std::move(raw));
    }
    stats.materials = usedMaterials.order.size();
    stats.textures = usedTextures.order.size();

    // Starting values far outside normal coordinates, so that the first position replaces them. At
    // least one mesh was kept, so the list is not empty. Collision vertices count towards the
    // bounds as well.
    Vec3 boundsMin{1e30f, 1e30f, 1e30f};
    Vec3 boundsMax{-1e30f, -1e30f, -1e30f};
    for (const Vec3& p : positions) {
        boundsMin = {std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z)};
        boundsMax = {std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z)};
    }

    // 11. The file.
    ModWriter w;
    w.beginChunk(0x00);
    w.pad();
    w.putZeros(8);
    w.endChunk();
    w.beginChunk(0x10);
    w.putU32(static_cast<std::uint32_t>(positions.size()));
    w.pad();
    for (const Vec3& p : positions) w.putVec3(p);
    w.endChunk();
    w.beginChunk(0x11);
    w.putU32(static_cast<std::uint32_t>(normals.size()));
    w.pad();
    for (const Vec3& n : normals) w.putVec3(n);
    w.endChunk();
    // The colour chunk, like those of the texture sets below, is left out when its list is empty.
    if (!colours.empty()) {
        w.beginChunk(0x13);
        w.putU32(static_cast<std::uint32_t>(colours.size()));
        w.pad();
        // The colour goes out exactly as it lies in memory, so the layout of Colour is part of the
        // file format.
        for (Colour c : colours) w.putBytes(reinterpret_cast<const std::uint8_t*>(&c), sizeof c);
        w.endChunk();
    }
    for (int set = 0; set < kTexCoordSets; ++set) {
        const auto& coords = texCoords[static_cast<std::size_t>(set)];
        if (coords.empty()) continue;
        // The chunk number follows the set: set 0 goes to 0x18 and set 2 to 0x1A.
        w.beginChunk(static_cast<std::uint16_t>(0x18 + set));
        w.putU32(static_cast<std::uint32_t>(coords.size()));
        w.pad();
        for (const Vec2& uv : coords) {
            w.putF32(uv.u);
            w.putF32(uv.v);
        }
        w.endChunk();
    }
    w.beginChunk(0x20);
    w.putU32(static_cast<std::uint32_t>(usedTextures.order.size()));
    w.pad();
    // Written in first-use order, which is what makes the numbers patched into the attribute
    // records correct.
    for (std::int32_t t : usedTextures.order) {
        const auto& raw = model.textures[static_cast<std::size_t>(t)].raw;
        w.putBytes(raw.data(), raw.size());
    }
    w.endChunk();
    w.beginChunk(0x22);
    w.putU32(static_cast<std::uint32_t>(attrRecords.size()));
    w.pad();
    for (const auto& raw : attrRecords) w.putBytes(raw.data(), raw.size());
    w.endChunk();
    w.beginChunk(0x30);
    // Both counts come before the padding; the texture-environment records then precede the
    // material records.
    w.putU32(static_cast<std::uint32_t>(materialRecords.size()));
    w.putU32(static_cast<std::uint32_t>(usedTevs.order.size()));
    w.pad();
    for (std::int32_t t : usedTevs.order) {
        const auto& raw = model.tevInfos[static_cast<std::size_t>(t)];
        w.putBytes(raw.data(), raw.size());
    }
    for (const auto& raw : materialRecords) w.putBytes(raw.data(), raw.size());
    w.endChunk();
    w.beginChunk(0x40);
    w.putU32(1);
    w.pad();
    w.putU16(0);
    w.endChunk();
    w.beginChunk(0x50);
    w.putU32(static_cast<std::uint32_t>(meshes.size()));
    w.pad();
    for (const OutMesh& mesh : meshes) {
        // Built in a separate writer because the byte length has to be written ahead of the data.
        ModWriter list;
        std::size_t done = 0;
        while (done < mesh.triangles.size()) {
            // 50000 triangles become commands of 21845, 21845 and 6310.
            const std::size_t count = std::min<std::size_t>(kTrianglesPerCommand, mesh.triangles.size() - done);
            list.putU8(kTrianglesCommand);
            list.putU16(static_cast<std::uint16_t>(count * 3));
            for (std::size_t t = done; t < done + count; ++t) {
                for (const OutCorner& corner : mesh.triangles[t]) {
                    list.putU8(0);
                    list.putU16(static_cast<std::uint16_t>(corner.index[0]));
                    list.putU16(static_cast<std::uint16_t>(corner.index[1]));
                    // The indices present, and their order, must agree with the format word
                    // written in this mesh's header, since nothing else in the list tells them
                    // apart.
                    if (mesh.format & kColourBit) list.putU16(static_cast<std::uint16_t>(corner.index[2]));
                    for (int set = 0; set < kTexCoordSets; ++set) {
                        if (mesh.format & (1u << (kTexBit0 + set))) {
                            list.putU16(static_cast<std::uint16_t>(corner.index[3 + static_cast<std::size_t>(set)]));
                        }
                    }
                }
            }
            done += count;
        }
        list.putU8(0);
        // Padded before its size is taken below, so the stored length includes the ending zero
        // byte and the padding.
        list.pad();
        w.putU32(0);
        w.putU32(mesh.format);
        w.putU32(1);
        w.putU32(1);
        w.putU16(0);
        w.putU32(1);
        w.putU32(0);
        w.putU32(static_cast<std::uint32_t>(mesh.triangles.size()));
        w.putU32(static_cast<std::uint32_t>(list.bytes.size()));
        w.pad();
        w.putBytes(list.bytes.data(), list.bytes.size());
    }
    w.endChunk();
    w.beginChunk(0x60);
    w.putU32(1);
    w.pad();
    w.putU32(0xFFFFFFFFu);
    w.putU32(0);
    w.putVec3(boundsMin);
    w.putVec3(boundsMax);
    w.putZeros(4);
    w.putVec3({1.0f, 1.0f, 1.0f});
    w.putVec3({0.0f, 0.0f, 0.0f});
    w.putVec3({0.0f, 0.0f, 0.0f});
    w.putU32(static_cast<std::uint32_t>(meshes.size()));
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        // The lookup cannot fail: each mesh kept has had its material numbered. The pair links
        // that material to mesh k.
        w.putU16(static_cast<std::uint16_t>(usedMaterials.map.at(meshes[k].material)));
        w.putU16(static_cast<std::uint16_t>(k));
    }
    w.endChunk();
    if (!collision.empty()) {
        w.beginChunk(0x100);
        w.putU32(static_cast<std::uint32_t>(collision.size()));
        w.putU32(1);
        w.pad();
        w.putZeros(4);
        w.pad();
        for (const OutCollision& c : collision) {
            w.putU32(c.code);
            for (std::int32_t v : c.vertices) w.putU32(static_cast<std::uint32_t>(v));
            w.putU16(0);
            for (int e = 0; e < 3; ++e) w.putU16(0xFFFF);
            w.putVec3(c.normal);
            const Vec3& first = positions[static_cast<std::size_t>(c.vertices[0])];
            // The distance is taken from the shifted vertex, since moving the origin changes it.
            // For normal (0, 1, 0), a source height of 5 and a base height of 2, it is 3.
            w.putF32(dot(c.normal, first));
        }
        w.endChunk();
    }
    w.beginChunk(0xFFFF);
    w.endChunk();
    // Assigned last, so a caller sees new bytes only on success.
    out = std::move(w.bytes);
    return true;
}

}  // namespace ambrel
