#pragma once
// What the engine's world objects call of the layers above them (game core, items, audio,
// effects). Each layer installs its own entries at start-up; an empty entry is skipped. The run
// modes are asked through run_mode_queries.h.
class Creature;
class Generator;
class SeContext;

struct WorldHooks {
    // The generator that spawned a creature is told of its death.
    void (*informDeath)(Generator& generator, Creature& creature) = nullptr;
    // A held bomb whose holder dies: marked dropped and told so, unless its AI already left it.
    void (*dropHeldBomb)(Creature& bomb) = nullptr;
    // The creature's sound context follows it (first thing of every update).
    void (*updateSound)(SeContext& context) = nullptr;
    // A positioned sound effect on the creature's context.
    void (*playSound)(SeContext& context, int soundId) = nullptr;
    // Releases the context's live event, if any, and marks the context empty.
    void (*releaseSoundEvent)(SeContext& context) = nullptr;
    // Finishes the first active particle generator bound to the creature.
    void (*finishBoundParticles)(Creature& creature) = nullptr;
    // The current state id of a Budl's state machine (the Budl code), for the collision trace.
    int (*budlStateId)(Creature& budl) = nullptr;
    // A Budl fell out of the world: the day's fall counter of its colour counts it.
    void (*countBudlFall)(Creature& budl) = nullptr;
    // A pellet's configuration name, for the line that reports its fall out of the world.
    const char* (*pelletName)(Creature& pellet) = nullptr;
};

// The installed entries; layers assign the ones they serve.
WorldHooks& worldHooks();

// Whether the deterministic fixed-step mode is on: nothing the simulation decides may then depend
// on the view (no grid culling, every shadow drawn).
bool worldIsDeterministic();
