/*
 * Finds collision parts by a linear search for the id or by a bounds-checked index, with null for
 * a miss.
 */
#include "src/sysBrisel/coll_info.h"

CollPart* CollInfo::getSphere(FourCharId wanted) {
    for (int i = 0; i < partCount; ++i) {
        if (parts[i].id == wanted) return &parts[i];
    }
    return nullptr;
}

CollPart* CollInfo::getPart(int index) { return index >= 0 && index < partCount ? &parts[index] : nullptr; }
