#pragma once
// What a creature's collisionCallback is told: the creature it met, the collision part involved
// (or null), and for a creature standing on another's platform, that platform part.
class CollPart;
class Creature;

class CollEvent {
public:
    CollEvent(Creature* other, CollPart* part, CollPart* platformPart = nullptr)
        : other(other), part(part), platformPart(platformPart) {}

    Creature* other;
    CollPart* part;
    CollPart* platformPart;
};
