/*
 * Passes translated warnings to the toast sink when one is set, and carries a moved element's
 * transform over to the other player's counterpart.
 */
#include "tools/devodizo/edit_context.h"

#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"

namespace am {

void EditContext::warn(const char* spanish) const {
    if (notify) notify(1, ambrel::tr(spanish));
}

void applyCounterpart(EditContext& context, const ElementRef& ref) {
    ElementRef other;
    // The call to mirrored fills in the counterpart, so it must come before the selection check.
    if (context.moveBothPlayers && context.edit.doc.rotate180 && ref.mirrored(other) &&
        !context.edit.isSelected(other)) {
        mirrorElement(context.edit.doc, ref);
    }
}

}  // namespace am
