#include "game/port/coop_direct_start.h"

namespace ambrel::coop {

DirectStart directStart;

}  // namespace ambrel::coop
