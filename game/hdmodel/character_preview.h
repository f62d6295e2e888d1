#pragma once
// The animated models of the captain menus: for a character id one of five game shapes, loaded
// into the section's app heap, with a body and an upper-body animation context driven by the
// Budlet animation set, both playing the idle motion. A preview is made once per shape and kept
// until the previews are forgotten. Main thread only.
#include <cstdint>

#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/bani_animator.h"

class Graphics;
class Shape;

namespace ambrel {

struct CharacterPreview {
    Shape* shape = nullptr;
    AnimContext bodyContext;       // joint 0 and everything below it
    AnimContext upperBodyContext;  // joint 1 and below: the upper body plays on its own
    BaniBudlAnimator upperBodyAnimator, bodyAnimator;
    bool ready = false;  // both animators started
};

inline constexpr int kPreviewSlotCount = 5;

// True when the id's slot holds a preview, made now or before. A slot whose shape failed to load
// is not tried again until the previews are forgotten.
bool loadCharacterPreview(std::uint32_t id);
// The preview of the id's slot once made; null otherwise (nothing is loaded).
const CharacterPreview* characterPreview(std::uint32_t id);
// Loads a shape into the app heap (when the section has one) and makes its textures' objects;
// null when the file is missing.
Shape* loadPreviewShape(const char* name);
// Empties the slots and drops the shared animations; the heap that holds them is released by its
// owner as a whole.
void forgetCharacterPreviews();
// One frame of every ready preview's animation.
void advanceCharacterPreviews();
// Draws a preview shape, posed, in its character's look: the captains as the captain's draw binds
// them, the Budlet characters as the captain played as one is drawn, with the leaf (loaded once
// with the previews); false when the caller draws the shape as it is.
bool drawCharacterPreviewModel(Graphics& gfx, Shape& shape, int id);

}  // namespace ambrel
