#pragma once
// A walk over the creatures stuck to one creature that survives stickers leaving the list
// while it runs: every read recounts the list.
#include "src/sysBrisel/world/iterator.h"

class Stickers : public Traversable {
public:
    explicit Stickers(Creature* owner);

    // The i-th sticker; null when the list became empty, the last one when it shrank below i.
    Creature* getObject(int index) override;
    int getFirst() override { return 0; }
    int getNext(int index) override { return index + 1; }
    bool isDone(int index) override { return index >= count; }

    Creature* owner;
    int count;
};
