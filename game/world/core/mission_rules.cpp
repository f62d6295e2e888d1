/*
 * Runs one frame of a mission day in a fixed order and, from the end hour on, writes the day's
 * result into the mission state. Each frame fires the spawn watches, counts Budlets and bosses,
 * settles cameras, constructions and rescues, and hands the numbers to updateMission before the
 * waiting trigger events are carried out. The mission lists carry state from one frame to the
 * next: a camera action sets bannerFocus and a later frame clears it, and enemies a trigger spawns
 * for collection are counted from the following frame. Captains, cameras and pools can be null and
 * are tested before use.
 */
#include "game/world/core/mission_rules.h"

#include <cstdio>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/custom/map_def.h"
#include "game/custom/mission_day_end.h"
#include "game/custom/mission_day_rules.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_state.h"
#include "game/port/env_switch.h"
#include "game/port/run_mode.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/cache_snapshot.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/map_population.h"
#include "game/world/core/spawn_watch.h"
#include "game/world/core/state_hex.h"
#include "game/world/flow/demo_parms.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator.h"
#include "game/world/generator_cache.h"
#include "game/world/items/bridge.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/hinder_rock.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/stream/checked_ram_stream.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr float kDefaultRescueDistance = 150.0f;  // 'p00' of the demo parameters
// Squared, because it is compared with distanceSq: 600 * 600 = 360000.
constexpr float kFocusRangeSq = 360000.0f;        // 600 units
constexpr int kOnionFoundSound = 16;
constexpr float kShelterReachSq = 62500.0f;  // 250 units from a ship or an Onion
// Colour c uses bit c of containerFlag and also bit c + 3, so colour 2 sets 4 and then 32.
constexpr int kFoundBitsShift = 3;
// The map's trigger actions the world carries out; any other with a spawn spawns at its point.
constexpr int kActionSpawnAt = 3;
constexpr int kActionFinish = 4;
constexpr int kActionCamera = 9;
constexpr int kFinishedRecordBytes = 256;
constexpr int kFirstSluice = 22, kLastSluice = 24;

// The map's constructions by object type: each is done by its own test.
enum class Construction { WorkObject, Key, Gate, Sluice };
constexpr int kKeyItem = 3;
constexpr int kGateItem = 5;

// Whatever is not a work object, a key or a gate counts as a sluice, so a new construction type
// needs its own case here and its own entry in constructionDone.
Construction constructionOf(const Creature& object) {
    if (object.objType == WorkObject::kObjectType) return Construction::WorkObject;
    if (object.objType == kKeyItem) return Construction::Key;
    if (object.objType == kGateItem) return Construction::Gate;
    return Construction::Sluice;
}

// Built (a work object), taken (a key), opened (a gate) or broken (a sluice).
bool constructionDone(Creature& object) {
    // The table is indexed by the enum value, so its order must stay WorkObject, Key, Gate,
    // Sluice. The watch is a temporary that is never added to the list, so asking this question
    // spawns nothing.
    static constexpr std::uint32_t kTest[] = {kWatchWorkObject, kWatchHidden, kWatchStateWord, kWatchBuilding};
    return watchFires(SpawnWatch{&object, SpawnSpec{}, kTest[static_cast<int>(constructionOf(object))], 0});
}

// A plain distance, which the caller has to square before comparing: the default of 150 becomes
// 22500.
float rescueDistance() {
    return DemoParms::current != nullptr ? DemoParms::current->approachDistance.value : kDefaultRescueDistance;
}

// Measured on the ground plane, so height plays no part. The result stays squared, which spares
// the root but means every limit it is compared with must be squared too.
float distanceSq(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The construction loads a record in its own save form that marks it finished: every stage of a
// bridge built, a rock at its goal, a sluice broken (no health, its damage at its strength).
void finishConstruction(Creature& object) {
    // The buffer starts as zeros, so anything doLoad reads past the values written below, within
    // the record, is zero.
    std::uint8_t record[kFinishedRecordBytes] = {};
    CheckedWriteRamStream out(record, kFinishedRecordBytes);
    if (auto* bridge = dynamic_cast<Bridge*>(&object)) {
        for (int i = 0; i < bridge->stageCount; ++i) out.writeFloat(bridge->maxHealth);  // its work per stage
    } else if (dynamic_cast<HinderRock*>(&object) != nullptr) {
        out.writeByte(HinderRock::kAtGoal);
    } else if (object.objType >= kFirstSluice && object.objType <= kLastSluice) {
        // The cast rests on the type test just above: objects of types 22 to 24 are taken to be
        // ItemCreatures. The values must be written in the order the object's doLoad reads them.
        const auto& sluice = static_cast<const ItemCreature&>(object);
        out.writeFloat(0.0f);
        out.writeFloat(sluice.maxHealth);
        out.writeInt(sluice.stageCount);
        out.writeInt(sluice.stageCount);
        out.writeInt(sluice.aiState);
    } else {
        // A key, a gate or any other kind has no finished record here, so the action leaves it
        // unchanged.
        return;
    }
    CheckedRamStream in(record, kFinishedRecordBytes);
    object.doLoad(in);
}

// The nearest living creature to `at` closer than the focus range, of the constructions, the
// mission enemies, the items and the pellets.
Creature* nearestToFocus(const MissionLists& lists, const Vector3f& at) {
    Creature* nearest = nullptr;
    // Starting at the range limit instead of a huge number makes one comparison do both jobs: a
    // creature at exactly 600 units or farther never becomes the nearest, and null comes back if
    // nothing is closer.
    float best = kFocusRangeSq;
    const auto consider = [&](Creature* c) {
        if (c == nullptr || !c->isAlive()) return;
        const float d = distanceSq(c->position, at);
        // The strict comparison keeps the first one found on a tie, so constructions win over
        // enemies, then items, then pellets.
        if (d < best) {
            best = d;
            nearest = c;
        }
    };
    for (const auto* list : {&lists.constructions, &lists.enemies}) {
        for (const MapIndexed& entry : *list) consider(entry.object);
    }
    if (itemMgr != nullptr) {
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) consider(itemMgr->getObject(i));
    }
    if (pelletMgr != nullptr) {
        for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
            consider(pelletMgr->getObject(i));
        }
    }
    return nearest;
}

// Index 0 is the first captain and any other index the second. Null means no game core section or
// no such captain, so callers must test the result.
Navi* captain(int index) {
    GameCoreSection* core = GameCoreSection::current;
    return core == nullptr ? nullptr : index == 0 ? core->firstNavi : core->secondNavi;
}

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_CAMERA_FOCUS=1 each camera that a
// mission's focus turns, and turns back, prints what it follows, so that a scripted run can see it.
void reportCameraTarget(int camera, const Creature* target) {
    // The switches are read once, on the first call; changing the environment later has no effect.
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_CAMERA_FOCUS");
    if (!on) return;
    if (target == nullptr) {
        std::printf("[netplay-test] camera %d follows nothing at tick %u\n", camera, ambrel::det::currentTick());
    } else {
        std::printf("[netplay-test] camera %d follows object type %d at (%.1f, %.1f) at tick %u\n", camera,
                    target->objType, target->position.x, target->position.z, ambrel::det::currentTick());
    }
    std::fflush(stdout);
}

// The first manager comes from a static pointer and needs no section, while the second belongs to
// the game core section and is null without one.
BcamCameraManager* cameraManager(int index) {
    GameCoreSection* core = GameCoreSection::current;
    return index == 0 ? BcamCameraManager::gameCameraMgr : core != nullptr ? core->secondCameraMgr : nullptr;
}

// The mission's cache image of this frame; the story's cache is the same afterwards.
void writeCacheImage(int course) {
    GeneratorCache* cache = GeneratorCache::instance;
    if (cache == nullptr) return;
    bool marked = false;
    // Without a generator marked for saving, the function leaves before touching the cache, and
    // the mission keeps the image it had.
    forEachGlobalGenerator(
        [&marked](Generator& g) { marked = marked || (g.generatorFlags & Generator::kSaveToCache) != 0; });
    if (!marked) return;
    std::vector<std::uint8_t> backup;
    // The cache is borrowed as a work area: its content is set aside, it is emptied and filled for
    // this course, the image is taken, and the backup goes back last. Leaving out the restore
    // would leave the story with the mission's generators.
    snapshotGeneratorCache(*cache, backup);
    cache->initGame();
    cache->beginSave(course);
    cache->saveMarkedGenerators();
    cache->endSave();
    std::vector<std::uint8_t> image;
    snapshotGeneratorCache(*cache, image);
    ambrel::setMissionGeneratorCache(encodeStateHex(image.data(), image.size()));
    restoreGeneratorCache(*cache, backup);
}

// The Budl sprouts of a colour 0-2 in the item pool (a killed one has left it), with their flower
// stage: Budlets of the player's too.
template <class Visit>
void forEachLivingSprout(Visit&& visit) {
    if (itemMgr == nullptr) return;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
        if (item == nullptr || item->objType != ItemMgr::kSprout) continue;
        if (item->colour < 0 || item->colour > 2) continue;
        // A flower stage outside 0 to 2 is passed on as 0, so visitors can use it as an array
        // index without a test of their own. The colour is already limited to 0 to 2.
        visit(*item, item->flowerStage >= 0 && item->flowerStage < 3 ? item->flowerStage : 0);
    }
}

}  // namespace

// The order of the steps matters: the counts come before updateMission, trigger events after it,
// and the day's end last, so that the closing picture includes what this frame's actions did.
void updateMissionRules(MapMgr* map) {
    MissionLists& lists = missionLists();
    GameFlow& flow = gameflow();
    const float dt = gsys != nullptr ? gsys->frameDt : 0.0f;
    // 1.
    fireSpawnWatches(map);
    // 2. The counts.
    int bossesAlive = 0;
    for (const MapIndexed& boss : lists.bosses) bossesAlive += boss.object != nullptr && boss.object->isAlive() ? 1 : 0;
    // Each colour sums three places: living Budlets in the field, sprouts in the ground and those
    // stored in the container. With 12, 3 and 40 of a colour, the mission sees 55.
    int perColour[3] = {0, 0, 0};
    forEachBudl([&](Budl& b) {
        if (b.isAlive() && b.colour >= 0 && b.colour < 3) ++perColour[b.colour];
    });
    forEachLivingSprout([&](ItemCreature& sprout, int) { ++perColour[sprout.colour]; });
    for (int c = 0; c < 3; ++c) perColour[c] += GameStat::container.values[c];
    const int budlets = perColour[0] + perColour[1] + perColour[2];
    // 3. The cameras go back to their captains once the focus banner is over.
    if (lists.bannerFocus && ambrel::triggerCameraTime() <= 0.0f) {
        for (int i = 0; i < 2; ++i) {
            BcamCameraManager* camera = cameraManager(i);
            // A camera without a look-at target is not turned by a focus, so its current target is
            // left alone.
            if (camera == nullptr || camera->lookAtTarget == nullptr) continue;
            camera->lookAtTarget = nullptr;
            camera->target = captain(i);
            reportCameraTarget(i, camera->target);
        }
        lists.bannerFocus = false;
    }
    // 5. Constructions done.
    for (const MapIndexed& c : lists.constructions) {
        // The test runs again each frame, so an object that stays done is marked repeatedly, not
        // just at the moment it is finished.
        if (c.object != nullptr && constructionDone(*c.object)) ambrel::markObjectDone(c.index);
    }
    // 6. Rescues.
    const float reach = rescueDistance();
    // The index moves on only when the Onion stays in the list. After an erase the next Onion
    // slides into the same place, and advancing as well would skip it.
    for (std::size_t i = 0; i < lists.rescue.size();) {
        Creature* onion = lists.rescue[i];
        bool found = false;
        for (int k = 0; k < 2 && !found; ++k) {
            const Navi* navi = captain(k);
            // Either captain is enough, and standing exactly at the limit counts.
            found = navi != nullptr && distanceSq(navi->position, onion->position) <= reach * reach;
        }
        if (!found) {
            ++i;
            continue;
        }
        auto* item = static_cast<ItemCreature*>(onion);
        const int colour = item->colour;
        // The colour's own bit is set before the Onion appears, and its found bit only afterwards.
        if (playerState != nullptr) playerState->containerFlag |= static_cast<std::uint8_t>(1u << colour);
        GoalItem::appear(*item);
        if (playerState != nullptr) {
            playerState->containerFlag |= static_cast<std::uint8_t>(1u << (colour + kFoundBitsShift));
        }
        ambrel::onionFound(colour);
        vaudio::playSystemSe(kOnionFoundSound);
        lists.rescue.erase(lists.rescue.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // 7.
    ambrel::recordMissionDayCounts(GameStat::born.total(), GameStat::killedEnemies);
    ambrel::MissionWorldView view;
    view.hour = flow.timeOfDay;
    for (int c = 0; c < 3; ++c) view.budlet[c] = perColour[c];
    // Captains are packed without gaps: if the first is missing, the second takes slot 0 and
    // captains is 1. Readers must go by that count, not by the captain's number.
    for (int k = 0; k < 2; ++k) {
        const Navi* navi = captain(k);
        if (navi == nullptr) continue;
        view.captainX[view.captains] = navi->position.x;
        view.captainZ[view.captains] = navi->position.z;
        ++view.captains;
    }
    for (Creature* enemy : lists.spawned) view.waveEnemiesAlive += enemy != nullptr && enemy->isAlive() ? 1 : 0;
    ambrel::updateMission(dt, budlets, bossesAlive, view);
    // 8. Trigger actions.
    const ambrel::MapDef* mission = ambrel::missionMapDef;
    std::int32_t trigger = 0;
    std::int32_t index = 0;
    bool collect = false;
    while (ambrel::takeTriggerEvent(trigger, index, collect)) {
        // The cast turns a negative trigger number into a huge one, so this single comparison
        // rejects both ends. A rejected event has already been taken and is dropped.
        if (mission == nullptr || static_cast<std::size_t>(trigger) >= mission->triggers.size()) continue;
        const std::vector<ambrel::MapDef::Action>& actions =
            mission->triggers[static_cast<std::size_t>(trigger)].actions;
        if (index < 0 || static_cast<std::size_t>(index) >= actions.size()) continue;
        const ambrel::MapDef::Action& action = actions[static_cast<std::size_t>(index)];
        if (action.type == kActionFinish) {
            Creature* target = nullptr;
            for (const MapIndexed& c : lists.constructions) {
                // There is no early exit, so if two constructions carried the same index the last
                // one would be chosen.
                if (c.index == action.index && c.object != nullptr) target = c.object;
            }
            if (target != nullptr) finishConstruction(*target);
            continue;
        }
        if (action.type == kActionCamera) {
            Creature* nearest = nearestToFocus(lists, Vector3f{action.x, 0.0f, action.z});
            // With nothing alive in range no banner time is started and the cameras keep what they
            // follow.
            if (nearest == nullptr) continue;
            for (int i = 0; i < 2; ++i) {
                BcamCameraManager* camera = cameraManager(i);
                if (camera == nullptr) continue;
                camera->lookAtTarget = nearest;
                camera->target = nearest;
                reportCameraTarget(i, camera->target);
            }
            // This flag is what lets step 3 of a later frame hand the cameras back once the banner
            // time has run out.
            lists.bannerFocus = true;
            ambrel::startTriggerCamera(static_cast<float>(action.seconds));
            continue;
        }
        const SpawnSpec spec = ambrel::spawnSpecOf(action.reaction);
        if (spec.type == kSpawnNothing) continue;
        Vector3f at{action.x, 0.0f, action.z};
        if (action.type == kActionSpawnAt) {
            // At the target construction where it stands, else at the map enemy's place.
            const MapIndexed* built = nullptr;
            for (const MapIndexed& c : lists.constructions) {
                if (c.index == action.index && c.object != nullptr) built = &c;
            }
            const ambrel::MapDef& placed = ambrel::currentMapDef();
            if (built != nullptr) {
                // If neither a construction nor a map enemy matches the index, the point stays the
                // action's own x and z.
                at = built->object->position;
            } else if (action.index >= 0 && action.index < ambrel::mapDefEnemyCount()) {
                const auto& enemy = placed.enemies[static_cast<std::size_t>(action.index)];
                at = Vector3f{enemy.x, 0.0f, enemy.z};
            }
        }
        at.y = groundHeight(map, at.x, at.z);
        // Only events that ask for collection put their enemies into the spawned list, which feeds
        // waveEnemiesAlive; others spawn without being counted there.
        spawnFromSpec(map, spec, at, collect ? &lists.spawned : nullptr);
    }
    // 9.
    const GamePrms defaults;
    const float endHour = ambrel::missionEndHour(flow.parameters != nullptr ? flow.parameters->dayEndHour.value
                                                                            : defaults.dayEndHour.value);
    // The request is taken before the hour is tested below, so the test already sees a clock moved
    // here. The missionEnded check then keeps the closing picture from being taken again after the
    // mission has ended.
    if (ambrel::takeEndDayRequest()) flow.setClockTime(endHour);
    // 10. From the end hour on, the day's picture for the mission state.
    if (ambrel::missionEnded() || flow.timeOfDay < endHour) return;
    for (const MapIndexed& e : lists.enemies) {
        // A missing object is not taken for a death: only an enemy that exists and is no longer
        // alive is recorded.
        if (e.object != nullptr && !e.object->isAlive()) ambrel::recordMissionEnemyDeath(e.index);
    }
    writeCacheImage(stageList().current != nullptr ? stageList().current->courseId : 0);
    // A work object and a sluice still standing keep their state; a key taken, a gate opened and a
    // sluice broken are gone the next day.
    for (const MapIndexed& c : lists.constructions) {
        if (c.object == nullptr) continue;
        const Construction kind = constructionOf(*c.object);
        if (kind == Construction::WorkObject) {
            // A work object always stores its state, finished or not. A key or gate that is not
            // done falls through all branches and writes nothing.
            ambrel::setMissionObjectState(c.index, encodeCreatureStateHex(*c.object));
        } else if (constructionDone(*c.object)) {
            ambrel::setMissionObjectDone(c.index);
        } else if (kind == Construction::Sluice) {
            ambrel::setMissionObjectState(c.index, encodeCreatureStateHex(*c.object));
        }
    }
    // Laid out by colour, then flower stage: colour 2 at stage 1 is entry 2 * 3 + 1 = 7. Container
    // contents fill it first, then the field and the sprouts add to it.
    std::int32_t counts[9] = {};
    std::int32_t strays = 0;
    for (int c = 0; c < 3; ++c) {
        for (int s = 0; s < 3; ++s) counts[c * 3 + s] = GameStat::containerStages[c][s];
    }
    // The ships and Onions a Budlet out of formation is safe near.
    std::vector<const Creature*> shelters;
    if (itemMgr != nullptr) {
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            const Creature* item = itemMgr->getObject(i);
            if (item != nullptr && (item->objType == ObjectKind::Ufo || item->objType == ItemMgr::kGoal)) {
                shelters.push_back(item);
            }
        }
    }
    const auto sheltered = [&shelters](const Budl& b) {
        for (const Creature* at : shelters) {
            // Exactly 250 units away is already outside; only a smaller distance shelters a
            // Budlet.
            if (distanceSq(b.position, at->position) < kShelterReachSq) return true;
        }
        return false;
    };
    forEachBudl([&](Budl& b) {
        if (!b.isAlive() || b.colour < 0 || b.colour > 2) return;
        const int stage = b.flowerStage >= 0 && b.flowerStage < 3 ? b.flowerStage : 0;
        // Formation counts wherever the captain stands. The distance is only looked at for Budlets
        // in another mode.
        if (b.mode == BudlMode::kFormation || sheltered(b)) {
            ++counts[b.colour * 3 + stage];
        } else {
            ++strays;
        }
    });
    // Sprouts are kept regardless of where they stand, so they never add to the strays.
    forEachLivingSprout([&](ItemCreature& sprout, int stage) { ++counts[sprout.colour * 3 + stage]; });
    // Strays are lost at sunset.
    ambrel::endMissionDay(counts, strays);
}
