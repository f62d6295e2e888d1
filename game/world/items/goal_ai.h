#pragma once
// The Onion's state graph: it waits, draws in what enters it (a user 0), lets out a pellet's
// sprouts and fireworks one every second check, and boots once when it is found.
#include "game/world/items/simple_ai.h"

class GoalAI : public StateWordAI {
public:
    static constexpr int kWait = 0;
    static constexpr int kAbsorb = 1;
    static constexpr int kAbsorbed = 2;
    static constexpr int kEmit = 3;
    static constexpr int kEmitWait = 4;
    static constexpr int kBoot = 5;
    static constexpr int kBootEmit = 6;
    static constexpr int kUserEntered = 0;
    static constexpr float kMotionSpeed = 30.0f;  // the speed an awake Onion's motions play at

    GoalAI();

    // The one graph every Onion shares, built on first use.
    static GoalAI& instance();
    // The Onion's own rule for its start: awake only when its colour has booted (bit colour + 3 of
    // the container flags) and the story is past its tutorial.
    static bool startsAwake(int containerFlags, int colour, bool tutorial);
    // An Onion's start: waiting when its rule says so or its colour has been found, else asleep in
    // the boot state until it is woken.
    static void start(ItemCreature& onion);
    // Moves an Onion to a state of the graph (an Onion not started yet is given it first).
    static void enter(ItemCreature& onion, int id);
    // Something went in: the Onion's user 0.
    static void entered(ItemCreature& onion);
};
