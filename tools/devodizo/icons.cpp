/*
 * Draws the editor's icons, and the emblem of the home window, as shapes in an ImGui draw list,
 * with no image files. Each icon is laid out in units from about -1 to 1 around its centre, and
 * Pen turns these into pixels and carries the colour and stroke width. drawIcon makes a Pen and
 * picks the shapes by kind; iconHeader uses it to put an icon into a collapsing header. As in
 * ImGui, y grows downwards, so negative values are the upper half. drawSprout works apart from
 * Pen, with its own scale and fixed colours.
 */
#include "tools/devodizo/icons.h"

#include <cmath>
#include <string>

#include "tools/common/imgui_compat.h"

namespace am {

namespace {

constexpr float kPi = 3.14159265358979f;

// Points and strokes in units of the icon's half-extent around its centre.
struct Pen {
    ImDrawList* list;
    ImVec2 centre;
    // Pixels per unit, which is half the icon's width: a value of 10 makes an icon about 20 pixels
    // across.
    float s;
    // Stroke width in pixels, already fixed for the icon's size; the factor some methods take
    // multiplies it and leaves the positions alone.
    float t;
    ImU32 colour;

    ImVec2 at(float x, float y) const { return ImVec2(centre.x + x * s, centre.y + y * s); }
    void line(float x0, float y0, float x1, float y1, float factor = 1.0f) const {
        list->AddLine(at(x0, y0), at(x1, y1), colour, t * factor);
    }
    void triangle(float x0, float y0, float x1, float y1, float x2, float y2) const {
        list->AddTriangleFilled(at(x0, y0), at(x1, y1), at(x2, y2), colour);
    }
    // The radius is in units like the position. With 0 segments ImGui picks a number that suits
    // the radius.
    void disc(float x, float y, float r, int segments = 0) const {
        list->AddCircleFilled(at(x, y), r * s, colour, segments);
    }
    void polyline(std::initializer_list<ImVec2> units, bool closed, float factor = 1.0f) const {
        // Room for eight points, with no check on the list's length. The longest outline drawn
        // here, the crown, has seven.
        ImVec2 points[8];
        int count = 0;
        for (const ImVec2& p : units) points[count++] = at(p.x, p.y);
        list->AddPolyline(points, count, colour, closed ? ImDrawFlags_Closed : ImDrawFlags_None, t * factor);
    }
    void bezier(ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 d) const {
        list->AddBezierCubic(at(a.x, a.y), at(b.x, b.y), at(c.x, c.y), at(d.x, d.y), colour, t);
    }
    // Points along a circle arc, from a0 to a1 radians.
    void arcPath(float cx, float cy, float r, float a0, float a1, int segments) const {
        // Only adds points to the list's current path. The caller has to end it with
        // PathFillConvex or PathStroke, which also empty the path; otherwise the points would join
        // the next shape.
        list->PathArcTo(at(cx, cy), r * s, a0, a1, segments);
    }
};

// A filled arrow head with its tip at (x, y), pointing away from the centre along (dx, dy).
void arrowHead(const Pen& pen, float x, float y, float dx, float dy) {
    // The direction should have length 1. For a tip at (0.95, 0) pointing along (1, 0) the base
    // lies at x = 0.55 and its corners at y = 0.3 and -0.3.
    const float bx = x - dx * 0.4f;
    const float by = y - dy * 0.4f;
    pen.triangle(x, y, bx - dy * 0.3f, by + dx * 0.3f, bx + dy * 0.3f, by - dx * 0.3f);
}

}  // namespace

// Grows with the icon but never falls under 1.5 pixels, so small icons stay readable: size 20
// gives 3.2, and size 8 would give 1.28 and gets 1.5.
float iconThickness(float size) { return std::fmax(0.16f * size, 1.5f); }

// The size is the half-extent, so the icon covers about twice that in each direction. A kind
// without a case draws nothing.
void drawIcon(ImDrawList* list, ImVec2 centre, float size, Icon kind, ImU32 colour) {
    const Pen pen{list, centre, size, iconThickness(size), colour};
    switch (kind) {
        case Icon::Move:
            pen.line(-0.9f, 0, 0.9f, 0);
            pen.line(0, -0.9f, 0, 0.9f);
            arrowHead(pen, 0.95f, 0, 1, 0);
            arrowHead(pen, -0.95f, 0, -1, 0);
            arrowHead(pen, 0, 0.95f, 0, 1);
            arrowHead(pen, 0, -0.95f, 0, -1);
            break;
        case Icon::Place:
            pen.disc(0, -0.35f, 0.5f);
            // The triangle's base lies inside the disc, which reaches down to 0.15, so the two
            // read as one pin with its tip at the bottom.
            pen.triangle(-0.3f, -0.05f, 0.3f, -0.05f, 0, 0.95f);
            break;
        case Icon::Ground:
            pen.bezier({-0.9f, 0.2f}, {-0.4f, -0.6f}, {0.3f, 0.4f}, {0.9f, -0.3f});
            // Starts where the curve ends and comes back to where it began, so the outline is
            // complete without the closed flag, which would add a straight line across the curve.
            pen.polyline({{0.9f, -0.3f}, {0.9f, 0.8f}, {-0.9f, 0.8f}, {-0.9f, 0.2f}}, false);
            break;
        case Icon::Relief:
            pen.triangle(-0.95f, 0.75f, -0.25f, -0.6f, 0.45f, 0.75f);
            list->AddTriangle(pen.at(0, 0.75f), pen.at(0.5f, -0.15f), pen.at(0.95f, 0.75f), colour, pen.t);
            break;
        case Icon::Zone:
            pen.polyline(
                {{-0.95f, 0.7f}, {-0.45f, 0.7f}, {-0.45f, -0.3f}, {0.45f, -0.3f}, {0.45f, 0.7f}, {0.95f, 0.7f}}, false);
            pen.line(0, -0.95f, 0, -0.55f);
            pen.triangle(-0.22f, -0.7f, 0.22f, -0.7f, 0, -1.0f);
            break;
        case Icon::Paint:
            list->AddRectFilled(pen.at(-0.8f, -0.85f), pen.at(0.6f, -0.35f), colour, 0.12f * size);
            pen.polyline({{0.6f, -0.6f}, {0.85f, -0.6f}, {0.85f, 0}, {0, 0.1f}}, false);
            pen.line(0, 0.1f, 0, 0.95f, 1.6f);
            break;
        case Icon::Water:
            // 21 arc points and the tip: one convex shape.
            pen.arcPath(0, 0.3f, 0.6f, -0.2f * kPi, 1.2f * kPi, 20);
            // The arc runs from -36 to 216 degrees by way of the bottom, leaving the top open;
            // this point closes it into a drop.
            list->PathLineTo(pen.at(0, -0.95f));
            list->PathFillConvex(colour);
            break;
        case Icon::Walls: {
            // Top and bottom of three brick courses with gaps of 0.05 between them. The upright
            // joints below stand at 0 in the outer courses and at -0.45 and 0.45 in the middle
            // one, so they are staggered.
            const float rows[3][2] = {{-0.8f, -0.3f}, {-0.25f, 0.25f}, {0.3f, 0.8f}};
            for (const auto& row : rows)
                list->AddRect(pen.at(-0.9f, row[0]), pen.at(0.9f, row[1]), colour, 0.0f, ImDrawFlags_None,
                              pen.t * 0.8f);
            pen.line(0, rows[0][0], 0, rows[0][1], 0.8f);
            pen.line(0, rows[2][0], 0, rows[2][1], 0.8f);
            pen.line(-0.45f, rows[1][0], -0.45f, rows[1][1], 0.8f);
            pen.line(0.45f, rows[1][0], 0.45f, rows[1][1], 0.8f);
            break;
        }
        case Icon::Gear:
            // Eight teeth, 45 degrees apart, from 0.5 out to 0.95. The ring of radius 0.55 is
            // drawn afterwards and covers their inner ends.
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * kPi / 4.0f;
                pen.line(0.5f * std::cos(a), 0.5f * std::sin(a), 0.95f * std::cos(a), 0.95f * std::sin(a), 1.8f);
            }
            list->AddCircle(centre, 0.55f * size, colour, 20, pen.t * 1.4f);
            pen.disc(0, 0, 0.18f);
            break;
        case Icon::Pellet:
            list->AddCircle(centre, 0.85f * size, colour, 24, pen.t);
            pen.line(-0.12f, -0.3f, 0.05f, -0.45f);
            pen.line(0.05f, -0.45f, 0.05f, 0.45f);
            break;
        case Icon::Creature:
            pen.disc(0, 0.05f, 0.6f);
            pen.disc(-0.25f, -0.55f, 0.2f);
            pen.disc(0.25f, -0.55f, 0.2f);
            pen.line(-0.4f, 0.55f, -0.55f, 0.95f);
            pen.line(0.4f, 0.55f, 0.55f, 0.95f);
            break;
        case Icon::Crown:
            pen.polyline(
                {{-0.9f, 0.6f}, {-0.9f, -0.5f}, {-0.45f, 0}, {0, -0.8f}, {0.45f, 0}, {0.9f, -0.5f}, {0.9f, 0.6f}},
                true);
            break;
        case Icon::Bridge:
            pen.line(-0.95f, -0.1f, 0.95f, -0.1f, 1.4f);
            pen.arcPath(0, 0.75f, 0.6f, kPi, 2.0f * kPi, 16);
            // Angles from pi to 2 pi are the upper half, as y points down. The arch ends at (-0.6,
            // 0.75) and (0.6, 0.75), just where the two posts drawn next have their feet.
            list->PathStroke(colour, ImDrawFlags_None, pen.t);
            pen.line(-0.6f, -0.1f, -0.6f, 0.75f);
            pen.line(0.6f, -0.1f, 0.6f, 0.75f);
            break;
        case Icon::Flower:
            for (int k = 0; k < 5; ++k) {
                // Starts at -90 degrees, straight up, and goes on in steps of 72, so one petal
                // always stands on top.
                const float a = (-90.0f + 72.0f * static_cast<float>(k)) * kPi / 180.0f;
                pen.disc(0.38f * std::cos(a), -0.25f + 0.38f * std::sin(a), 0.26f);
            }
            pen.line(0, 0.1f, 0, 0.95f);
            break;
        case Icon::Dots:
            for (const float x : {-0.6f, 0.0f, 0.6f}) pen.disc(x, 0, 0.17f);
            break;
        case Icon::Ramp:
            pen.polyline({{-0.95f, 0.7f}, {-0.35f, 0.7f}, {0.35f, -0.45f}, {0.95f, -0.45f}}, false, 1.2f);
            pen.line(-0.95f, 0.85f, 0.95f, 0.85f, 0.7f);
            pen.line(0.95f, -0.45f, 0.95f, 0.85f, 0.7f);
            break;
        case Icon::Strokes:
            // The control points mirror each other closely enough that the curve's middle falls
            // almost on the centre, where the second of the three discs is drawn.
            pen.bezier({-0.85f, 0.7f}, {-0.4f, -0.9f}, {0.3f, 0.9f}, {0.85f, -0.7f});
            pen.disc(-0.85f, 0.7f, 0.18f);
            pen.disc(0, 0, 0.18f);
            pen.disc(0.85f, -0.7f, 0.18f);
            break;
        default:
            break;
    }
}

bool iconHeader(const char* label, Icon kind, ImGuiTreeNodeFlags flags) {
    // The gap the icon is drawn in.
    const std::string text = std::string(6, ' ') + label;
    const bool open = ImGui::CollapsingHeader(text.c_str(), flags);
    // The rectangle belongs to the last item, so it has to be read before anything else is drawn
    // after the header.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImGuiStyle& style = ImGui::GetStyle();
    // Steps past the frame's padding and the arrow, taken as one font size wide, into the gap left
    // by the spaces.
    const ImVec2 centre(min.x + style.FramePadding.x + ImGui::GetFontSize() + 14.0f, (min.y + max.y) * 0.5f);
    // Drawn whether the header is open or not. A header 30 pixels high gives a half-extent of 9.6,
    // so the icon stays inside it.
    drawIcon(ImGui::GetWindowDrawList(), centre, 0.32f * (max.y - min.y), kind,
             ImGui::GetColorU32(style.Colors[ImGuiCol_Text]));
    return open;
}

// The position is the origin of the drawing, not its upper left corner: shapes reach to both sides
// of it and above it, so the caller must leave room there.
void drawSprout(ImDrawList* list, ImVec2 position, float scale) {
    const auto at = [&](float x, float y) { return ImVec2(position.x + x * scale, position.y + y * scale); };
    list->AddCircleFilled(at(0, 8), 13.0f * scale, IM_COL32(48, 75, 35, 255));
    // Starts inside the dark disc and ends between the two leaves, which are drawn later and so
    // lie over its tip.
    list->AddLine(at(0, 7), at(0, -12), IM_COL32(170, 196, 74, 255), 3.0f * scale);
    // The leaves are tilted in opposite directions, and the left one is slightly larger; the last
    // argument is the rotation in radians.
    ImGuiCompat::AddEllipseFilled(list, at(-7, -13), ImVec2(10.0f * scale, 5.0f * scale), IM_COL32(103, 166, 67, 255),
                                  -0.55f);
    ImGuiCompat::AddEllipseFilled(list, at(7, -9), ImVec2(9.0f * scale, 4.5f * scale), IM_COL32(225, 218, 111, 255),
                                  0.45f);
}

}  // namespace am
