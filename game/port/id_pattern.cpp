/*
 * Compares an id with a pattern from the last position to the first, stopping at the first
 * mismatch.
 */
#include "game/port/id_pattern.h"

namespace ambrel {

bool idMatchesPattern(FourCharId id, FourCharId pattern) {
    constexpr char kAnyCharacter = '*';
    for (int position = 3; position >= 0; --position) {
        const char wanted = pattern.at(position);
        if (wanted != kAnyCharacter && wanted != id.at(position)) return false;
    }
    return true;
}

}  // namespace ambrel
