/*
 * Reassigns what the generators of one stage file hold, walking the manager's linked list twice.
 * The first walk matches generators to catalogue rows by stage, file name and list index, and
 * writes the manifest's part into the object. The second dispatches on the object's type and
 * rerolls its kind, sometimes replacing the whole object. The part walk has to come first: it
 * recognises a generator by its original object, and the shuffles ask whether that object now
 * carries a ship part. A count of enemies turned into bosses persists between calls, so files of
 * one stage and day share it.
 */
#include "game/enemies/randomizer_generator_pass.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/enemies/enemy_generator.h"
#include "game/enemies/teki_personality.h"
#include "game/port/randomizer_manifest.h"
#include "game/port/randomizer_run.h"
#include "game/port/randomizer_shuffle.h"
#include "game/port/randomizer_streams.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/gen_objects.h"
#include "game/world/generator.h"

namespace ambrel::randomizer {

namespace {

// Bits 1-2 of the run's flags hold the enemy mode and bits 3-4 the boss mode, both extracted by
// shifts further down. Flags of 0x2B, for example, mean parts on, enemy mode 1, boss mode 1 and
// mixing on.
constexpr std::uint32_t kPartsFlag = 0x1;
constexpr std::uint32_t kMixFlag = 0x20;
constexpr std::uint32_t kWispsFlag = 0x40;
constexpr std::uint32_t kFinalFlag = 0x80;
constexpr int kGlimmerflySpawner = 5;
constexpr int kPearlySnapshell = 10;
constexpr int kFinalTrial = 4;
constexpr int kEmperor = 3;
constexpr int kGlintbug = 4;
constexpr int kMaxBossesFromEnemies = 2;  // a stage's day turns at most two enemies into bosses
constexpr float kPlaceTolerance = 1.0f;
const FourCharId kTeki{"teki"};
const FourCharId kBoss{"boss"};
const FourCharId kPelt{"pelt"};
const FourCharId kOne{"1one"};

// The stage and day of the last pass and the enemies it turned into bosses since they changed.
int gLastStage = -1;
int gLastDay = -1;
int gBossesFromEnemies = 0;

// The id stands in for a runtime type check, so it must be compared before the static cast. A
// generator with no object, or one of another type, gives null; the two casts below work the same
// way.
GenObjectTeki* asTeki(Generator& g) {
    return g.genObject != nullptr && g.genObject->id == kTeki ? static_cast<GenObjectTeki*>(g.genObject) : nullptr;
}
GenObjectBoss* asBoss(Generator& g) {
    return g.genObject != nullptr && g.genObject->id == kBoss ? static_cast<GenObjectBoss*>(g.genObject) : nullptr;
}
GenObjectPellet* asPellet(Generator& g) {
    return g.genObject != nullptr && g.genObject->id == kPelt ? static_cast<GenObjectPellet*>(g.genObject) : nullptr;
}

// The pellet configuration a boss drops, or none.
PelletConfig* bossDrop(const GenObjectBoss& boss) {
    // A negative index means the boss drops nothing.
    if (pelletMgr == nullptr || boss.d < 0) return nullptr;
    return pelletMgr->getConfigByIndex(boss.d);
}

// The part a catalogued generator holds now, by the row's kind; 0 when it holds none.
std::uint32_t currentPart(Generator& g, PartKind kind) {
    switch (kind) {
        case kEnemyPart:
            // An enemy names its part by id in its personality, while a boss holds an index into
            // the pellet configurations that must be resolved to an id first.
            if (GenObjectTeki* teki = asTeki(g); teki != nullptr && teki->personality != nullptr) {
                return teki->personality->pelletId.value;
            }
            return 0;
        case kBossPart:
            if (GenObjectBoss* boss = asBoss(g)) {
                if (PelletConfig* config = bossDrop(*boss)) return config->id.value;
            }
            return 0;
        case kGroundPart:
            if (GenObjectPellet* pellet = asPellet(g)) return pellet->pelletId.value;
            return 0;
        default:
            return 0;
    }
}

bool near(const Generator& g, const PartLocation& row) {
    // Each axis is compared separately and strictly: an offset of 0.9 on all three still matches,
    // while 1.0 on any one does not.
    return std::fabs(g.position.x - row.x) < kPlaceTolerance && std::fabs(g.position.y - row.y) < kPlaceTolerance &&
           std::fabs(g.position.z - row.z) < kPlaceTolerance;
}

void shuffleEnemy(Generator& g, GenObjectTeki& teki, int stage, const char* fileName, int index, int day) {
    const RunHeader& header = runHeader();
    const std::uint32_t flags = header.randomizerFlags;
    const int kind = teki.kind;
    // The range test must stay ahead of the table lookup, which it keeps within bounds.
    if (kind < 0 || kind >= kEnemyKinds || (enemyTable[kind].flags & (kExcluded | kPieceOfAnother)) != 0) return;
    if (teki.personality == nullptr) return;
    if (kind == kGlimmerflySpawner && (flags & kWispsFlag) == 0) return;
    RngState state;
    // Stage, file, index and day feed the seed, so draws made for one generator do not shift those
    // of another.
    seedGeneratorStream(state, kEnemyGenerator, stage, fileName, std::uint32_t(index), day);
    const bool carriesPart = PelletMgr::isUfoPartId(teki.personality->pelletId);
    // The draw comes last in the condition, so it is consumed only when everything before it
    // holds. Once the cap is reached no draw is made, and the enemy pick below then starts from an
    // earlier point of the stream. Part carriers are kept out because the replacement boss drops
    // nothing.
    if ((flags & kMixFlag) != 0 && !carriesPart && g.genType != nullptr && g.genType->id == kOne &&
        gBossesFromEnemies < kMaxBossesFromEnemies && below(state, 10) == 0) {
        if (GenObject* made = createGenObject(kBoss)) {
            auto* boss = static_cast<GenObjectBoss*>(made);
            boss->kind = pickBossKind(state, 0, false, false);
            // Marks the boss as having no drop, which bossDrop reads as none.
            boss->d = -1;
            g.genObject = boss;
            ++gBossesFromEnemies;
            logSwap(stage, fileName, index, enemyName(kind), bossName(boss->kind), day);
            return;
        }
    }
    // Mode 0 leaves enemy kinds alone, yet the mixing above can still have replaced the enemy, as
    // it does not depend on the mode.
    const std::uint32_t enemyMode = (flags >> 1) & 3;
    if (enemyMode == 0) return;
    const int chosen = pickEnemyKind(state, kind, carriesPart, enemyMode == 1);
    // Drawing the same kind again keeps the enemy's own size, strength and parameter.
    if (chosen == kind) return;
    teki.kind = chosen;
    TekiPersonality& p = *teki.personality;
    // Values set for the former kind would otherwise carry over to the new one.
    p.params.setF(TekiPersonality::kSize, 1.0f);
    p.params.setF(TekiPersonality::kStrength, 1.0f);
    p.params.setI(TekiPersonality::kParameter0, chosen == kPearlySnapshell && carriesPart ? 1 : 0);
    logSwap(stage, fileName, index, enemyName(kind), enemyName(chosen), day);
}

void shuffleBoss(Generator& g, GenObjectBoss& boss, int stage, const char* fileName, int index, int day) {
    const std::uint32_t flags = runHeader().randomizerFlags;
    const int id = boss.kind;
    if (id < 0 || id >= kBossIds || id == 6 || id == 8 || id == 9) return;
    // The emperor counts as the final boss only in the final trial; in another stage it is
    // shuffled like other bosses.
    const bool finalBoss = id == kEmperor && stage == kFinalTrial;
    if (finalBoss && (flags & kFinalFlag) == 0) return;
    if (id == kGlintbug && (flags & kWispsFlag) == 0) return;
    const PelletConfig* drop = bossDrop(boss);
    const bool dropsPart = drop != nullptr && PelletMgr::isUfoPartId(drop->id);
    RngState state;
    seedGeneratorStream(state, kBossGenerator, stage, fileName, std::uint32_t(index), day);
    // The final boss never becomes an enemy, even when its flag lets it be swapped for another
    // boss. The threshold is 2^62, a quarter of the 64-bit range. As above, the draw is consumed
    // only if the earlier conditions hold.
    if ((flags & kMixFlag) != 0 && !dropsPart && g.genType != nullptr && g.genType->id == kOne && !finalBoss &&
        next(state) < (std::uint64_t(1) << 62)) {
        if (GenObject* made = createGenObject(kTeki)) {
            auto* teki = static_cast<GenObjectTeki*>(made);
            teki->kind = pickEnemyKind(state, 3, false, false);
            // Starts the new enemy from default values; the boss's own drop goes with the replaced
            // object, which is why part droppers are excluded.
            if (teki->personality != nullptr) teki->personality->setDefaults();
            g.genObject = teki;
            logSwap(stage, fileName, index, bossName(id), enemyName(teki->kind), day);
            return;
        }
    }
    const std::uint32_t bossMode = (flags >> 3) & 3;
    // Mode 1 leaves alone the ids that isTrueBoss rejects; the other non-zero modes shuffle them
    // too.
    if (bossMode == 0 || (bossMode == 1 && !isTrueBoss(id))) return;
    const int chosen = pickBossKind(state, id, dropsPart, bossMode == 1);
    if (chosen == id) return;
    boss.kind = chosen;
    logSwap(stage, fileName, index, bossName(id), bossName(chosen), day);
}

}  // namespace

void applyPartManifest(int stage, const char* fileName, GeneratorMgr* manager) {
    if (!isActive() || manager == nullptr || fileName == nullptr) return;
    const bool partsOn = (runHeader().randomizerFlags & kPartsFlag) != 0;
    int moved = 0;
    int index = 0;
    // The index advances for every generator, including those skipped by continue, because
    // catalogue rows refer to positions in the whole list.
    for (Generator* g = manager->generators; g != nullptr; g = g->nextGenerator, ++index) {
        int rowIndex = -1;
        for (int row = 0; row < kCatalogRows; ++row) {
            const PartLocation& at = partCatalog[row];
            if (at.stage == stage && at.index == index && std::strcmp(at.file, fileName) == 0) {
                rowIndex = row;
                break;
            }
        }
        if (rowIndex < 0) continue;
        const PartLocation& row = partCatalog[rowIndex];
        if (!partsOn || row.kind == kStartPart) continue;
        const std::uint32_t current = currentPart(*g, row.kind);
        // Both the part and the place must agree with the catalogue before anything is written. A
        // generator whose part was already moved fails this test on a second pass and keeps its
        // new part.
        if (current != row.partId || !near(*g, row)) {
            std::fprintf(stderr, "[RND] catalog mismatch at stage %d %s #%d (found %s, expected %s); left vanilla\n",
                         stage, fileName, index, idText(current).text, idText(row.partId).text);
            continue;
        }
        // The manifest is parallel to the catalogue: entry n is the part for the location in row
        // n.
        const std::uint32_t target = currentManifest().manifest[rowIndex];
        if (target == 0 || target == current || pelletMgr == nullptr) continue;
        const int config = pelletMgr->getConfigIndex(FourCharId{target});
        // A part with no pellet configuration is not placed, and the location keeps its current
        // one.
        if (config < 0) continue;
        switch (row.kind) {
            case kEnemyPart:
                // The unchecked casts in this switch rely on the match above: currentPart gives a
                // non-zero id only after finding an object of the row's type.
                asTeki(*g)->personality->pelletId = FourCharId{target};
                break;
            case kBossPart:
                asBoss(*g)->d = config;
                break;
            default: {
                GenObjectPellet* pellet = asPellet(*g);
                // A ground pellet stores its part twice, as id and as configuration index, and the
                // two must change together.
                pellet->pelletId = FourCharId{target};
                pellet->configIndex = config;
                break;
            }
        }
        ++moved;
        std::fprintf(stderr, "[RND] stage %d %s #%d: part %s -> %s\n", stage, fileName, index, idText(current).text,
                     idText(target).text);
    }
    if (moved > 0) std::fprintf(stderr, "[RND] stage %d %s: %d part locations randomized\n", stage, fileName, moved);
}

void applyToGenerators(int stage, const char* fileName, GeneratorMgr* manager) {
    if (!isActive() || manager == nullptr || fileName == nullptr) return;
    applyPartManifest(stage, fileName, manager);
    const int day = Generator::currentDay;
    // The count restarts only when stage or day changes. If one file has already made two bosses,
    // the next file of that stage and day makes none from enemies.
    if (stage != gLastStage || day != gLastDay) {
        gBossesFromEnemies = 0;
        gLastStage = stage;
        gLastDay = day;
    }
    int index = 0;
    for (Generator* g = manager->generators; g != nullptr; g = g->nextGenerator, ++index) {
        // The type is tested once per generator, so an enemy just turned into a boss is not
        // shuffled again as a boss.
        if (GenObjectTeki* teki = asTeki(*g)) {
            shuffleEnemy(*g, *teki, stage, fileName, index, day);
        } else if (GenObjectBoss* boss = asBoss(*g)) {
            shuffleBoss(*g, *boss, stage, fileName, index, day);
        }
    }
    flushSpoilerAppend();
}

}  // namespace ambrel::randomizer
