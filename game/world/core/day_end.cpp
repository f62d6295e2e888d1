#include "game/world/core/day_end.h"

#include <cstdio>
#include <vector>

#include "game/audio/object_se_events.h"
#include "game/audio/se_system.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/day_end_gathering.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prefs.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator.h"
#include "game/world/generator_cache.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/ufo_item.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/maths/quick_distance.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"gameCoreSection"};
const ambrel::ModuleLog kCacheLog{"generatorCache"};
const ambrel::ModuleLog kPlayerLog{"playerState"};

constexpr int kLastDayBeforeEnd = 29;  // the free Budlets go home and the night takes them up to this day
constexpr int kDays = 30;              // the player state's day records
constexpr int kLastStoryCourse = 4;    // courses above this are not saved outside challenge mode
constexpr int kLevelTargets[] = {6, 12, 29, 30, 30};  // 'p19'-'p22' defaults, then the whole ship
constexpr int kLevels = 5;

// Stage indexes and the result flags their day ends turn on.
constexpr int kStageImpactSite = 0;
constexpr int kStageForestOfHope = 1;
constexpr int kStageDistantSpring = 3;
constexpr int kResultImpactSite[] = {1, 29};
constexpr int kResultForestOfHope = 3;
constexpr int kResultDistantSpring = 8;
constexpr int kResultLastDayAhead = 10;  // day 29 ended with the day counter advancing
constexpr int kResultManyParts = 26;     // more than 10 parts from day 10 on
constexpr int kManyPartsCount = 10;
constexpr int kManyPartsDay = 10;
constexpr int kResultBudletsLost = 23;  // Budlets were left outside at nightfall

constexpr int kSproutStatesNotKept[] = {0, 1, 12, 13};  // sprout AI states that are not kept over the night

constexpr int kNaviDemoWait = 21;  // captain states
constexpr int kNaviDemoInf = 22;
constexpr int kNaviDemoStart = 23;

int gForced = 0;

int currentDay() { return gameflow().day; }
int partsCollected() { return playerState != nullptr ? playerState->partsCollected : 0; }
bool challengeMode() { return gameflow().challengeMode != 0; }

template <typename Visit>
void forEachNavi(Visit&& visit) {
    if (naviMgr == nullptr) return;
    for (int i = naviMgr->getFirst(); !naviMgr->isDone(i); i = naviMgr->getNext(i)) {
        if (auto* navi = static_cast<Navi*>(naviMgr->getObject(i))) visit(*navi);
    }
}

bool alive(Budl& budl) {
    return budl.stateId != BudlStateId::kDying && budl.stateId != BudlStateId::kDead && budl.isAlive();
}

// The Budl leaves play and the field statistics: its action's clean-up puts it back at work, which
// it leaves, so a Budl stored in an Onion here is not counted in the field as well.
void removeBudl(Budl& budl) {
    budl.abandonAction();
    GameStat::remove(GameStat::work, budl.colour);
    if (budlMgr != nullptr) budlMgr->kill(&budl);
}

float safeRadius() { return budlMgr != nullptr ? budlMgr->safeRadius : BudlMgr::kDefaultSafeRadius; }

// The sound-event system's table empties: every object sound stops.
void clearSoundEvents() {
    vaudio::stopAllObjectSe();
    if (seSystem != nullptr) seSystem->endDay();
}

void stopRumbles() {
    RumbleMgr* rumble = gameflow().rumbleMgr != nullptr ? gameflow().rumbleMgr : GamePrefs::rumbleMgr;
    if (rumble != nullptr) rumble->stopAll();
}

int levelTarget(int level) {
    if (level < 0 || level >= kLevels) level = kLevels - 1;
    if (level < kLevels - 1 && AIConstant::instance != nullptr) {
        const auto& p = AIConstant::instance->parms;
        const int targets[] = {p.p19.value, p.p20.value, p.p21.value, p.p22.value};
        return targets[level];
    }
    return kLevelTargets[level];
}

void setResultOn(int flag) {
    if (playerState != nullptr) playerState->resultFlags.setOn(flag);
}

// The ship parts still lying in the field wait there for the next visit; a part the player already
// has is counted but not kept.
int saveShipParts(GeneratorCache& cache) {
    int counted = 0;
    if (pelletMgr == nullptr) return counted;
    for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
        auto* pellet = static_cast<Pellet*>(pelletMgr->getObject(i));
        if (pellet == nullptr || pellet->config == nullptr || pellet->config->kind.value != PelletMgr::kShipPartType) {
            continue;
        }
        ++counted;
        const FourCharId id = pellet->config->id;
        if (playerState != nullptr && playerState->isPartCollected(id)) {
            kCacheLog.print("Not caching already-collected UFO part %c%c%c%c\n", id.at(0), id.at(1), id.at(2),
                            id.at(3));
            continue;
        }
        cache.saveShipPart(id, *pellet);
    }
    return counted;
}

// Step 1 of the clean-up: the generators marked for the cache, their last-born creatures, then
// the ship parts lying in the field.
void saveStage(GeneratorCache& cache, int course) {
    kLog.print("STEP (1) : Save Generators\n");
    cache.beginSave(course);
    const GeneratorCache::Offered saved = cache.saveMarkedGenerators();
    const int shipParts = saveShipParts(cache);
    kLog.print("****************** SAVED %d GENERATORS *****************\n", saved.generators);
    kLog.print("****************** SAVED %d CREATURES *****************\n", saved.creatures);
    kLog.print("****************** SAVED %d UFOPARTS *****************\n", shipParts);
    cache.endSave();
    cache.dump();
}

// Step 2's test for one Budlet: whether it stays in the field through the night.
bool staysForNight(Budl& budl, const NightShelters& shelters) {
    using S = BudlStateId;
    if (budl.mode == BudlMode::kFormation) {
        switch (budl.stateId) {
            case S::kDying:
            case S::kDead:
            case S::kSwallowed:
            case S::kFired:
            case S::kBubble:
            case S::kFlick:
            case S::kDrown:
                return false;
            default:
                return budl.isAlive() || budl.stateId == S::kLookAt;
        }
    }
    if (budl.mode == BudlMode::kIntoOnion || budl.mode == BudlMode::kAfterOnion) return true;
    if (budl.stateId == S::kLookAt) return true;
    return budl.mode == BudlMode::kFree &&
           nightShelter(budl.position.x, budl.position.z, shelters, safeRadius()) != Shelter::None;
}

// Step 2: what stays outside is lost to the night.
void removeOutside(bool budletsToo) {
    kLog.print("STEP (2) : remove objects (teki/boss/pellet/free budls)\n");
    int killed = 0;
    if (budletsToo) {
        const NightShelters shelters = dayShelters();
        forEachBudl([&](Budl& budl) {
            if (budl.mushroomForm != 0) {
                removeBudl(budl);
                return;
            }
            if (Creature* held = budl.heldObject) {
                // Both links go: the bomb forgets its holder and the holder its bomb.
                InteractRelease letGo(&budl, 1.0f);
                held->acceptInteraction(letGo);
                budl.heldObject = nullptr;
                kLog.print("BOMB KILL!\n");
            }
            if (staysForNight(budl, shelters)) return;
            const int colour = budl.colour >= 0 && budl.colour < GameStat::kColours ? budl.colour : 0;
            ++GameStat::dead.values[colour];
            ++GameStat::victim.values[colour];
            budl.lostAtNightfall = 1;
            removeBudl(budl);
            ++killed;
        });
        if (GameStat::victim.total() > 0) setResultOn(kResultBudletsLost);
    }
    kLog.print("++++++ %d BUDLS KILLED\n", killed);
    // The enemies, bosses and pellets go; of the items only the sprouts, Onions, fulcrums and ropes stay.
    for (ObjectMgr* manager : {dayTekiMgr, dayBossMgr, static_cast<ObjectMgr*>(pelletMgr)}) {
        if (manager != nullptr) manager->killAll();
    }
    // A day ended by a cut scene never ran the sunset, which clears the items too.
    if (itemMgr != nullptr) itemMgr->killForSunset();
    // Every effect goes; the found Onions' light beams and the sprouts left in the ground light
    // up again.
    if (EffectMgr* effects = EffectMgr::instance()) effects->killAll();
    GoalItem::restartLightBeams();
    if (auto* ship = itemMgr != nullptr ? dynamic_cast<UfoItem*>(itemMgr->findUfoItem()) : nullptr)
        ship->setLightsOn(true);
    BudlHeadItem::restartLights();
}

// The sprouts still in the ground go into the stage's buried records (as many as it has free) and
// leave play, except those in a state that is not kept.
void storeSprouts() {
    StageInfo* stage = stageList().current;
    if (itemMgr == nullptr) return;
    std::vector<ItemCreature*> sprouts;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
        if (item == nullptr || item->objType != ItemMgr::kSprout) continue;
        bool kept = true;
        for (const int state : kSproutStatesNotKept) kept = kept && item->aiState != state;
        if (kept) sprouts.push_back(item);
    }
    for (ItemCreature* sprout : sprouts) {
        BBudlInf* record = stage != nullptr ? stage->buriedBudls.allocInf() : nullptr;
        if (record != nullptr) {
            kLog.print("store BUDLHEAD !\n");
            record->pos = sprout->position;
            record->velocity = sprout->velocity;
            record->facing = sprout->faceDirection;
            record->store(*sprout);
        } else {
            kLog.print("no free inf for BudlHead ***\n");
        }
        if (stage != nullptr) {
            kLog.print(">>> @@@@ FREE = %d ACTIVE = %d\n", stage->buriedBudls.getFreeCount(),
                       stage->buriedBudls.getActiveCount());
        }
        itemMgr->kill(sprout);
    }
}

// Step 4: the sprouts still in the ground are recorded for the next visit; the day's totals.
void recordSprouts(bool challenge) {
    kLog.print("STEP (4) : record me budls\n");
    PlayerState* player = playerState;
    if (challenge) {
        kLog.print("TOLM IS SLEEPY\n");
    } else if (player != nullptr) {
        storeSprouts();
        player->lastWords[0] += GameStat::dead.total();
        player->lastWords[1] += GameStat::born.total();
        int last = 0;
        for (const auto& colour : GameStat::containerStages) {
            for (const std::int32_t count : colour) last += count;
        }
        last += GameStat::map.total();
        kPlayerLog.print("lastBudlets ===== %d _______________________________\n", last);
        player->counterAfterBorn = last;
    }
    if (player != nullptr) {
        const int born = GameStat::born.total();
        const int dead = GameStat::dead.total();
        const int victims = GameStat::victim.total();
        player->budletBorn += born;
        player->budletDied += dead - victims > 0 ? dead - victims : 0;
        player->plucked += victims;
    }
}

}  // namespace

Shelter nightShelter(float x, float z, const NightShelters& shelters, float radius) {
    const auto within = [&](const Vector3f* at) {
        return at != nullptr && quickDistance(x, z, at->x, at->z) <= radius;
    };
    for (const Vector3f* onion : shelters.onions) {
        if (within(onion)) return Shelter::Onion;
        if (within(shelters.shipGoal)) return Shelter::Ship;
    }
    return Shelter::None;
}

NightShelters dayShelters() {
    NightShelters shelters;
    if (itemMgr == nullptr) return shelters;
    for (int colour = 0; colour < 3; ++colour) {
        if (Creature* onion = itemMgr->findGoalItem(colour)) shelters.onions[colour] = &onion->position;
    }
    // The ship's goal point is its goal collision part; the items' least ship has none but its place.
    if (Creature* ship = itemMgr->getUfo()) shelters.shipGoal = &ship->position;
    return shelters;
}

bool dayIndexesRecords(int day) {
    if (day >= 1 && day <= kDays) return true;
    std::fprintf(stderr, "[PC Port] day %d is outside 1..30; the day's records are not written\n", day);
    return false;
}

void purgeBudletsAtDayEnd() {
    using S = BudlStateId;
    forEachBudl([](Budl& budl) {
        const bool lost = budl.mushroomForm != 0 || budl.stateId == S::kDying || budl.stateId == S::kSwallowed ||
                          budl.stateId == S::kWaterHanged || budl.stateId == S::kKinoko || budl.stateId == S::kDrown ||
                          !alive(budl);
        if (lost) removeBudl(budl);
    });
}

void enterFreeBudlets() {
    int byOnion = 0;
    int byShip = 0;
    const NightShelters shelters = dayShelters();
    forEachBudl([&](Budl& budl) {
        if (budl.mushroomForm != 0 || budl.heldObject != nullptr || !alive(budl)) return;
        if (budl.mode == BudlMode::kFormation || budl.mode == BudlMode::kIntoOnion ||
            budl.mode == BudlMode::kAfterOnion || budl.stateId != BudlStateId::kNormal) {
            return;
        }
        const Shelter shelter = nightShelter(budl.position.x, budl.position.z, shelters, safeRadius());
        if (shelter == Shelter::None) return;
        budl.stateId = BudlStateId::kNormal;
        Creature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(budl.colour) : nullptr;
        Navi* first = naviMgr != nullptr && naviMgr->numNavis() > 0 ? naviMgr->getNavi(0) : nullptr;
        if (first != nullptr) first->enteringTarget = onion;
        budl.startEnter(first);
        ++(shelter == Shelter::Onion ? byOnion : byShip);
    });
    kLog.print("enterFreeBudlets %d + %d = %d\n", byOnion, byShip, byOnion + byShip);
}

void forceDayEnd() {
    ++gForced;
    kLog.print("*********** FORCE DAY END =====================================\n");
    clearSoundEvents();
    if (playerState != nullptr) playerState->dayEnded = 1;
    kLog.print("------------ forceDayEnd --------------\n");
    if (GameCoreSection* core = GameCoreSection::current) {
        core->quarterDaySignal = core->halfDaySignal = core->threeQuarterDaySignal = 1;
        core->hurryUpStarted = true;
    }
    purgeBudletsAtDayEnd();
    if (currentDay() <= kLastDayBeforeEnd && partsCollected() <= kLastDayBeforeEnd) enterFreeBudlets();
    forEachBudl([](Budl& budl) {
        if (budl.workTarget != nullptr) budl.workTarget->subCnt();
        budl.workTarget = nullptr;
    });
}

int forcedDayEnds() { return gForced; }

void GameCoreSection::exitDayEnd() {
    int stored = 0;
    int killed = 0;
    forEachBudl([&](Budl& budl) {
        if (!budl.isAlive()) return;
        Creature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(budl.colour) : nullptr;
        if (onion != nullptr) {
            const int colour = budl.colour >= 0 && budl.colour < GameStat::kColours ? budl.colour : 0;
            const int stage = budl.flowerStage >= 0 && budl.flowerStage < GameStat::kColours ? budl.flowerStage : 0;
            ++GameStat::containerStages[colour][stage];
            ++GameStat::container.values[colour];
            removeBudl(budl);
            GameStat::update();
            ++stored;
        } else {
            removeBudl(budl);
            ++killed;
        }
    });
    kLog.print("((EXITDAYEND)) ***** FORCE ENTERBUDLS %d / killed %d \n", stored, killed);
}

void GameCoreSection::cleanupDayEnd() {
    GameFlow& flow = gameflow();
    const int day = flow.day;
    const int parts = partsCollected();
    const bool challenge = challengeMode();
    PlayerState* player = playerState;
    StageInfo* stage = stageList().current;

    // Steps 1-4.
    ItemCreature::freeze = 0;
    purgeBudletsAtDayEnd();
    if (parts <= kLastDayBeforeEnd && day <= kLastDayBeforeEnd) enterFreeBudlets();
    kLog.print("________ CLEANUP DAYEND ____________________________\n");
    stopRumbles();

    // Step 5: the stage's result flags.
    if (stage != nullptr) {
        if (stage->index == kStageForestOfHope) setResultOn(kResultForestOfHope);
        if (stage->index == kStageDistantSpring) setResultOn(kResultDistantSpring);
        if (stage->index == kStageImpactSite) {
            for (const int flag : kResultImpactSite) setResultOn(flag);
        }
    }

    // Step 6: the day's record; a day outside the 30-day records writes none.
    if (day == kLastDayBeforeEnd && gamecore::setting(gameCoreHooks().noDayAdvance) == 0) {
        setResultOn(kResultLastDayAhead);
    }
    if (parts > kManyPartsCount && day >= kManyPartsDay) setResultOn(kResultManyParts);
    if (player != nullptr && dayIndexesRecords(day)) {
        player->partTables[day - 1] = static_cast<std::uint8_t>(parts);
        player->partTables[day - 1 + kDays] = static_cast<std::uint8_t>(levelTarget(player->shipLevel) - parts);
    }

    // Steps 7-8: the Onions' beams go off, the day has ended, the captains' ripples finish.
    if (itemMgr != nullptr) {
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
            if (item != nullptr && item->objType == ItemMgr::kGoal) GoalItem::setSpotActive(*item, false);
        }
    }
    if (player != nullptr) player->dayEnded = 1;
    forEachNavi([](Navi& navi) {
        if (navi.rippleEffect != nullptr) navi.rippleEffect->kill();
    });
    clearSoundEvents();

    // Step 9.
    const int course = stage != nullptr ? stage->courseId : 0;
    if (!challenge && course > kLastStoryCourse) {
        kLog.print("** SKIP CLEANUPDAYEND\n");
        // Nothing is saved, but the night scenes still reset the enemy heap under these managers
        // while the world goes on until the section ends.
        dayTekiMgr = nullptr;
        dayBossMgr = nullptr;
        return;
    }

    // Steps 10-12.
    if (!challenge && GeneratorCache::instance != nullptr) saveStage(*GeneratorCache::instance, course);
    const bool tutorial = player != nullptr && player->inTutorial();
    removeOutside(!challenge && !tutorial && day <= kLastDayBeforeEnd && parts <= kLastDayBeforeEnd);

    // Step 13: the day's managers are no longer published; the captains wait for the night.
    kLog.print("STEP(3) : clear tekiMgr/bossMgr pointer\n");
    dayTekiMgr = nullptr;
    dayBossMgr = nullptr;
    if (!challenge && player != nullptr) player->update();
    forEachNavi([](Navi& navi) {
        if (navi.stateId == Navi::kStateDown) return;
        kLog.print("************ NAVI => DEMO_INF STATE \n");
        navi.transit(kNaviDemoInf);
    });
    if (!challenge && player != nullptr) player->resultFlags.dump();

    // Step 14.
    recordSprouts(challenge);
}

void GameCoreSection::startMovie(int flags, bool hideNavi) {
    constexpr int kHideRedOnion = 1 << 20;
    constexpr int kKeepsEnemiesBit = 1 << 10;
    hideNavis = hideNavi ? 1 : 0;
    if ((flags & kHideRedOnion) != 0) onionHideMask = 2;
    if (pelletMgr != nullptr) pelletMgr->updateFlags = PelletMgr::kMovieFlags;
    kLog.print("+ movie start : flags=%x\n", static_cast<unsigned>(flags));
    if (gameCoreHooks().pauseEnemyKinds != nullptr) gameCoreHooks().pauseEnemyKinds();
    // The Budl manager's word: the update mask in the low half, the refresh mask from bit 16.
    constexpr int kRefreshShift = 16;
    struct MaskBit {
        int bit;
        std::uint32_t mask;
        const char* line;
    };
    static constexpr MaskBit kBits[] = {
        {12, 1, "+ update free budl\n"},
        {14, 2, "+ update formation budl\n"},
        {16, 4, "+ update work budl\n"},
        {21, 8, nullptr},
        {11, 1 << kRefreshShift, "+ refresh free budl\n"},
        {13, 2 << kRefreshShift, "+ refresh formation budl\n"},
        {15, 4 << kRefreshShift, "+ refresh work budl\n"},
    };
    std::uint32_t masks = 0;
    for (const MaskBit& entry : kBits) {
        if ((flags & (1 << entry.bit)) == 0) continue;
        masks |= entry.mask;
        if (entry.line != nullptr) kLog.print("%s", entry.line);
    }
    if (budlMgr != nullptr) budlMgr->updateFlags = masks;
    forEachNavi([&](Navi& navi) {
        navi.startAntennaEffects();
        if (hideNavi) {
            kLog.print("++++++++++ KILL ANTENNA\n");
            for (int i = 0; i < 2; ++i) {
                if (navi.effectAnchors[i].effect != nullptr)
                    navi.effectAnchors[i].effect->state |= zen::GeneratorParams::kPaused;
            }
        }
        if (navi.stateId != kNaviDemoInf && navi.stateId != kNaviDemoStart) {
            kLog.print("************ NAVI => DEMO_WAIT STATE \n");
            navi.transit(kNaviDemoWait);
        }
    });
    if ((flags & kKeepsEnemiesBit) != 0) cutSceneFlags |= kCutSceneKeepsEnemies;
}
