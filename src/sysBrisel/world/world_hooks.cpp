/*
 * Holds one hook table for the program and forwards the determinism query.
 */
#include "src/sysBrisel/world/world_hooks.h"

#include "src/sysBrisel/system/run_mode_queries.h"

WorldHooks& worldHooks() {
    static WorldHooks hooks;
    return hooks;
}

bool worldIsDeterministic() { return ambrel::runModeQueries.deterministic(); }
