/*
 * Keeps one clamped, tick-stamped stick entry per player and, on each update, hands the strongest
 * recent one to setStickInput.
 */
#include "game/audio/stick_input.h"

#include <algorithm>

#include "game/audio/sound_interface.h"

namespace vaudio {

namespace {

StickInputEntry gEntries[kStickInputPlayers];

int clamped(int v) { return std::clamp(v, -kStickInputLimit, kStickInputLimit); }

}  // namespace

void setPlayerStickInput(int player, int x, int y, std::uint32_t tick) {
    if (player < 0 || player >= kStickInputPlayers) return;
    gEntries[player] = StickInputEntry{clamped(x), clamped(y), tick, true};
    // The entry just written has age 0, so a player letting go of the stick takes effect at once.
    if (const StickInputEntry* strongest = strongestStickInput(tick)) setStickInput(strongest->x, strongest->y);
}

const StickInputEntry* strongestStickInput(std::uint32_t tick) {
    const StickInputEntry* strongest = nullptr;
    // Starting at -1 lets a centred stick (strength 0) be chosen; on a tie the lower player number
    // stays.
    int most = -1;
    for (const StickInputEntry& e : gEntries) {
        // The age is an unsigned difference: at tick 100, stamps 99 and 100 count, 98 is too old,
        // and 101 wraps to a huge age and is skipped.
        if (!e.stamped || tick - e.tick >= kStickInputTicks) continue;
        const int strength = e.x * e.x + e.y * e.y;
        if (strength > most) {
            most = strength;
            strongest = &e;
        }
    }
    return strongest;
}

const StickInputEntry& playerStickInput(int player) {
    static const StickInputEntry kNone{};
    return player >= 0 && player < kStickInputPlayers ? gEntries[player] : kNone;
}

void resetStickInputs() {
    for (StickInputEntry& e : gEntries) e = StickInputEntry{};
}

}  // namespace vaudio
