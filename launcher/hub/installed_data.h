#pragma once
// Whether a folder holds a complete extraction of the first game's data.
#include <filesystem>

namespace budlet::launcher {

bool hasValidAssets(const std::filesystem::path& folder);

}  // namespace budlet::launcher

#include <cstdint>
#include <vector>

#include "maplib/gameformats/rgba_image.h"

namespace budlet::launcher {

// The pictures the hub takes from the installed game's data: the world map, the areas' snapshots
// (those that decode, in area order) and the sun icon.
struct AreaPictures {
    ::RgbaImage worldMap;
    std::vector<::RgbaImage> snapshots;
    ::RgbaImage sun;
    bool hasSnapshots = false;
};
AreaPictures readAreaSnapshots(const std::filesystem::path& dataFolder);

// A slide's drift: zoom from start to end, pan (fractions of the free margin) through the centre.
struct SlideMotion {
    float zoomStart = 1, zoomEnd = 1;
    float panStartX = 0, panStartY = 0, panEndX = 0, panEndY = 0;
};
// Advances the hub's generator (it starts at 0x5EED) and gives the next slide's motion.
SlideMotion nextSlideMotion(std::uint32_t& state);

}  // namespace budlet::launcher
