/*
 * Holds one process-wide query table, which setScreenGameQueries replaces whole, empty entries
 * included.
 */
#include "game/screens/screen_game_queries.h"

namespace zen {
namespace {

ScreenGameQueries sQueries;

}  // namespace

void setScreenGameQueries(const ScreenGameQueries& queries) { sQueries = queries; }

const ScreenGameQueries& screenGameQueries() { return sQueries; }

}  // namespace zen
