/*
 * Walks a Traversable by index; first and next both end by skipping the objects the filter
 * refuses, so the walk rests on an accepted object or at its end.
 */
#include "src/sysBrisel/world/iterator.h"

#include "src/sysBrisel/world/creature.h"

bool CndIsAtari::satisfy(Creature& creature) { return creature.isAtari(); }

void Iterator::skipRefused() {
    if (filter == nullptr) return;
    while (!owner->isDone(index)) {
        Creature* object = owner->getObject(index);
        // A null object also stops the skipping, and isDone then reports the walk as finished.
        if (object == nullptr || filter->satisfy(*object)) return;
        index = owner->getNext(index);
    }
}

void Iterator::first() {
    index = owner->getFirst();
    skipRefused();
}

void Iterator::next() {
    index = owner->getNext(index);
    skipRefused();
}

bool Iterator::isDone() { return owner->isDone(index) || owner->getObject(index) == nullptr; }

// A walk stepped back before its first object reads the first one.
Creature* Iterator::operator*() { return owner->getObject(index == -1 ? 0 : index); }
