/*
 * Reads an owner's linked list of stickers by position, walking from its head on every call.
 */
#include "src/sysBrisel/world/stickers.h"

#include "src/sysBrisel/world/creature.h"

Stickers::Stickers(Creature* stuckTo) : owner(stuckTo), count(stuckTo->stickerCount()) {}

Creature* Stickers::getObject(int index) {
    // The end test compares with this refreshed count, so a walk stops early once stickers leave.
    count = owner->stickerCount();
    if (count == 0) return nullptr;
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    Creature* sticker = owner->stickers;
    for (int i = 0; i < index; ++i) sticker = sticker->nextSticker;
    return sticker;
}
