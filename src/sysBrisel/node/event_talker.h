#pragma once
// The event side of a world object: the head of its event-listener list, below which the
// object's listeners hang as children.
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"

// What a world object tells its listeners: the kind of event and the value that goes with it.
struct Event {
    std::int32_t type = 0;
    std::uint32_t value = 0;
};

class EventListener : public CoreNode {
public:
    explicit EventListener(const char* name = "eventListeners") : CoreNode(name) {}

    virtual void eventHook(const Event& /*event*/) {}
};

class EventTalker {
public:
    // Each listener below the head hears the event, in the order they were added.
    void informEvent(const Event& event) {
        for (CoreNode* n = eventListeners.child; n != nullptr; n = n->next) {
            static_cast<EventListener*>(n)->eventHook(event);
        }
    }

    EventListener eventListeners{"eventListeners"};
};
