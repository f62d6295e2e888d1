// The campaign editor's world map: zones, points of interest and paths over the world-map
// picture, picked, linked and dragged with the mouse; and the removal of a zone.
#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"

namespace am {

namespace {

// The picture's place on screen. Zone and point positions are stored as fractions of the picture,
// so at(0.5, 0.5) is its centre at whatever size it is drawn.
struct PictureRect {
    ImVec2 origin;
    float width = 0, height = 0;
    ImVec2 at(double x, double y) const {
        return ImVec2(origin.x + static_cast<float>(x) * width, origin.y + static_cast<float>(y) * height);
    }
};

// Fits a w x h picture into the area without distortion and centres it. Width is tried first: a 4
// x 3 picture in an 800 x 400 area would be 600 high, so height is held at 400, width becomes
// about 533 and the origin moves right by about 133.
PictureRect fitPicture(ImVec2 pos, ImVec2 size, int w, int h) {
    PictureRect r;
    r.height = static_cast<float>(h) * size.x / static_cast<float>(std::max(w, 1));
    if (r.height > size.y) {
        r.height = size.y;
        r.width = static_cast<float>(w) * size.y / static_cast<float>(std::max(h, 1));
    } else {
        r.width = size.x;
    }
    r.origin = ImVec2(pos.x + (size.x - r.width) / 2, pos.y + (size.y - r.height) / 2);
    return r;
}

// Squared distance, compared with squared radii so that no root is needed.
float squared(ImVec2 a, ImVec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

}  // namespace

// Draws the whole map first and handles the mouse afterwards, so a change made by a click or drag
// shows in the next frame.
void App::drawCampaignCanvas(ImVec2 pos, ImVec2 size) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    int w = 4, h = 3;
    const unsigned int texture = worldMapTexture(w, h);
    const PictureRect picture = fitPicture(pos, size, w, h);
    const ImVec2 end(picture.origin.x + picture.width, picture.origin.y + picture.height);
    if (texture != 0)
        list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), picture.origin, end);
    else
        list->AddRectFilled(picture.origin, end, IM_COL32(40, 60, 40, 255));

    const auto zoneAt = [&](std::size_t i) { return picture.at(campaign.zones[i].x, campaign.zones[i].y); };
    for (const ambrel::CampaignPath& path : campaign.paths) {
        const int a = campaign.zoneIndex(path.first), b = campaign.zoneIndex(path.second);
        // A path whose end names no zone is not drawn.
        if (a < 0 || b < 0) continue;
        list->AddLine(zoneAt(static_cast<std::size_t>(a)), zoneAt(static_cast<std::size_t>(b)),
                      IM_COL32(255, 240, 200, 220), 3.0f);
    }
    const int start = campaign.startZoneIndex();
    for (std::size_t i = 0; i < campaign.zones.size(); ++i) {
        const ambrel::CampaignZone& zone = campaign.zones[i];
        const ImVec2 c = zoneAt(i);
        const int index = static_cast<int>(i);
        // The start zone is green even if it has unlock conditions; otherwise white means no
        // conditions and tan means at least one.
        const ImU32 fill = index == start                                       ? IM_COL32(120, 220, 90, 255)
                           : zone.unlock.all.empty() && zone.unlock.any.empty() ? IM_COL32(240, 240, 240, 255)
                                                                                : IM_COL32(200, 160, 90, 255);
        list->AddCircleFilled(c, 11.0f, fill);
        list->AddCircle(c, 11.0f, IM_COL32(20, 20, 20, 255), 0, 2.0f);
        if (index == selectedZone) list->AddCircle(c, 17.0f, IM_COL32(255, 215, 40, 255), 0, 3.0f);
        if (index == linkSourceZone) list->AddCircle(c, 22.0f, IM_COL32(120, 200, 255, 255), 0, 2.0f);
        const ImVec2 text = ImGui::CalcTextSize(zone.name.c_str());
        list->AddRectFilled(ImVec2(c.x - text.x / 2 - 4, c.y + 14), ImVec2(c.x + text.x / 2 + 4, c.y + 16 + text.y),
                            IM_COL32(0, 0, 0, 160), 3.0f);
        list->AddText(ImVec2(c.x - text.x / 2, c.y + 15), IM_COL32(255, 255, 255, 255), zone.name.c_str());
    }
    for (std::size_t j = 0; j < campaign.pois.size(); ++j) {
        const ambrel::CampaignPoi& poi = campaign.pois[j];
        const ImVec2 c = picture.at(poi.x, poi.y);
        list->AddQuadFilled(ImVec2(c.x, c.y - 9), ImVec2(c.x + 9, c.y), ImVec2(c.x, c.y + 9), ImVec2(c.x - 9, c.y),
                            IM_COL32(120, 200, 255, 255));
        if (static_cast<int>(j) == selectedPoi) list->AddCircle(c, 14.0f, IM_COL32(255, 215, 40, 255), 0, 2.0f);
        list->AddText(ImVec2(c.x + 11, c.y - 7), IM_COL32(200, 235, 255, 255), poi.name.c_str());
    }

    ImGui::SetCursorScreenPos(pos);
    // The button covers the whole area, not just the picture, and comes after the drawing, which
    // does not move the cursor. ImGui does not accept a zero size here, hence the minimum of 1.
    ImGui::InvisibleButton("##campcanvasbtn", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
    const bool active = ImGui::IsItemActive();
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 m = ImGui::GetIO().MousePos;
    const int count = static_cast<int>(campaign.zones.size());
    // A click on another control (the zone panel's link button among them) is that control's.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && (hovered || !ImGui::IsAnyItemHovered())) {
        // One number names either kind of item: zones take 0 to count - 1 and points of interest
        // follow. With 3 zones, a hit of 4 is point 1.
        int hit = -1;
        // Runs backwards because later zones are drawn on top, so the visible one wins an overlap.
        // The pick radius is 16 pixels, a little more than the drawn 11.
        for (int i = count - 1; i >= 0 && hit < 0; --i) {
            if (squared(zoneAt(static_cast<std::size_t>(i)), m) <= 256.0f) hit = i;
        }
        // Points are tried only when no zone was hit, with a radius of 12 pixels.
        for (std::size_t j = 0; j < campaign.pois.size() && hit < 0; ++j) {
            if (squared(picture.at(campaign.pois[j].x, campaign.pois[j].y), m) <= 144.0f)
                hit = count + static_cast<int>(j);
        }
        if (hit < 0) {
            // A click on empty map cancels a pending link but keeps the selection.
            linkSourceZone = -1;
        } else if (hit >= count) {
            draggedCampaignItem = hit;
            linkSourceZone = -1;
            selectedPoi = hit - count;
        } else if (linkSourceZone < 0 || linkSourceZone == hit || linkSourceZone >= count) {
            // A link source that names no zone any more is no link source.
            selectedZone = hit;
            draggedCampaignItem = hit;
            if (linkSourceZone >= count) linkSourceZone = -1;
        } else {
            // The second click of a link toggles the path. Paths have no direction, so a pair
            // stored in either order counts as the same one and is removed.
            const std::string& a = campaign.zones[static_cast<std::size_t>(linkSourceZone)].id;
            const std::string& b = campaign.zones[static_cast<std::size_t>(hit)].id;
            const auto joined = std::find_if(campaign.paths.begin(), campaign.paths.end(), [&](const auto& p) {
                return (p.first == a && p.second == b) || (p.first == b && p.second == a);
            });
            if (joined != campaign.paths.end())
                campaign.paths.erase(joined);
            else
                campaign.paths.push_back({a, b});
            linkSourceZone = -1;
            campaignDirty = true;
            campaignCheckPending = true;
        }
    }
    // The button stays active while held, so a drag that began on the canvas continues outside it,
    // with the position clamped to the picture's edge. With the picture starting at x = 100 and
    // 400 wide, a pointer at 300 gives 0.5.
    if (draggedCampaignItem >= 0 && ImGui::IsMouseDown(ImGuiMouseButton_Left) && active && picture.width > 0 &&
        picture.height > 0) {
        const double x = std::clamp(static_cast<double>((m.x - picture.origin.x) / picture.width), 0.0, 1.0);
        const double y = std::clamp(static_cast<double>((m.y - picture.origin.y) / picture.height), 0.0, 1.0);
        if (draggedCampaignItem < count) {
            campaign.zones[static_cast<std::size_t>(draggedCampaignItem)].x = x;
            campaign.zones[static_cast<std::size_t>(draggedCampaignItem)].y = y;
            // A move marks the campaign as changed but asks for no new check, which would read
            // level files again on each frame of the drag.
            campaignDirty = true;
        } else if (draggedCampaignItem - count < static_cast<int>(campaign.pois.size())) {
            campaign.pois[static_cast<std::size_t>(draggedCampaignItem - count)].x = x;
            campaign.pois[static_cast<std::size_t>(draggedCampaignItem - count)].y = y;
            campaignDirty = true;
        }
    }
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) draggedCampaignItem = -1;
    if (hovered)
        ImGui::SetTooltip("%s", linkSourceZone >= 0 ? ambrel::tr("Haz clic en la zona que quieres unir")
                                                    : ambrel::tr("Clic: elegir zona. Arrastrar: moverla."));
}

// Removes the zone together with the paths, unlock conditions and start or ending role that refer
// to its id. An index out of range does nothing.
void App::removeZone(int zone) {
    if (zone < 0 || zone >= static_cast<int>(campaign.zones.size())) return;
    // A copy, since the erase below destroys or overwrites the string that a reference would point
    // at.
    const std::string id = campaign.zones[static_cast<std::size_t>(zone)].id;
    campaign.zones.erase(campaign.zones.begin() + zone);
    std::erase_if(campaign.paths, [&](const ambrel::CampaignPath& p) { return p.first == id || p.second == id; });
    // A "part" condition's id names a ship part, not a zone.
    const auto namesZone = [&](const ambrel::CampaignUnlockCondition& rule) {
        return rule.type != "part" && rule.id == id;
    };
    for (ambrel::CampaignZone& other : campaign.zones) {
        std::erase_if(other.unlock.all, namesZone);
        std::erase_if(other.unlock.any, namesZone);
    }
    if (campaign.startZone == id) campaign.startZone.clear();
    if (campaign.endingZone == id) campaign.endingZone.clear();
    campaignDirty = true;
    campaignCheckPending = true;
    // The zone that moved into the gap becomes selected, or the new last one: removing index 2 of
    // 3 selects 1, and removing the only zone gives -1, meaning none.
    selectedZone = std::min(zone, static_cast<int>(campaign.zones.size()) - 1);
    notify(1, ambrel::tr("Zona quitada de la campaña (su carpeta sigue en el disco)."));
}

}  // namespace am
