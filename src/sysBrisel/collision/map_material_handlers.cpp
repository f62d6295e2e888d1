/*
 * Sets up two fixed materials and hands them to the renderer in place of the drawn one; the
 * projection handler also switches texture projection.
 */
#include "src/sysBrisel/collision/map_material_handlers.h"

namespace {

constexpr std::uint32_t kShadowFlags = 256;         // draw pass 0 only
constexpr std::uint32_t kProjectionFlags = 0x8100;  // draw pass 0 and bit 15
constexpr Colour kOpaqueWhite{255, 255, 255, 255};  // the colour word -1

}  // namespace

MapShadMatHandler::MapShadMatHandler() {
    material.flags = kShadowFlags;
    material.colour = kOpaqueWhite;
    material.lightingValue = Material::kDefaultLightingValue;
}

void MapShadMatHandler::applyMaterial(Material* drawn, int /*argument*/) {
    // The drawn material only decides between ours and none: null is passed on as null.
    graphics->useMaterial(drawn != nullptr ? &material : nullptr);
}

MapProjMatHandler::MapProjMatHandler() {
    material.flags = kProjectionFlags;
    material.colour = kOpaqueWhite;
    material.lightingValue = Material::kDefaultLightingValue;
}

void MapProjMatHandler::applyMaterial(Material* drawn, int /*argument*/) {
    graphics->useMaterial(drawn != nullptr ? &material : nullptr);
}

void MapProjMatHandler::applyMaterialByte(std::uint8_t on, int /*argument*/) {
    // With no projection camera set the call does nothing, so the renderer keeps its previous
    // projection state.
    if (camera != nullptr) graphics->setTextureProjection(on != 0, *camera);
}
