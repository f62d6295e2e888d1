// Movement, collisions and sticking of creatures: the least the update passes need. The moves
// against the map, the collision response, ropes, platforms and stick points come with the
// map and collision code.
#include "src/sysBrisel/creature.h"

void Creature::startStick(Creature* target) { startStickPart(target, nullptr); }

// Puts this creature at the head of the target's doubly linked sticker list, newest first. Any
// earlier attachment is ended first, since the one pair of links can serve only one list. A null
// target changes nothing, not even a current attachment.
void Creature::startStickPart(Creature* target, CollPart* part) {
    if (target == nullptr) return;
    if (stickTarget != nullptr) endStick();
    stickTarget = target;
    stickPart = part;
    prevSticker = nullptr;
    nextSticker = target->stickers;
    if (target->stickers != nullptr) target->stickers->prevSticker = this;
    target->stickers = this;
    flags |= kStuckToObject;
    // Called once the links and the flag are set, so both hooks see the finished attachment.
    target->stickerAdded(*this);
    stickStarted(*target, part);
}

void Creature::removeSticker(Creature& sticker) {
    // Membership is proved by walking the list before any link is touched; a creature that is not
    // in this list is left alone and no hook runs.
    bool member = stickers == &sticker;
    for (Creature* s = stickers; !member && s != nullptr; s = s->nextSticker) member = s->nextSticker == &sticker;
    if (!member) return;
    if (stickers == &sticker) stickers = sticker.nextSticker;
    if (sticker.prevSticker != nullptr) sticker.prevSticker->nextSticker = sticker.nextSticker;
    if (sticker.nextSticker != nullptr) sticker.nextSticker->prevSticker = sticker.prevSticker;
    sticker.prevSticker = sticker.nextSticker = nullptr;
    stickerRemoved(sticker);
}

void Creature::endStickObject() {
    if (stickTarget != nullptr) stickTarget->removeSticker(*this);
}

void Creature::endStick() {
    // Must come first, because the list to leave is found through stickTarget, which is cleared
    // next.
    endStickObject();
    stickTarget = nullptr;
    stickPart = nullptr;
    flags &= ~kStuckToObject;
}

void Creature::updateVelocity() {}

void Creature::moveAndCollide(float dt) {
    position.x += velocity.x * dt;
    position.y += velocity.y * dt;
    position.z += velocity.z * dt;
}

void Creature::collisionCheck() {
    lastPosition = position;
    if (Creature* held = holding.get()) held->position = getHoldPosition();
}

void Creature::stickUpdate() {}

void Creature::stimulateStickers(Interaction& interaction, Condition* condition) {
    for (Creature* s = stickers; s != nullptr;) {
        // Read before the interaction, which may make s let go; removeSticker clears its links and
        // the walk would end early.
        Creature* next = s->nextSticker;
        if (condition == nullptr || condition->satisfy(*s)) s->acceptInteraction(interaction);
        s = next;
    }
}

void Creature::updateRope() {}

void Creature::ridePlatform() {}

void Creature::keepOnStickPoint() {}
