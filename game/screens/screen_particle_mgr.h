#pragma once
// The particles of a 2D screen: its own loader and particle manager (60 frames a second, drawing
// from the screen random stream), the 52 built-in screen effects and a camera that shows the
// 640 x 480 virtual screen at depth 0, so that a particle at (x, y, 0) appears at pixel
// (x, 480 - y). Screens start effects by index at pane positions, update the manager in their
// own update and draw the particles over their panes.
#include <cstdint>

#include "game/screens/effect_tables.h"
#include "game/screens/particle_generator.h"
#include "game/screens/particle_loader.h"
#include "game/screens/particle_manager.h"
#include "src/sysBrisel/camera/camera.h"

class Graphics;
struct Texture;

namespace zen {

class ScreenParticleMgr {
public:
    static constexpr float kFrameFactor = 60.0f;
    static constexpr float kCentreX = 320.0f;
    static constexpr float kCentreY = 240.0f;
    static constexpr float kEyeDistance = 895.69f;  // 240 / tan(15 degrees): 480 pixels tall at depth 0
    static constexpr float kFov = 30.0f;
    static constexpr float kNear = 1.0f;
    static constexpr float kFar = 5000.0f;
    static constexpr float kVirtualHeight = 480.0f;

    struct Entry {
        const std::uint8_t* pcr = nullptr;
        Texture* texture = nullptr;
        Texture* secondTexture = nullptr;
    };

    ScreenParticleMgr() = default;
    ScreenParticleMgr(const ScreenParticleMgr&) = delete;
    ScreenParticleMgr& operator=(const ScreenParticleMgr&) = delete;

    void init(std::uint32_t generators, std::uint32_t particles, std::uint32_t children);
    // A new generator of screen effect `index` at `position`, or null when the pool is empty
    // (or the index names no effect).
    particleGenerator* createGenerator(int index, const Vector3f& position);
    void update() { manager.update(); }
    void draw(Graphics& gfx);
    // The camera as the draw sets it for a screen `width` virtual pixels wide (tests, the draw).
    void placeCamera(float width);

    particleLoader loader;
    particleManager manager;
    Camera camera;
    std::uint8_t centred = 0;
    Entry entries[kScreenEffectCount];
};

}  // namespace zen
