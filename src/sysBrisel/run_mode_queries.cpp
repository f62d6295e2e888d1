/*
 * Defines the one runModeQueries object that the ambrel namespace shares.
 */
#include "src/sysBrisel/run_mode_queries.h"

namespace ambrel {

RunModeQueries runModeQueries;

}  // namespace ambrel
