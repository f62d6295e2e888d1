/*
 * Brings the placed props into a level whose ground, water and walls already stand in the state.
 * compileProps works in two passes: the first loads and checks each distinct asset once and sums
 * what all placements will add, the second has addObjectMaterials build them one by one in map
 * order. A map past one of the summed limits therefore fails before a pool or table has grown. A
 * model's indices count from the start of its own tables, so on copying they are shifted by the
 * size the shared pool or table had before that prop. Collision triangles go to the end of
 * state.collision, behind those of the level.
 */
#include "maplib/levelcompiler/placed_props.h"

#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "maplib/document/text_table.h"
#include "maplib/gameformats/cut_id.h"
#include "maplib/gameformats/model_pose.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/gameformats/texture_decode.h"
#include "maplib/levelcompiler/terrain_geometry.h"
#include "maplib/modelbuild/cut_out_builder.h"

namespace ambrel {

namespace {

// A zero vector comes back unchanged, so a triangle without area yields a zero normal and not NaN.
Vec3 normalised(Vec3 v) {
    const float len = std::sqrt(dot(v, v));
    return len == 0 ? v : Vec3{v.x / len, v.y / len, v.z / len};
}

// Copies the model's raw records to the end of the tables and rewrites the indices inside them:
// texture attributes point to textures, materials to texture attributes and to tev entries. The
// starting sizes are read before the first push, since they are the shift.
void appendMaterialEntries(const Model& model, StageMaterialTables& t) {
    const auto t0 = static_cast<std::uint32_t>(t.textures.size());
    const auto a0 = static_cast<std::uint32_t>(t.texAttrs.size());
    const auto v0 = static_cast<std::uint32_t>(t.tevs.size());
    for (const ModelTexture& tex : model.textures) t.textures.push_back(tex.raw);
    for (const ModelTexAttr& a : model.texAttrs) {
        Blob copy = a.raw;
        // With 10 textures in the terrain source and 4 already added, the model's texture 2
        // becomes 16. A negative index means no texture and is kept, so -1 is written as the bytes
        // FF FF.
        const std::int32_t index =
            a.textureIndex < 0 ? a.textureIndex : static_cast<std::int32_t>(t.baseTextures + t0) + a.textureIndex;
        if (copy.size() >= 2) {
            // The index goes back into the record's first two bytes, high byte first.
            copy[0] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(index) >> 8);
            copy[1] = static_cast<std::uint8_t>(index);
        }
        t.texAttrs.push_back(std::move(copy));
    }
    for (const auto& tev : model.tevInfos) t.tevs.push_back(tev);
    for (const ModelMaterial& m : model.materials) {
        Blob copy = m.raw;
        for (std::uint64_t offset : m.texRefOffsets) {
            if (offset + 4 > copy.size()) continue;
            const std::uint32_t a = loadU32(&copy[offset]);
            // A reference with its top bit set, such as 0xFFFFFFFF, is not shifted; adding to it
            // would turn it into some other value.
            if ((a & 0x80000000u) == 0) storeU32(copy, offset, a + t.baseTexAttrs + a0);
        }
        // A negative extOffset marks a material without this reference, and its record is then
        // copied with nothing changed here.
        if (m.extOffset >= 0 && static_cast<std::size_t>(m.extOffset) + 4 <= copy.size()) {
            const auto at = static_cast<std::size_t>(m.extOffset);
            storeU32(copy, at, loadU32(&copy[at]) + t.baseTevs + v0);
        }
        t.materials.push_back(std::move(copy));
    }
}

// Component 0 ends up in the highest byte: components 0x11, 0x22, 0x33, 0x44 give 0x11223344.
std::uint32_t poolColour(Colour c) {
    return static_cast<std::uint32_t>(colourByte(c, 0)) << 24 | static_cast<std::uint32_t>(colourByte(c, 1)) << 16 |
           static_cast<std::uint32_t>(colourByte(c, 2)) << 8 | colourByte(c, 3);
}

// The game stops loading a stage whose models name entries they lack or carry short textures.
bool propModelSound(const std::string& asset, const Model& model, std::string& error) {
    if (!modelReferencesInRange(model)) {
        error = asset + ": " + danglingReferenceMessage();
        return false;
    }
    for (const ModelTexture& tex : model.textures) {
        const std::uint64_t need = modTextureDataSize(tex.format, tex.width, tex.height);
        // A size of 0 counts as broken as well. Data longer than needed passes; only a shortage
        // fails.
        if (need == 0 || need > tex.data.size()) {
            error = asset + tr(": textura rota");
            return false;
        }
    }
    return true;
}

// What one placement of a model adds, counted without building anything.
struct PropCounts {
    std::uint64_t triangles = 0;  // of the meshes it draws
    std::uint64_t collision = 0;  // at most; degenerate and broken triangles are dropped later
    std::uint64_t colours = 0;
    std::array<std::uint64_t, kStageUvSets> uvs{};
};

// Has to follow the same rules as addObjectMaterials for which meshes are drawn and when the
// tables are copied, otherwise compileProps checks its limits against wrong sums.
PropCounts countProp(const MapDef::Prop& prop, const Model& model) {
    PropCounts counts;
    const std::vector<std::int32_t> materials = model.meshMaterials();
    for (std::size_t mi = 0; mi < model.meshes.size() && mi < materials.size(); ++mi) {
        const std::int32_t m = materials[mi];
        if (m < 0 || static_cast<std::uint64_t>(m) >= model.materials.size()) continue;
        for (const MeshPart& part : model.meshes[mi].parts) counts.triangles += part.triangles.size();
    }
    // A prop that draws nothing refers to no colour or UV, so it brings none of its tables.
    if (counts.triangles != 0) {
        counts.colours = model.colours.size();
        for (int s = 0; s < kStageUvSets; ++s) counts.uvs[s] = model.texCoords[s].size();
    }
    // A collision list of the model's own replaces the drawn triangles. With 200 drawn and 30 in
    // the list the count is 30, without a list it is 200, and a prop that does not collide counts
    // 0.
    if (prop.collide) counts.collision = model.collisionTris.empty() ? counts.triangles : model.collisionTris.size();
    return counts;
}

}  // namespace

// Builds one placement: appends the material records, colours and UVs, then a mesh for each drawn
// model mesh, then the collision triangles. Position and normal indices of the corners are used
// without a range check, so the model must have been checked before the call.
bool addObjectMaterials(const MapDef::Prop& prop, const Model& model, CompileState& state, StageMaterialTables& tables,
                        std::deque<StageMesh>& propMeshes, std::string& error) {
    const std::uint64_t N = model.materials.size();
    // The sum covers the terrain source's materials, those added so far and this model's; reaching
    // the limit exactly is still allowed.
    if (tables.baseMaterials + tables.materials.size() + N > kMaxCompiledMaterials) {
        error = tr("demasiados materiales con los objetos");
        return false;
    }
    // These starting sizes must be read before anything is appended, because every index of this
    // prop is shifted by them.
    const auto M0 = static_cast<std::int32_t>(tables.materials.size());
    const std::size_t C0 = state.collision.size();
    VertexPools& pools = state.pools;
    const auto K0 = static_cast<std::int32_t>(pools.colours.size());
    std::array<std::int32_t, kStageUvSets> U0{};
    for (int s = 0; s < kStageUvSets; ++s) U0[s] = static_cast<std::int32_t>(pools.uvs[s].size());
    appendMaterialEntries(model, tables);

    // One scale serves all three axes, so the placement does not skew normals; they only need
    // their length restored after the transform.
    const Mtx34 P =
        srtMatrix({prop.scale, prop.scale, prop.scale}, {prop.rotX, prop.rotY, prop.rotZ}, {prop.x, prop.y, prop.z});
    const std::vector<Mtx34> J = model.bindPose();
    // The same condition as in countProp: a prop that draws nothing leaves the colour and UV pools
    // as they are.
    if (countProp(prop, model).triangles != 0) {
        for (Colour c : model.colours) pools.colours.push_back(poolColour(c));
        for (int s = 0; s < kStageUvSets; ++s) {
            pools.uvs[s].insert(pools.uvs[s].end(), model.texCoords[s].begin(), model.texCoords[s].end());
        }
    }

    const bool ownCollision = !model.collisionTris.empty();
    const std::vector<std::int32_t> materials = model.meshMaterials();
    for (std::size_t mi = 0; mi < model.meshes.size(); ++mi) {
        const std::int32_t m = materials[mi];
        if (m < 0 || static_cast<std::uint64_t>(m) >= N) continue;
        const ModelMesh& source = model.meshes[mi];
        StageMesh mesh;
        // With 40 materials in the terrain source and 3 added before this prop, the model's
        // material 1 becomes 44.
        mesh.material = static_cast<std::int32_t>(tables.baseMaterials) + M0 + m;
        // Keeps bits 2 to 10 of the model's format and always sets bit 0: 0x0E03 becomes 0x601.
        mesh.vertexFlags = (source.vertexFormat & 0x7FCu) | 1u;
        // The joint belongs to the key because one model position used under two joints lands in
        // two places. The maps start empty for each mesh, so two meshes that share a position each
        // add their own copy.
        std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> positionOf, normalOf;
        for (const MeshPart& part : source.parts) {
            for (const ModelTriangle& tri : part.triangles) {
                StageTriangle out;
                out.attribute = kWallSurface;
                bool anyMissing = false;
                std::array<bool, 3> missing{};
                for (int k = 0; k < 3; ++k) {
                    const TriCorner& c = tri.corners[k];
                    // Stays -1 with the identity matrix when the corner has no usable slot or its
                    // matrix is not a joint; the placement alone then moves the vertex.
                    std::int32_t joint = -1;
                    Mtx34 jointMatrix = Mtx34::identity();
                    if (c.matrixSlot >= 0 && static_cast<std::size_t>(c.matrixSlot) < part.matrixSlots.size()) {
                        const std::int32_t e = part.matrixSlots[static_cast<std::size_t>(c.matrixSlot)];
                        if (e >= 0 && static_cast<std::size_t>(e) < model.vertexMatrices.size() &&
                            model.vertexMatrices[static_cast<std::size_t>(e)].isJoint) {
                            joint = model.vertexMatrices[static_cast<std::size_t>(e)].index;
                            if (joint >= 0 && static_cast<std::size_t>(joint) < J.size()) {
                                jointMatrix = J[static_cast<std::size_t>(joint)];
                            }
                        }
                    }
                    // The joint's bind pose applies first and the prop's placement second.
                    const Mtx34 Mx = mulMtx(P, jointMatrix);
                    const auto pkey = std::make_pair(c.position, joint);
                    if (const auto it = positionOf.find(pkey); it != positionOf.end()) {
                        out.position[k] = it->second;
                    } else {
                        out.position[k] =
                            pools.addPosition(mulPoint(Mx, model.positions[static_cast<std::size_t>(c.position)]));
                        positionOf[pkey] = out.position[k];
                    }
                    if (c.normal >= 0) {
                        const auto nkey = std::make_pair(c.normal, joint);
                        if (const auto it = normalOf.find(nkey); it != normalOf.end()) {
                            out.normal[k] = it->second;
                        } else {
                            out.normal[k] = pools.addNormal(
                                normalised(mulDir(Mx, model.normals[static_cast<std::size_t>(c.normal)])));
                            normalOf[nkey] = out.normal[k];
                        }
                    } else {
                        missing[k] = anyMissing = true;
                    }
                    // Model colour 5 becomes 105 when the pool held 100 entries before this prop.
                    // A corner without a colour gets index 0.
                    out.colour[k] = c.colour >= 0 ? c.colour + K0 : 0;
                }
                // Waits until all three corners are placed, since the face normal is computed from
                // their world positions. Only corners without a normal take it; the others keep
                // their own.
                if (anyMissing) {
                    const Vec3 p0 = pools.positions[static_cast<std::size_t>(out.position[0])];
                    const Vec3 p1 = pools.positions[static_cast<std::size_t>(out.position[1])];
                    const Vec3 p2 = pools.positions[static_cast<std::size_t>(out.position[2])];
                    const std::int32_t n = pools.addNormal(normalised(cross(p1 - p0, p2 - p0)));
                    for (int k = 0; k < 3; ++k) {
                        if (missing[k]) out.normal[k] = n;
                    }
                }
                mesh.triangles.push_back(out);
                // Every set receives one triple per triangle, even where the model has no
                // coordinates, so that entry n of a set belongs to triangle n.
                for (int s = 0; s < kStageUvSets; ++s) {
                    UvTriple uv;
                    for (int k = 0; k < 3; ++k) {
                        const std::int32_t i = tri.corners[k].uv[s];
                        uv[k] = i >= 0 ? i + U0[s] : 0;
                    }
                    mesh.uvs[s].push_back(uv);
                }
                // Drawing is finished for this triangle. A model with its own collision list adds
                // it after the mesh loop, so adding the drawn triangles too would make both
                // collide.
                if (!prop.collide || ownCollision) continue;
                StageTriangle hit = out;
                hit.attribute = prop.ground ? kWalkableGround : kWallSurface;
                const Vec3 q0 = pools.positions[static_cast<std::size_t>(hit.position[0])];
                const Vec3 q1 = pools.positions[static_cast<std::size_t>(hit.position[1])];
                const Vec3 q2 = pools.positions[static_cast<std::size_t>(hit.position[2])];
                // The factors are in the opposite order to the face normal above. For corners
                // (0,0,0), (1,0,0), (0,0,1) the result is (0,1,0), pointing up.
                const Vec3 w = cross(q2 - q0, q1 - q0);
                // Written as a negated comparison so that a NaN length is dropped along with a
                // zero one. The triangle is still drawn.
                if (!(std::sqrt(dot(w, w)) > 0)) continue;
                // Turns the triangle when its winding disagrees with the first corner's normal:
                // the example above stays as it is for a normal pointing up and has corners 1 and
                // 2 swapped for one pointing down. If that corner took the computed face normal,
                // the two are opposite and the swap always happens.
                if (dot(normalised(w), pools.normals[static_cast<std::size_t>(hit.normal[0])]) < 0) {
                    std::swap(hit.position[1], hit.position[2]);
                }
                state.collision.push_back(hit);
            }
        }
        if (!mesh.triangles.empty()) propMeshes.push_back(std::move(mesh));
    }

    // The model's own list is moved by the placement alone, without joints. It keeps its own
    // position map and so adds new pool entries even for vertices the meshes already placed.
    if (prop.collide && ownCollision) {
        std::map<std::int32_t, std::int32_t> positionOf;
        for (const CollisionTri& t : model.collisionTris) {
            StageTriangle hit;
            bool valid = true;
            for (int k = 0; k < 3 && valid; ++k) {
                const std::int32_t v = t.vertices[k];
                // A vertex index out of range drops this triangle only; positions already added
                // for its earlier corners remain in the pool.
                if (v < 0 || static_cast<std::size_t>(v) >= model.positions.size()) {
                    valid = false;
                    break;
                }
                if (const auto it = positionOf.find(v); it != positionOf.end()) {
                    hit.position[k] = it->second;
                } else {
                    hit.position[k] = pools.addPosition(mulPoint(P, model.positions[static_cast<std::size_t>(v)]));
                    positionOf[v] = hit.position[k];
                }
            }
            if (!valid) continue;
            // The surface code comes from the model as it is; prop.ground does not change it, and
            // the winding is not turned either.
            hit.attribute = t.code;
            const Vec3 q0 = pools.positions[static_cast<std::size_t>(hit.position[0])];
            const Vec3 q1 = pools.positions[static_cast<std::size_t>(hit.position[1])];
            const Vec3 q2 = pools.positions[static_cast<std::size_t>(hit.position[2])];
            const Vec3 w = cross(q2 - q0, q1 - q0);
            if (std::sqrt(dot(w, w)) > 0) state.collision.push_back(hit);
        }
    }
    // A half-open range: with 500 triangles before the prop and 30 added it is (500, 530). A
    // ground prop that does not collide records an empty range.
    if (prop.ground) state.groundRanges.emplace_back(C0, state.collision.size());
    return true;
}

// Expects the base counts in tables to be set and the level's collision to be complete, because
// the running totals start from both.
bool compileProps(const MapDef& def, const MapAssetReader& read, std::uint64_t levelTriangles, CompileState& state,
                  StageMaterialTables& tables, std::deque<StageMesh>& propMeshes, std::string& error) {
    std::map<std::string, Model> cache;
    std::set<std::string> checked;
    std::vector<const Model*> models;  // one a prop; the cache's entries stay where they are
    models.reserve(def.props.size());
    // Totals grow per placement, not per asset: ten placements of a model with four materials add
    // 40.
    std::uint64_t materials = tables.baseMaterials + tables.materials.size();
    std::uint64_t triangles = levelTriangles;
    std::uint64_t collision = state.collision.size();
    std::uint64_t colours = state.pools.colours.size();
    std::array<std::uint64_t, kStageUvSets> uvs{};
    for (int s = 0; s < kStageUvSets; ++s) uvs[s] = state.pools.uvs[s].size();
    for (const MapDef::Prop& prop : def.props) {
        auto found = cache.find(prop.asset);
        if (found == cache.end()) {
            std::vector<std::uint8_t> bytes;
            std::string stagePath;
            Vec3 lo, hi;
            bool objectsOnly = false;
            // An asset name can also describe a box cut out of a stage. The piece is produced as
            // model bytes and then parsed and checked just like a file that was read.
            if (parseCutId(prop.asset, stagePath, lo, hi, &objectsOnly)) {
                auto stage = cache.find(stagePath);
                if (stage == cache.end()) {
                    std::vector<std::uint8_t> stageBytes;
                    Model parsed;
                    std::string parseError;
                    if (!read(stagePath, stageBytes) || stageBytes.empty() ||
                        !parseModel(stageBytes.data(), stageBytes.size(), parsed, parseError)) {
                        error =
                            std::string(tr("falta el escenario del recorte ")) + stagePath + tr(" (en assets/dataDir)");
                        return false;
                    }
                    // Kept under the stage's own path, so further cuts from it, or a prop naming
                    // that same path, do not read and parse it again.
                    stage = cache.emplace(stagePath, std::move(parsed)).first;
                }
                CutOutStats stats;
                std::string cutError;
                if (!cutOutModel(stage->second, lo, hi, bytes, stats, cutError, objectsOnly)) {
                    error = prop.asset + ": " + cutError;
                    return false;
                }
            } else if (!read(prop.asset, bytes) || bytes.empty()) {
                error = std::string(tr("falta el objeto ")) + prop.asset + tr(" (en assets/dataDir)");
                return false;
            }
            Model model;
            std::string parseError;
            if (!parseModel(bytes.data(), bytes.size(), model, parseError)) {
                error = prop.asset + ": " + parseError;
                return false;
            }
            found = cache.emplace(prop.asset, std::move(model)).first;
        }
        // Checked once per asset, also when it was cached first as the stage of a cut-out.
        if (checked.insert(prop.asset).second && !propModelSound(prop.asset, found->second, error)) return false;
        // The material limit in map order, as adding the props would meet it.
        materials += found->second.materials.size();
        if (materials > kMaxCompiledMaterials) {
            error = tr("demasiados materiales con los objetos");
            return false;
        }
        const PropCounts counts = countProp(prop, found->second);
        triangles += counts.triangles;
        collision += counts.collision;
        colours += counts.colours;
        for (int s = 0; s < kStageUvSets; ++s) uvs[s] += counts.uvs[s];
        // Keeps models[k] paired with def.props[k], which the second pass depends on.
        models.push_back(&found->second);
    }
    // Positions are not part of this sum; poolsFit counts them in the level compiler once the
    // props are built.
    bool fits = triangles <= kMaxCompiledTriangles && collision <= kMaxCompiledCollisionTriangles &&
                colours <= kMaxCompiledPoolEntries;
    for (int s = 0; s < kStageUvSets; ++s) fits = fits && uvs[s] <= kMaxCompiledPoolEntries;
    if (!fits) {
        error = mapTooBigMessage();
        return false;
    }
    for (std::size_t k = 0; k < def.props.size(); ++k) {
        // The first pointer or index taken from a pool by one prop stays correct for the next
        // because placements only append.
        if (!addObjectMaterials(def.props[k], *models[k], state, tables, propMeshes, error)) return false;
    }
    return true;
}

}  // namespace ambrel
