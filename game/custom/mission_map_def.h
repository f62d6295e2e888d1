#pragma once
// The selected mission map's definition, which the mission map's load points here once the map is
// loaded and accepted (missionMapState 1). Null until then. Main thread only.
#include "maplib/document/map_def.h"

namespace ambrel {

inline const MapDef* missionMapDef = nullptr;

}  // namespace ambrel
