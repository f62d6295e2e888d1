#pragma once
// A model made from the part of a stage model inside a box: the stage's own materials and
// textures copied byte for byte (indices renumbered), the geometry baked into one static joint
// with its origin at the centre of the box's floor, and the collision inside the box.
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/gameformats/model.h"

namespace ambrel {

struct CutOutStats {
    std::uint64_t triangles = 0;
    std::uint64_t materials = 0;
    std::uint64_t textures = 0;
};

// True with `out` replaced by the model file; false with one message and `out` kept.
bool cutOutModel(const Model& model, const Vec3& lo, const Vec3& hi, std::vector<std::uint8_t>& out, CutOutStats& stats,
                 std::string& error, bool objectsOnly);

}  // namespace ambrel
