#pragma once
// What the editor's selection operations and edit rules work on: the edited document, the view's
// hidden and locked lists, the camera they may focus, the ground grids, the map properties'
// option to move both players' elements, and the toast sink for refusals.
#include <functional>
#include <string>
#include <vector>

#include "maplib/history/edit_doc.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/content/ground_grid.h"
#include "tools/devodizo/view_projection.h"

namespace am {

// level 0 information, 1 warning, 2 error; the text is already translated.
using Notify = std::function<void(int level, const std::string& text)>;

struct EditContext {
    EditDoc& edit;
    std::vector<ElementRef>& hiddenList;
    std::vector<ElementRef>& lockedList;
    ViewCamera& camera;
    const HeightGrid& stageHeightGrid;
    const HeightGrid& propHeightGrid;
    bool moveBothPlayers = true;
    Notify notify;

    GroundQuery ground() const { return {edit.doc, stageHeightGrid, propHeightGrid}; }
    void warn(const char* spanish) const;
};

// After an element moved: with moveBothPlayers on a symmetric map, the other player's counterpart
// (when it is not selected itself) takes the point-mirrored transform.
void applyCounterpart(EditContext& context, const ElementRef& ref);

}  // namespace am
