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
// The choice of the Place tool, as the catalogue and the drag and drop name it.
using PlaceChoice = PlaceItem;

// One card of the placement catalogue: what it puts down, and its caption (the first line under
// the picture, the whole text as its tooltip).
struct PlaceCard {
    PlaceItem item;
    std::string caption;
};

}  // namespace am
