/*
 * Sizes a pointer table at run time; negative counts become empty.
 */
#include "src/sysBrisel/node/npointer_table.h"

void NPointerTable::alloc(NPointerTable& table, int count) {
    table.count = count > 0 ? count : 0;
    table.pointers = table.count > 0 ? new void*[table.count]() : nullptr;
}
