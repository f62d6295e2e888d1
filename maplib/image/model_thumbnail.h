#pragma once
// Game models drawn as small pictures without the graphics card: fitted into a square, one fixed
// light, textured, depth-tested, optionally supersampled, on a transparent background.
#include <cstdint>

#include "maplib/gameformats/model.h"
#include "maplib/gameformats/rgba_image.h"

struct ThumbnailView {
    std::int32_t size = 128;       // side of the result in pixels
    float yaw = 0.0f;              // degrees about the vertical axis
    float pitch = 0.0f;            // degrees toward the viewer: 0 from the side, 90 from above
    std::int32_t supersample = 1;  // drawn this many times larger and averaged down
};

// Empty when the model has no triangles or they all project onto one point.
RgbaImage renderModelThumbnail(const ambrel::Model& model, const ThumbnailView& view);
