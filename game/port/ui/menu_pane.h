#pragma once
// One piece of the menu kit's pool: a picture pane that draws as a text, an ordinary picture, a
// stretched image or (none of those) a nine-slice panel. Panes keep the fields of their last use.
#include <cstdint>

#include "game/port/ui/menu_kit.h"
#include "game/screens/q2d_picture.h"

namespace ambrel::ui {

class MenuPane : public Q2DPicture {
public:
    static constexpr int kDefaultCorner = 16;  // a corner size of 0 means this

    explicit MenuPane(Texture* image) : Q2DPicture(image) {}
    ~MenuPane() override = default;
    void drawSelf(int x, int y, const Matrix4f& matrix) override;

    bool textFlag = false;
    bool plainFlag = false;
    bool imageFlag = false;
    float textureLeft = 0.0f, textureRight = 1.0f;
    float textureBottom = 1.0f;
    std::int32_t textSize = 12;
    std::int32_t textHeight = 18;
    char text[kMenuTextCapacity] = {};
    Rgba topColour{}, bottomColour{};
    std::int32_t cornerSize = 0;

private:
    void drawTextPane(int x, int y, const Matrix4f& matrix);
    void drawNineSlice(const Matrix4f& matrix);
};

}  // namespace ambrel::ui
