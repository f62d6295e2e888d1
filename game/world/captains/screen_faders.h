#pragma once
// The three full-screen faders of a day, drawn over the game view from the picture of the screen
// capture: a plain alpha fade, a picture that grows from and shrinks to a point on black, and a
// falling cloth. Their timing (half a second) is the engine's TimedFader; the cloth runs 1.5 s.
#include <cstdint>

#include "src/sysBrisel/camera/attention_camera_fader.h"
#include "src/sysBrisel/maths/vector3f.h"

class Graphics;
struct Texture;

// The picture the faders draw: the screen capture, null while there is none (the black parts of
// a fade are drawn all the same).
struct FaderPicture {
    Texture* texture = nullptr;
};

class GameSimpleFader final : public SimpleFader {
public:
    explicit GameSimpleFader(const FaderPicture* picture = nullptr) : picture(picture) {}
    // The picture fades away.
    void drawFadeIn(Graphics& gfx) override;
    // The picture fades in.
    void drawFadeOut(Graphics& gfx) override;
    // The alpha of the picture at k = remaining / duration.
    static int alpha(float k, bool firstHalf);

    const FaderPicture* picture;
};

class GameDefaultFader final : public DefaultFader {
public:
    explicit GameDefaultFader(const FaderPicture* picture = nullptr) : picture(picture) {}
    void drawFadeIn(Graphics& gfx) override;
    void drawFadeOut(Graphics& gfx) override;

    const FaderPicture* picture;
};

// A cloth of 32 x 16 vertices over the 640 x 480 screen that falls away under its springs.
class ClothFader final : public AttentionCamera::Fader {
public:
    static constexpr int kColumns = 32;
    static constexpr int kRows = 16;
    static constexpr int kVertexCount = kColumns * kRows;
    static constexpr int kSpringCount = (kColumns - 1) * (kRows - 1) * 4;
    static constexpr float kSeconds = 1.5f;

    struct Vertex {
        Vector3f position;
        Vector3f velocity;
        Vector3f force;
    };
    struct Spring {
        std::int16_t a = 0;
        std::int16_t b = 0;
        float rest = 0.0f;
    };

    explicit ClothFader(const FaderPicture* picture = nullptr) : picture(picture) {}

    // The vertices on the grid over 640 x 480 (integer spacing 640 / 31 and 480 / 15), at rest.
    void layoutGrid();

    void startFadeIn() override { build(); }
    bool updateFadeIn() override { return step(); }
    void drawFadeIn(Graphics& gfx) override { draw(gfx); }
    void startFadeOut() override { build(); }
    bool updateFadeOut() override { return step(); }
    void drawFadeOut(Graphics& gfx) override { draw(gfx); }

    const FaderPicture* picture;
    Vertex vertices[kVertexCount];
    Spring springs[kSpringCount];
    std::int16_t springCount = 0;

private:
    void build();
    bool step();
    void draw(Graphics& gfx);
};
