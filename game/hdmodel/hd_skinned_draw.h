#pragma once
// Drawing one HD model skinned on the CPU: each vertex is moved by up to four bone matrices and
// handed to the console graphics layer as an immediate triangle, opaque parts first, translucent
// parts after them without depth writes. Main thread, inside the game's draw pass.
#include <array>
#include <cstdint>
#include <span>

#include "game/content/hd_model.h"
#include "game/content/hd_model_kinds.h"

class Graphics;

namespace ambrel {

// An affine matrix as three rows of four floats, the translation in the fourth column.
using HdMatrix = std::array<float, 12>;

struct HdSkinnedVertex {
    float position[3];
    float normal[3];
};

// The vertex moved by its weighted bones: influences of weight 0 or whose bone is not one of
// `skin` are skipped, weights are not renormalised, and the normal is made unit length unless
// it is nearly zero. Without any influence the vertex is at the origin with its own normal.
HdSkinnedVertex skinHdVertex(const HdVertex& vertex, std::span<const HdMatrix> skin);
// Whether the part is drawn in the translucent pass: more than one texel in twenty is not nearly
// opaque.
bool hdPartTranslucent(const HdPart& part);

// Draws the model with one skinning matrix per bone (in view space); colour is packed red in the
// lowest byte, highlight 0-255 fades the model toward white. The graphics state the game's own
// drawing relies on is restored afterwards.
void drawHdModelSkinned(Graphics& gfx, HdModel& model, const HdModelKind& row, std::span<const HdMatrix> skin,
                        std::uint32_t colour, std::uint8_t highlight);

// Puts every part's texels on the GPU, each part keyed by a texture record of its own.
void uploadHdModelTextures(HdModel& model);

}  // namespace ambrel
