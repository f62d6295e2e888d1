#pragma once
// The end of a rendered frame, just before the window's buffers are swapped: textures released
// during the frame are deleted, the frame's GPU scene timer stops, post-processing runs when the
// frame has not had it yet, frames are dumped for inspection (BUDLET_FRAME_DUMP), and the scene
// target is copied into the window, scaled to fit and centred with black bars.
// Main thread with the GL context current.
#include <cstdint>

namespace ambrel::gl {

inline constexpr std::uint32_t kFrameDumpEvery = 15;  // presented frames between two dumps

// Where the picture goes in the window: x0..x1, y0..y1 in window pixels (GL's y up).
struct PictureRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float aspect = 0;
};
PictureRect placePicture(int windowWidth, int windowHeight, int preset);

// Presented frames counted while BUDLET_FRAME_DUMP is set.
std::uint32_t& frameDumpCounter();

// Hands the frame end to the current backend; the OpenGL backend runs presentGl.
void present();
void presentGl();

}  // namespace ambrel::gl
