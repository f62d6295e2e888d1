#pragma once
// The randomizer's choices of enemy kinds and boss ids, with their tables, and the log of every
// swap (standard error, and the spoiler's "[Enemies]" lines once the spoiler is on). The pass
// over a stage's generators stands with the generators and calls these. Main thread.
#include <cstdint>

#include "game/port/randomizer_streams.h"

namespace ambrel::randomizer {

// Enemy kind flags: 0x1 and 0x2 never take part (0x2: pieces of another enemy), 0x200 replaced but
// never chosen, 0x100 can carry a ship part; 0x10 hazard, else 0x40 water, else 0x20 or 0x8
// airborne, else ground.
enum EnemyFlag : std::uint32_t {
    kExcluded = 0x1,
    kPieceOfAnother = 0x2,
    kAirborneToo = 0x8,
    kHazard = 0x10,
    kAirborne = 0x20,
    kWater = 0x40,
    kCarrier = 0x100,
    kReplacedOnly = 0x200,
};
enum class EnemyCategory { kGround, kHazard, kWater, kAirborne };
struct EnemyRow {
    std::int32_t kind;
    const char* name;
    std::uint32_t flags;
};
inline constexpr int kEnemyKinds = 35;
inline constexpr int kBossIds = 10;
extern const EnemyRow enemyTable[kEnemyKinds];
extern const char* const bossNames[kBossIds];

// A kind's category; kinds past the table count as ground.
EnemyCategory enemyCategory(int kind);
// "?" past the tables.
const char* enemyName(int kind);
const char* bossName(int id);
bool isTrueBoss(int id);
bool mayDropPart(int id);

// Another kind for an enemy of `current` kind: one draw among the kinds that may be chosen (of the
// same category when asked, carriers only when it carries a part); none: `current`, no draw.
int pickEnemyKind(RngState& state, int current, bool carriesPart, bool sameCategory);
// Another boss id: restricted to the true bosses, or any of the list; only those that may drop a
// part when this one does; none: `current`, no draw.
int pickBossKind(RngState& state, int current, bool dropsPart, bool restricted);
// "[RND] stage %d %s #%d: %s -> %s" on standard error, and the spoiler's line for `day` when the
// spoiler's append file is or can be opened.
void logSwap(int stage, const char* fileName, int index, const char* oldName, const char* newName, int day);
// The append file flushed when open (the end of each generator pass).
void flushSpoilerAppend();

}  // namespace ambrel::randomizer
