#pragma once
// The motion table shared by the Budlet and captain animators: 90 motions, each with the animation
// it plays (motion 68 has none) and the name it is printed with.
#include "src/sysBrisel/shape/bani_animator.h"

struct BudlMotionTable {
    static constexpr int kMotionCount = 90;

    // The shared table, built on the current heap on first use (BaniBudlAnimator::createMotionTable).
    static const BaniMotionTable* create();
    // A table of its own on the current heap, leaving the shared one alone (the menus' previews).
    static const BaniMotionTable* build();
    // Forgets the table; the day's first animator builds it again (the game core at its start).
    static void clear() { shared = nullptr; }
    // The motion's name; "NULL" below 0 (and past the table).
    static const char* name(int motion);

    static inline const BaniMotionTable* shared = nullptr;
};
