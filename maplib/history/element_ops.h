#pragma once
// Adding, copying, pasting and (through EditDoc::deleteElements) deleting elements of the edited
// map, and switching its story mode on with a starting set-up. They change the document only;
// the caller touches the history and sets the selection.
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/history/element_ref.h"

namespace am {

// Appends a default element of the kind at (x, z); kinds it does not create give {kind, 0, 0}.
ElementRef addElement(ambrel::MapDoc& doc, std::uint32_t kind, double x, double z, const std::string& name);
// The clipboard: a default document holding copies of the referenced copyable elements.
ambrel::MapDoc copySelection(const ambrel::MapDoc& doc, const std::vector<ElementRef>& refs);
// Appends the clipboard's elements moved by (dx, dz); returns their references in append order.
std::vector<ElementRef> pasteElements(ambrel::MapDoc& doc, const ambrel::MapDoc& clip, double dx, double dz);
void enableStory(ambrel::MapDoc& doc, bool coop);

}  // namespace am
