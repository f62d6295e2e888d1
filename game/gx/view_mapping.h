#pragma once
// Mapping of the 640 x 480 virtual screen onto the pixels of the current render target.
// This is the plain stretch; the view modes (4:3 UI, widescreen HUD, menu clip) come with the
// view-mapping code and replace it.
#include <cstdint>

#include "game/gx/scene_target.h"

namespace ambrel::view {

inline constexpr int kVirtualWidth = 640;
inline constexpr int kVirtualHeight = 480;

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // GL convention: y counts up from the bottom
};

inline PixelRect mapRect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    const std::int64_t w = gl::sceneTarget.width, h = gl::sceneTarget.height;
    const std::int64_t x0 = std::int64_t{x} * w / kVirtualWidth;
    const std::int64_t x1 = (std::int64_t{x} + width) * w / kVirtualWidth;
    const std::int64_t top = std::int64_t{y} * h / kVirtualHeight;
    const std::int64_t bottom = (std::int64_t{y} + height) * h / kVirtualHeight;
    return {static_cast<int>(x0), static_cast<int>(h - bottom), static_cast<int>(x1 - x0),
            static_cast<int>(bottom - top)};
}

// What the cameras ask of the view modes: the 4:3 UI mode (cameras then keep the aspect their
// callers give) and the display aspect, width / height of the window or the forced display (0
// while unknown). Set through the setters until the view-mapping code owns these values.
namespace detail {
struct DisplayAspect {
    bool ui43 = false;
    float aspectRatio = 0.0f;
};
inline DisplayAspect displayAspect;
}  // namespace detail

inline bool isUi43() { return detail::displayAspect.ui43; }
inline float aspectRatio() { return detail::displayAspect.aspectRatio; }
inline void setUi43(bool on) { detail::displayAspect.ui43 = on; }
inline void setAspectRatio(float aspect) { detail::displayAspect.aspectRatio = aspect; }

}  // namespace ambrel::view
