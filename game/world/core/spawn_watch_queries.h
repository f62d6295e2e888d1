#pragma once
// The spawn watches' tests of kinds 1, 2 and 4 (a building destroyed, a work object finished, a
// state word), which belong to the items' and work objects' code; an empty entry answers false.
#include <cstdint>

class Creature;

struct SpawnWatchQueries {
    bool (*buildingDestroyed)(Creature& object) = nullptr;
    bool (*workObjectFinished)(Creature& object) = nullptr;
    std::int32_t (*stateWord)(Creature& object) = nullptr;
};
SpawnWatchQueries& spawnWatchQueries();
