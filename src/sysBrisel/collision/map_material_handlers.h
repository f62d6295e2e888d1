#pragma once
// The map's two material handlers: each hands its own material to the renderer in place of the
// one being drawn (shadow casters into their shadow textures, the map's projected textures).
#include <cstdint>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/material.h"

class MapShadMatHandler : public MaterialHandler {
public:
    MapShadMatHandler();
    void applyMaterial(Material* material, int argument) override;

    Material material;
};

class MapProjMatHandler : public MaterialHandler {
public:
    MapProjMatHandler();
    void applyMaterial(Material* material, int argument) override;
    // Texture generation: the renderer's texture projection through the handler's camera.
    void applyMaterialByte(std::uint8_t on, int argument) override;

    Material material;         // its texture: the projected one
    Camera* camera = nullptr;  // the projection camera
};
