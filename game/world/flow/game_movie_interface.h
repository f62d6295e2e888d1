#pragma once
// The main game's message interface in the least form the day needs until the movie interface's
// own code lands: messages and cut-scene requests are accepted and dropped.
#include "game/world/flow/game_interface.h"

class NewBudlGameSetupSection;

class GameMovieInterface final : public GameInterface {
public:
    static constexpr int kQueueCapacity = 32;

    explicit GameMovieInterface(NewBudlGameSetupSection* section) : section(section) {}

    NewBudlGameSetupSection* section;
};
