#pragma once
// The map maker's edited document: the map being edited, a committed copy, whole-document undo
// and redo snapshots with the name of each step, the selection and two change counters.
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/history/element_ref.h"

namespace am {

struct EditDoc {
    ambrel::MapDoc doc;
    std::string path;
    bool modified = false;
    std::vector<ElementRef> selection;  // in selection order, no duplicates
    std::int32_t historyVersion = 0;    // 0: no document loaded yet
    std::int32_t changeCount = 0;
    std::string pendingLabel;
    ambrel::MapDoc committed;
    bool pending = false;
    std::vector<ambrel::MapDoc> undoStack;  // newest last
    std::vector<ambrel::MapDoc> redoStack;
    std::vector<std::string> undoLabels;
    std::vector<std::string> redoLabels;

    // Tools call this after every change they make to doc.
    void touch();
    // Makes everything touched since the last step one undo step, unless held or nothing is pending.
    void commit(bool hold);
    // Step back or forward. Refused (false, nothing changes) while an edit is pending: the
    // uncommitted change would otherwise be filed under the label of the step it undoes.
    bool undo();
    bool redo();
    void reset(const ambrel::MapDoc& document, const std::string& filePath);

    void select(const ElementRef& ref, bool toggle);
    bool isSelected(const ElementRef& ref) const;
    void pruneSelection();
    bool isValid(const ElementRef& ref) const;
    // Deletes the valid, removable elements named; sorts the list in place.
    void deleteElements(std::vector<ElementRef>& refs);
    // deleteElements under the name the editing rules use.
    void removeElements(std::vector<ElementRef>& refs) { deleteElements(refs); }

private:
    bool step(std::vector<ambrel::MapDoc>& from, std::vector<std::string>& fromLabels, std::vector<ambrel::MapDoc>& to,
              std::vector<std::string>& toLabels);
};

}  // namespace am
