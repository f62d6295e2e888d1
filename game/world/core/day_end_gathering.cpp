#include "game/world/core/day_end_gathering.h"

#include "src/sysBrisel/system/module_log.h"

namespace {
const ambrel::ModuleLog kLog{"gameCoreSection"};
}  // namespace

void enterFreeBudlets() {
    // No Onion and no ship stand in a stage until the items' code lands, so no free Budlet is
    // within their gathering range and none enters.
    const int onionEntries = 0;
    const int shipEntries = 0;
    kLog.print("enterFreeBudlets %d + %d = %d\n", onionEntries, shipEntries, onionEntries + shipEntries);
}
