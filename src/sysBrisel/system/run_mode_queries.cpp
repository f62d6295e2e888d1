/*
 * Holds the one shared query table, its entries null until installed.
 */
#include "src/sysBrisel/system/run_mode_queries.h"

namespace ambrel {

RunModeQueries runModeQueries;

}  // namespace ambrel
