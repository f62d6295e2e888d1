#pragma once
// The height of the highest upward-facing collision surface of a model on a regular x/z grid,
// sampled once per model: the editor's ground under a map that stands on a game course and under
// its ground props.
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/gameformats/model.h"

namespace am {

struct GroundGrid {
    std::string source;  // the course path the grid was loaded from, empty otherwise
    float originX = 0.0f;
    float originZ = 0.0f;
    float cell = 20.0f;
    std::int32_t cols = 0;
    std::int32_t rows = 0;
    std::vector<float> heights;  // row * cols + column; NaN: no ground

    void reset();
    // False (grid reset) when the model has no collision triangles or a coordinate of one that is
    // not a finite number. Does not set source.
    bool build(const ambrel::Model& model);
    bool loadCourse(const std::string& dataDir, const std::string& coursePath);
    bool sample(float x, float z, float& height) const;
};

// The editor's name for the grid it samples the ground from.
using HeightGrid = GroundGrid;

}  // namespace am
