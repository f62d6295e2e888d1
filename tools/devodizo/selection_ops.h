#pragma once
// Operations on the current selection: the clipboard, turning, raising and dropping onto the
// ground, the tests that decide which handles and buttons are offered, and the view's hidden and
// locked lists with its day filter.
#include <cstdint>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/history/edit_doc.h"
#include "tools/devodizo/edit_context.h"

namespace am {

// The clipboard keeps what copySelection keeps; it counts as full when it holds an element that a
// paste inserts (course generators alone do not).
bool copyToClipboard(const EditDoc& edit, ambrel::MapDoc& clipboard, bool& clipboardFull);
void pasteClipboard(EditDoc& edit, const ambrel::MapDoc& clipboard, bool clipboardFull);

void rotateSelection(EditContext& context, double degrees);
void raiseSelection(EditContext& context, double units);
void dropSelectionToGround(EditContext& context);

bool selectionCanRaise(const EditDoc& edit);
bool selectionCanRotate(const EditDoc& edit);
bool selectionCanScale(const EditDoc& edit);
// A prop, construction or course generator is selected: what dropping onto the ground moves.
bool selectionCanDrop(const EditDoc& edit);

// Hidden by the hierarchy, or an enemy outside the viewed day (0: every day).
bool isHidden(const ambrel::MapDoc& doc, const std::vector<ElementRef>& hiddenList, std::int32_t previewDay,
              const ElementRef& ref);
bool isLocked(const std::vector<ElementRef>& lockedList, const ElementRef& ref);
void clearHiddenAndLocked(std::vector<ElementRef>& hiddenList, std::vector<ElementRef>& lockedList);
// Removes every entry equal to the reference, keeping the order of the rest.
void deselect(EditDoc& edit, const ElementRef& ref);

}  // namespace am
