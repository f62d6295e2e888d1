#pragma once
// Whether a folder holds a complete extraction of the first game's data.
#include <filesystem>

namespace budlet::launcher {

bool hasValidAssets(const std::filesystem::path& folder);

}  // namespace budlet::launcher

#include <cstddef>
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
AreaPictures loadAreaSnapshots(const std::filesystem::path& dataFolder);

// A slide's drift: zoom from start to end, pan (fractions of the free margin) through the centre.
struct SlideMotion {
    float zoomStart = 1, zoomEnd = 1;
    float panStartX = 0, panStartY = 0, panEndX = 0, panEndY = 0;
};
// Advances the hub's generator (it starts at 0x5EED) and gives the next slide's motion.
SlideMotion nextSlideMotion(std::uint32_t& state);

// The background's pictures in turn: each drifts with its motion and fades into the next.
struct SlideShow {
    float clock = 0;  // seconds
    std::size_t index = 0;
    SlideMotion current, next;
};
// The first picture: both motions drawn, the clock at 2.5 s (so the first change comes sooner).
void startSlideShow(SlideShow& show, std::uint32_t& state);
// Adds the frame time; at 10 s the next picture becomes current and the clock goes back by 7.5 s.
void advanceSlideShow(SlideShow& show, float frameTime, std::size_t count, std::uint32_t& state);
float smoothstep01(float x);
// The texture rectangle that covers a display of aspect `displayAspect` with a picture of aspect
// `imageAspect`, zoomed and panned by the motion at `progress` (0..1).
struct SlideView {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};
SlideView slideView(const SlideMotion& motion, float progress, float displayAspect, float imageAspect);
// How far each layer is: the current picture's progress, and the next one's progress and opacity
// (0 while it is not shown yet).
struct SlideBlend {
    float currentProgress = 0, nextProgress = 0, nextOpacity = 0;
};
SlideBlend slideBlend(float clock);

}  // namespace budlet::launcher
