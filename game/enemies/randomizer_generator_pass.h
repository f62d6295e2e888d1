#pragma once
// The randomizer's pass over one generator file of a stage, right after it was read and before its
// needs are registered: the ship parts go to the places the run's manifest gives them, then enemy
// kinds and boss ids are shuffled, each generator from its own stream. Nothing changes outside a
// randomizer run. Main thread.
class GeneratorMgr;

namespace ambrel::randomizer {

// The part pass alone.
void applyPartManifest(int stage, const char* fileName, GeneratorMgr* manager);
// The part pass, then the enemy and boss pass; the spoiler's append file is flushed at the end.
void applyToGenerators(int stage, const char* fileName, GeneratorMgr* manager);

}  // namespace ambrel::randomizer
