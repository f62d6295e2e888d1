// The games page's cards: a cover when one arrived, else a drawn flower with the game's name; a
// hovered card grows, glows and shows its suns; the label says play or that the game is missing.
#include <cmath>
#include <cstdint>

#include "launcher/hub/hub_kit.h"
#include "launcher/hub/remote_image.h"

namespace budlet::launcher {
namespace {

// Draws one card per call and routes its click, deriving the whole look from a single eased hover
// amount kept per game in coverHover. The mouse is tested first against the card's resting
// rectangle, then shadow, glow, cover or flower, shading, border, suns and label are painted back
// to front, so the order of the draw calls is the stacking order. A click either raises the play
// event or sets a timed notice. Slides for the slide show are collected here too.
constexpr float kTwoPi = 6.28318530718f;

ImU32 colour(float r, float g, float b, float a) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }

ImTextureID textureId(const GlTexture& t) { return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(t.name)); }

// ImGui has no ellipse: a convex polygon around the rotated radii.
void fillEllipse(ImDrawList* dl, ImVec2 centre, float rx, float ry, float angle, ImU32 c, int segments) {
    // Room for 32 corners, so segments must not exceed that; the petals use 16. With y pointing
    // down, a rising angle walks the outline clockwise, the winding ImGui's antialiased fill
    // expects.
    ImVec2 points[32];
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < segments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const float x = rx * std::cos(a), y = ry * std::sin(a);
        points[i] = ImVec2(centre.x + x * ca - y * sa, centre.y + x * sa + y * ca);
    }
    dl->AddConvexPolyFilled(points, segments, c);
}

// ImGui's plain image call cannot rotate, so the four corners are turned around the centre and
// passed as a quad, in the same order as their texture corners.
void drawSun(ImDrawList* dl, const GlTexture& sun, ImVec2 centre, float side, float angle, float opacity) {
    const float h = side / 2;
    const float ca = std::cos(angle), sa = std::sin(angle);
    const auto corner = [&](float x, float y) {
        return ImVec2(centre.x + x * ca - y * sa, centre.y + x * sa + y * ca);
    };
    dl->AddImageQuad(textureId(sun), corner(-h, -h), corner(h, -h), corner(h, h), corner(-h, h), ImVec2(0, 0),
                     ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), colour(1, 1, 1, opacity));
}

}  // namespace

void Hub::drawGameCard(int game, bool installed, ImVec2 topLeft, ImVec2 size, float dt, float t) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImGui::SetCursorScreenPos(topLeft);
    ImGui::PushID(game);
    // The button is submitted even while disabled, so the layout stays the same and only its
    // result is dropped. It keeps the unscaled size: the growing picture never changes what counts
    // as hovered, which avoids flicker at the edge.
    const bool clicked = ImGui::InvisibleButton("cover", size) && !disabled;
    ImGui::PopID();
    const bool hovered = ImGui::IsItemHovered() && !disabled;
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // A reference, so the eased amount carries over to the next frame.
    float& value = coverHover[game];
    value = easeHover(value, hovered ? 1.0f : 0.0f, dt);

    // Full hover gives 1.08: a card 200 wide is drawn 216 wide, 8 more on either side of a fixed
    // centre.
    const float s = 1 + 0.08f * value;
    const float r = 18 * s;
    const ImVec2 centre(topLeft.x + size.x / 2, topLeft.y + size.y / 2);
    const ImVec2 half(size.x * s / 2, size.y * s / 2);
    const ImVec2 a(centre.x - half.x, centre.y - half.y);
    const ImVec2 b(centre.x + half.x, centre.y + half.y);
    const float cx = centre.x, cy = centre.y;

    dl->AddRectFilled(ImVec2(a.x + 6, a.y + 10), ImVec2(b.x + 6, b.y + 10), IM_COL32(0, 0, 0, 90), r);
    // Four outlines 4, 8, 12 and 16 pixels out, with alpha 0.16 divided by k, fade from 0.16 to
    // 0.04 at full hover and vanish at rest.
    for (int k = 1; k <= 4; ++k) {
        const float out = 4.0f * k;
        dl->AddRect(ImVec2(a.x - out, a.y - out), ImVec2(b.x + out, b.y + out),
                    colour(1.00f, 0.63f, 0.16f, 0.16f * value / k), r + out, 0, 4);
    }

    if (const GlTexture& cover = covers[game]; cover.name) {
        // Keep the picture's proportions; a full scan shows only its right part, the front cover.
        const float cr = coverCrop[game];
        // Width over height of the part right of the crop. A 2000x1000 scan with a crop of 0.5
        // gives 1.0. On a card of 0.75, span becomes 0.375 and u runs from 0.5625 to 0.9375: 750
        // by 1000 pixels, the card's shape.
        const float usable = static_cast<float>(cover.width) / static_cast<float>(cover.height) * (1 - cr);
        const float card = size.x / size.y;
        ImVec2 uv0(cr, 0), uv1(1, 1);
        if (usable > card) {
            const float span = card * (1 - cr) / usable;
            uv0.x = cr + ((1 - cr) - span) / 2;
            uv1.x = uv0.x + span;
        } else if (usable < card) {
            // Too tall for the card: equal strips go from top and bottom. With usable 0.6 and card
            // 0.75, v runs from 0.1 to 0.9.
            uv0.y = (1 - usable / card) / 2;
            uv1.y = 1 - uv0.y;
        }
        dl->AddImageRounded(textureId(cover), a, b, uv0, uv1, IM_COL32_WHITE, r);
    } else {
        dl->AddRectFilled(a, b, colour(0.24f, 0.60f, 0.26f, 1.00f), r);
        dl->AddRectFilled(ImVec2(a.x, cy), b, colour(0.13f, 0.38f, 0.16f, 0.60f), r, ImDrawFlags_RoundCornersBottom);
        dl->AddRectFilled(a, b, colour(0.13f, 0.38f, 0.16f, 0.35f), r);
        const ImVec2 flower(cx, cy - 0.25f * half.y);
        const float R = 0.35f * half.x;
        for (int k = 0; k < 5; ++k) {
            // Petals stand 72 degrees apart and turn together with t. The same angle tilts the
            // ellipse, so its long axis points outward.
            const float angle = kTwoPi * static_cast<float>(k) / 5 + 0.2f * t;
            const ImVec2 petal(flower.x + 0.62f * R * std::cos(angle), flower.y + 0.62f * R * std::sin(angle));
            fillEllipse(dl, petal, 0.55f * R, 0.3f * R, angle, IM_COL32(255, 255, 250, 255), 16);
        }
        // Drawn after the petals to cover their inner ends, which reach to 0.07 R from the middle.
        dl->AddCircleFilled(flower, 0.34f * R, IM_COL32(255, 196, 40, 255), 16);
        dl->AddCircleFilled(ImVec2(flower.x - 0.08f * R, flower.y - 0.08f * R), 0.14f * R, IM_COL32(255, 236, 150, 255),
                            12);
        drawTextCentred(dl, titleFont, 30 * s, ImVec2(cx, cy + 0.2f * half.y), colour(1.00f, 0.63f, 0.16f, 1.00f),
                        game == 0 ? "Budlet" : "Budlet 2");
        // A null job means no download was started; a failed one leaves just the flower and name.
        if (coverJobs[game] && !coverJobs[game]->failed.load()) {
            drawTextCentred(dl, smallFont, 15, ImVec2(cx, cy + 0.38f * half.y), colour(1.00f, 0.63f, 0.16f, 0.80f),
                            "Downloading cover...");
        }
    }

    if (!installed) {
        const ImU32 clear = IM_COL32(0, 0, 0, 0), dark = IM_COL32(0, 0, 0, 170);
        // The multicolour rectangle cannot have rounded corners, so the gradient stops r above the
        // bottom and a rounded strip in the same dark tone finishes the card.
        dl->AddRectFilledMultiColor(ImVec2(a.x, cy), ImVec2(b.x, b.y - r), clear, clear, dark, dark);
        dl->AddRectFilled(ImVec2(a.x, b.y - r), b, dark, r, ImDrawFlags_RoundCornersBottom);
    }
    dl->AddRect(a, b, hovered ? colour(1.00f, 0.63f, 0.16f, 1.00f) : colour(0.94f, 0.53f, 0.08f, 1.00f), r, 0,
                3 + value);

    // Size and opacity both follow the hover amount, so the suns grow in from nothing; the second
    // is one radian ahead.
    if (sun.name && value > 0.02f) {
        drawSun(dl, sun, ImVec2(a.x + 10, a.y + 10), 34 * value, 0 + 1.5f * t, value);
        drawSun(dl, sun, ImVec2(b.x - 10, b.y - 60), 34 * value, 1 + 1.5f * t, value);
    }

    const ImVec2 labelAt(cx, b.y - 34 * s);
    if (!installed) {
        drawPill(dl, textFont, 20, labelAt, IM_COL32(20, 50, 24, 235), colour(1.00f, 0.63f, 0.16f, 1.00f),
                 "Not installed");
        if (clicked) {
            notice = game == 0 ? "Install Budlet first: use the Install button below its cover."
                               : "Install Budlet 2 first: use the Install button below its cover.";
            noticeTime = 3.5f;
        }
    } else {
        // The pill fades with the hover, but the click below does not wait for it.
        if (value > 0.02f) {
            drawPill(dl, titleFont, 26, labelAt, colour(0.24f, 0.60f, 0.26f, value), colour(1.00f, 0.63f, 0.16f, value),
                     "PLAY");
        }
        if (clicked) raise(kHubPlay, game);
    }
}

// Empty textures are dropped. The show starts on the first slide alone, so later arrivals join
// without restarting it.
void Hub::addSlide(GlTexture slide) {
    if (!slide.name) return;
    slides.push_back(slide);
    if (slides.size() == 1) startSlideShow(slideShow, slideSeed);
}

}  // namespace budlet::launcher
