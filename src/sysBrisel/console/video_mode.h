#pragma once
// The video-mode records of the console's video set-up: the frame-buffer size of each mode and a
// seven-byte coefficient field that the renderer copies in and out without reading it.
#include <cstdint>

struct VideoMode {
    static constexpr int kCoefficientBytes = 7;

    std::uint16_t frameBufferWidth = 0;
    std::uint16_t frameBufferHeight = 0;
    std::uint8_t coefficients[kCoefficientBytes] = {};
};

namespace ambrel::vi {

inline constexpr int kVideoModeCount = 1;  // the program uses one mode: the console's 640 x 480 frame

// The records, indexed by the renderer's videoMode.
inline VideoMode videoModes[kVideoModeCount] = {{640, 480, {}}};

}  // namespace ambrel::vi
