/*
 * Turns the current map definition, and the loaded mission if there is one, into live objects.
 * registerCustomMapNeeds announces the pellets, items, work shapes and enemies the map will use;
 * populateCustomMap places the captains and hands over to the versus or the mission setup. Both
 * setups clear the spawn watches, make Onions, Budlets and ships, and end with the shared
 * createMapObjects, which adds guards, enemies and constructions along with their watches. The
 * captains must stand in place first, because the starting Budlets are laid out around them.
 */
#include "game/world/core/map_population.h"

#include <cmath>
#include <cstring>

#include "game/custom/map_def.h"
#include "game/custom/mission_day_rules.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/menus/part_race_menu.h"
#include "game/port/versus_match.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/spawn_watch.h"
#include "game/world/core/state_hex.h"
#include "game/world/core/versus_rules.h"
#include "game/world/gen_objects.h"
#include "game/world/generator.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/work_object.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/stream/checked_ram_stream.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

constexpr float kColumnSpacing = 25.0f;
constexpr float kRowSpacing = 20.0f;
constexpr float kMissionGroupShift = 12.0f;  // each further group of five
constexpr int kRowsPerGroup = 5;
constexpr float kPlayerFacing = 1.5707964f;
constexpr float kGuardFacing = 1.5707963f;
constexpr float kNoShipPartsBannerSeconds = 60.0f;
constexpr int kDemoFlagsSet = 63;  // flags 0-62
// Both groups of three Onion bits, one bit per colour in each: bits 0-2 and, kFoundBitsShift
// higher, bits 3-5.
constexpr std::uint8_t kAllOnionBits = 0x3f;
constexpr int kGuardKind = 4;
// A versus piece's points by the fewest carriers of its pellet: below 16, 16-25, 26-35, 36 or more.
constexpr int kUnknownPiecePoints = 2;
int piecePoints(int minCarriers) {
    constexpr int kSmall = 16, kMiddle = 26, kLarge = 36;
    if (minCarriers < kSmall) return 1;
    if (minCarriers < kMiddle) return 2;
    if (minCarriers < kLarge) return 3;
    return 5;
}
// Item object types.
constexpr int kOnionItem = 16;
constexpr int kShipItem = 30;
constexpr int kSluiceBombItem = 24;
constexpr int kBombGenItem = 13;
constexpr float kPileStartSeconds = 10.0f;
constexpr int kWorkObjectKinds = 5;                                  // 0-4
// Indexed by construction kind: kind 1 needs shape 4, kind 2 shape 1. Registration and birth read
// the same table, so the shape announced is the shape that is born.
constexpr int kWorkShapeOfKind[kWorkObjectKinds] = {0, 4, 1, 2, 3};  // the work-object shape a kind needs
constexpr int kHinderRockKind = 4;                                   // the one work-object kind that is a moving stone
constexpr int kSluiceKinds = 3;                                      // kinds 5-7
constexpr int kSluiceKindCount = kSluiceKinds;
constexpr int kLastSavedKind = 7;  // kinds 0-7 take their saved state
// Indexed by the construction's kind, 0-9. Bomb piles, kind 10, have no entry; createMapObjects
// handles them before it gets to this table.
constexpr int kWatchByKind[] = {kWatchWorkObject, kWatchWorkObject, kWatchWorkObject, kWatchWorkObject,
                                kWatchWorkObject, kWatchBuilding,   kWatchBuilding,   kWatchBuilding,
                                kWatchHidden,     kWatchStateWord};
// Indexed by the kind less kWorkObjectKinds, so kind 5 gives item 22 and kind 9 gives item 5.
constexpr int kItemByKind[] = {22, 23, 24, 3, 5};  // kinds 5-9: sluices, key, gate
// A sluice's strength, the stages its damage must break: kinds 5 and 6, then kind 7 and the versus
// gates (bomb sluices).
constexpr int kSluiceStrength[kSluiceKindCount] = {3, 3, 2};
constexpr int kBombSluiceStrength = 2;
constexpr int kBombPileKind = 10;
constexpr int kFoundBitsShift = 3;

const ambrel::ModuleLog kEnemyLog{"tekiMgr"};

float ground(MapMgr* map, float x, float z) { return groundHeight(map, x, z); }

void setAllDemoFlags() {
    if (playerState == nullptr) return;
    for (int i = 0; i < kDemoFlagsSet; ++i) playerState->demoFlags.setFlagOnly(i);
}

// A Budlet born at (x, z) of the colour, owned by the player, joining the leader's formation.
void bornAround(MapMgr* map, float x, float z, int colour, int owner, Navi* leader) {
    if (budlMgr == nullptr) return;
    Budl* budl = budlMgr->birthBudl();
    // With no Budl to be had the function ends before the count is raised, so the statistics hold
    // just those really born.
    if (budl == nullptr) return;
    // A pooled Budl keeps nothing of its last life: its stick, its slots, its leader.
    budl->resetForBirth(leader);
    budl->position = Vector3f{x, ground(map, x, z), z};
    budl->setColour(colour);
    budl->player = owner;
    // Counted in work first, since GameStat::move refuses to take a Budl out of a counter that
    // holds none of its colour. The sums are not rebuilt on this line; the setup functions call
    // GameStat::update() after their last Budl.
    ++GameStat::work.values[colour];
    budl->startFormation(leader);
}

Creature* newPelletAt(MapMgr* map, std::uint32_t id, float x, float z) {
    return newPelletAt(id, Vector3f{x, ground(map, x, z), z});
}

Creature* newItemAt(MapMgr* map, int objectType, float x, float z, float facing) {
    if (itemMgr == nullptr) return nullptr;
    Creature* item = itemMgr->birthItem(objectType);
    if (item == nullptr) return nullptr;
    // Place and facing are written before startAI, so the item starts from its final spot on the
    // ground. A null result means nothing was placed.
    item->position = Vector3f{x, ground(map, x, z), z};
    item->rotation.y = facing;
    item->startAI(0);
    return item;
}

// A bridge or slope (kinds 0-3) or the hinder rock (kind 4) on its shape, placed and facing as
// the entry says, scaled by its size. The map gives no work amounts, so it takes the work a
// generator's work object has when its file gives none. The rock's path runs from its place the
// entry's length along its facing.
Creature* newWorkObjectAt(MapMgr* map, const ambrel::MapDef::Construction& c) {
    if (workObjectMgr == nullptr) return nullptr;
    const bool rock = c.kind == kHinderRockKind;
    WorkObject* object = workObjectMgr->birth(rock ? WorkObject::kMovingStone : 0, kWorkShapeOfKind[c.kind]);
    if (object == nullptr) return nullptr;
    // Raised before its start: a bridge places its surface and its way points there.
    Vector3f at{c.x, ground(map, c.x, c.z) + c.y, c.z};
    object->init(at);
    object->rotation = Vector3f{0.0f, c.face, 0.0f};
    object->faceDirection = c.face;
    // The entry's work field serves as the uniform scale here: 2 makes the object twice its size
    // along each axis.
    const float size = static_cast<float>(c.work);
    object->scale = Vector3f{size, size, size};
    if (rock) {
        // A facing of 0 points along +z and a quarter turn along +x. With a push of 100 and a
        // facing of 0, the target lies 100 further in z, at the ground height of that spot and not
        // of the start.
        const float gx = c.x + std::sin(c.face) * c.push;
        const float gz = c.z + std::cos(c.face) * c.push;
        object->target = Vector3f{gx, ground(map, gx, gz), gz};
        object->moveSetting = GenObjectWorkObject::kDefaultPushers;
        object->moveSpeed = GenObjectWorkObject::kDefaultSpeed;
    }
    object->health = object->maxHealth = GenObjectWorkObject::defaultHealth();
    object->startAI(0);
    return object;
}

// A sluice of the object type with its strength and no damage yet, started.
Creature* newSluiceAt(MapMgr* map, int objectType, int strength, float x, float z, float facing) {
    if (itemMgr == nullptr) return nullptr;
    ItemCreature* sluice = itemMgr->birth(objectType);
    if (sluice == nullptr) return nullptr;
    // The stage count is set before startAI, so the sluice starts with its full strength and at
    // stage 0.
    sluice->stageCount = strength;
    sluice->currStage = 0;
    sluice->position = Vector3f{x, ground(map, x, z), z};
    sluice->rotation.y = facing;
    sluice->startAI(0);
    return sluice;
}

// An Onion of the colour with its player (-1 shared), started with its counts empty: its start
// reads the colour's stock and model.
ItemCreature* newOnionAt(MapMgr* map, int colour, int player, float x, float z, float facing) {
    if (itemMgr == nullptr) return nullptr;
    ItemCreature* onion = itemMgr->birth(kOnionItem);
    if (onion == nullptr) return nullptr;
    onion->colour = colour;
    onion->player = player;
    // A born Onion's counts are cleared before its start; the mission setup adds its stored
    // Budlets to them afterwards.
    for (std::int32_t& count : onion->stored) count = 0;
    onion->position = Vector3f{x, ground(map, x, z), z};
    onion->rotation.y = facing;
    onion->startAI(0);
    return onion;
}

// Index 0 is the first captain and any other index the second. Without a running game core, or
// when that captain does not exist, the result may be null, so callers test it.
Navi* captain(int index) {
    GameCoreSection* core = GameCoreSection::current;
    if (core == nullptr) return nullptr;
    return index == 0 ? core->firstNavi : core->secondNavi;
}

void placeCaptain(Navi* navi, MapMgr* map, const ambrel::PlacedPoint& at) {
    if (navi == nullptr) return;
    navi->position = Vector3f{at.x, ground(map, at.x, at.z), at.z};
    // The kept position is moved along with the real one and the speed is cleared, so neither
    // still refers to where the captain was before.
    navi->keptPosition = navi->position;
    navi->faceDirection = at.facing;
    navi->velocity = Vector3f{0.0f, 0.0f, 0.0f};
}

}  // namespace

bool isArenaStage(const char* stageFile) {
    return stageFile != nullptr && std::strcmp(stageFile, kArenaStageFile) == 0;
}

// One set of lists for the whole run, made on the first call. It does not empty itself:
// setupMissionMap resets the rescue and spawned lists and the banner focus, and createMapObjects
// the enemies, bosses and constructions.
MissionLists& missionLists() {
    static MissionLists lists;
    return lists;
}

// The colours form three columns beside the captain, at -25, 0 and +25 in x. Rows are counted from
// the captain, so row -2 lies 40 before him in z and row 2 lies 40 beyond.
void versusBudletPlace(float lx, float lz, int colour, int row, float& x, float& z) {
    x = lx + static_cast<float>(colour - 1) * kColumnSpacing;
    z = lz + static_cast<float>(row) * kRowSpacing;
}

// Each colour fills rows of five around the captain, then starts a further group shifted in x. For
// colour 2 and i = 7 the group is 1 and the row 7 % 5 - 2 = 0, which gives x + 25 + 12 = x + 37
// and an unchanged z.
void missionBudletPlace(float lx, float lz, int colour, int i, float& x, float& z) {
    x = lx + static_cast<float>(colour - 1) * kColumnSpacing +
        static_cast<float>(i / kRowsPerGroup) * kMissionGroupShift;
    z = lz + static_cast<float>(i % kRowsPerGroup - 2) * kRowSpacing;
}

// Walks the same entries the setup functions later place and announces what each needs, including
// whatever its reaction would spawn. Nothing is born here. The helpers below skip an empty pellet
// id, a negative enemy kind and a manager or hook that is not there, so the loops can pass entries
// on untested.
void registerCustomMapNeeds(bool arena) {
    const ambrel::MapDef& m = ambrel::currentMapDef();
    const auto usePellet = [](std::uint32_t id) {
        if (id != 0 && pelletMgr != nullptr) pelletMgr->addUseList(FourCharId{id});
    };
    const auto useItem = [](int objectType) {
        if (itemMgr != nullptr) itemMgr->addUseList(objectType);
    };
    const auto useEnemy = [](int kind) {
        if (kind >= 0 && gameCoreHooks().useEnemyKind != nullptr) gameCoreHooks().useEnemyKind(kind);
    };
    // 1. A mission's story ship parts and what its triggers' actions spawn; a versus match starts
    // afresh.
    if (arena) {
        ambrel::vs::resetMatch();
    } else if (ambrel::missionActive()) {
        ambrel::beginMissionDayRules();
        // The mission's own map supplies the story parts and triggers, while the loops further
        // down read the current map definition. If no mission map is loaded, this part registers
        // nothing.
        if (const ambrel::MapDef* mission = ambrel::loadedMissionMap()) {
            for (const ambrel::MapDef::Part& part : mission->storyParts) usePellet(part.part);
            for (const ambrel::MapDef::Trigger& trigger : mission->triggers) {
                for (const ambrel::MapDef::Action& action : trigger.actions) {
                    registerUse(ambrel::spawnSpecOf(action.reaction));
                }
            }
        }
    }
    // 2-3. The map's pellets; the versus piece kinds, chosen also on a map without pellets.
    for (int i = 0; i < ambrel::mapDefPelletCount(); ++i) usePellet(m.pellets[static_cast<std::size_t>(i)].pellet);
    if (arena) {
        // The kinds are chosen before they are read, both in the loop below and later in
        // setupVersusArena, which looks up the pellet of a piece without its own id by its kind.
        chooseVersusPieceKinds();
        for (int k = 0; k < kVersusPieceKinds; ++k) usePellet(versusPieceKind(k).value);
    }
    // 4. The guards' kind.
    useEnemy(kGuardKind);
    // 5. The sluice bombs, and the pieces that name their own pellet with their points.
    if (arena) {
        useItem(kSluiceBombItem);
        for (int i = 0; i < ambrel::mapDefPieceCount(); ++i) {
            const std::uint32_t id = m.pieces[static_cast<std::size_t>(i)].part;
            // A piece without its own pellet uses one of the versus kinds registered above, so it
            // needs neither a registration nor a value here.
            if (id == 0) continue;
            usePellet(id);
            const PelletConfig* config = pelletMgr != nullptr ? pelletMgr->getConfig(FourCharId{id}) : nullptr;
            // A pellet that needs at least 30 carriers is worth 3 points; one without a
            // configuration gets the fixed fallback.
            ambrel::vs::setPieceValue(id,
                                      config != nullptr ? piecePoints(config->minCarriers.value) : kUnknownPiecePoints);
        }
    }
    // 6. Enemies.
    for (int i = 0; i < ambrel::mapDefEnemyCount(); ++i) {
        const ambrel::MapDef::Enemy& enemy = m.enemies[static_cast<std::size_t>(i)];
        useEnemy(enemy.enemyType);
        // A negative boss type marks an ordinary enemy. Bosses are counted through a separate
        // hook, one call per entry, so two entries of the same type count twice.
        if (enemy.bossType >= 0 && generatorHooks().countBossUse != nullptr)
            generatorHooks().countBossUse(enemy.bossType, 1);
        registerUse(ambrel::spawnSpecOf(enemy.reaction));
    }
    // 7. Guards, and the versus gates.
    for (int i = 0; i < ambrel::mapDefGuardCount(); ++i) {
        registerUse(ambrel::spawnSpecOf(m.guards[static_cast<std::size_t>(i)].reaction));
    }
    if (arena) {
        for (const ambrel::MapDef::Placement& gate : m.vsGates) registerUse(ambrel::spawnSpecOf(gate.reaction));
    }
    // 8. Constructions: the work-object shapes and the sluices they are.
    for (int i = 0; i < ambrel::mapDefConstructionCount(); ++i) {
        const ambrel::MapDef::Construction& c = m.constructions[static_cast<std::size_t>(i)];
        // Kinds 0-4 announce a work shape and kinds 5-7 a sluice item. The remaining kinds
        // announce nothing of their own here, but their reaction is still registered below.
        if (c.kind >= 0 && c.kind < kWorkObjectKinds) {
            if (workObjectMgr != nullptr) workObjectMgr->addUseList(kWorkShapeOfKind[c.kind]);
        } else if (c.kind >= kWorkObjectKinds && c.kind < kWorkObjectKinds + kSluiceKinds) {
            useItem(kItemByKind[c.kind - kWorkObjectKinds]);
        }
        registerUse(ambrel::spawnSpecOf(c.reaction));
    }
}

// Versus maps take the captains' places from the two bases of the current map, missions from the
// mission's map. Either way this comes before the setup call, which reads the captains' positions
// to lay out their Budlets.
void populateCustomMap(MapMgr* map, bool arena) {
    const ambrel::MapDef& m = ambrel::currentMapDef();
    if (arena) {
        placeCaptain(captain(0), map, ambrel::pointOf(m.vsBases[0]));
        placeCaptain(captain(1), map, ambrel::pointOf(m.vsBases[1]));
        setupVersusArena(map);
        return;
    }
    const ambrel::MapDef* mission = ambrel::missionActive() ? ambrel::loadedMissionMap() : nullptr;
    if (mission != nullptr) {
        // A one-captain map starts the second captain where the first stands.
        placeCaptain(captain(0), map, ambrel::pointOf(mission->captains[0]));
        placeCaptain(captain(1), map, ambrel::pointOf(mission->captains[mission->captainCount > 1 ? 1 : 0]));
    }
    setupMissionMap(map);
}

void setupVersusArena(MapMgr* map) {
    const ambrel::MapDef& m = ambrel::currentMapDef();
    // 1. The match takes the rules chosen in the versus options.
    spawnWatches().clear();
    ambrel::menu::applyVersusOptions();
    ambrel::vs::startCountdown();
    if (ambrel::vs::noShipParts()) {
        ambrel::vs::showBanner("NO SHIP PARTS FOUND - CHECK GAME FILES", kNoShipPartsBannerSeconds);
    }
    // 2.
    setAllDemoFlags();
    // Both bits of each colour are set before the Onions are made, because an Onion's start reads
    // them.
    if (playerState != nullptr) playerState->containerFlag |= kAllOnionBits;
    // 3. The Onions (the items' code makes them) and five Budlets of each colour per captain.
    for (int player = 0; player < 2; ++player) {
        // The two sides face opposite ways along x, player 0 toward +x and player 1 toward -x.
        const float facing = player == 0 ? kPlayerFacing : -kPlayerFacing;
        for (int colour = 0; colour < GameStat::kColours; ++colour) {
            const ambrel::MapDef::Placement& at = m.vsOnions[player][colour];
            newOnionAt(map, colour, player, at.x, at.z, facing);
            // The Onions do not depend on the captain: a side without one still gets its three
            // Onions but no Budlets. With both captains present up to 2 x 3 x 5 = 30 Budlets are
            // born.
            if (Navi* leader = captain(player)) {
                for (int row = -2; row <= 2; ++row) {  // five of each colour
                    float x = 0.0f;
                    float z = 0.0f;
                    versusBudletPlace(leader->position.x, leader->position.z, colour, row, x, z);
                    bornAround(map, x, z, colour, player, leader);
                }
            }
        }
    }
    // 4-6.
    GameStat::update();
    createMapPellets(map);
    for (int player = 0; player < 2; ++player) {
        Creature* rocket =
            newItemAt(map, kShipItem, m.vsRockets[player].x, m.vsRockets[player].z, m.vsRockets[player].face);
        // newItemAt has already started the ship, so its player is written after startAI, unlike
        // an Onion's, which is set before.
        if (rocket != nullptr) static_cast<ItemCreature*>(rocket)->player = player;
    }
    for (int i = 0; i < ambrel::mapDefPieceCount(); ++i) {
        const auto& piece = m.pieces[static_cast<std::size_t>(i)];
        // A piece's own pellet id wins over its kind; the kind is looked up only when the id is 0.
        const std::uint32_t id = piece.part != 0 ? piece.part : versusPieceKind(piece.kind).value;
        newPelletAt(map, id, piece.x, piece.z);
    }
    // 7. The gates and bomb generators.
    for (int player = 0; player < 2; ++player) {
        const ambrel::MapDef::Placement& gate = m.vsGates[player];
        if (Creature* item = newSluiceAt(map, kSluiceBombItem, kBombSluiceStrength, gate.x, gate.z, gate.face)) {
            // A reaction kind of 0 means that nothing is to spawn, so no watch is set for the
            // gate.
            if (gate.reaction.kind != 0) watchForSpawn(item, ambrel::spawnSpecOf(gate.reaction), kWatchBuilding);
        }
        newItemAt(map, kBombGenItem, m.vsBombPiles[player].x, m.vsBombPiles[player].z, 0.0f);
    }
    // 8.
    createMapObjects(map);
}

void setupMissionMap(MapMgr* map) {
    // 1.
    spawnWatches().clear();
    const ambrel::MapDef* mission = ambrel::missionActive() ? ambrel::loadedMissionMap() : nullptr;
    // Without a loaded mission the setup ends here, with the old watches already cleared and
    // nothing placed.
    if (mission == nullptr) return;
    // 2-3.
    setAllDemoFlags();
    // Having a second captain is not enough: Budlets are shared with him only if the two-player
    // mode was also chosen for this run.
    const bool secondLeader = captain(1) != nullptr && ambrel::coop::modeChosenForRun();
    MissionLists& lists = missionLists();
    lists.rescue.clear();
    lists.spawned.clear();
    lists.bannerFocus = false;
    // 4.
    for (const ambrel::MissionOnion& onion : ambrel::missionOnions()) {
        const int c = onion.colour;
        if (c < 0 || c > 2) ambrel::ModuleLog{"gameCoreSection"}.error("illegal color type !\n");
        // Each colour owns two bits, three places apart. Colour 1 gives 0b010010, or 0x12; a
        // buried Onion clears both and any other sets both, leaving the bits of the other colours
        // alone.
        const std::uint8_t bits = static_cast<std::uint8_t>(1u << c | 1u << (c + kFoundBitsShift));
        // The bits first: the Onion's start reads them to sleep until it is found or wake at once.
        if (playerState != nullptr) {
            if (onion.buried) {
                playerState->containerFlag &= static_cast<std::uint8_t>(~bits);
            } else {
                playerState->containerFlag |= bits;
            }
        }
        ItemCreature* item = newOnionAt(map, c, -1, onion.x, onion.z, 0.0f);
        if (onion.buried && item != nullptr) lists.rescue.push_back(item);
        for (int s = 0; s < 3; ++s) {
            // The stored Budlets go into three tallies: per colour and stage, per colour, and the
            // Onion's own counts. The first two grow even if no Onion could be made.
            GameStat::containerStages[c][s] += onion.stored[s];
            GameStat::container.values[c] += onion.stored[s];
            if (item != nullptr) item->stored[s] += onion.stored[s];
        }
        const std::int32_t budlet = ambrel::missionStartBudlet(c);
        for (int i = 0; i < budlet; ++i) {
            // With two leaders the even numbers go to the first captain and the odd ones to the
            // second, so 5 Budlets split 3 and 2. i is not renumbered per captain, so each group
            // keeps gaps where the other's Budlets would stand.
            Navi* leader = secondLeader && (i % 2) == 1 ? captain(1) : captain(0);
            if (leader == nullptr) break;
            float x = 0.0f;
            float z = 0.0f;
            missionBudletPlace(leader->position.x, leader->position.z, c, i, x, z);
            // In two-captain mode a Budlet belongs to the captain it starts with; otherwise it
            // belongs to player 0.
            bornAround(map, x, z, c, ambrel::coop::isTwoCaptainMode() ? leader->playerIndex : 0, leader);
        }
    }
    // 5-7.
    GameStat::update();
    // The level is stored before the next statement creates and starts the ship.
    if (playerState != nullptr) playerState->shipLevel = static_cast<std::uint8_t>(ambrel::missionShipLevel());
    newItemAt(map, kShipItem, mission->ship.x, mission->ship.z, mission->ship.face);
    for (std::size_t i = 0; i < mission->storyParts.size(); ++i) {
        // Collected parts are known by their index in storyParts, so the loop keeps the original
        // index and skips those already brought home.
        if (!ambrel::missionPartCollected(static_cast<int>(i))) {
            newPelletAt(map, mission->storyParts[i].part, mission->storyParts[i].x, mission->storyParts[i].z);
        }
    }
    // 8.
    createMapPellets(map);
    createMapObjects(map);
}

void createMapPellets(MapMgr* map) {
    const ambrel::MapDef& m = ambrel::currentMapDef();
    for (int i = 0; i < ambrel::mapDefPelletCount(); ++i) {
        // The delivered test uses the pellet's place in the map's list, so reordering that list
        // would change which pellets stay away. Outside a mission each pellet is placed.
        if (ambrel::missionActive() && ambrel::missionPelletDelivered(i)) continue;
        const auto& p = m.pellets[static_cast<std::size_t>(i)];
        newPelletAt(map, p.pellet, p.x, p.z);
    }
}

void createMapObjects(MapMgr* map) {
    const ambrel::MapDef& m = ambrel::currentMapDef();
    const bool mission = ambrel::missionActive();
    MissionLists& lists = missionLists();
    // The lists are emptied before anything is added, since they outlive the map and would
    // otherwise keep pointers to the objects of the previous one.
    lists.enemies.clear();
    lists.bosses.clear();
    lists.constructions.clear();
    // 2. The guards.
    for (int i = 0; i < ambrel::mapDefGuardCount(); ++i) {
        const auto& guard = m.guards[static_cast<std::size_t>(i)];
        // The first guard faces +x and any later one -x.
        const float facing = i == 0 ? kGuardFacing : -kGuardFacing;
        Creature* enemy = spawnEnemyOrBoss(map, kGuardKind, -1, guard.x, guard.z, facing);
        if (enemy == nullptr) {
            kEnemyLog.print("!!!newTeki:can't create any more\n");
            continue;
        }
        if (guard.reaction.kind != 0) watchForSpawn(enemy, ambrel::spawnSpecOf(guard.reaction), kWatchDead);
    }
    // 3. The enemies of the day.
    for (int i = 0; i < ambrel::mapDefEnemyCount(); ++i) {
        // An enemy not due today is left out, but i still counts it. The lists store i with each
        // object, so an entry can be matched to its place in the map even when some are missing.
        if (mission && !ambrel::missionEnemyPlacedToday(i)) continue;
        const auto& e = m.enemies[static_cast<std::size_t>(i)];
        Creature* enemy = spawnEnemyOrBoss(map, e.enemyType, e.bossType, e.x, e.z, e.face);
        if (enemy == nullptr) continue;
        lists.enemies.push_back(MapIndexed{i, enemy});
        // A boss is entered in both lists, under the same map index.
        if (e.bossType >= 0) lists.bosses.push_back(MapIndexed{i, enemy});
        if (e.reaction.kind != 0) watchForSpawn(enemy, ambrel::spawnSpecOf(e.reaction), kWatchDead);
    }
    // 4. The constructions.
    bombPiles().clear();
    for (int i = 0; i < ambrel::mapDefConstructionCount(); ++i) {
        if (mission && ambrel::missionObjectDone(i)) continue;
        const auto& c = m.constructions[static_cast<std::size_t>(i)];
        if (c.kind == kBombPileKind) {
            // A bomb pile is a timed record and not an object: it starts with 10 seconds and gets
            // no saved state and no watch. Piles beyond kMaxBombPiles are dropped.
            if (bombPiles().size() < kMaxBombPiles) bombPiles().push_back(BombPile{c.x, c.z, kPileStartSeconds});
            continue;
        }
        if (c.kind < 0 || c.kind > kBombPileKind) continue;
        // Sorts the kinds by their offset from 5. Kind 3 gives -2, a work object; kind 6 gives 1,
        // a sluice made from item 23 with strength 3; kind 9 gives 4, a plain item of type 5.
        const int item = c.kind - kWorkObjectKinds;
        Creature* object = nullptr;
        if (item < 0) {
            object = newWorkObjectAt(map, c);
        } else if (item >= kSluiceKinds) {
            object = newItemAt(map, kItemByKind[item], c.x, c.z, c.face);
        } else {
            object = newSluiceAt(map, kItemByKind[item], kSluiceStrength[item], c.x, c.z, c.face);
        }
        if (object == nullptr) continue;
        // Work objects already had the entry's height added before their start; adding it again
        // would raise them twice, so only the other kinds get it here.
        if (item >= 0) object->position.y += c.y;
        // The saved state is loaded once the object is started and in place, so it overrides the
        // defaults given at birth.
        if (mission && c.kind <= kLastSavedKind) applyMissionObjectState(*object, i);
        lists.constructions.push_back(MapIndexed{i, object});
        if (c.reaction.kind != 0) {
            watchForSpawn(object, ambrel::spawnSpecOf(c.reaction), static_cast<std::uint32_t>(kWatchByKind[c.kind]));
        }
    }
}

void applyMissionObjectState(Creature& object, int mapIndex) {
    if (!ambrel::missionActive()) return;
    // An object without a saved state decodes to no bytes and keeps its fresh one. The stream
    // reads from this buffer, so the buffer has to live until doLoad returns.
    std::vector<std::uint8_t> bytes = decodeObjectStateHex(ambrel::missionObjectState(mapIndex));
    if (bytes.empty()) return;
    CheckedRamStream stream(bytes.data(), static_cast<int>(bytes.size()));
    object.doLoad(stream);
}
