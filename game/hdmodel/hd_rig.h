#pragma once
// Ties an HD model's bones to the game shape it is drawn on: the rig check finds the joint that
// drives each bone, the shape's current joint matrices become one skinning matrix per bone
// (directly, or by retargeting the game's pose onto the model's bone lengths), and the model is
// drawn skinned. The entry points the captain, Budlet, enemy and preview draws call, and the
// cache of installed characters' models keyed by path. Every entry point gives true when it drew;
// on false the caller draws the game's own shape. Main thread only.
#include <cstdint>
#include <vector>

#include "game/content/hd_model.h"
#include "game/content/hd_model_kinds.h"
#include "game/hdmodel/hd_skinned_draw.h"

class Graphics;
class Shape;
struct Matrix4f;

namespace ambrel {

bool checkHdRig(HdModel& model, const HdModelKind& row, const Shape& shape);
// Fills one skinning matrix per bone (skin must hold them) and, when `frames` is given, the
// retargeted frame of every joint.
void retargetSkeleton(const HdModel& model, const Shape& shape, std::vector<HdMatrix>& skin,
                      std::vector<HdMatrix>* frames);
// The first three rows of a game matrix.
HdMatrix hdMatrixOf(const Matrix4f& m);
// The identity for a matrix whose determinant is nearly zero.
HdMatrix inverseAffine(const HdMatrix& m);

bool bindAndDrawHdModel(Graphics& gfx, Shape& shape, HdModel* model, const HdModelKind& row, std::uint32_t colour,
                        std::uint8_t highlight);
bool attachHdModel(Graphics& gfx, Shape& shape, std::uint32_t kind, std::uint32_t colour, std::uint8_t highlight);
// A kind's model with one matrix (view space) for every bone: the leaf, bud and flower.
bool drawHdModelRigid(Graphics& gfx, const Matrix4f& matrix, std::uint32_t kind, std::uint32_t colour);
// An installed character's model, read from its UTF-8 path on first use.
bool attachCharacterModel(Graphics& gfx, Shape& shape, const char* path, std::uint32_t colour, std::uint8_t highlight);
// Where the leaf sits on an installed character's retargeted skeleton; false when the caller
// takes the shape's own stem-tip joint.
bool characterLeafMatrix(const Shape& shape, const char* path, Matrix4f& out);
// The captain's body by character id: false when no HD model stands in for it.
bool drawHdCaptain(Graphics& gfx, Shape& shape, int characterId, std::uint32_t colour);

// Forgets the installed characters' models, as at the start of a run or after the captains
// changed; their texture slots serve the models read next.
void resetCharacterModelCache();

}  // namespace ambrel
