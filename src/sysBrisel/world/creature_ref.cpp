/*
 * Counts handles into objects, and stamps each handle with the object's generation so that a
 * release after resetCnt is skipped.
 */
#include "src/sysBrisel/world/creature_ref.h"

#include "src/sysBrisel/world/creature.h"

void RefCountable::addCnt() {
    ++refCount;
    addCntHook();
}

// The hook runs even at 0.
void RefCountable::subCnt() {
    if (refCount > 0) --refCount;
    subCntHook();
}

void RefCountable::resetCnt() {
    refCount = 0;
    ++generation;
}

// Setting the same creature again at count 1 goes 1, 0, 1, running both hooks.
void CreatureRef::set(Creature* target) {
    if (target_ != nullptr && !isStale()) target_->subCnt();
    target_ = target;
    generation_ = 0;
    if (target != nullptr) {
        generation_ = target->generation;
        target->addCnt();
    }
}

// Copying the old generation, not the creature's current one, keeps a stale handle stale.
void CreatureRef::moveFrom(CreatureRef& other) {
    if (&other == this) return;
    reset();
    target_ = other.target_;
    generation_ = other.generation_;
    other.target_ = nullptr;
    other.generation_ = 0;
}
