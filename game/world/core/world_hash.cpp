/*
 * Two functions here only copy values and leave the hashing to their callers, while worldExtraHash
 * runs its own StateHasher and returns the finished number.
 */
#include "game/world/core/world_hash.h"

#include "game/port/coop_state.h"
#include "game/port/versus_match.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/versus_rules.h"
#include "game/world/flow/game_flow.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/world/creature.h"

ambrel::det::CreatureHashBlock creatureHashBlock(const Creature& c) {
    return {{c.position.x, c.position.y, c.position.z},
            {c.rotation.x, c.rotation.y, c.rotation.z},
            {c.velocity.x, c.velocity.y, c.velocity.z},
            {c.targetVelocity.x, c.targetVelocity.y, c.targetVelocity.z},
            c.faceDirection};
}

namespace ambrel::det {

WorldHashFields worldHashFields() {
    const GameFlow& flow = gameflow();
    WorldHashFields fields;
    fields.timeOfDay = flow.timeOfDay;
    fields.day = flow.day;
    // Before a player state exists, hasPlayerState and the four counters keep the defaults that
    // WorldHashFields gives them.
    if (playerState != nullptr) {
        fields.hasPlayerState = true;
        fields.budletDied = playerState->budletDied;
        fields.counterAfterBorn = playerState->counterAfterBorn;
        fields.budletBorn = playerState->budletBorn;
        fields.plucked = playerState->plucked;
    }
    return fields;
}

std::uint64_t worldExtraHash() {
    if (!coop::isTwoCaptainMode()) return 0;
    StateHasher h;
    h.addU64(vs::stateHash());
    // Two hashes can be compared only if both sides add the same values in the same order, so keep
    // this list and the adds around it in step on every machine.
    for (const GameStat::Counter* c : {&GameStat::map, &GameStat::container, &GameStat::born, &GameStat::dead}) {
        for (const std::int32_t v : c->values) h.addI32(v);
    }
    h.addI32(GameStat::pellets);
    h.addF32(gameflow().timeOfDay);
    h.addU64(versusStateHash());
    return h.value();
}

}  // namespace ambrel::det
