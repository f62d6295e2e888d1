#include "game/world/items/map_parts.h"

void MapSlider::start() {
    if (hasRoute) translation = route.start;
}
