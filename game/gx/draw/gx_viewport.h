#pragma once
// The GX viewport: a rectangle of the virtual screen mapped to render-target pixels and given to
// OpenGL at once. A repeated rectangle under an unchanged GL state epoch costs nothing.
#include <cstdint>

namespace ambrel::gx {

// Target pixels, GL convention (y counts up from the bottom).
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

// x, y, width and height in units of the virtual screen.
void setViewport(float x, float y, float width, float height);

}  // namespace ambrel::gx

namespace ambrel::gl {

// The viewport last given to GL and the epoch it was given under.
struct AppliedViewport {
    std::uint32_t epoch = 0;
    gx::Viewport viewport{-1, -1, -1, -1};
};
AppliedViewport& appliedViewport();

}  // namespace ambrel::gl
