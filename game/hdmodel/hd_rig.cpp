/*
 * Fits HD models to the game's shapes: bones are matched to joints, the shape's posed joint
 * matrices become one skin matrix per bone, and drawHdModelSkinned receives the result.
 * drawHdCaptain picks a model kind or an installed character's path, and both routes meet in
 * bindAndDrawHdModel, which checks the rig before it builds the skin. Models flagged for it go
 * through retargetSkeleton, which characterLeafMatrix also uses to find the stem tip. The shape
 * must have been posed first, as its animMatrices are read here. A false result from the drawing
 * functions means that no HD model was drawn.
 */
#include "game/hdmodel/hd_rig.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "game/content/character_catalogue.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/shape/shape.h"

namespace ambrel {

namespace {

// Compared with the determinant, which shrinks with the cube of a uniform scale: 0.001 gives 1e-9
// and is inverted, 0.00005 gives about 1.25e-13 and counts as singular.
constexpr double kSingular = 1e-12;
constexpr int kLeafJoint = 6;              // "happajnt3", the stem tip
constexpr std::uint32_t kRetargeted = 1u;  // model flag bit 0: retarget the game's pose

// The file's matrix takes model space into the bone's own space, an inverse bind matrix;
// retargetSkeleton inverts it to get the bone's position.
HdMatrix boneMatrix(const HdBone& bone) {
    HdMatrix out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = bone.matrix[i];
    return out;
}

// The affine product a x b.
HdMatrix product(const HdMatrix& a, const HdMatrix& b) {
    HdMatrix out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            float v = a[std::size_t(r * 4)] * b[std::size_t(c)] + a[std::size_t(r * 4 + 1)] * b[std::size_t(4 + c)] +
                      a[std::size_t(r * 4 + 2)] * b[std::size_t(8 + c)];
            // The fourth row, 0 0 0 1, is not stored, so a's translation enters only in the last
            // column. If a shifts x by 5 and b by 2 without rotation, out[3] is 2 + 5 = 7.
            if (c == 3) v += a[std::size_t(r * 4 + 3)];
            out[std::size_t(r * 4 + c)] = v;
        }
    }
    return out;
}

// m's rotation part times p plus m's translation.
void apply(const HdMatrix& m, const float p[3], float out[3]) {
    for (int r = 0; r < 3; ++r) {
        const float* row = &m[std::size_t(r) * 4];
        out[r] = row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3];
    }
}

void translationOf(const HdMatrix& m, float out[3]) {
    out[0] = m[3];
    out[1] = m[7];
    out[2] = m[11];
}

void setTranslation(HdMatrix& m, const float t[3]) {
    m[3] = t[0];
    m[7] = t[1];
    m[11] = t[2];
}

// A failed rig check switches the model off for the run, so each message comes once per model.
bool missingJoint(HdModel& model, const std::string& bone) {
    std::printf("[HD Models] disabled %s: shape has no joint '%s'\n", model.path.c_str(), bone.c_str());
    std::fflush(stdout);
    // attempted is left alone, so a record already marked as attempted is not read again and
    // characterModel returns null for it.
    model.loaded = false;
    return false;
}

bool unexpectedRig(HdModel& model, int jointCount) {
    std::printf("[HD Models] disabled %s: unexpected %d-joint rig\n", model.path.c_str(), jointCount);
    std::fflush(stdout);
    model.loaded = false;
    return false;
}

// Lengths are compared first, so a joint name that merely begins like the bone's does not match
// and memcmp stays within both strings. jointName must not be null.
bool sameName(const char* jointName, const std::string& boneName) {
    return std::strlen(jointName) == boneName.size() && std::memcmp(jointName, boneName.data(), boneName.size()) == 0;
}

struct CharacterModels {
    // A map keeps its records in place while others are added, so an HdModel pointer stays valid
    // until resetCharacterModelCache clears it.
    std::map<std::string, HdModel> byPath;
    // The texture slots of forgotten models, taken again by the models read next.
    std::vector<unsigned> freeSlots;
};
CharacterModels& characterModels() {
    static CharacterModels models;
    return models;
}

// The record of an installed character's model, read on first use; none when it did not load.
HdModel* characterModel(const char* path, bool withTextures) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // The record is created even for a file that does not load, and so remembers the failure.
    HdModel& model = characterModels().byPath[path];
    if (!model.attempted) loadAhm(model, path);
    if (!model.loaded) return nullptr;
    // characterLeafMatrix needs only the bones and asks for no textures; the upload then waits for
    // the first drawing call.
    if (withTextures && !model.texturesUploaded) {
        std::vector<unsigned>& freeSlots = characterModels().freeSlots;
        for (HdPart& part : model.parts) {
            // Slots are handed out from the back until none are left. With 7 and 9 free and three
            // parts without a texture, the parts get 9, 7 and 0.
            if (part.texture != 0 || freeSlots.empty()) continue;
            part.texture = freeSlots.back();
            freeSlots.pop_back();
        }
        if (hdModelHooks().uploadTextures) hdModelHooks().uploadTextures(model);
        model.texturesUploaded = true;
    }
    return &model;
}

}  // namespace

// Keeps the top three rows, row by row, which puts the translation at elements 3, 7 and 11.
HdMatrix hdMatrixOf(const Matrix4f& m) {
    HdMatrix out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) out[std::size_t(r * 4 + c)] = m.m[r][c];
    }
    return out;
}

// Divides the adjugate of the 3 x 3 part by its determinant, in double precision. A singular
// matrix gives the identity, which avoids a division by almost zero.
HdMatrix inverseAffine(const HdMatrix& m) {
    const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (std::fabs(det) < kSingular) return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const double inv[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                           (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                           (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    HdMatrix out{};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) out[std::size_t(r * 4 + col)] = static_cast<float>(inv[r * 3 + col]);
        // The inverse's translation is the inverted 3 x 3 part times the old translation, negated:
        // a scale of 2 with an x offset of 6 becomes a scale of 0.5 with an offset of -3.
        out[std::size_t(r * 4 + 3)] =
            static_cast<float>(-(inv[r * 3] * m[3] + inv[r * 3 + 1] * m[7] + inv[r * 3 + 2] * m[11]));
    }
    return out;
}

bool checkHdRig(HdModel& model, const HdModelKind& row, const Shape& shape) {
    // The match is made once per model. Later shapes reuse the stored joint numbers, so the shapes
    // drawn with one model must list their joints in the same order.
    if (model.rigged) return true;
    const int jointCount = shape.joints.count;
    // The first joint alone decides whether bones are matched by name or through the row's table.
    if (jointCount > 0 && shape.joints[0].named) {
        for (HdBone& bone : model.bones) {
            bone.joint = -1;
            for (int j = 0; j < jointCount; ++j) {
                const Joint& joint = shape.joints[j];
                if (joint.named && joint.name != nullptr && sameName(joint.name, bone.name)) {
                    bone.joint = j;
                    break;
                }
            }
            if (bone.joint < 0) return missingJoint(model, bone.name);
        }
    } else {
        // A jointCount of 0 in the row accepts a shape of any size; otherwise a row for 20 joints
        // refuses a shape with 19.
        if (row.jointMap.empty() || (row.jointCount != 0 && row.jointCount != jointCount))
            return unexpectedRig(model, jointCount);
        for (HdBone& bone : model.bones) {
            const HdJointPair* found = nullptr;
            for (const HdJointPair& pair : row.jointMap) {
                if (bone.name == pair.name) {
                    found = &pair;
                    break;
                }
            }
            // A table entry pointing outside this shape's joints counts as a missing joint.
            if (found == nullptr || found->joint < 0 || found->joint >= jointCount)
                return missingJoint(model, bone.name);
            bone.joint = found->joint;
        }
    }
    // Reached only when each bone has a joint, so rigged also vouches for the joint numbers read
    // while skinning.
    model.rigged = true;
    return true;
}

// Gives the HD model the game's pose while keeping its own bone lengths. Each joint keeps its
// animated rotation, and its offset from the parent is changed by the difference between the two
// bind poses. Both callers check animMatrices for null and size skin to the bones beforehand;
// entries whose joint is out of range keep the caller's value. If frames is given, it receives the
// posed matrix of each joint.
void retargetSkeleton(const HdModel& model, const Shape& shape, std::vector<HdMatrix>& skin,
                      std::vector<HdMatrix>* frames) {
    const int n = shape.joints.count;
    const auto count = static_cast<std::size_t>(n);
    std::vector<HdMatrix> inverseBind(count), bind(count), hdBind(count), current(count), frame(count);
    for (int j = 0; j < n; ++j) {
        inverseBind[std::size_t(j)] = hdMatrixOf(shape.joints[j].inverseRestMatrix);
        bind[std::size_t(j)] = inverseAffine(inverseBind[std::size_t(j)]);
        hdBind[std::size_t(j)] = bind[std::size_t(j)];
        current[std::size_t(j)] = hdMatrixOf(shape.animMatrices[j]);
    }
    // The game's bind orientation at the HD bone's position; a later bone on one joint wins.
    for (const HdBone& bone : model.bones) {
        if (bone.joint < 0 || bone.joint >= n) continue;
        float t[3];
        // Only the position is taken from the file. The orientation stays the game's, so the
        // animated rotations apply unchanged.
        translationOf(inverseAffine(boneMatrix(bone)), t);
        setTranslation(hdBind[std::size_t(bone.joint)], t);
    }
    for (int j = 0; j < n; ++j) {
        const auto J = std::size_t(j);
        // As an unsigned number a parent index of -1 becomes 4294967295, so one comparison catches
        // both roots and later parents. For the rest, frame[p] has already been computed.
        const auto p = static_cast<std::uint32_t>(shape.joints[j].parentIndex);
        if (p >= static_cast<std::uint32_t>(j)) {
            // A root, or a parent listed later.
            frame[J] = product(product(current[J], inverseBind[J]), hdBind[J]);
            continue;
        }
        // The current local offset with the game's bind offset swapped for the HD model's.
        HdMatrix local = product(inverseAffine(current[p]), current[J]);
        float localT[3], bindT[3], gameOffset[3], hdT[3], hdOffset[3];
        translationOf(local, localT);
        translationOf(bind[J], bindT);
        // The joint's bind position as seen from its parent, for the game's skeleton here and for
        // the HD one below.
        apply(inverseBind[p], bindT, gameOffset);
        translationOf(hdBind[J], hdT);
        apply(inverseAffine(hdBind[p]), hdT, hdOffset);
        // Along one axis, a current offset of 11 with a game bind offset of 10 and an HD offset of
        // 14 gives 11 - 10 + 14 = 15, so the animated stretch of 1 survives.
        const float t[3] = {localT[0] - gameOffset[0] + hdOffset[0], localT[1] - gameOffset[1] + hdOffset[1],
                            localT[2] - gameOffset[2] + hdOffset[2]};
        setTranslation(local, t);
        frame[J] = product(frame[p], local);
    }
    for (std::size_t b = 0; b < model.bones.size() && b < skin.size(); ++b) {
        const int j = model.bones[b].joint;
        if (j < 0 || j >= n) continue;
        // Undoes the HD bind pose, then applies the new one. If the shape stands in its bind pose,
        // frame equals hdBind and the skin matrix is the identity, which leaves the model as it
        // was built.
        skin[b] = product(frame[std::size_t(j)], inverseAffine(hdBind[std::size_t(j)]));
    }
    if (frames != nullptr) *frames = std::move(frame);
}

bool bindAndDrawHdModel(Graphics& gfx, Shape& shape, HdModel* model, const HdModelKind& row, std::uint32_t colour,
                        std::uint8_t highlight) {
    // The null test must come first, as checkHdRig takes the model by reference. That check also
    // fills the joint numbers used below.
    if (model == nullptr || shape.animMatrices == nullptr || !checkHdRig(*model, row, shape)) return false;
    std::vector<HdMatrix> skin(model->bones.size(), HdMatrix{});
    if ((model->flags & kRetargeted) != 0) {
        retargetSkeleton(*model, shape, skin, nullptr);
    } else {
        for (std::size_t b = 0; b < model->bones.size(); ++b) {
            const int j = model->bones[b].joint;
            // Without retargeting, vertices go into joint space through the file's matrix or the
            // shape's inverse rest matrix, as the row chooses, and out again through the posed
            // joint.
            const HdMatrix bindPart = row.useFileBindMatrices != 0 ? boneMatrix(model->bones[b])
                                                                   : hdMatrixOf(shape.joints[j].inverseRestMatrix);
            skin[b] = product(hdMatrixOf(shape.animMatrices[j]), bindPart);
        }
    }
    drawHdModelSkinned(gfx, *model, row, skin, colour, highlight);
    return true;
}

bool attachHdModel(Graphics& gfx, Shape& shape, std::uint32_t kind, std::uint32_t colour, std::uint8_t highlight) {
    HdModel* model = openHdModel(kind);
    // Tested before kind is used as an index into hdModelKinds.
    if (model == nullptr) return false;
    return bindAndDrawHdModel(gfx, shape, model, hdModelKinds[kind], colour, highlight);
}

bool drawHdModelRigid(Graphics& gfx, const Matrix4f& matrix, std::uint32_t kind, std::uint32_t colour) {
    HdModel* model = openHdModel(kind);
    if (model == nullptr) return false;
    // With the same matrix for each bone the model moves as one piece, so neither a shape nor a
    // rig check is needed.
    const std::vector<HdMatrix> skin(model->bones.size(), hdMatrixOf(matrix));
    drawHdModelSkinned(gfx, *model, hdModelKinds[kind], skin, colour, 0);
    return true;
}

bool attachCharacterModel(Graphics& gfx, Shape& shape, const char* path, std::uint32_t colour, std::uint8_t highlight) {
    // A null from characterModel is passed straight on; bindAndDrawHdModel turns it into false.
    return bindAndDrawHdModel(gfx, shape, characterModel(path, true), characterModelKind, colour, highlight);
}

bool characterLeafMatrix(const Shape& shape, const char* path, Matrix4f& out) {
    // Joint 6 must exist, so the shape needs at least seven joints.
    if (path == nullptr || path[0] == '\0' || shape.animMatrices == nullptr || shape.joints.count <= kLeafJoint)
        return false;
    HdModel* model = characterModel(path, false);
    // A model without the retarget flag is skinned on the game's own joint matrices, so it has no
    // separate leaf position to report.
    if (model == nullptr || (model->flags & kRetargeted) == 0 || !checkHdRig(*model, characterModelKind, shape))
        return false;
    // Needed only as an argument; the result wanted here is frames.
    std::vector<HdMatrix> skin(model->bones.size(), HdMatrix{});
    std::vector<HdMatrix> frames;
    retargetSkeleton(*model, shape, skin, &frames);
    // Supplies the fourth row, which HdMatrix does not hold.
    out.makeIdentity();
    const HdMatrix& leaf = frames[kLeafJoint];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) out.m[r][c] = leaf[std::size_t(r * 4 + c)];
    }
    return true;
}

// Maps a character id to its model: 1 and 5 have kinds of their own, 10 to 54 use the path of an
// installed character, and 0 or an id outside 0 to 54 takes kind 0. Id 12, for example, draws the
// file that characterModelPath(12) names, and 60 draws kind 0.
bool drawHdCaptain(Graphics& gfx, Shape& shape, int characterId, std::uint32_t colour) {
    // The character ids of the captains' select menus.
    constexpr int kSecondCaptain = 1, kSecondGameCaptain = 5, kFirstInstalled = 10, kLastInstalled = 54;
    constexpr std::uint32_t kCaptainKind = 0, kSecondCaptainKind = 1, kSecondCaptainAltKind = 2,
                            kSecondGameCaptainKind = 11;
    if (characterId == kSecondCaptain) {
        // The order is the preference: kind 1 is tried only when kind 2 could not be drawn.
        return attachHdModel(gfx, shape, kSecondCaptainAltKind, colour, 0) ||
               attachHdModel(gfx, shape, kSecondCaptainKind, colour, 0);
    }
    if (characterId == kSecondGameCaptain) return attachHdModel(gfx, shape, kSecondGameCaptainKind, colour, 0);
    if (characterId >= kFirstInstalled && characterId <= kLastInstalled)
        return attachCharacterModel(gfx, shape, characterModelPath(characterId), colour, 0);
    // The Budlet characters (2 to 4, 6 to 9) keep the game's own body.
    if (characterId == 0 || characterId > kLastInstalled || characterId < 0)
        return attachHdModel(gfx, shape, kCaptainKind, colour, 0);
    return false;
}

void resetCharacterModelCache() {
    CharacterModels& models = characterModels();
    // The slots must be collected before the clear, because the parts that record them go with the
    // models. characterModel hands them out again, and a path asked for later is read from its
    // file anew.
    for (const auto& [path, model] : models.byPath) {
        for (const HdPart& part : model.parts) {
            if (part.texture != 0) models.freeSlots.push_back(part.texture);
        }
    }
    models.byPath.clear();
}

}  // namespace ambrel
