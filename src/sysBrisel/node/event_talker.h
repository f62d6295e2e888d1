#pragma once
// The event side of a world object: the head of its event-listener list, below which the
// object's listeners hang as children.
#include "src/sysBrisel/node/core_node.h"

class EventListener : public CoreNode {
public:
    explicit EventListener(const char* name = "eventListeners") : CoreNode(name) {}

    virtual void eventHook() {}
};

class EventTalker {
public:
    EventListener eventListeners{"eventListeners"};
};
