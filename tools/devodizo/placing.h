#pragma once
// Names and filters of the Place tool's lists; the placing itself and the lists the settings keep
// are operations of am::App (placing.cpp).
#include <cstdint>
#include <string>

#include "tools/devodizo/place_item.h"

namespace am {

// The decoration list's filter as the place panel sets it, kept for the whole program.
struct DecorFilter {
    int tab = 0;       // 0 all, 1 favourites, 2 recents
    int category = 0;  // 0 all, 1 plants, 2 objects, 3 others
    int cost = 0;      // 0 any, 1 light, 2 medium
    bool collisionOnly = false;
};

// The model whose picture stands for a placement item ("" for none); game objects are looked up
// in the catalogue of `dataDir`.
std::string placeThumbKey(const PlaceItem& item, const std::string& dataDir);

// The name under which a placement item is listed.
std::string placeEntryName(std::uint32_t kind, const std::string& model, const std::string& id);

// The text form of a recent placement: kind, "|", model, "|", id; and back (false when the text
// has fewer than two bars or names no element kind).
std::string placementText(const PlaceItem& item);
bool parsePlacementText(const std::string& text, PlaceItem& item);

}  // namespace am
