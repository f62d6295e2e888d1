/*
 * Draws the launcher's icon in code on first use and hands it to SDL as a window icon.
 */
#include "launcher/services/window_icon.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace budlet::launcher {

namespace {

// The centre 32 and the radii below are written for this size and must change with it.
constexpr int kSize = 64;

// A green badge with an orange rim and a light leaf, on a transparent surround; made once.
const std::array<std::uint8_t, kSize * kSize * 4>& iconPixels() {
    static const auto pixels = [] {
        std::array<std::uint8_t, kSize * kSize * 4> p{};
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Measured from pixel centres, so the badge is symmetric: x = 31 gives -0.5 and x
                // = 32 gives 0.5.
                const float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
                const float d = std::sqrt(dx * dx + dy * dy);
                std::uint8_t* px = &p[static_cast<std::size_t>((y * kSize + x) * 4)];
                // Skipped pixels keep their zeros and so stay transparent.
                if (d > 30) continue;
                const bool rim = d > 26;
                const float lx = dx + 4, ly = dy - 2;
                // A rectangle turned by 45 degrees, its middle 4 left of and 2 below the badge's.
                const bool leaf = std::fabs(lx - ly) < 14 && std::fabs(lx + ly) < 7;
                px[0] = rim ? 255 : leaf ? 255 : 61;
                px[1] = rim ? 161 : leaf ? 237 : 153;
                px[2] = rim ? 41 : leaf ? 204 : 66;
                px[3] = 255;
            }
        }
        return p;
    }();
    return pixels;
}

}  // namespace

void setWindowIcon(SDL_Window* window) {
    if (!window) return;
    auto& pixels = iconPixels();
    // The surface borrows the static pixels without changing them; RGBA32 matches their byte order
    // on every host.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), kSize, kSize,
                                                              32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    // SDL has copied the icon by now, and freeing the surface leaves the borrowed pixels alone.
    SDL_FreeSurface(surface);
}

}  // namespace budlet::launcher
