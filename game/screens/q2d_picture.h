#pragma once
// A textured rectangle: one texture fitted into the pane by its edge binding (or spread over it),
// mirrored or turned, tinted between a black and a white colour and faded by its alpha.
#include <cstdint>

#include "game/screens/gx_2d.h"
#include "game/screens/q2d_pane.h"

struct Texture;

class Q2DPicture : public Q2DPane {
public:
    static constexpr std::uint32_t kBindBottom = 1u << 0;
    static constexpr std::uint32_t kBindTop = 1u << 1;
    static constexpr std::uint32_t kBindRight = 1u << 2;
    static constexpr std::uint32_t kBindLeft = 1u << 3;
    static constexpr std::uint32_t kBindAll = 15;
    static constexpr std::uint32_t kMirrorVertical = 1u << 0;
    static constexpr std::uint32_t kMirrorHorizontal = 1u << 1;

    // Where the image lands in the pane and which part of the texture it shows.
    struct Fit {
        int x = 0, y = 0, width = 0, height = 0;
        float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
        // Texture coordinates of the quad's top-left, top-right, bottom-left and bottom-right.
        float corner[4][2] = {};
    };

    // As the layout reader makes it: no texture until the resources load.
    Q2DPicture();
    // Made in code: the texture's size, bound on all edges and spread (never freed by the picture).
    explicit Q2DPicture(Texture* image);
    ~Q2DPicture() override;

    void loadResource() override;
    void makeResident() override;
    void draw(int x, int y) override;
    void drawSelf(int x, int y, const Matrix4f& matrix) override;

    // The fit for the current texture; requires a texture.
    Fit fit() const;
    // The controller-button glyph of the texture name (0 for none), worked out once.
    char buttonGlyph();
    // Tells the input layer about a button glyph drawn this frame (pictures of a drawn screen).
    void recordButtonGlyph(const Q2DGrafContext& context, const Q2DPane* parentPane);
    void setTextureName(const char* name);

    Texture* texture = nullptr;
    std::uint8_t alpha = 255;
    std::uint8_t textureCount = 0;
    std::uint8_t ownsTexture = 0;
    std::uint32_t binding = 0;
    std::uint32_t mirror = 0;
    std::uint8_t rotate90 = 0;
    std::uint32_t wrapX = 0;
    std::uint32_t wrapY = 0;
    q2d::Rgba white = q2d::kWhite;
    q2d::Rgba black = q2d::kClearBlack;
    char* textureName = nullptr;  // owned
};
