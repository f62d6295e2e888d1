#pragma once
// Light flares: the flare groups shared by all shapes (one per flare texture or material) and
// the per-frame pool of flare draws queued on them.
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/shape/shape.h"

class Graphics;
class Material;
struct Texture;

// One flare draw of this frame.
struct LightFlareItem {
    Colour colour;
    Vector3f pos;  // world space
    float width = 0.0f;
    float height = 0.0f;
    TexCoord uvMin{0.0f, 0.0f};
    TexCoord uvMax{1.0f, 1.0f};
    LightFlareItem* next = nullptr;  // the next queued item of the same group
};

class LFlareGroup : public CoreNode {
public:
    static constexpr int kDefaultBlendMode = 1;

    LFlareGroup() : CoreNode("lfgroup") {}

    const void* key = nullptr;  // the texture, or the material the group was keyed by
    Texture* texture = nullptr;
    Material* material = nullptr;
    LightFlareItem* queue = nullptr;
    int blendMode = kDefaultBlendMode;
};

namespace ambrel::flares {

static constexpr int kPoolSize = 1024;  // flare draws per frame; the rest are dropped

// The flare groups, children of this node in creation order.
CoreNode& groupRoot();
// The group with that key, else a new one at the end of the root's children.
LFlareGroup* findOrCreateGroup(const void* key);
// The next free pool item, or null when the frame's pool is full.
LightFlareItem* takeItem();
// Empties the pool and every group's queue.
void resetPool();
// Starts a new set of groups and empties the pool (a section change: the keys of the old groups
// lived in the heaps it frees). The old groups stay valid for shapes that still point at them.
void retireGroups();

}  // namespace ambrel::flares
