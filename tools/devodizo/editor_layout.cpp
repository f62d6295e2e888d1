/*
 * Splits the window into the rectangles of the editor's regions, in the same coordinates as the
 * given position. The side panel's width is settled first, since the tool row, view and catalogue
 * share what remains across. The width is corrected in the caller's own variable, so the corrected
 * value carries over to the next call.
 */
#include "tools/devodizo/editor_layout.h"

#include <algorithm>

namespace am {

namespace {

// The catalogue strip takes this share of the room under the tool row, at most kCatalogueMax.
constexpr float kCatalogueShare = 0.45f;
constexpr float kCatalogueMax = 320.0f;

}  // namespace

EditorLayout editorLayout(ImVec2 pos, ImVec2 size, bool showToolbox, bool showSidePanel, bool catalogueWanted,
                          float& sidePanelWidth) {
    EditorLayout out;
    out.toolboxShown = showToolbox;
    out.sidePanelShown = showSidePanel;
    const float middle = size.y - kTopBarHeight - kStatusHeight;
    const float left = showToolbox ? pos.x + kToolboxWidth : pos.x;
    const float across = showToolbox ? size.x - kToolboxWidth : size.x;
    float side = 0.0f;
    if (showSidePanel) {
        if (sidePanelWidth <= kSidePanelMinWidth) {
            sidePanelWidth = kSidePanelMinWidth;
        } else if (sidePanelWidth > across - kViewRoom) {
            // The view keeps kViewRoom unless that would push the panel below its minimum width,
            // which takes precedence.
            sidePanelWidth = across - kViewRoom > kSidePanelMinWidth ? across - kViewRoom : kSidePanelMinWidth;
        }
        side = sidePanelWidth;
    }
    const float width = across - side;
    // With 600 units under the tool row the strip takes 270; with 800 the share would be 360, so
    // it stops at 320.
    const float catalogue =
        catalogueWanted ? std::min((middle - kToolRowHeight) * kCatalogueShare, kCatalogueMax) : 0.0f;
    out.catalogueShown = catalogue > 0.0f;
    const float top = pos.y + kTopBarHeight;
    out.topBar = {pos, ImVec2(size.x, kTopBarHeight)};
    // Filled in even when the toolbox is hidden, so toolboxShown has to be checked before using
    // it.
    out.toolbox = {ImVec2(pos.x, top), ImVec2(kToolboxWidth, middle)};
    out.toolRow = {ImVec2(left, top), ImVec2(width, kToolRowHeight)};
    out.view = {ImVec2(left, top + kToolRowHeight), ImVec2(width, middle - kToolRowHeight - catalogue)};
    out.catalogue = {ImVec2(left, top + middle - catalogue), ImVec2(width, catalogue)};
    out.sidePanel = {ImVec2(pos.x + size.x - side, top), ImVec2(side, middle)};
    out.statusBar = {ImVec2(pos.x, pos.y + size.y - kStatusHeight), ImVec2(size.x, kStatusHeight)};
    return out;
}

}  // namespace am
