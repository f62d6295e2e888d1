// The 3D view's bar of recent placements and the quick placement menu round the pointer: two
// ways to place again what was placed lately, both read from the settings' recent placements.
#include "tools/devodizo/recent_placements.h"

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"

namespace am {

namespace {

// The bar: tiles of 50 pixels every 56, the catalogue button after them, 64 pixels high and
// standing 12 pixels above the image's foot.
constexpr float kTileStep = 56.0f;
constexpr float kTileSide = 50.0f;
constexpr float kBarHeight = 64.0f;
// Measured from the image's foot up to the bar's top edge: 64 of height and 12 of gap.
constexpr float kBarRise = 76.0f;
// This splits into 14 before the button, its 116 of width and 6 after it, and must change with
// them.
constexpr float kBarEnds = 136.0f;  // the margins and the catalogue button
constexpr float kHintMargin = 20.0f;
constexpr float kButtonWidth = 116.0f;
constexpr float kPictureInset = 3.0f;
constexpr float kDragStart = 6.0f;  // pixels a pressed tile is dragged before it becomes a drag
constexpr std::size_t kCaptionBytes = 5;

// The ring: the disc behind it, the centre circle, the slots' distance and size, and the reach of
// the centre in which no slot is pointed at.
constexpr float kMenuRadius = 152.0f;
constexpr float kCentreRadius = 22.0f;
// With eight slots, neighbouring centres lie about 84 pixels apart, so circles of radius 36 do not
// touch. Their outer edge is at 146, inside the disc's 152.
constexpr float kRingRadius = 110.0f;
constexpr float kSlotRadius = 36.0f;
// A little wider than the drawn centre circle, so a pointer on its rim still chooses nothing.
constexpr float kCentreReach = 26.0f;

constexpr ImU32 rgba(int r, int g, int b, int a) { return IM_COL32(r, g, b, a); }

// Two placements count as the same when these three fields match; nothing else in them is
// compared.
bool sameChoice(const PlaceItem& a, const PlaceItem& b) {
    return a.kind == b.kind && a.model == b.model && a.id == b.id;
}

ImVec2 end(const ScreenRect& r) { return ImVec2(r.min.x + r.size.x, r.min.y + r.size.y); }

ImTextureID textureId(unsigned int texture) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

}  // namespace

// Pure geometry, so drawing and hit testing share one set of rectangles. With 3 tiles the bar is
// 56 x 3 + 136 = 304 wide; in an image 1000 wide starting at x 0 it begins at 348, the tiles at
// 358, 414 and 470, and the button spans 530 to 646, 6 short of the bar's end.
RecentBarLayout recentBarLayout(std::size_t count, float hintWidth, ImVec2 imagePos, ImVec2 imageSize) {
    const float n = static_cast<float>(count);
    // Without tiles the hint takes their room and pushes the button right by its own width plus
    // the margin.
    const float extra = count == 0 ? hintWidth + kHintMargin : 0.0f;
    RecentBarLayout layout;
    const float width = kTileStep * n + extra + kBarEnds;
    layout.bar = {ImVec2(imagePos.x + imageSize.x / 2.0f - width / 2.0f, imagePos.y + imageSize.y - kBarRise),
                  ImVec2(width, kBarHeight)};
    // Half of what a 50 pixel tile leaves free in the 64 pixel bar.
    const float top = layout.bar.min.y + 7.0f;
    for (std::size_t i = 0; i < count; ++i) {
        layout.tiles.push_back(
            {ImVec2(layout.bar.min.x + 10.0f + kTileStep * static_cast<float>(i), top), ImVec2(kTileSide, kTileSide)});
    }
    layout.catalogButton = {ImVec2(layout.bar.min.x + 14.0f + kTileStep * n + extra, top),
                            ImVec2(kButtonWidth, kTileSide)};
    return layout;
}

// substr stops at the end of a shorter name, and an empty name gives an empty caption.
std::string tileCaption(const std::string& name) { return name.substr(0, kCaptionBytes); }

// Screen y grows downwards, so a growing angle turns clockwise, and the quarter turn taken off
// puts slot 0 at the top. With 4 slots, slot 1 has angle 0 and lies 110 pixels to the right.
// `count` must not be 0.
ImVec2 quickMenuSlotCentre(ImVec2 centre, int slot, int count) {
    const double t = slot * 2.0 * std::numbers::pi / count - std::numbers::pi / 2.0;
    return ImVec2(centre.x + kRingRadius * static_cast<float>(std::cos(t)),
                  centre.y + kRingRadius * static_cast<float>(std::sin(t)));
}

// The inverse of quickMenuSlotCentre. Only the direction matters once the pointer is out of the
// centre: there is no outer limit, so a pointer far beyond the ring still points at a slot.
int quickMenuSlotAt(ImVec2 centre, ImVec2 pointer, int count) {
    const double dx = pointer.x - centre.x;
    const double dy = pointer.y - centre.y;
    // The test on `count` also keeps the division and the remainder below from a zero.
    if (count <= 0 || std::hypot(dx, dy) <= kCentreReach) return -1;
    // The quarter turn makes the top angle 0. atan2 then leaves the upper left quarter negative,
    // and a full turn brings it into range.
    double a = std::atan2(dy, dx) + std::numbers::pi / 2.0;
    if (a < 0.0) a += 2.0 * std::numbers::pi;
    // Adding a half rounds to the nearest slot, and the remainder joins the last half sector to
    // slot 0. With 4 slots a pointer at 350 degrees gives 3.89 + 0.5, floored to 4, which becomes
    // 0.
    return static_cast<int>(std::floor(a / (2.0 * std::numbers::pi / count) + 0.5)) % count;
}

// Everything is painted on the window's draw list and hit-tested by hand. `overOverlay` is only
// ever raised here, so the caller must clear it before each frame's call.
void App::drawRecentBar(ImVec2 imagePos, ImVec2 imageSize, bool& overOverlay) {
    if (tool != kToolPlace) return;
    const std::vector<PlaceItem> recents = recentPlacements();
    const char* hint = ambrel::tr("Lo que pongas saldrá aquí");
    const RecentBarLayout layout = recentBarLayout(recents.size(), ImGui::CalcTextSize(hint).x, imagePos, imageSize);
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The rectangle test alone would also react when another window covers the bar.
    const bool windowHovered = ImGui::IsWindowHovered();
    const auto hovering = [windowHovered](const ScreenRect& r) {
        return windowHovered && ImGui::IsMouseHoveringRect(r.min, end(r));
    };
    if (hovering(layout.bar)) overOverlay = true;
    list->AddRectFilled(layout.bar.min, end(layout.bar), rgba(22, 28, 22, 225), 10.0f);
    list->AddRect(layout.bar.min, end(layout.bar), rgba(94, 117, 49, 200), 10.0f, 0, 1.0f);
    const float fontSize = ImGui::GetFontSize();
    const std::string dataDir = config.assetsDir + "/dataDir";
    for (std::size_t i = 0; i < recents.size(); ++i) {
        const PlaceItem& choice = recents[i];
        const ScreenRect& tile = layout.tiles[i];
        const bool hovered = hovering(tile);
        // The chosen tile keeps its colour under the pointer; hovering shows only on the others.
        const ImU32 fill = sameChoice(choice, place) ? rgba(110, 140, 52, 255)
                           : hovered                 ? rgba(58, 70, 50, 255)
                                                     : rgba(40, 48, 38, 255);
        list->AddRectFilled(tile.min, end(tile), fill, 6.0f);
        const std::string name = placeName(choice.kind, choice.model, choice.id);
        // A 0 means there is no picture to draw, and the name's first bytes stand in for it. The
        // question is asked again each frame.
        if (const unsigned int picture = thumbFor(placeThumbKey(choice, dataDir)); picture != 0) {
            list->AddImage(textureId(picture), ImVec2(tile.min.x + kPictureInset, tile.min.y + kPictureInset),
                           ImVec2(tile.min.x + kTileSide - kPictureInset, tile.min.y + kTileSide - kPictureInset));
        } else {
            list->AddText(ImVec2(tile.min.x + 5.0f, tile.min.y + 17.0f), rgba(230, 230, 214, 255),
                          tileCaption(name).c_str());
        }
        if (!hovered) continue;
        ImGui::SetTooltip("%s", name.c_str());
        // The press chooses the thing at once and also arms a drag. The drag keeps its own copy of
        // the choice, since the pointer will have left the tile by the time it starts.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            place = choice;
            placeDragArmed = true;
            placeDragChoice = choice;
        }
    }
    if (recents.empty()) {
        list->AddText(ImVec2(layout.bar.min.x + 10.0f, layout.bar.min.y + 32.0f - fontSize / 2.0f),
                      rgba(150, 158, 140, 255), hint);
    }
    // This stands outside the tile loop because a drag goes on wherever the pointer is. Releasing
    // the button disarms it, so a plain click ends here without a drag.
    if (placeDragArmed) {
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            placeDragArmed = false;
        } else if (ImGui::IsMouseDragging(ImGuiMouseButton_Left, kDragStart)) {
            // The tile is drawn, not an item: the drag is an outside source, kept open each frame.
            const unsigned int picture = thumbFor(placeThumbKey(placeDragChoice, dataDir));
            const std::string name = placeName(placeDragChoice.kind, placeDragChoice.model, placeDragChoice.id);
            placeDragSource(placeDragChoice, picture != 0 ? textureId(picture) : ImTextureID(), name.c_str(),
                            ImGuiDragDropFlags_SourceExtern);
        }
    }
    const ScreenRect& button = layout.catalogButton;
    const bool buttonHovered = hovering(button);
    const ImU32 buttonFill = catalogOpen     ? rgba(110, 140, 52, 255)
                             : buttonHovered ? rgba(70, 88, 52, 255)
                                             : rgba(48, 58, 40, 255);
    list->AddRectFilled(button.min, end(button), buttonFill, 6.0f);
    const char* label = ambrel::tr(catalogOpen ? "Cerrar catálogo" : "Catálogo (C)");
    const float labelWidth = ImGui::CalcTextSize(label).x;
    list->AddText(ImVec2(button.min.x + (button.size.x - labelWidth) / 2.0f, button.min.y + 25.0f - fontSize / 2.0f),
                  rgba(236, 236, 220, 255), label);
    if (buttonHovered) {
        ImGui::SetTooltip("%s", ambrel::tr("Todo lo que se puede poner, a lo ancho bajo el mapa"));
        // Fill and label were already drawn from the old state, so the bar shows the change from
        // the next frame.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) catalogOpen = !catalogOpen;
    }
}

// Drawn on the foreground list, above the windows. The menu stays open from frame to frame until a
// click or a cancel closes it.
void App::drawQuickMenu() {
    if (!quickMenuOpen) return;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const ImVec2 centre = quickMenuPos;
    list->AddCircleFilled(centre, kMenuRadius, rgba(16, 20, 16, 150), 64);
    list->AddCircle(centre, kCentreRadius, rgba(200, 210, 180, 160), 32, 2.0f);
    const bool leftClick = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    const bool cancelled =
        ImGui::IsMouseClicked(ImGuiMouseButton_Right) || ImGuiCompat::IsKeyPressed(ImGuiCompat::Key::Escape, false);
    std::vector<PlaceItem> recents = recentPlacements();
    // The list is newest first, so the cut drops the oldest.
    if (recents.size() > static_cast<std::size_t>(kQuickMenuSlots)) recents.resize(kQuickMenuSlots);
    if (recents.empty()) {
        const char* hint = ambrel::tr("Pon algo con «Poner cosas» y saldrá aquí");
        list->AddText(ImVec2(centre.x - ImGui::CalcTextSize(hint).x / 2.0f, centre.y + 30.0f), rgba(230, 230, 214, 255),
                      hint);
        if (leftClick || cancelled) quickMenuOpen = false;
        return;
    }
    const int count = static_cast<int>(recents.size());
    // Hit test and drawing must use the same centre and count, or the highlighted slot would not
    // be the one under the pointer.
    const int hovered = quickMenuSlotAt(centre, ImGui::GetIO().MousePos, count);
    const std::string dataDir = config.assetsDir + "/dataDir";
    for (int i = 0; i < count; ++i) {
        const PlaceItem& choice = recents[static_cast<std::size_t>(i)];
        const ImVec2 at = quickMenuSlotCentre(centre, i, count);
        list->AddCircleFilled(at, kSlotRadius, i == hovered ? rgba(110, 140, 52, 245) : rgba(40, 48, 38, 240), 32);
        if (const unsigned int picture = thumbFor(placeThumbKey(choice, dataDir)); picture != 0) {
            // A square of 48 pixels, its middle raised 2 above the slot's centre.
            list->AddImage(textureId(picture), ImVec2(at.x - 24.0f, at.y - 26.0f), ImVec2(at.x + 24.0f, at.y + 22.0f));
        }
        const std::string name = placeName(choice.kind, choice.model, choice.id);
        // The name starts 38 pixels below the centre, just outside the circle of radius 36.
        list->AddText(ImVec2(at.x - ImGui::CalcTextSize(name.c_str()).x / 2.0f, at.y + 38.0f), rgba(240, 240, 226, 255),
                      name.c_str());
    }
    // A click closes the menu in either case; at the centre, where the slot is -1, it chooses
    // nothing. It also wins over a cancel in the same frame.
    if (leftClick) {
        if (hovered >= 0) {
            place = recents[static_cast<std::size_t>(hovered)];
            // The placing tool is switched on too, so the choice can be used whichever tool was
            // active before.
            tool = kToolPlace;
        }
        quickMenuOpen = false;
    } else if (cancelled) {
        quickMenuOpen = false;
    }
}

}  // namespace am
