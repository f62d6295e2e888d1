// The view's name tags over the starts, rockets, gates, Onions, the big piece, captains and ship.
#include <imgui.h>

#include "tools/devodizo/app.h"
#include "tools/devodizo/overlays.h"
#include "tools/devodizo/selection_ops.h"
#include "tools/devodizo/view_projection.h"

namespace am {

namespace {

constexpr float kTagHeight = 90.0f;  // above the ground under the element
constexpr float kTagPadX = 5.0f;
// Covers the space above and below the text together: kTagTextGap of it lies below, so 6 - 3 = 3
// remain above.
constexpr float kTagPadY = 6.0f;
constexpr float kTagTextGap = 3.0f;
constexpr float kTagRounding = 4.0f;

}  // namespace

void App::drawElementNames(ImVec2 viewPos, ImVec2 viewSize) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Cuts tags off at the edge of the view. The loop skips elements with continue and never
    // returns, so the PopClipRect at the end is always reached.
    list->PushClipRect(viewPos, ImVec2(viewPos.x + viewSize.x, viewPos.y + viewSize.y), true);
    const GroundQuery ground(doc.doc, stageHeightGrid, propHeightGrid);
    // A view without height would divide by zero, so it takes the fallback aspect.
    const float aspect = viewSize.y > 0.0f ? viewSize.x / viewSize.y : viewAspect();
    for (const ElementRef& ref : listElements(doc.doc)) {
        if (isHiddenElement(ref)) continue;
        const std::optional<NameTag> tag = elementNameTag(doc.doc, ref);
        if (!tag) continue;
        const ElementTransform at = elementTransform(doc.doc, ref);
        ScreenPoint p;
        // The height comes from the ground, not from the element's own y, so a raised element does
        // not lift its tag.
        const Vec3 anchor{static_cast<float>(at.x), static_cast<float>(ground.groundHeight(at.x, at.z)) + kTagHeight,
                          static_cast<float>(at.z)};
        if (!worldToScreen(camera, aspect, anchor, ScreenPoint{viewPos.x, viewPos.y},
                           ScreenPoint{viewSize.x, viewSize.y}, p))
            continue;
        const ImVec2 text = ImGui::CalcTextSize(tag->text.c_str());
        const auto& b = tag->background;
        // The anchor is the middle of the box's bottom edge. Text 40 by 13 at (200, 100) gets a
        // box from (175, 81) to (225, 100) and starts at (180, 84).
        list->AddRectFilled(ImVec2(p.x - text.x * 0.5f - kTagPadX, p.y - text.y - kTagPadY),
                            ImVec2(p.x + text.x * 0.5f + kTagPadX, p.y), IM_COL32(b[0], b[1], b[2], b[3]),
                            kTagRounding);
        list->AddText(ImVec2(p.x - text.x * 0.5f, p.y - text.y - kTagTextGap), IM_COL32(255, 255, 255, 255),
                      tag->text.c_str());
    }
    list->PopClipRect();
}

}  // namespace am
