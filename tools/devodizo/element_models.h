#pragma once
// What the 3D view needs to show an element with the game's own models: its model path relative
// to the data folder (empty: the view draws its own marker), the tint of Onions and pellets, and
// its world matrix, also for the point-mirrored copy of a symmetric map.
#include <array>
#include <cstdint>
#include <string>

#include "maplib/document/map_doc.h"
#include "maplib/history/element_ref.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/place_item.h"
#include "tools/devodizo/view_projection.h"

namespace am {

using Rgba = std::array<float, 4>;

std::string elementModelPath(const ambrel::MapDoc& doc, const ElementRef& ref);
// The model of a placement item ("" for none), for its picture and its ghost under the pointer;
// course generators are looked up in the placement catalogue of the game data folder `dataDir`.
std::string placeItemModel(const PlaceItem& item, const std::string& dataDir);
Rgba elementTint(const ambrel::MapDoc& doc, const ElementRef& ref);
Mat4 elementMatrix(const ambrel::MapDoc& doc, const GroundQuery& ground, const ElementRef& ref, bool mirrored);
// Whether a thing of `kind` may stand at (x, z): there is ground, and for all but props and course
// generators the ground 30 units away each way is within 22 units of the height there.
bool goodPlaceSpot(const GroundQuery& ground, std::uint32_t kind, double x, double z);
// Whether a prop's collision forms walkable ground.
bool hasGroundProps(const ambrel::MapDoc& doc);

}  // namespace am
