#include "game/world/items/map_parts.h"

#include <algorithm>
#include <cstdio>

#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr float kLabelRise = 20.0f;
constexpr int kLabelBlend = 1;  // the 2D blending of labels
constexpr Colour kWhite{255, 255, 255, 255};

}  // namespace

void MapSlider::start() {
    if (hasRoute) translation = route.start;
}

int MapSlider::ridersToGo() const { return std::max(0, settings[0] - standingCount); }

void MapSlider::drawShape(Graphics& gfx) {
    if (Font* font = gsys != nullptr ? gsys->consoleFont : nullptr) {
        Vector3f up{transform.m[0][1], transform.m[1][1], transform.m[2][1]};
        up.normalise();
        const Vector3f at = translation + up * kLabelRise;
        char text[32];
        std::snprintf(text, sizeof text, "%d to go!\n", ridersToGo());
        const bool lighting = gfx.setLighting(false);
        gfx.useIdentityMatrix();
        gfx.setColour(kWhite);
        const int blend = gfx.setBlendPreset(kLabelBlend);
        gfx.printAt(font, &at, -font->textWidth(text) / 2, 0, "%s", text);
        gfx.setBlendPreset(blend);
        gfx.setLighting(lighting);
        gfx.useMatrix(viewMatrix, 0);
    }
    DynCollShape::drawShape(gfx);
}
