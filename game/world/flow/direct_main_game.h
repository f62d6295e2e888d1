#pragma once
// A co-op run started from the command line (--coop-direct) goes straight into its first day: the
// section that stands for the one-player game prepares a new game (player state, generator cache,
// stage list), shows the stage banner and builds the main game on the first stage. The story's own
// path from the title to the day replaces it when it is in the program.
#include "game/world/flow/section.h"

class DirectMainGameSection : public Section {
public:
    DirectMainGameSection() : Section("<OnePlayerSection>") {}

    void init() override;

    static Section* build();
    // The direct start is requested: the program's first section is this one.
    static bool requested();
};
