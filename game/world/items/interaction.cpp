#include "game/world/items/interaction.h"

#include "src/sysBrisel/collision/coll_part.h"

int InteractAttack::getHitPartIndex() const {
    if (hitPart == nullptr) {
        return -1;
    }
    const FourCharId code = hitPart->code();
    const char first = code.at(0);
    if (first >= '0' && first <= '3') {
        return first - '0';
    }
    if (first >= '4' && first <= '9' && code.at(1) == '*' && code.at(2) == '*' && code.at(3) == '*') {
        return first - '0';
    }
    return -1;
}
