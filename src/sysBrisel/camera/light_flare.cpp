// Light flares: groups shared by texture or material, queued per frame and drawn group by group
// so that each flare texture is bound once.
#include "src/sysBrisel/camera/light_flare.h"

#include <cmath>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/light_group.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kFlareBlendPreset = 1;

CoreNode sGroupRoot{"lfgroups"};
// Items are handed out from the front and linked into the group queues in place, so the pool may
// only be reset together with those queues.
LightFlareItem sPool[ambrel::flares::kPoolSize];
int sPoolUsed = 0;

// Length of the first row, used as the matrix's scale, which assumes uniform scaling: a row of (0,
// 3, 4) gives 5.
float rowLength(const Matrix4f& m) {
    return std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2]);
}

}  // namespace

namespace ambrel::flares {

CoreNode& groupRoot() { return sGroupRoot; }

// Keys are compared by address only, and the search walks the whole list, so groups are meant to
// be looked up once and kept.
LFlareGroup* findOrCreateGroup(const void* key) {
    for (CoreNode* node = sGroupRoot.child; node != nullptr; node = node->next) {
        auto* group = static_cast<LFlareGroup*>(node);
        if (group->key == key) return group;
    }
    auto* group = new LFlareGroup();
    group->key = key;
    // The key is stored as a texture whatever it is. For a material key the caller has to set
    // material as well, which drawLightFlares checks before it would use the texture.
    group->texture = static_cast<Texture*>(const_cast<void*>(key));
    sGroupRoot.add(group);
    return group;
}

LightFlareItem* takeItem() {
    if (sPoolUsed >= kPoolSize) return nullptr;
    // The reset below clears the next link and texture coordinates left from the item's last use.
    LightFlareItem* item = &sPool[sPoolUsed++];
    *item = LightFlareItem{};
    return item;
}

void retireGroups() {
    // This has to come before the move, because resetPool reaches only the groups still under the
    // root.
    resetPool();
    static CoreNode retired("retired lfgroups");
    // Taking the first child each time avoids following a next link that the move changes. Off the
    // root, an old group can no longer match a new key at a reused address.
    while (CoreNode* node = sGroupRoot.child) {
        node->remove();
        retired.add(node);
    }
}

void resetPool() {
    // Items still queued would be handed out again while linked: the queues go with the pool.
    for (CoreNode* node = sGroupRoot.child; node != nullptr; node = node->next) {
        static_cast<LFlareGroup*>(node)->queue = nullptr;
    }
    sPoolUsed = 0;
}

}  // namespace ambrel::flares

void LightGroup::queueFlares(const Matrix4f& matrix) {
    if (flareGroup == nullptr) return;
    const Matrix4f* m = &matrix;
    // A valid index into the shape's animated matrices replaces the passed matrix; -1 or an index
    // out of range keeps it.
    if (index != -1 && shape != nullptr && shape->animMatrices != nullptr && index >= 0 && index < shape->matrixCount) {
        m = &shape->animMatrices[index];
    }
    const float scale = rowLength(*m);
    for (CoreNode* node = flares.child; node != nullptr; node = node->next) {
        LightFlareItem* item = ambrel::flares::takeItem();
        // With the pool full the remaining flares are dropped, while those already queued are
        // still drawn.
        if (item == nullptr) return;
        const auto& flare = *static_cast<LightFlare*>(node);
        item->pos = flare.pos;
        item->pos.transformPoint(*m);
        item->width = item->height = flare.size * scale;
        item->colour = colour;
        // Pushing at the front means the flare queued last is drawn first.
        item->next = flareGroup->queue;
        flareGroup->queue = item;
    }
}

void System::drawLightFlares(Graphics& gfx) {
    // Linear fog over the camera's range; the renderer's fog warns about a camera whose near
    // distance is not before its far one and then leaves the fog as it was.
    if (Camera* camera = gfx.currentCamera; camera != nullptr) {
        gfx.setFogParameters(true, Colour{0, 0, 0, 0}, 0.0f, camera->vNear, camera->vFar);
    }
    const int previousBlend = gfx.setBlendPreset(kFlareBlendPreset);
    const bool previousLighting = gfx.setLighting(false);
    // The items already hold world positions, so no model matrix may be applied to them.
    gfx.useIdentityMatrix();
    gfx.useMaterial(nullptr);

    for (CoreNode* node = ambrel::flares::groupRoot().child; node != nullptr; node = node->next) {
        auto& group = *static_cast<LFlareGroup*>(node);
        if (group.queue == nullptr) continue;
        if (group.material != nullptr) {
            gfx.useMaterial(group.material);
        } else {
            // A group without a material supplies its own blend mode and texture, and the colour
            // comes from each item; with a material the item colours are not used.
            gfx.setBlendPreset(group.blendMode);
            gfx.useMaterial(nullptr);
            gfx.useTexture(group.texture, 0);
        }
        gfx.setTexturedVertexFormat(true);
        for (LightFlareItem* item = group.queue; item != nullptr; item = item->next) {
            if (group.material == nullptr) gfx.setPrimaryColour(item->colour);
            gfx.drawTexturedQuad(0, item->pos, item->width, item->height, item->uvMin, item->uvMax);
        }
        group.queue = nullptr;
    }
    // Makes all items available to the next frame; without it the pool would run full and later
    // flares would be dropped.
    ambrel::flares::resetPool();

    gfx.setBlendPreset(previousBlend);
    gfx.setLighting(previousLighting);
    gfx.setMaterialHandler(nullptr);
}
