/*
 * Fetches five shapes from fixed paths through gsys and keeps the pointers in one shared object,
 * which globalShapes hands out by reference; they are null until loadGlobalShapes has run.
 */
#include "game/world/global_shapes.h"

#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {
const ambrel::ModuleLog kLog{"globalShape"};
}  // namespace

GlobalShapes& globalShapes() {
    // Constructed on the first call, so it exists whichever caller comes first.
    static GlobalShapes shapes;
    return shapes;
}

void loadGlobalShapes() {
    kLog.print("* loading global shapes ...\n");
    GlobalShapes& shapes = globalShapes();
    shapes.marker = gsys->loadShape("shapes/cursor/marker.mod", true);
    shapes.cursor = gsys->loadShape("shapes/cursor/cursor.mod", true);
    shapes.leaf = gsys->loadShape("budls/happas/leaf.mod", true);
    shapes.bud = gsys->loadShape("budls/happas/bud.mod", true);
    shapes.flower = gsys->loadShape("budls/happas/flower.mod", true);
    kLog.print("* done\n");
}
