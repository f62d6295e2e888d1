/*
 * Chooses replacement enemy kinds and boss ids and logs the swaps. Both pick functions collect the
 * permitted entries in table order and make one draw from the caller's stream, so the tables'
 * order and flags decide what a given stream state yields. logSwap writes to standard error and,
 * for a spoiler run, to an append file that flushSpoilerAppend pushes out.
 */
#include "game/port/randomizer_shuffle.h"

#include <cstdio>

#include "game/port/randomizer_run.h"

namespace ambrel::randomizer {

namespace {

constexpr std::uint32_t kSpoilerFlag = 0x200;
// The ids a boss pick can draw. Ids 6, 8 and 9 are left out, so a pick returns one of them only as
// its unchanged `current`.
constexpr int kBaseBosses[] = {0, 1, 2, 3, 4, 5, 7};
// Indexed by boss id, like the next table. A restricted pick therefore draws from 0, 1, 2, 3 and
// 7.
constexpr bool kTrueBoss[kBossIds] = {true, true, true, true, false, false, false, true, false, false};
constexpr bool kPartDropper[kBossIds] = {true, true, true, true, false, true, false, true, false, false};

// Opened on the first swap of a spoiler run and kept for the process: later runs' swaps follow.
std::FILE* gSpoilerAppend = nullptr;

bool choosable(const EnemyRow& row) { return (row.flags & (kExcluded | kPieceOfAnother | kReplacedOnly)) == 0; }

}  // namespace

// Row n must describe kind n, because enemyCategory and enemyName index by kind. For example 0x120
// on row 11 is carrier plus airborne, and 0x214 on row 1 includes replaced-only and hazard, so
// that kind can be swapped out but never drawn.
const EnemyRow enemyTable[kEnemyKinds] = {
    {0, "Yellow Plonktoad", 0x100},
    {1, "Boulder Spawner", 0x214},
    {2, "Rolling Boulder", 0x210},
    {3, "Dwarf Grumpet", 0x100},
    {4, "Spotty Grumpet", 0x180},
    {5, "Glimmerfly Spawner", 0xc},
    {6, "Glimmerfly", 0x220},
    {7, "Podbloom", 0x100},
    {8, "Crumbler", 0x100},
    {9, "Sporecap", 0x180},
    {10, "Pearly Snapshell", 0x144},
    {11, "Swooping Swoopmite", 0x120},
    {12, "Crumbler Nest", 0x10},
    {13, "Snapshell Pearl", 0x2},
    {14, "Snapshell Pearl (part)", 0x2},
    {15, "Fiery Gustboar", 0x100},
    {16, "Puffy Gustboar", 0x120},
    {17, "Armored Boomcrawler", 0x180},
    {18, "Female Nibbleworm", 0x100},
    {19, "Male Nibbleworm", 0x100},
    {20, "Snipwing", 0x120},
    {21, "Giant Egg", 0x0},
    {22, "Smoky Murkle", 0x180},
    {23, "Fire Geyser", 0x10},
    {24, "Thumpkin", 0x100},
    {25, "Plonkling", 0x140},
    {26, "Usuba", 0x21},
    {27, "Dorvel3", 0x1},
    {28, "Dorvel4", 0x1},
    {29, "Dorvel5", 0x1},
    {30, "Water Plodder", 0x40},
    {31, "Dwarf Grumbrute", 0x100},
    {32, "Spotty Grumbrute", 0x180},
    {33, "Plonktoad", 0x100},
    {34, "Trevik1", 0x1},
};

const char* const bossNames[kBossIds] = {"Beady Stiltmaw",
                                         "Burrowing Hookneck",
                                         "Blobmire",
                                         "Emperor Grumlord",
                                         "Iridescent Glintbug",
                                         "Sweetbell Bud",
                                         "Emperor (back)",
                                         "Burrowing Hookneck (box)",
                                         "Water Spout",
                                         "Geyser"};

EnemyCategory enemyCategory(int kind) {
    if (kind < 0 || kind >= kEnemyKinds) return EnemyCategory::kGround;
    const std::uint32_t flags = enemyTable[kind].flags;
    if ((flags & kHazard) != 0) return EnemyCategory::kHazard;
    if ((flags & kWater) != 0) return EnemyCategory::kWater;
    // Either bit is enough: kind 5 with 0xc has only 0x8 of the two and is airborne.
    if ((flags & (kAirborne | kAirborneToo)) != 0) return EnemyCategory::kAirborne;
    return EnemyCategory::kGround;
}

const char* enemyName(int kind) { return kind >= 0 && kind < kEnemyKinds ? enemyTable[kind].name : "?"; }
const char* bossName(int id) { return id >= 0 && id < kBossIds ? bossNames[id] : "?"; }
bool isTrueBoss(int id) { return id >= 0 && id < kBossIds && kTrueBoss[id]; }
bool mayDropPart(int id) { return id >= 0 && id < kBossIds && kPartDropper[id]; }

// `current` is not taken out of the list, so a draw may return the same kind. For a water enemy
// that carries a part, with the category kept, the candidates are 10 and 25; kind 30 is water but
// no carrier.
int pickEnemyKind(RngState& state, int current, bool carriesPart, bool sameCategory) {
    int candidates[kEnemyKinds];
    int count = 0;
    const EnemyCategory category = enemyCategory(current);
    for (const EnemyRow& row : enemyTable) {
        if (!choosable(row)) continue;
        if (sameCategory && enemyCategory(row.kind) != category) continue;
        if (carriesPart && (row.flags & kCarrier) == 0) continue;
        candidates[count++] = row.kind;
    }
    // Happens for a hazard that carries a part when the category is kept: the choosable hazards,
    // 12 and 23, are not carriers. Returning without a draw leaves the stream where it was.
    if (count == 0) return current;
    return candidates[below(state, std::uint32_t(count))];
}

// The two conditions combine. Unrestricted, a boss that drops a part draws from 0, 1, 2, 3, 5 and
// 7; restricted, the part condition removes nothing more, because every true boss may drop one.
int pickBossKind(RngState& state, int current, bool dropsPart, bool restricted) {
    int candidates[kBossIds];
    int count = 0;
    for (const int id : kBaseBosses) {
        if (restricted && !isTrueBoss(id)) continue;
        if (dropsPart && !mayDropPart(id)) continue;
        candidates[count++] = id;
    }
    if (count == 0) return current;
    return candidates[below(state, std::uint32_t(count))];
}

void logSwap(int stage, const char* fileName, int index, const char* oldName, const char* newName, int day) {
    // Passing null to %s is undefined, so a missing file name prints as empty text.
    const char* file = fileName != nullptr ? fileName : "";
    std::fprintf(stderr, "[RND] stage %d %s #%d: %s -> %s\n", stage, file, index, oldName, newName);
    // The run header is consulted only while the file is not open. A failed open leaves the
    // pointer null, so the next swap tries again; append mode keeps what the file already holds.
    if (gSpoilerAppend == nullptr) {
        const card::RunRules& header = runHeader();
        if (!header.randomizer || (header.randomizerFlags & kSpoilerFlag) == 0) return;
        gSpoilerAppend = std::fopen("randomizer_spoiler.txt", "a");
        if (gSpoilerAppend == nullptr) return;
    }
    std::fprintf(gSpoilerAppend, "[Enemies] day %d stage %d %s #%d: %s -> %s\n", day, stage, file, index, oldName,
                 newName);
}

void flushSpoilerAppend() {
    // The lines may sit in the stream's buffer until this call.
    if (gSpoilerAppend != nullptr) std::fflush(gSpoilerAppend);
}

}  // namespace ambrel::randomizer
