/*
 * Shares a function-local hook table among callers and passes on the determinism query.
 */
#include "src/sysBrisel/world_hooks.h"

#include "src/sysBrisel/run_mode_queries.h"

WorldHooks& worldHooks() {
    static WorldHooks hooks;
    return hooks;
}

bool worldIsDeterministic() { return ambrel::runModeQueries.deterministic(); }
