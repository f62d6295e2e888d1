// The view's three meshes, rebuilt from the current state every frame: the reference posed by
// the game's animation and tinted by the target, the working model skinned or at rest, and the
// stem tip on both; and the GL textures of their materials.
#include <algorithm>
#include <cmath>

#include "tools/devodizo/camera.h"
#include "tools/devodizo/preview/gl_functions.h"
#include "tools/devodizo/preview/preview_textures.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/fit/posing.h"

namespace mm {
namespace {

// One colour per game joint, indexed by joint number and mixed by weight. A vertex bound half to
// joint 1 and half to joint 2 gets 0.5 × (0.35, 0.75, 0.3) + 0.5 × (0.95, 0.85, 0.25) = (0.65,
// 0.8, 0.275). Several joints share a colour, so equal colours do not prove equal joints. If
// `kGameJoints` grew without a new row here, the added joint would be black.
constexpr std::array<float, 3> kWeightColours[kGameJoints] = {
    {0.5f, 0.5f, 0.5f},   {0.35f, 0.75f, 0.3f}, {0.95f, 0.85f, 0.25f}, {0.95f, 0.85f, 0.25f},
    {0.75f, 0.4f, 0.9f},  {0.75f, 0.4f, 0.9f},  {0.75f, 0.4f, 0.9f},   {0.3f, 0.55f, 0.95f},
    {0.95f, 0.35f, 0.3f}, {0.5f, 0.5f, 0.5f},   {0.3f, 0.85f, 0.85f},  {0.97f, 0.6f, 0.2f},
};
// Free space along x between the reference and the model when they stand side by side.
constexpr float kBesideGap = 3.0f;
constexpr int kCardPixels = 384;
constexpr float kCardFov = 0.58f;  // vertical, radians
constexpr float kCardYaw = 0.2f;
constexpr float kCardPitch = 0.04f;
constexpr float kCardMargin = 0.12f;  // of the model's size, beyond the distance that fits it

// A unit normal, (0, 1, 0) when it has no length.
Vec3f unitNormal(const Vec3f& n) {
    const float length = length3(n);
    // The threshold avoids dividing by a length near zero. A NaN length fails the comparison too
    // and gives the fallback.
    return length > 1e-12f ? scaled(n, 1.0f / length) : Vec3f{0.0f, 1.0f, 0.0f};
}

// The influences with positive weight: the weighted positions and normals of `v`.
void skin(const ImpVertex& v, const std::vector<ambrel::Mtx34>& matrices, Vec3f& position, Vec3f& normal) {
    // The sum is not divided by the total weight: weights adding up to 0.5 would pull the point
    // halfway to the origin. When no influence counts, the position is the origin and the normal
    // (0, 1, 0).
    position = {0.0f, 0.0f, 0.0f};
    normal = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        const float w = v.weights[static_cast<std::size_t>(k)];
        const std::int32_t j = v.joints[static_cast<std::size_t>(k)];
        // Written as `!(w > 0.0f)` so that a NaN weight is skipped as well. The test for a
        // negative joint stands before the cast, which would turn it into a huge index.
        if (!(w > 0.0f) || j < 0 || static_cast<std::size_t>(j) >= matrices.size()) continue;
        position = add(position, scaled(transformPoint(matrices[static_cast<std::size_t>(j)], v.pos), w));
        normal = add(normal, scaled(transformDir(matrices[static_cast<std::size_t>(j)], v.normal), w));
    }
    normal = unitNormal(normal);
}

// Position and normal are passed apart from `v` because they are usually the posed ones; only the
// texture coordinates come from `v` itself.
GpuVertex gpuVertex(const Vec3f& position, const Vec3f& normal, const ImpVertex& v,
                    const std::array<float, 4>& colour) {
    GpuVertex out;
    std::copy(position.begin(), position.end(), out.position);
    std::copy(normal.begin(), normal.end(), out.normal);
    std::copy(v.uv.begin(), v.uv.end(), out.uv);
    std::copy(colour.begin(), colour.end(), out.colour);
    return out;
}

// Gives 0 for an index outside the list, -1 included. The renderer draws a range with texture 0 in
// its vertex colours alone.
unsigned int textureAt(const std::vector<unsigned int>& textures, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < textures.size() ? textures[static_cast<std::size_t>(index)]
                                                                           : 0u;
}

// Starts a draw range when the material changes (or at the first triangle).
void startRange(GpuMesh& mesh, bool first, std::int32_t material, std::int32_t previous, unsigned int texture,
                bool translucent) {
    // Only neighbouring triangles share a range: materials 2, 2, 5, 2 make three ranges, not two.
    // `first` is needed because a first triangle with material -1 would otherwise equal the
    // initial `previous` and get no range.
    if (!first && material == previous) return;
    DrawRange range;
    // Counted in vertices, so the range must be started before its triangle's vertices are
    // appended.
    range.first = static_cast<std::int32_t>(mesh.vertices.size());
    range.texture = texture;
    range.translucent = translucent;
    mesh.ranges.push_back(range);
}

// Called after each triangle, so the last range grows as triangles join it: with `first` 6 and 12
// vertices in the mesh, the count is 6. There must already be a range, as `back()` on an empty
// list is undefined.
void closeRange(GpuMesh& mesh) {
    mesh.ranges.back().count = static_cast<std::int32_t>(mesh.vertices.size()) - mesh.ranges.back().first;
}

void deleteTextures(std::vector<unsigned int>& names) {
    for (const unsigned int name : names)
        if (name != 0) glDeleteTextures(1, &name);
    names.clear();
}

// The cards are a fixed array, so slots are set to 0 and not removed; a second call then finds
// nothing to delete.
void deleteCards(std::array<unsigned int, kTargetCards>& names) {
    for (unsigned int& name : names) {
        if (name != 0) glDeleteTextures(1, &name);
        name = 0;
    }
}

// One repeating texture per item, 0 for an item without a picture.
template <class Items, class Picture>
void replaceTextures(std::vector<unsigned int>& names, const Items& items, Picture picture) {
    // The old textures go first, and the names are then rebuilt in item order, so a name's place
    // equals its item's index.
    deleteTextures(names);
    for (const auto& item : items) {
        const RgbaImage& image = picture(item);
        // An item without a picture still takes a place. Skipping it would shift every later
        // texture to the wrong material.
        names.push_back(image.width > 0 && image.height > 0 ? am::uploadImageTexture(image, true) : 0u);
    }
}

const RgbaImage& itself(const RgbaImage& image) { return image; }

}  // namespace

// Works out the game's pose once, then builds the reference, the model and the tips from it. The
// order matters: the reference's tip uses `posed`, and the model's tip uses the bones left in
// `posedBones`.
void App::updatePreviewMeshes() {
    const bool animating = animIndex >= 0 && static_cast<std::size_t>(animIndex) < animations.size();
    // Starts from the rest matrices, so without a valid animation the reference is simply drawn at
    // rest.
    std::vector<ambrel::Mtx34> posed(reference.jointMatrices.begin(), reference.jointMatrices.end());
    if (animating) evalPose(animations[static_cast<std::size_t>(animIndex)], animTime, reference.parents, posed);
    // Makes every index below `kGameJoints` valid for the loop below and for joint 6.
    posed.resize(kGameJoints);
    std::vector<ambrel::Mtx34> skinning(kGameJoints);
    // The inverse rest matrix takes a vertex into its joint's space, and the posed matrix brings
    // it out again. At rest the two cancel out and the vertices stay where they are.
    for (std::size_t j = 0; j < kGameJoints; ++j)
        skinning[j] = ambrel::mulMtx(posed[j], inverse(reference.jointMatrices[j]));
    // Moves the reference to the lower x side of the model. With the model starting at x = -10 and
    // the reference ending at 12, the shift is -10 - 12 - 3 = -25: the reference then ends at -13,
    // 3 short of the model. In the other modes both stand in the same place.
    const float dx = referenceMode == 1 && modelLoaded ? fit.boundsMin[0] - reference.boundsMax[0] - kBesideGap : 0.0f;
    const std::array<float, 3> tint = targetColour();

    referenceMesh.vertices.clear();
    referenceMesh.ranges.clear();
    if (referenceMode != 0) {
        // Leftover vertices and triangles without a material entry are ignored: 10 vertices make
        // at most 3 triangles.
        const std::size_t triangles = std::min(reference.verts.size() / 3, reference.triMaterial.size());
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::int32_t m = reference.triMaterial[t];
            startRange(referenceMesh, t == 0, m, t > 0 ? reference.triMaterial[t - 1] : -1,
                       textureAt(referenceTextures, m), false);
            const std::array<std::uint8_t, 3> own = materialColourBytes(reference.materialWords, m);
            std::array<float, 3> bytes{};
            for (std::size_t c = 0; c < 3; ++c) bytes[c] = static_cast<float>(own[c]);
            // The tint works on byte values and drops the fraction: 101 × 0.5 = 50.5 becomes 50.
            // For `kTargetCaptain` the material's own colours stay.
            if (target != kTargetCaptain)
                for (std::size_t c = 0; c < 3; ++c) bytes[c] = std::trunc(bytes[c] * tint[c]);
            for (std::size_t k = 0; k < 3; ++k) {
                const ImpVertex& v = reference.verts[3 * t + k];
                Vec3f position;
                Vec3f normal;
                skin(v, skinning, position, normal);
                position[0] += dx;
                referenceMesh.vertices.push_back(
                    gpuVertex(position, normal, v,
                              {v.color[0] * bytes[0] / 255.0f, v.color[1] * bytes[1] / 255.0f,
                               v.color[2] * bytes[2] / 255.0f, 1.0f}));
            }
            closeRange(referenceMesh);
        }
    }
    // Uploaded even when empty, so a hidden reference leaves no old vertices in the buffer.
    referenceMesh.upload();

    tipMesh.vertices.clear();
    tipMesh.ranges.clear();
    // The tip sits on joint 6 of the posed reference and takes the same shift `dx`, or it would
    // stay behind when the two stand side by side.
    if (target != kTargetCaptain && referenceMode != 0) appendTipMesh(tipMesh, posed[6], dx, {1.0f, 1.0f, 1.0f});
    // Stays empty unless a loaded model is being animated.
    posedBones.clear();
    if (modelLoaded && !fit.verts.empty()) {
        std::vector<ambrel::Mtx34>& bones = posedBones;
        if (animating) {
            // The bones filled in here move fitted rest positions straight to their posed places,
            // so `skin` takes them without another inverse.
            poseModel(reference, fit.jointPos, posed, bones);
            buildModelMesh(modelMesh, &bones, false, showWeights);
        } else {
            buildModelMesh(modelMesh, nullptr, true, showWeights);
        }
        if (target != kTargetCaptain) {
            // The tip's joint takes its rotation from the reference's rest matrix and its position
            // from the fitted model. Bone 6 then carries that rest placement into the current
            // pose.
            ambrel::Mtx34 joint = reference.jointMatrices[6];
            for (std::size_t r = 0; r < 3; ++r) joint.m[r][3] = fit.jointPos[6][r];
            if (animating && bones.size() > 6) joint = ambrel::mulMtx(bones[6], joint);
            appendTipMesh(tipMesh, joint, 0.0f, {1.0f, 1.0f, 1.0f});
        }
    } else {
        // With no ranges left, drawing this mesh does nothing, so the buffer needs no upload.
        modelMesh.vertices.clear();
        modelMesh.ranges.clear();
    }
    // Uploaded once, after both tips have been appended; `appendTipMesh` does not upload.
    tipMesh.upload();
}

// Positions come from one of three sources: skinned by `bones` if given, else `fit.restPos` if
// `restPositions` is set, else the fitted vertices as they are. Triangles are emitted in
// `triangleOrder`, which is also the order in which translucent ones blend. The mesh is uploaded
// before returning.
void App::buildModelMesh(GpuMesh& mesh, const std::vector<ambrel::Mtx34>* bones, bool restPositions,
                         bool weightColours) {
    mesh.vertices.clear();
    mesh.ranges.clear();
    // Holds the material of the last triangle emitted, not of triangle t - 1, because the order is
    // permuted and entries can be skipped.
    std::int32_t previous = -1;
    bool first = true;
    for (const std::size_t t : triangleOrder) {
        // An entry beyond the fitted mesh is skipped: with 9 vertices, triangle 3 would need
        // vertex 11.
        if (3 * t + 2 >= fit.verts.size() || t >= fit.triMaterial.size()) continue;
        const std::int32_t m = fit.triMaterial[t];
        const ImpMaterial* material = m >= 0 && static_cast<std::size_t>(m) < model.materials.size()
                                          ? &model.materials[static_cast<std::size_t>(m)]
                                          : nullptr;
        const bool blend = material != nullptr && material->alphaMode == kAlphaBlend;
        // The weight view drops textures and translucency, so the weight colours show unmixed and
        // every range is drawn in the opaque pass.
        startRange(mesh, first, m, previous, weightColours ? 0u : textureAt(modelTextures, m), !weightColours && blend);
        first = false;
        previous = m;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t index = 3 * t + k;
            const ImpVertex& v = fit.verts[index];
            Vec3f position = v.pos;
            Vec3f normal = v.normal;
            if (bones != nullptr) {
                skin(v, *bones, position, normal);
            } else if (restPositions && index < fit.restPos.size()) {
                // A vertex past the end of `restPos` keeps its fitted position.
                position = fit.restPos[index];
            }
            std::array<float, 4> colour{0.0f, 0.0f, 0.0f, 1.0f};
            if (weightColours) {
                for (std::size_t s = 0; s < 4; ++s) {
                    const std::int32_t j = v.joints[s];
                    // An influence outside the game's joints adds no colour; a vertex with no
                    // other influence is black.
                    if (j < 0 || j >= kGameJoints) continue;
                    for (std::size_t c = 0; c < 3; ++c)
                        colour[c] += kWeightColours[static_cast<std::size_t>(j)][c] * v.weights[s];
                }
            } else if (material != nullptr) {
                colour = material->baseColor;
                // Vertex colours count only when the material asks for them and has no picture;
                // with a picture, the base colour alone multiplies it.
                const bool pictured = material->texture.width > 0 && material->texture.height > 0;
                if (!pictured && material->vertexColors)
                    for (std::size_t c = 0; c < 4; ++c) colour[c] *= v.color[c];
                // An opaque material ignores the alpha of its base and vertex colours. Otherwise a
                // low value would blend it, or fall under the shader's discard limit.
                if (material->alphaMode == kAlphaOpaque) colour[3] = 1.0f;
            } else {
                colour = {1.0f, 1.0f, 1.0f, 1.0f};
            }
            mesh.vertices.push_back(gpuVertex(position, normal, v, colour));
        }
        closeRange(mesh);
    }
    mesh.upload();
}

// Adds to `mesh` without clearing or uploading it, so the reference's tip and the model's can
// share one mesh. The caller does both.
void App::appendTipMesh(GpuMesh& mesh, const ambrel::Mtx34& joint, float xOffset, const std::array<float, 3>& colour) {
    const std::size_t kind = static_cast<std::size_t>(std::clamp(tipKind, 0, 2));
    const LeafModel& tip = tipModels[kind];
    const std::size_t triangles = std::min(tip.verts.size() / 3, tip.triMaterial.size());
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::int32_t m = tip.triMaterial[t];
        // Triangle 0 always opens a range, so a second tip does not extend the first tip's last
        // one.
        startRange(mesh, t == 0 || mesh.ranges.empty(), m, t > 0 ? tip.triMaterial[t - 1] : -1,
                   textureAt(tipTextures[kind], m), false);
        const std::array<std::uint8_t, 3> bytes = materialColourBytes(tip.materialWords, m);
        std::array<float, 4> multiplier{1.0f, 1.0f, 1.0f, 1.0f};
        for (std::size_t c = 0; c < 3; ++c) multiplier[c] = static_cast<float>(bytes[c]) / 255.0f * colour[c];
        for (std::size_t k = 0; k < 3; ++k) {
            const ImpVertex& v = tip.verts[3 * t + k];
            Vec3f position = transformPoint(joint, v.pos);
            position[0] += xOffset;
            mesh.vertices.push_back(
                gpuVertex(position, unitNormal(transformDir(joint, v.normal)), v,
                          {v.color[0] * multiplier[0], v.color[1] * multiplier[1], v.color[2] * multiplier[2], 1.0f}));
        }
        closeRange(mesh);
    }
}

void App::uploadModelTextures() {
    if (!previewBuilt()) return;
    // The lambda names its return type so that it hands out a reference; a deduced type would copy
    // each picture.
    replaceTextures(modelTextures, model.materials,
                    [](const ImpMaterial& material) -> const RgbaImage& { return material.texture; });
}

void App::uploadReferenceTextures() {
    if (previewBuilt()) replaceTextures(referenceTextures, reference.textures, itself);
}

void App::uploadTipTextures() {
    if (!previewBuilt()) return;
    for (std::size_t k = 0; k < tipModels.size(); ++k) replaceTextures(tipTextures[k], tipModels[k].textures, itself);
}

bool App::renderTargetCards(std::string& error) {
    deleteCards(cardTextures);
    if (!previewBuilt()) return false;  // a window-less run draws no pictures
    // All models are loaded before any card is drawn, so a failed load leaves every card at 0 and
    // not a mixed set.
    std::array<RefModel, kTargetCards> models;
    for (int card = 0; card < kTargetCards; ++card)
        if (!loadReferenceModel(assetsFolder + "/dataDir", referenceModelFile(card),
                                models[static_cast<std::size_t>(card)], error))
            return false;
    for (int card = 0; card < kTargetCards; ++card)
        renderCardPicture(*this, card, models[static_cast<std::size_t>(card)], targetTint(card));
    return std::all_of(cardTextures.begin(), cardTextures.end(), [](unsigned int name) { return name != 0; });
}

// Draws one reference model, in its stored pose and tinted, into a card texture. Its textures and
// mesh exist only for this call. When rendering fails the card's slot is left untouched, which is
// 0 after `renderTargetCards` has cleared it.
void renderCardPicture(App& app, int card, const RefModel& model, const std::array<float, 3>& tint) {
    std::vector<unsigned int> textures;
    replaceTextures(textures, model.textures, itself);
    GpuMesh mesh;
    const std::size_t triangles = std::min(model.verts.size() / 3, model.triMaterial.size());
    Vec3f low{0.0f, 0.0f, 0.0f};
    Vec3f high{0.0f, 0.0f, 0.0f};
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::int32_t m = model.triMaterial[t];
        startRange(mesh, t == 0, m, t > 0 ? model.triMaterial[t - 1] : -1, textureAt(textures, m), false);
        const std::array<std::uint8_t, 3> bytes = materialColourBytes(model.materialWords, m);
        for (std::size_t k = 0; k < 3; ++k) {
            const ImpVertex& v = model.verts[3 * t + k];
            std::array<float, 4> colour = v.color;
            for (std::size_t c = 0; c < 3; ++c) colour[c] *= static_cast<float>(bytes[c]) / 255.0f * tint[c];
            mesh.vertices.push_back(gpuVertex(v.pos, v.normal, v, colour));
            for (std::size_t c = 0; c < 3; ++c) {
                // The first vertex replaces the initial zeros; otherwise a model standing between
                // y = 5 and 40 would get bounds from 0 to 40 and sit off centre.
                low[c] = t == 0 && k == 0 ? v.pos[c] : std::min(low[c], v.pos[c]);
                high[c] = t == 0 && k == 0 ? v.pos[c] : std::max(high[c], v.pos[c]);
            }
        }
        closeRange(mesh);
    }
    mesh.upload();
    OrbitCamera camera;
    camera.target = scaled(add(low, high), 0.5f);
    // At least 1, so an empty or tiny model still gets a positive camera distance.
    const float size = std::max({1.0f, high[1] - low[1], high[0] - low[0], high[2] - low[2]});
    camera.yaw = kCardYaw;
    camera.pitch = kCardPitch;
    camera.fov = kCardFov;
    // For a size of 100: 0.58 / tan(0.29) is about 1.94, plus 0.12 gives 2.06, so the camera
    // stands about 206 away. Fitting a half size of 50 exactly at the target's depth would take
    // about 168.
    camera.distance = size * (kCardFov / std::tan(kCardFov / 2.0f) + kCardMargin);
    const Mat4f viewProj = am::mat4Mul(orbitProjection(camera, 1.0f), orbitView(camera));
    RgbaImage picture;
    if (app.preview.renderToImage(kCardPixels, kCardPixels, viewProj, mesh, picture))
        app.cardTextures[static_cast<std::size_t>(card)] = am::uploadImageTexture(picture, false);
    // The picture is already its own texture, so these can go whether or not rendering worked.
    deleteTextures(textures);
    mesh.release();
}

// Needs the OpenGL context to be current, as everything here deletes GL objects. A run without a
// renderer has none and returns at once.
void App::releasePreview() {
    if (!previewBuilt()) return;
    deleteCards(cardTextures);
    deleteTextures(modelTextures);
    deleteTextures(referenceTextures);
    for (std::vector<unsigned int>& names : tipTextures) deleteTextures(names);
    modelMesh.release();
    referenceMesh.release();
    tipMesh.release();
    preview.release();
}

}  // namespace mm
