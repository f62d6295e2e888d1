/*
 * Keeps undo history as whole copies of the document. Tools edit doc and call touch(); commit()
 * then files the previous committed copy as one step and makes doc the new one. undo() and redo()
 * are the same move with the stacks swapped. Each snapshot stack must stay the same length as its
 * label stack.
 */
#include "maplib/history/edit_doc.h"

#include <algorithm>
#include <utility>

namespace am {

void EditDoc::touch() {
    ++changeCount;
    pending = true;
}

void EditDoc::commit(bool hold) {
    if (!pending || hold) return;
    // The state before the edit is stored, not doc, which already holds the change.
    undoStack.push_back(committed);
    undoLabels.push_back(pendingLabel);
    // A new edit ends the redo branch.
    redoStack.clear();
    redoLabels.clear();
    committed = doc;
    pending = false;
    modified = true;
    ++historyVersion;
    ++changeCount;
}

bool EditDoc::step(std::vector<ambrel::MapDoc>& from, std::vector<std::string>& fromLabels,
                   std::vector<ambrel::MapDoc>& to, std::vector<std::string>& toLabels) {
    if (from.empty() || pending) return false;
    // The current state goes to the opposite stack with the same label, so the step can be
    // reversed.
    to.push_back(doc);
    doc = std::move(from.back());
    from.pop_back();
    toLabels.push_back(std::move(fromLabels.back()));
    fromLabels.pop_back();
    committed = doc;
    pending = false;
    modified = true;
    // The restored document may lack elements that were selected.
    pruneSelection();
    ++historyVersion;
    ++changeCount;
    return true;
}

bool EditDoc::undo() { return step(undoStack, undoLabels, redoStack, redoLabels); }

bool EditDoc::redo() { return step(redoStack, redoLabels, undoStack, undoLabels); }

void EditDoc::reset(const ambrel::MapDoc& document, const std::string& filePath) {
    doc = document;
    committed = document;
    path = filePath;
    modified = false;
    pending = false;
    undoStack.clear();
    redoStack.clear();
    undoLabels.clear();
    redoLabels.clear();
    selection.clear();
    ++historyVersion;
    ++changeCount;
}

void EditDoc::select(const ElementRef& ref, bool toggle) {
    if (!toggle) {
        selection.assign(1, ref);
        return;
    }
    const auto found = std::find(selection.begin(), selection.end(), ref);
    if (found != selection.end()) {
        selection.erase(found);
    } else {
        selection.push_back(ref);
    }
}

bool EditDoc::isSelected(const ElementRef& ref) const {
    return std::find(selection.begin(), selection.end(), ref) != selection.end();
}

void EditDoc::pruneSelection() {
    std::erase_if(selection, [this](const ElementRef& ref) { return !isValid(ref); });
}

bool EditDoc::isValid(const ElementRef& ref) const { return isValidRef(doc, ref); }

}  // namespace am
