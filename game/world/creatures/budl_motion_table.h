#pragma once
// The motion table shared by the Budlet and captain animators: 90 motions. Each motion plays the
// animation of its own number until the Budlets' code gives the table its real rows.
#include "src/sysBrisel/shape/bani_animator.h"

struct BudlMotionTable {
    static constexpr int kMotionCount = 90;

    // The shared table, built on the current heap on first use (BaniBudlAnimator::createMotionTable).
    static const BaniMotionTable* create();
    // Forgets the table; the day's first animator builds it again (the game core at its start).
    static void clear() { shared = nullptr; }

    static inline const BaniMotionTable* shared = nullptr;
};
