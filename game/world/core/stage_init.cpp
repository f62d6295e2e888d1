#include "game/world/core/stage_init.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/id_pattern.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/budlet/fader_list.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/screen_faders.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/cache_snapshot.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/map_population.h"
#include "game/world/core/state_hex.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator.h"
#include "game/world/generator_cache.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_group.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"gameCoreSection"};
const ambrel::ModuleLog kPlayerLog{"PlayerState"};
const ambrel::ModuleLog kPelletLog{"pelletMgr"};
const ambrel::ModuleLog kWorkLog{"WorkObjectMgr"};
const ambrel::ModuleLog kGenLog{"generator"};

constexpr int kPathBytes = 256;
constexpr int kDaysPerCycle = 30;  // the day files repeat every 30 days
constexpr int kMaxLinks = 8;
constexpr int kStoryCourses = 4;  // course ids 0..4 are the story's
constexpr int kExtraPoolBudls = 2;
constexpr int kPlayerStatLines = 10;
constexpr std::uint8_t kAllOnionBits = 5;  // blue and yellow
constexpr float kSecondCaptainSide = 30.0f;
constexpr int kResultForestNavel = 6;
constexpr int kResultDistantSpring = 8;
constexpr int kResultLateDays = 20;
constexpr int kLateDaysFirst = 10;
constexpr int kLateDaysLast = 20;
constexpr int kStageForestNavel = 2;
constexpr int kStageDistantSpring = 3;
constexpr int kStoryCameraMode = 0;
// What the player state's display plays: its two effects and its animators' motion and speed.
constexpr int kStageEffectIds[PlayerState::kStageDisplays] = {21, 22};
constexpr int kStageMotion = 88;
constexpr float kStageAnimSpeed = 30.0f;
constexpr float kPlantAnimSpeed = 30.0f;
constexpr std::uint32_t kDefaultFaderId = 0x64666C74;  // 'dflt'
constexpr std::uint32_t kSimpleFaderId = 0x736D706C;   // 'smpl'
constexpr std::uint32_t kClothFaderId = 0x636C6F74;    // 'clot'
// The plant kinds in their order, and where their models lie.
constexpr const char* kPlantKinds[PlantMgr::kKindCount] = {"clover",   "chidome",  "hutaba",   "ine",
                                                           "tanpopo",  "ooinu_l",  "ooinu_s",  "mizukusa",
                                                           "wakame_l", "wakame_s", "kinokolt", "hae"};
constexpr const char* kWorkShapes[WorkObjectMgr::kShapeCount] = {
    "objects/bridge/brd_test.mod", "objects/bridge/slp_u_4.mod", "objects/bridge/slp_d_4.mod",
    "objects/hinderrock/cube10.mod", "objects/bridge/brd_long.mod"};

// The generator file at "<directory><name>", or null when it does not open.
Stream* openGeneratorFile(const char* directory, const char* name, char (&path)[kPathBytes]) {
    std::snprintf(path, sizeof path, "%s%s", directory, name);
    return gsys->openFile(path, true, true);
}

// The opened file read into the manager and closed, then given to the randomiser under its name
// with the stage's index. The needs of its unexpired generators are registered unless the caller
// does it later (a limited-time file first gives its generators their day limit).
void readGeneratorFile(GeneratorMgr& manager, Stream& stream, int stageIndex, const char* path, const char* name,
                       bool skipStart, bool registerNeeds = true) {
    if (!skipStart) kLog.print("DEFAULT GEN LOADED **********************************\n");
    if (skipStart) kLog.print("** FILE %s READING\n", path);
    manager.read(stream, skipStart);
    stream.close();
    if (generatorHooks().applyToGenerators != nullptr) generatorHooks().applyToGenerators(stageIndex, name, &manager);
    if (registerNeeds) manager.updateUseList();
}

// The generator file at "<directory><name>" read into the manager; false when it does not open.
bool readGenerators(GeneratorMgr& manager, int stageIndex, const char* directory, const char* name, bool skipStart) {
    char path[kPathBytes];
    Stream* stream = openGeneratorFile(directory, name, path);
    if (stream == nullptr) return false;
    readGeneratorFile(manager, *stream, stageIndex, path, name, skipStart);
    return true;
}

// The player state's display of the course: its effects made anew and paused at once (the effect
// manager was rebuilt with the day, so the last day's are gone), its animators on the captain's
// model with the shared motion table.
void prepareStageDisplay(PlayerState& player) {
    EffectMgr* effects = EffectMgr::instance();
    for (int i = 0; i < PlayerState::kStageDisplays; ++i) {
        // They only draw: making them must not move the simulation's random stream.
        zen::particleGenerator* effect =
            effects != nullptr ? effects->createDrawOnly(kStageEffectIds[i], Vector3f{}) : nullptr;
        if (effect != nullptr) effect->state |= zen::GeneratorParams::kPaused;
        player.stageEffects[i] = effect;
    }
    const NaviShapeObject* model = naviMgr != nullptr ? naviMgr->shapeObjects[0] : nullptr;
    AnimMgr* anims = model != nullptr ? model->animMgr : nullptr;
    const BaniMotionTable* table = BudlMotionTable::create();
    for (int i = 0; i < PlayerState::kStageDisplays; ++i) {
        player.stageAnimContexts[i].speed = kStageAnimSpeed;
        player.stageAnimators[i].init(&player.stageAnimContexts[i], anims, table);
        player.stageAnimators[i].startMotion(BaniMotionInfo{kStageMotion});
    }
}

std::string idText(FourCharId id) { return std::string{id.at(0), id.at(1), id.at(2), id.at(3)}; }

// The pellets' animated kinds that the day needs: by each kind's rule, the enemies' inner parts
// with their enemy.
void loadPelletShapes(PelletMgr& pellets) {
    pellets.anims.load();
    for (CoreNode* n = pellets.anims.root.child; n != nullptr; n = n->next) {
        auto& info = *static_cast<PelletAnimInfo*>(n);
        bool build = false;
        switch (info.kind) {
            case PelletAnimInfo::kAlways:
                build = true;
                break;
            case PelletAnimInfo::kWhenUsed:
                build = pellets.isUsed(info.id);
                break;
            case PelletAnimInfo::kWithEnemy:
                build = gameCoreHooks().enemyKindUsed != nullptr && gameCoreHooks().enemyKindUsed(info.flagIndex);
                break;
            case PelletAnimInfo::kNotYet:
                kPelletLog.print("NOT YET\n");
                break;
            default:
                break;
        }
        if (build && info.loadShape() == nullptr) {
            kPelletLog.print("FAILED TO CREATE SHAPEOBJECT for %s\n", idText(info.id).c_str());
        }
    }
}

// Every ship-part configuration, in configuration order, gets its record in the player state's
// table with the built shape object of its model.
void registerShipParts(PelletMgr& pellets, PlayerState& player) {
    for (int i = 0; i < pellets.configCount; ++i) {
        const PelletConfig& config = pellets.configs[i];
        if (config.kind.value != PelletConfig::kShipPart) continue;
        PelletAnimInfo* object = pellets.anims.find(config.shapeId);
        if (object != nullptr && object->shape == nullptr) object = nullptr;  // its model was not built
        if (object == nullptr) kPelletLog.print("no PelletShapeObject for %s\n", idText(config.shapeId).c_str());
        player.addPartRecord(config.id, config.shapeId, object, config.trailing);
    }
}

// The inner parts ('u', 'n' ids) the day uses that no rule loaded: each must load.
void loadInnerParts(PelletMgr& pellets) {
    constexpr FourCharId kInnerPart("un**");
    for (CoreNode* n = pellets.anims.root.child; n != nullptr; n = n->next) {
        auto& info = *static_cast<PelletAnimInfo*>(n);
        if (info.shape != nullptr || !pellets.isUsed(info.id) || !ambrel::idMatchesPattern(info.id, kInnerPart))
            continue;
        const std::string name = idText(info.id);
        kLog.print("*** NAKA PARTS (%s)\n", name.c_str());
        if (info.loadShape() == nullptr) kLog.error("failed to create NAKA SHAPEOBJECT\n");
        kLog.print("NAKA (%s) create done !\n", name.c_str());
    }
}

// The models of the plant kinds the day's plants use; a missing model is logged and its plants go
// without one.
void loadPlantShapes(PlantMgr& plants) {
    MemStat::start("mapMgr");
    MemStat::start("plant");
    for (int kind = 0; kind < PlantMgr::kKindCount; ++kind) {
        if (!plants.usesKind(kind)) continue;
        char path[kPathBytes];
        std::snprintf(path, sizeof path, "objects/plants/%s.mod", kPlantKinds[kind]);
        Stream* probe = gsys->openFile(path, true, true);
        if (probe == nullptr) {
            kLog.print("no plant model %s\n", path);
            continue;
        }
        probe->close();
        Shape* shape = gsys->loadShape(path, true);
        plants.kindShapes[kind] = shape;
        if (shape == nullptr) continue;
        shape->animCache = &plants.displayCache;
        // The kind's animations, when it has any: its joints follow the kind's one context.
        std::snprintf(path, sizeof path, "objects/plants/%s", kPlantKinds[kind]);
        Stream* list = gsys->openFile(path, true, true);
        if (list == nullptr) continue;
        list->close();
        plants.kindAnims[kind] = ambrel::heapObject<AnimMgr>(shape, path, nullptr);
        plants.kindContexts[kind] = AnimContext{};
        plants.kindContexts[kind].speed = kPlantAnimSpeed;
        // A joint following a context no animator fills could not be posed.
        if (plants.kindAnims[kind]->animCount() > 0) shape->overrideJointAnim(0, &plants.kindContexts[kind]);
    }
    MemStat::end("plant");
    MemStat::end("mapMgr");
}

// The route graph of the stage model, with its report lines.
void buildRoutes(MapMgr& map) {
    MemStat::start("routeMgr");
    const BaseShape* stage = map.mapShape;
    int groups = 0;
    int largest = 0;  // the path-search buffers hold a group's every point
    if (stage != nullptr) {
        for (const CoreNode* n = stage->routeGroups.child; n != nullptr; n = n->next, ++groups) {
            const auto& group = *static_cast<const RouteGroup*>(n);
            int points = 0;
            for (const CoreNode* p = group.points.child; p != nullptr; p = p->next, ++points) {
                int links = 0;
                for (const CoreNode* l = static_cast<const RoutePoint*>(p)->links.child; l != nullptr; l = l->next) {
                    ++links;
                }
                if (links > kMaxLinks) {
                    kLog.print("too may links !\n");
                    kLog.error("too may links !\n");
                }
            }
            std::fprintf(stderr, "[PC Route] group %d: id='%s' points=%d\n", groups, group.idText, points);
            kLog.print("buffersize = %d\n", points);
            if (points > largest) largest = points;
        }
    }
    RouteMgr* routes = ambrel::heapObject<RouteMgr>(groups, largest);
    GameCoreSection::routeMgr = routes;
    if (groups == 0) {
        kLog.print("no routes set\n");
    } else {
        routes->addGroups(*stage, &map);
    }
    if (routes->getPathFinder(RouteMgr::kDefaultGroup) == nullptr) kLog.print("finder is NULL\n");
    kLog.print("done\n");
    MemStat::end("routeMgr");
}

// Each generator of the global list that the cache restored (from-file marker 0), in list order.
template <typename Visit>
void forEachRestoredGenerator(Visit visit) {
    forEachGlobalGenerator([&visit](Generator& g) {
        if (g.fromFile == 0) visit(g);
    });
}

void placeSecondCaptain(Navi& first, Navi& second) {
    const float f = first.faceDirection;
    second.position = Vector3f{first.position.x + kSecondCaptainSide * std::cos(f), first.position.y,
                               first.position.z - kSecondCaptainSide * std::sin(f)};
    second.faceDirection = f;
    second.velocity = first.velocity;
    second.homePosition = second.position;
    second.resetForDay();
}

}  // namespace

void restoreBuriedSprouts(BBudlInfMgr& records, MapMgr* map) {
    kLog.print("@@@@ FREE = %d ACTIVE = %d\n", records.getFreeCount(), records.getActiveCount());
    for (CoreNode* n = records.activeList.child; n != nullptr;) {
        CoreNode* next = n->next;
        auto& record = *static_cast<BBudlInf*>(n);
        ItemCreature* sprout = itemMgr != nullptr ? itemMgr->birth(ItemMgr::kSprout) : nullptr;
        if (sprout == nullptr) {
            kLog.print("no room for budlhead! ****\n");
            n = next;
            continue;
        }
        Vector3f at = record.pos;
        if (map != nullptr) at.y = map->getMinY(at.x, at.z);
        sprout->faceDirection = record.facing;
        sprout->velocity = record.velocity;
        record.restore(*sprout);
        // Initialised last, with its colour restored, so it takes the colour's model.
        sprout->init(at);
        sprout->startAI(0);
        sprout->aiState = ItemCreature::kSproutState;
        kLog.print(" NEW BUDLHEAD ****\n");
        records.releaseInf(&record);
        kLog.print("::::::: FREE = %d ACTIVE = %d\n", records.getFreeCount(), records.getActiveCount());
        n = next;
    }
}

bool placeFirstCaptain(const Vector3f& position, float facing) {
    GameCoreSection* core = GameCoreSection::current;
    if (core == nullptr || core->firstNavi == nullptr) return false;
    core->firstNavi->position = position;
    core->firstNavi->keptPosition = position;
    core->firstNavi->faceDirection = facing;
    core->firstNavi->rotation.y = facing;
    return true;
}

void initStage(GameCoreSection& core) {
    GameFlow& flow = gameflow();
    StageInfo* stage = stageList().current;
    const int courseId = stage != nullptr ? stage->courseId : 0;
    const int stageIndex = stage != nullptr ? stage->index : 0;
    const bool challenge = flow.challengeMode != 0;
    Generator::currentDay = flow.day;

    // Step 1: the pointer serves the game.
    if (gameCoreHooks().applyPointerMode != nullptr) gameCoreHooks().applyPointerMode(true);

    // Step 2: the day flags; no day-time signals sound in the tutorial.
    PlayerState* player = playerState;
    if (player != nullptr) player->dayEnded = 0;
    if (challenge) {
        for (auto& colour : GameStat::containerStages) {
            for (std::int32_t& count : colour) count = 0;
        }
    }
    const std::uint8_t signal = player != nullptr && player->inTutorial() ? 1 : 0;
    core.quarterDaySignal = core.halfDaySignal = core.threeQuarterDaySignal = signal;

    // Steps 3-4: the result flags and the player's statistics of the course.
    if (player != nullptr) {
        if (stageIndex == kStageForestNavel) player->resultFlags.setOn(kResultForestNavel);
        if (stageIndex == kStageDistantSpring) {
            player->resultFlags.setOn(kResultDistantSpring);
        }
        if (flow.day >= kLateDaysFirst && flow.day <= kLateDaysLast) {
            player->resultFlags.setOn(kResultLateDays);
        } else if (flow.day > kLateDaysLast) {
            player->resultFlags.setPassed(kResultLateDays);
        }
        for (int i = 0; i < kPlayerStatLines; ++i)
            kPlayerLog.print("***************************** PLAYER STAT INIT COURSE!\n");
        for (PlayerState::HistoryRecord& record : player->dayRecords) record = PlayerState::HistoryRecord{};
        player->clearHours();
        if (gamecore::setting(gameCoreHooks().allOnions) != 0) {
            player->containerFlag |= kAllOnionBits;
            player->courseMask |= kAllOnionBits;
        }
        prepareStageDisplay(*player);
        // A demo flag an earlier day left waiting is not set on this one.
        player->setDelayedDemoFlag(-1, 0.0f, nullptr);
        player->lastRecordedDay = -1;
        if (courseId != 0) player->tutorialMode = 0;
        player->resultFlags.dump();
    }

    // Step 5: the generator cache of this course.
    MemStat::start("genCache");
    kLog.print("--------------- GeneratorCache : preload start\n");
    // A mission's day plays on its own cache image (it runs on the arena's stage file too, so the
    // file name cannot tell it): the story's cache is kept aside and loaded back once the cached
    // creatures are made. The story's stages use the cache as it is: emptying it here would leave
    // the preload nothing of the course, and every visit would rebuild its one-shot generators.
    // The versus arena keeps the cache untouched.
    const char* stageFile = stageList().stageFile();
    const bool mission = ambrel::missionActive();
    const bool arena = isArenaStage(stageFile) && !mission;
    std::vector<std::uint8_t> storyCache;
    if (mission && GeneratorCache::instance != nullptr) {
        snapshotGeneratorCache(*GeneratorCache::instance, storyCache);
        GeneratorCache::instance->initGame();
        std::vector<std::uint8_t> image = decodeCacheImageHex(ambrel::missionGeneratorCache());
        restoreGeneratorCache(*GeneratorCache::instance, image);
    }
    bool restored = false;
    if (GeneratorCache::instance != nullptr) restored = GeneratorCache::instance->preload(courseId);
    kLog.print("--------------- GeneratorCache : preload done\n");
    MemStat::end("genCache");

    // Steps 6-7.
    GameStat::clearDay();
    MemStat::start("initStage");
    kLog.print("initStage start\n");
    core.twoCaptainStage = ambrel::coop::isTwoCaptainMode();

    // Step 8: the route graph.
    if (core.mapManager != nullptr) buildRoutes(*core.mapManager);

    // Step 9: the Budl pool.
    MemStat::start("budl");
    MemStat::start("budlCreate");
    budlMgr = ambrel::heapObject<BudlMgr>(core.firstNavi, gamecore::budlLimit() + kExtraPoolBudls);
    budlMgr->controller = core.controller;
    budlMgr->mapManager = core.mapManager;
    if (flow.genFlow != nullptr) flow.genFlow->addGenNode("budlMgr", budlMgr);
    MemStat::end("budlCreate");
    MemStat::end("budl");
    kLog.print("done2\n");
    if (generatorHooks().beforeStageFiles != nullptr) generatorHooks().beforeStageFiles();

    // Step 10: the stage directory: "stages/forest.ini" gives "stages/forest/".
    char directory[kPathBytes] = "";
    if (stageFile != nullptr) {
        char genPath[kPathBytes];
        std::snprintf(genPath, sizeof genPath, "%s", stageFile);
        if (char* dot = std::strchr(genPath, '.')) std::snprintf(dot + 1, sizeof genPath - (dot + 1 - genPath), "gen");
        kLog.print("---------- auto load generator file : <%s>\n", genPath);
        std::snprintf(directory, sizeof directory, "%s", stageFile);
        if (char* dot = std::strchr(directory, '.')) {
            dot[0] = '/';
            dot[1] = '\0';
        }
    }

    // Step 11: the default file places the first captain.
    GeneratorMgr** managers = GameCoreSection::generatorMgrs;
    core.defaultRead =
        readGenerators(*managers[GameCoreSection::kDefaultGen], stageIndex, directory, "default.gen", false);
    if (!core.defaultRead) {
        kLog.print("*** NO GENERATOR FILE\n");
        if (core.firstNavi != nullptr) {
            core.firstNavi->position = Vector3f{0.0f, 0.0f, 0.0f};
            core.firstNavi->faceDirection = 0.0f;
            core.firstNavi->velocity = Vector3f{0.0f, 0.0f, 0.0f};
        }
    }
    if (core.firstNavi != nullptr) {
        core.firstNavi->resetForDay();
        if (core.secondNavi != nullptr) placeSecondCaptain(*core.firstNavi, *core.secondNavi);
    }

    // Step 12: the day file, the one-shot file and the plants file.
    char dayFile[kPathBytes];
    std::snprintf(dayFile, sizeof dayFile, "%d.gen", ((flow.day - 1) % kDaysPerCycle + kDaysPerCycle) % kDaysPerCycle);
    core.dailyRead = readGenerators(*managers[GameCoreSection::kDailyGen], stageIndex, directory, dayFile, true);
    if (!core.dailyRead) kLog.print("** FILE %s%s NOT FOUND\n", directory, dayFile);
    if (!restored) {
        if (stage != nullptr && stage->visitCount != 0) {
            std::fprintf(stderr, "[PC Port] Stage cache unavailable; rebuilding one-shot generators from init.gen\n");
        }
        if (stage != nullptr) stage->visitCount = 1;
        core.initRead = readGenerators(*managers[GameCoreSection::kInitGen], stageIndex, directory, "init.gen", true);
    }
    core.plantsRead = readGenerators(*managers[GameCoreSection::kPlantGen], stageIndex, directory, "plants.gen", true);

    // Step 13: the limited-time files of this day.
    const auto dayIndex = static_cast<std::uint8_t>(flow.day - 1);
    if (stage != nullptr && courseId <= kStoryCourses) {
        const PlayerState::GenFileFlags* flags =
            player != nullptr ? &player->genFileFlags[courseId < 0 ? 0 : courseId] : nullptr;
        int i = 0;
        for (CoreNode* node = stage->genFiles.child; node != nullptr; node = node->next, ++i) {
            const GenFileInfo& info = *static_cast<GenFileInfo*>(node);
            if (dayIndex < info.firstDay || dayIndex > info.lastDay || info.fileName == nullptr) continue;
            std::uint8_t* bits =
                flags != nullptr && flags->data != nullptr && i < flags->flagCount ? flags->data : nullptr;
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << (i & 7));
            if (bits != nullptr && (bits[i >> 3] & bit) != 0) continue;
            // A manager only for a file that opened: a missing one leaves nothing behind.
            char path[kPathBytes];
            Stream* stream = openGeneratorFile(directory, info.fileName, path);
            if (stream == nullptr) continue;
            GeneratorMgr* extra = ambrel::heapObject<GeneratorMgr>(info.fileName);
            managers[GameCoreSection::kLimitGen]->add(extra);
            readGeneratorFile(*extra, *stream, stageIndex, path, info.fileName, true, false);
            if (bits != nullptr) {
                bits[i >> 3] |= bit;
                kLog.print("bit flags : %d bytes (%d flags)\n", flags->byteCount, flags->flagCount);
                for (int b = 0; b < flags->byteCount; ++b) kLog.print("%x\n", bits[b]);
            }
            for (Generator* g = extra->generators; g != nullptr; g = g->nextGenerator) g->dayLimit = info.dayLimit + 1;
            extra->updateUseList();
        }
    }

    // Step 14: a custom map's needs.
    if (arena || mission) registerCustomMapNeeds(arena);

    // Step 15: what the restored generators need.
    forEachRestoredGenerator([](Generator& g) {
        if (g.isActiveToday() && g.genObject != nullptr) g.genObject->updateUseList(g, 1);
    });

    // Steps 16-21: the resources of the kinds the day uses.
    MemStat::start("item");
    if (itemMgr != nullptr) itemMgr->initialise();
    MemStat::end("item");
    if (plantMgr != nullptr) loadPlantShapes(*plantMgr);
    if (gameCoreHooks().loadEnemyResources != nullptr) gameCoreHooks().loadEnemyResources();
    MemStat::start("pellet");
    if (pelletMgr != nullptr) {
        pelletMgr->loading = 1;
        loadPelletShapes(*pelletMgr);
    }
    MemStat::end("pellet");
    kPelletLog.print("BEGIN\n");
    if (pelletMgr != nullptr && player != nullptr) registerShipParts(*pelletMgr, *player);
    MemStat::start("mapMgr");
    MemStat::start("workobj");
    for (int i = 0; i < WorkObjectMgr::kShapeCount; ++i) {
        if (workObjectMgr != nullptr && workObjectMgr->useList[i] != 0) {
            kWorkLog.print("LOADING SHAPE FOR %d\n", i);
            workObjectMgr->shapes[i] = gsys->loadShape(kWorkShapes[i], true);
        } else {
            kWorkLog.print("SHAPE NOT REQUIRED %d\n", i);
        }
    }
    MemStat::end("workobj");
    MemStat::end("mapMgr");

    // Step 22: the generation, in its fixed order.
    MemStat::start("generation");
    if (core.defaultRead) {
        kLog.print("*** GEN1\n");
        managers[GameCoreSection::kDefaultGen]->initialise();
    }
    forEachRestoredGenerator([](Generator& g) {
        GenBase::cacheFlag = true;
        if (!g.isActiveToday()) {
            kGenLog.print("*** OK ! NOTHING IS MADE\n");
            g.liveCount = 0;
        } else if ((g.generatorFlags & Generator::kReviveByInterval) != 0) {
            g.initialise();
        } else {
            g.liveCount = 0;
        }
        GenBase::cacheFlag = false;
    });
    MemStat::start("genCache");
    if (GeneratorCache::instance != nullptr) GeneratorCache::instance->loadCreatures(courseId);
    MemStat::end("genCache");
    // The mission has taken what it needs of its own image: the story's cache is back before the
    // day's files generate.
    if (mission && GeneratorCache::instance != nullptr) restoreGeneratorCache(*GeneratorCache::instance, storyCache);
    const struct {
        bool read;
        int manager;
        const char* line;
    } days[] = {{core.dailyRead, GameCoreSection::kDailyGen, "*** GEN2\n"},
                {core.initRead, GameCoreSection::kInitGen, "*** GEN3\n"},
                {core.plantsRead, GameCoreSection::kPlantGen, "*** GEN4\n"}};
    for (const auto& day : days) {
        if (!day.read) continue;
        kLog.print("%s", day.line);
        managers[day.manager]->initialise();
    }
    for (CoreNode* n = managers[GameCoreSection::kLimitGen]->child; n != nullptr; n = n->next) {
        static_cast<GeneratorMgr*>(n)->initialise();
    }
    MemStat::end("generation");

    // Step 23: every Budl's colour-dependent values.
    if (budlMgr != nullptr) {
        for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
            auto* budl = static_cast<Budl*>(budlMgr->getObject(i));
            budl->setColour(budl->colour);
        }
    }

    // Step 24: what lives on a custom map.
    if (arena || mission) populateCustomMap(core.mapManager, arena);

    // Step 25: the screen faders; they draw the map's screen capture, and so does the screen flash
    // (the captain's fall).
    core.faderPicture = ambrel::heapObject<FaderPicture>();
    if (core.mapManager != nullptr) {
        core.faderPicture->texture = core.mapManager->blurTextures[0];
        core.flashTexture = core.mapManager->blurTextures[0];
    }
    core.faderList = ambrel::heapObject<FaderList>();
    core.faderList->add(kDefaultFaderId, ambrel::heapObject<GameDefaultFader>(core.faderPicture));
    core.faderList->add(kSimpleFaderId, ambrel::heapObject<GameSimpleFader>(core.faderPicture));
    ClothFader* cloth = ambrel::heapObject<ClothFader>(core.faderPicture);
    cloth->layoutGrid();
    core.faderList->add(kClothFaderId, cloth);

    // Step 26: the cameras start on the captains.
    if (BcamCameraManager* cameraMgr = BcamCameraManager::gameCameraMgr) {
        cameraMgr->startCamera(core.firstNavi, kStoryCameraMode);
        cameraMgr->update();
    }
    if (core.secondCameraMgr != nullptr) {
        core.secondCameraMgr->startCamera(core.secondNavi, kStoryCameraMode);
        core.secondCameraMgr->update();
    }
    for (Navi* navi : {core.firstNavi, core.secondNavi}) {
        if (navi != nullptr) navi->stageStart = 1;
    }

    // Step 27: the buried Budlets of the stage (challenge mode buries none).
    if (!challenge && stage != nullptr) restoreBuriedSprouts(stage->buriedBudls, core.mapManager);

    // Step 28: the enemies' inner parts.
    kLog.print("*** INIT TEKI NAKA PARTS ******\n");
    if (pelletMgr != nullptr) loadInnerParts(*pelletMgr);
    kLog.print("*******************************\n");
    kLog.print("initStage::end\n");
    MemStat::end("initStage");

    // Step 29: the totals of the day's start.
    for (int c = 0; c < GameStat::kColours; ++c) {
        GameStat::container.values[c] +=
            GameStat::containerStages[c][0] + GameStat::containerStages[c][1] + GameStat::containerStages[c][2];
    }
    GameStat::update();
    GameStat::budletsAtDayStart = GameStat::all.total();
    kLog.print("*** START WITH %d BUDLS\n", GameStat::budletsAtDayStart);
    kLog.print("init stage done\n");
}
