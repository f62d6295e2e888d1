#pragma once
// What a map spends of the game's limits, counted as the game counts it: both sides of a
// symmetric map.
#include "maplib/document/map_doc.h"

namespace am {

struct GameBudget {
    double enemies = 0;
    double bosses = 0;
    double constructions = 0;
    double pellets = 0;
    double pieces = 0;
    double guards = 0;
};

GameBudget gameBudget(const ambrel::MapDoc& doc);

}  // namespace am
