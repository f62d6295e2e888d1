#include "game/world/global_shapes.h"

#include "src/sysBrisel/system/system.h"

GlobalShapes& globalShapes() {
    static GlobalShapes shapes;
    return shapes;
}

void loadGlobalShapes() {
    GlobalShapes& shapes = globalShapes();
    shapes.marker = gsys->loadShape("shapes/cursor/marker.mod", true);
    shapes.cursor = gsys->loadShape("shapes/cursor/cursor.mod", true);
    shapes.leaf = gsys->loadShape("budls/happas/leaf.mod", true);
    shapes.bud = gsys->loadShape("budls/happas/bud.mod", true);
    shapes.flower = gsys->loadShape("budls/happas/flower.mod", true);
}
