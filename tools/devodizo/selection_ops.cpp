/*
 * Edits the selected elements as a group and answers which edits the selection allows. Rotating,
 * raising and dropping share changeEach, which reads each transform, lets a callback change or
 * refuse it, writes it back and updates the counterpart. The document is touched once per call,
 * after the loop, and only if something changed. The selectionCan tests just read, and the hidden
 * and locked helpers work on lists the caller passes in.
 */
#include "tools/devodizo/selection_ops.h"

#include <algorithm>
#include <cmath>

#include "maplib/history/element_ops.h"
#include "maplib/history/element_ref.h"

namespace am {

namespace {
constexpr double kPasteOffset = 60.0;
constexpr double kHeightChange = 0.001;  // smaller differences are not written

// Changes each valid selected element the change accepts; true when one was changed.
template <typename Change>
bool changeEach(EditContext& context, Change change) {
    bool any = false;
    // The loop walks a copy, so it stays valid even if a step inside it alters the live selection.
    const std::vector<ElementRef> selection = context.edit.selection;
    for (const ElementRef& ref : selection) {
        if (!context.edit.isValid(ref)) continue;
        ElementTransform t = elementTransform(context.edit.doc, ref);
        // A refusal discards the local t, so neither the element nor its counterpart is written.
        if (!change(ref, t)) continue;
        setElementTransform(context.edit.doc, ref, t);
        applyCounterpart(context, ref);
        any = true;
    }
    if (any) context.edit.touch();
    return any;
}
}  // namespace

bool copyToClipboard(const EditDoc& edit, ambrel::MapDoc& clipboard, bool& clipboardFull) {
    // The previous clipboard is replaced even by an empty result, so the flag is recomputed with
    // it.
    clipboard = copySelection(edit.doc, edit.selection);
    clipboardFull = !clipboard.pellets.empty() || !clipboard.pieces.empty() || !clipboard.guards.empty() ||
                    !clipboard.props.empty() || !clipboard.walls.empty() || !clipboard.ponds.empty() ||
                    !clipboard.enemies.empty() || !clipboard.objects.empty();
    return clipboardFull;
}

void pasteClipboard(EditDoc& edit, const ambrel::MapDoc& clipboard, bool clipboardFull) {
    if (!clipboardFull) return;
    // The clipboard itself is not moved, so a second paste gets the same offset of 60 as the
    // first.
    edit.selection = pasteElements(edit.doc, clipboard, kPasteOffset, kPasteOffset);
    edit.touch();
}

void rotateSelection(EditContext& context, double degrees) {
    changeEach(context, [&](const ElementRef& ref, ElementTransform& t) {
        if (!elementCaps(ref.kind).canRotateY) return false;
        // The angle is not wrapped here: 350 turned by 15 is handed on as 365.
        t.rotY += degrees;
        return true;
    });
}

void raiseSelection(EditContext& context, double units) {
    changeEach(context, [&](const ElementRef& ref, ElementTransform& t) {
        if (!elementCaps(ref.kind).freeHeight) return false;
        t.y += units;
        return true;
    });
}

void dropSelectionToGround(EditContext& context) {
    const GroundQuery ground = context.ground();
    changeEach(context, [&](const ElementRef& ref, ElementTransform& t) {
        // Zero is the target of a construction; the other two kinds replace it. Over ground at 20,
        // a prop at 35 goes to 20, a construction at 35 to 0.
        double height = 0.0;
        if (ref.kind == static_cast<std::uint32_t>(ElementKind::Prop) ||
            ref.kind == static_cast<std::uint32_t>(ElementKind::CourseGen)) {
            height = ground.groundHeight(t.x, t.z);
        } else if (ref.kind != static_cast<std::uint32_t>(ElementKind::Construction)) {
            return false;  // a construction's height is its offset above the ground
        }
        // An element already in place is refused, so dropping twice does not touch the document
        // again.
        if (std::fabs(height - t.y) < kHeightChange) return false;
        t.y = height;
        return true;
    });
}

bool selectionCanRaise(const EditDoc& edit) {
    return std::any_of(edit.selection.begin(), edit.selection.end(),
                       [](const ElementRef& ref) { return elementCaps(ref.kind).freeHeight; });
}

bool selectionCanRotate(const EditDoc& edit) {
    // Several elements pass without a look at their kinds; rotateSelection skips those that cannot
    // turn.
    if (edit.selection.size() > 1) return true;
    return edit.selection.size() == 1 && edit.isValid(edit.selection[0]) &&
           elementCaps(edit.selection[0].kind).canRotateY;
}

bool selectionCanDrop(const EditDoc& edit) {
    return std::any_of(edit.selection.begin(), edit.selection.end(), [](const ElementRef& ref) {
        return ref.kind == static_cast<std::uint32_t>(ElementKind::Prop) ||
               ref.kind == static_cast<std::uint32_t>(ElementKind::Construction) ||
               ref.kind == static_cast<std::uint32_t>(ElementKind::CourseGen);
    });
}

bool selectionCanScale(const EditDoc& edit) {
    // all_of is true for an empty range, so the empty selection is answered first.
    if (edit.selection.empty()) return false;
    return std::all_of(edit.selection.begin(), edit.selection.end(),
                       [&](const ElementRef& ref) { return edit.isValid(ref) && elementCaps(ref.kind).canScale; });
}

bool isHidden(const ambrel::MapDoc& doc, const std::vector<ElementRef>& hiddenList, std::int32_t previewDay,
              const ElementRef& ref) {
    if (std::find(hiddenList.begin(), hiddenList.end(), ref) != hiddenList.end()) return true;
    if (previewDay <= 0 || ref.kind != static_cast<std::uint32_t>(ElementKind::Enemy) || !isValidRef(doc, ref)) {
        return false;
    }
    const ambrel::MapEnemy& enemy = doc.enemies[static_cast<std::size_t>(ref.index)];
    // Both bounds are inclusive and 0 leaves a side open: from 3 until 5 shows on days 3, 4 and 5
    // and hides on 2 and 6.
    return (enemy.fromDay != 0 && previewDay < enemy.fromDay) || (enemy.untilDay != 0 && enemy.untilDay < previewDay);
}

bool isLocked(const std::vector<ElementRef>& lockedList, const ElementRef& ref) {
    return std::find(lockedList.begin(), lockedList.end(), ref) != lockedList.end();
}

void clearHiddenAndLocked(std::vector<ElementRef>& hiddenList, std::vector<ElementRef>& lockedList) {
    hiddenList.clear();
    lockedList.clear();
}

void deselect(EditDoc& edit, const ElementRef& ref) { std::erase(edit.selection, ref); }

}  // namespace am
