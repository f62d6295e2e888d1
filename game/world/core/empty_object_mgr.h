#pragma once
// An object manager of a day whose objects have no code yet: it holds and walks no objects, so the
// world passes can run, collide and draw it like any other manager.
#include "src/sysBrisel/world/object_mgr.h"

class EmptyObjectMgr : public ObjectMgr {
public:
    explicit EmptyObjectMgr(const char* nodeName) { name = nodeName; }

    Creature* getObject(int /*index*/) override { return nullptr; }
    int getFirst() override { return 0; }
    int getNext(int index) override { return index + 1; }
    bool isDone(int /*index*/) override { return true; }
};
