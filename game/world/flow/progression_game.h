#pragma once
// The progression repair's view of the running game: whether a saved game runs, the facts of its
// progress (with the built stage's inventory at a stage start) and the executor that carries out
// repair actions on the player state and the course-open mask.
#include "game/port/progression/repair_run.h"

namespace ambrel::flow {

bool progressionReady(bool stageStart);
pc::progression::ProgressionFacts gatherProgressionFacts(bool stageStart);
pc::progression::ActionExecutor* progressionExecutor();

}  // namespace ambrel::flow
