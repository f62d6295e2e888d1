/*
 * Turns the game's model files into flat triangle lists, three vertices to a triangle with one
 * material index each. loadReferenceModel accepts only the 12-joint skeleton, brings vertices into
 * the model-space bind pose through the draw-matrix slots and keeps their joint weights.
 * loadLeafModel takes its triangles from posedTriangles and needs no skeleton. Both fill textures
 * and colour words through readMaterials, so a triangle's material number indexes those lists too.
 * jointCentre works afterwards on the weights stored in the loaded reference.
 */
#include "tools/rozodevoda/fit/reference_model.h"

#include <algorithm>

#include "maplib/gameformats/model.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/gameformats/texture_decode.h"

namespace mm {
namespace {

constexpr int kMatrixSlots = 16;            // a packet's draw-matrix list names at most these
constexpr std::size_t kMaterialWordAt = 8;  // after the material's flags and texture attribute
constexpr float kColourScale = 1.0f / 255.0f;

constexpr const char* kJointNames[kGameJoints] = {"kosinull",  "sebonjnt",  "headjnt",   nullptr,
                                                  "happajnt1", "happajnt2", "happajnt3", "rhandjnt",
                                                  "lhandjnt",  "legcentre", "rlegjnt",   "llegjnt"};

struct Influence {
    std::int32_t joint = 0;
    float weight = 0.0f;
};

// The matrix takes a stored position into model space, and the pairs become the vertex weights.
// Empty pairs mark a slot that has not been loaded yet; triangles that use one are dropped.
struct Slot {
    ambrel::Mtx34 matrix;
    std::vector<Influence> pairs;
};

template <typename T>
bool validIndex(std::int32_t index, const std::vector<T>& list) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

bool isGameJoint(std::int32_t joint) { return joint >= 0 && joint < kGameJoints; }

std::array<float, 4> colourOf(ambrel::Colour c) {
    return {ambrel::colourByte(c, 0) * kColourScale, ambrel::colourByte(c, 1) * kColourScale,
            ambrel::colourByte(c, 2) * kColourScale, ambrel::colourByte(c, 3) * kColourScale};
}

// Adds one image and one word for each material, in the model's order, so that a material index
// fits both lists.
void readMaterials(const ambrel::Model& model, std::vector<RgbaImage>& textures, std::vector<std::int32_t>& words) {
    textures.clear();
    words.clear();
    for (const ambrel::ModelMaterial& material : model.materials) {
        std::uint32_t word = 0;
        // The first byte ends up highest: 12 34 56 78 in hex becomes 0x12345678. A record that
        // ends early gives a word from the bytes it has, or 0 when it has none there.
        for (std::size_t i = 0; i < 4 && kMaterialWordAt + i < material.raw.size(); ++i)
            word = (word << 8) | material.raw[kMaterialWordAt + i];
        words.push_back(static_cast<std::int32_t>(word));
        RgbaImage image;
        if (validIndex(material.texAttrIndex, model.texAttrs)) {
            const std::int32_t texture = model.texAttrs[static_cast<std::size_t>(material.texAttrIndex)].textureIndex;
            if (validIndex(texture, model.textures))
                image = ambrel::decodeTexture(model.textures[static_cast<std::size_t>(texture)]);
        }
        // A material without a usable texture still gets an empty image, or the later ones would
        // shift down by one.
        textures.push_back(std::move(image));
    }
}

Vec3f vec(ambrel::Vec3 v) { return {v.x, v.y, v.z}; }

// The corner order decides which side the normal points to. A triangle without area gets (0, 1, 0)
// from unitOrUp.
Vec3f faceNormal(const ImpVertex* c) { return unitOrUp(cross3(sub(c[1].pos, c[0].pos), sub(c[2].pos, c[0].pos))); }

// The comparison is strict, so on equal weights the earlier entry wins: with 0.5 and 0.5 it is the
// first joint.
int dominantJoint(const ImpVertex& v) {
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (v.weights[k] > v.weights[best]) best = k;
    return v.joints[best];
}

}  // namespace

std::optional<std::string> gameJointName(int index) {
    if (index < 0 || index >= kGameJoints || kJointNames[index] == nullptr) return std::nullopt;
    return std::string(kJointNames[index]);
}

std::array<std::uint8_t, 3> materialColourBytes(const std::vector<std::int32_t>& words, std::int32_t material) {
    if (!validIndex(material, words)) return {255, 255, 255};
    // The word holds the bytes in file order: red, green, blue, alpha.
    const auto word = static_cast<std::uint32_t>(words[static_cast<std::size_t>(material)]);
    // 0xFF8000FF gives 255, 128, 0; the lowest byte, alpha, is dropped.
    return {static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
            static_cast<std::uint8_t>(word >> 8)};
}

bool loadReferenceModel(const std::string& dataDir, const std::string& name, RefModel& out, std::string& error) {
    ambrel::Model model;
    std::string readError;
    if (!ambrel::readModelFile(dataDir + "/" + name, model, readError)) {
        error = name + ": " + readError;
        return false;
    }
    // The record has room for exactly 12 joint matrices, so any other count must be refused before
    // the copy below.
    if (model.joints.size() != kGameJoints) {
        error = name + ": " + std::to_string(model.joints.size()) + " joints (expected 12)";
        return false;
    }
    const std::vector<ambrel::Mtx34> bind = model.bindPose();
    std::copy(bind.begin(), bind.end(), out.jointMatrices.begin());
    out.parents.clear();
    for (const ambrel::ModelJoint& joint : model.joints) out.parents.push_back(joint.parent);
    readMaterials(model, out.textures, out.materialWords);

    out.verts.clear();
    out.triMaterial.clear();
    const std::vector<std::int32_t> meshMaterials = model.meshMaterials();
    // The slots carry over from packet to packet over the whole model: a packet loads only those it names.
    std::array<Slot, kMatrixSlots> slots{};
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        // A mesh without a material gets -1, which the next check rejects, so the mesh is skipped.
        const std::int32_t material = m < meshMaterials.size() ? meshMaterials[m] : -1;
        if (!validIndex(material, model.materials)) continue;
        // Hidden meshes are left out altogether, so they count neither for the bounds nor for the
        // joint centres.
        if ((model.materials[static_cast<std::size_t>(material)].flags & ambrel::ModelMaterial::kHidden) != 0) continue;
        const ambrel::ModelMesh& mesh = model.meshes[m];
        const std::int32_t meshJoint = isGameJoint(mesh.jointIndex) ? mesh.jointIndex : 0;
        for (const ambrel::MeshPart& part : mesh.parts) {
            const std::size_t named = std::min<std::size_t>(part.matrixSlots.size(), kMatrixSlots);
            for (std::size_t i = 0; i < named; ++i) {
                const std::int32_t entry = part.matrixSlots[i];
                // An invalid entry leaves the slot with what an earlier packet loaded into it.
                if (!validIndex(entry, model.vertexMatrices)) continue;
                const ambrel::VertexMatrix& vm = model.vertexMatrices[static_cast<std::size_t>(entry)];
                if (!vm.isJoint) {
                    if (!validIndex(vm.index, model.envelopes)) continue;
                    // Envelope positions are used as they are stored, hence the identity.
                    // Positions bound to a single joint are relative to it and need its bind
                    // matrix, as in the other branch.
                    slots[i].matrix = ambrel::Mtx34::identity();
                    slots[i].pairs.clear();
                    for (const ambrel::EnvelopeWeight& w : model.envelopes[static_cast<std::size_t>(vm.index)])
                        slots[i].pairs.push_back({w.joint, w.weight});
                } else if (isGameJoint(vm.index)) {
                    slots[i].matrix = bind[static_cast<std::size_t>(vm.index)];
                    slots[i].pairs = {{vm.index, 1.0f}};
                }
            }
            // The fallback for corners that name no usable slot: the mesh's own joint with full
            // weight.
            const Slot own{bind[static_cast<std::size_t>(meshJoint)], {{meshJoint, 1.0f}}};
            for (const ambrel::ModelTriangle& tri : part.triangles) {
                ImpVertex corners[3];
                bool keep = true;
                for (int k = 0; k < 3 && keep; ++k) {
                    const ambrel::TriCorner& c = tri.corners[static_cast<std::size_t>(k)];
                    // Slots run from 0 to 15. A higher number, or a packet without a matrix list,
                    // means the mesh's own joint, while a negative number is taken as slot 0.
                    const bool useOwn = part.matrixSlots.empty() || c.matrixSlot > kMatrixSlots - 1;
                    const Slot& slot = useOwn ? own : slots[static_cast<std::size_t>(std::max(c.matrixSlot, 0))];
                    // One unusable corner drops the whole triangle, since verts must stay at three
                    // entries for each entry of triMaterial.
                    if (!validIndex(c.position, model.positions) || slot.pairs.empty()) {
                        keep = false;
                        break;
                    }
                    ImpVertex& v = corners[k];
                    v.pos = transformPoint(slot.matrix, vec(model.positions[static_cast<std::size_t>(c.position)]));
                    // Directions take the slot's rotation without its translation. A corner
                    // without a normal is set to zero here, and the flat normal below may replace
                    // it.
                    v.normal = validIndex(c.normal, model.normals)
                                   ? unitOrUp(transformDir(slot.matrix,
                                                           vec(model.normals[static_cast<std::size_t>(c.normal)])))
                                   : Vec3f{0.0f, 0.0f, 0.0f};
                    if (validIndex(c.uv[0], model.texCoords[0])) {
                        const ambrel::Vec2 uv = model.texCoords[0][static_cast<std::size_t>(c.uv[0])];
                        v.uv = {uv.u, uv.v};
                    }
                    if (validIndex(c.colour, model.colours))
                        v.color = colourOf(model.colours[static_cast<std::size_t>(c.colour)]);
                    // A vertex holds four influences; further ones in the envelope are left out,
                    // in the order of the file.
                    for (std::size_t p = 0; p < 4 && p < slot.pairs.size(); ++p) {
                        v.joints[p] = slot.pairs[p].joint;
                        v.weights[p] = slot.pairs[p].weight;
                    }
                }
                if (!keep) continue;
                // The first corner decides for the triangle: if it names no normal, all three
                // corners take the face's own. This has to wait until the three positions are
                // transformed.
                if (tri.corners[0].normal < 0) {
                    const Vec3f n = faceNormal(corners);
                    for (ImpVertex& v : corners) v.normal = n;
                }
                out.verts.insert(out.verts.end(), corners, corners + 3);
                out.triMaterial.push_back(material);
            }
        }
    }
    if (out.verts.empty()) {
        error = name + ": no triangles";
        return false;
    }
    // Starting from a real vertex rather than from zero keeps the origin out of the box when the
    // model does not reach it.
    out.boundsMin = out.boundsMax = out.verts[0].pos;
    out.bodyTop = 0.0f;
    for (const ImpVertex& v : out.verts) {
        for (int k = 0; k < 3; ++k) {
            out.boundsMin[k] = std::min(out.boundsMin[k], v.pos[k]);
            out.boundsMax[k] = std::max(out.boundsMax[k], v.pos[k]);
        }
        const int dominant = dominantJoint(v);
        // Joints 4 to 6 are the stem and do not count. With a vertex at y 15 moved mostly by joint
        // 5 and one at y 12 by joint 2, bodyTop is 12. It starts at 0 and so cannot become
        // negative.
        if (dominant < 4 || dominant > 6) out.bodyTop = std::max(out.bodyTop, v.pos[1]);
    }
    return true;
}

// The output is cleared only after the file has been read, so a read error leaves the record as it
// was, while a model without triangles leaves it partly filled.
bool loadLeafModel(const std::string& path, LeafModel& out, std::string& error) {
    ambrel::Model model;
    if (!ambrel::readModelFile(path, model, error)) return false;
    readMaterials(model, out.textures, out.materialWords);
    out.verts.clear();
    out.triMaterial.clear();
    for (const ambrel::PosedTriangle& tri : ambrel::posedTriangles(model)) {
        for (int k = 0; k < 3; ++k) {
            ImpVertex v;
            v.pos = vec(tri.positions[static_cast<std::size_t>(k)]);
            v.normal = vec(tri.normals[static_cast<std::size_t>(k)]);
            v.uv = {tri.uvs[static_cast<std::size_t>(k)].u, tri.uvs[static_cast<std::size_t>(k)].v};
            v.color = colourOf(tri.colours[static_cast<std::size_t>(k)]);
            // There is no skeleton here, so the full weight goes to the first influence.
            v.weights = {1.0f, 0.0f, 0.0f, 0.0f};
            out.verts.push_back(v);
        }
        out.triMaterial.push_back(tri.material);
    }
    if (out.verts.empty()) {
        // The reader gives no message for a model without faces; the caller still wants one.
        error = path + ": no triangles";
        return false;
    }
    return true;
}

// Sums position times weight and divides by the total weight, in doubles so that many small terms
// do not lose precision. Weight 1 at y 2 and weight 0.5 at y 5 give (2 + 2.5) / 1.5 = 3.
Vec3f jointCentre(const RefModel& model, int joint) {
    double total = 0.0;
    std::array<double, 3> sum{0.0, 0.0, 0.0};
    for (const ImpVertex& v : model.verts) {
        // All four influences are looked at, so a vertex shared between joints pulls on each of
        // them by its weight.
        for (int k = 0; k < 4; ++k) {
            if (v.joints[k] != joint || !(v.weights[k] > 0.0f)) continue;
            total += v.weights[k];
            for (int c = 0; c < 3; ++c) sum[c] += static_cast<double>(v.weights[k]) * v.pos[c];
        }
    }
    if (total > 0.0)
        return {static_cast<float>(sum[0] / total), static_cast<float>(sum[1] / total),
                static_cast<float>(sum[2] / total)};
    // Reached only when no vertex has weight on the joint. An index outside the skeleton has no
    // matrix to fall back on and gives the origin.
    if (joint < 0 || joint >= kGameJoints) return {0.0f, 0.0f, 0.0f};
    return translationOf(model.jointMatrices[static_cast<std::size_t>(joint)]);
}

}  // namespace mm
