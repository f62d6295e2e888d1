#pragma once
// The place tool's item, also the entries of the recent placements: an element kind with the
// model path of a prop or the id of a pellet, part, enemy, construction or game object.
#include <cstdint>
#include <string>

namespace am {

struct PlaceItem {
    std::uint32_t kind = 0;  // an ElementKind value
    std::string model;
    std::string id;
};

}  // namespace am
