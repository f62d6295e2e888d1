#pragma once
// One offscreen SDL window with an OpenGL 3.3 compatibility context for the GL tests, made on
// first use and kept for the whole test process; pixels are read back from the framebuffer
// bound for reading. On Linux it renders through EGL on Mesa's llvmpipe (SDL's offscreen video
// driver unless SDL_VIDEODRIVER says otherwise); under wine it needs an X display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

struct SDL_Window;

namespace ambrel::test {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);
// Every channel within the tolerance.
bool nearColor(const Rgba& a, const Rgba& b, int tolerance = 2);

class GlTestContext {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    // The context, made current; null when this machine cannot make one (see failure()).
    static GlTestContext* instance();
    static const std::string& failure();

    // One pixel of the framebuffer bound for reading; GL's convention (origin bottom left).
    Rgba readPixel(int x, int y) const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

// Fixture for tests that need a current context. Without one the test fails on Linux, where
// llvmpipe is always there, and is skipped on Windows (wine without a display).
class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override;
    GlTestContext* gl_ = nullptr;
};

}  // namespace ambrel::test
