#include "game/world/items/goal_item.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/audio/se_system.h"
#include "game/audio/sound_interface.h"
#include "game/audio/system_sounds.h"
#include "game/port/coop_state.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_player.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/goal_ai.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/way_points.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace {

const ambrel::ModuleLog kBudlLog{"budlMgr"};
const ambrel::ModuleLog kAILog{"itemAI"};
const ambrel::ModuleLog kGoalLog{"goalItem"};

constexpr int kSeBudlOutHome = 211;
constexpr int kSeBudlGoHome = 210;
constexpr int kLegs = 3;
constexpr int kStages = 3;
constexpr int kExitAction = 18;  // the top action's child that leaves an Onion
constexpr float kRandMax = 32767.0f;
// The pause between two Budlets: (r x 0.1 + 0.2) x 0.2 seconds, 0.04 to 0.06.
constexpr float kIntervalSpread = 0.1f;
constexpr float kIntervalBase = 0.2f;
constexpr float kIntervalScale = 0.2f;
constexpr int kPlayingMotion1 = 1;
constexpr int kSeContainerBudlBorn = 204;
constexpr int kSeAbsorb = 214;
constexpr int kSePelletIn = 214;   // SE_CONTAINER_PELLETIN2
constexpr int kSeFireworks = 216;  // SE_CONTAINER_HANABI
constexpr int kAbsorbEffect = 226;
constexpr float kAbsorbRaise = 90.0f;
constexpr float kBootRaise = 110.0f;
constexpr float kBootSpeed = 290.0f;
constexpr float kBootLift = 800.0f;
// One try, one more after making room: a room that does not free a sprout (a record still
// referenced stays dying) must not send the repair round for ever.
constexpr int kBootTries = 2;
constexpr int kPelletFireworks = 2;
constexpr int kCollParts = 15;         // the most collision parts an Onion's model holds
constexpr float kLightFade = 0.8f;     // seconds of a light beam's fade
constexpr float kFadedOut = 0.001f;    // a beam this narrow has faded out
constexpr float kLightUpRate = 20.0f;  // the landing's light-up
constexpr float kLightUpFrames = 30.0f;

void checkRanges(int colour, int stage) {
    if (colour < 0 || colour > 2) kBudlLog.error("illegal col %d\n", colour);
    if (stage < 0 || stage > 2) kBudlLog.error("illegal happa %d\n", stage);
}

// The distance the repair ranks by: dx + dz - min(dx, dz) / 2.
float rankDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = std::fabs(a.x - b.x), dz = std::fabs(a.z - b.z);
    return dx + dz - std::min(dx, dz) / 2.0f;
}

// A Budlet that leaves the field is kept in the Onions' stock and in an Onion: the one given, else
// its colour's first.
void storeInOnions(int colour, int stage, ItemCreature* onion = nullptr) {
    checkRanges(colour, stage);
    ++GameStat::containerStages[colour][stage];
    if (onion == nullptr && itemMgr != nullptr) onion = itemMgr->findGoalItem(colour);
    if (onion != nullptr) ++onion->stored[stage];
    ++GameStat::container.values[colour];
    GameStat::update();
}

// Makes room for a sprout: the farthest sprout in the field, else the farthest Budlet, is stored.
void makeRoom(const ItemCreature& onion) {
    ItemCreature* far = nullptr;
    float farthest = -1.0f;
    if (itemMgr != nullptr) {
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
            if (item == nullptr || item->objType != ItemMgr::kSprout) continue;
            const float d = rankDistance(item->position, onion.position);
            if (d > farthest) {
                farthest = d;
                far = item;
            }
        }
    }
    if (far != nullptr) {
        storeInOnions(far->colour, far->flowerStage);
        far->kill(false);
        kAILog.print("far meBudl was killed\n");
        return;
    }
    Budl* farBudl = nullptr;
    if (budlMgr != nullptr) {
        for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
            auto* budl = static_cast<Budl*>(budlMgr->getObject(i));
            if (budl == nullptr) continue;
            const float d = rankDistance(budl->position, onion.position);
            if (d > farthest) {
                farthest = d;
                farBudl = budl;
            }
        }
    }
    if (farBudl == nullptr) {
        kAILog.error("the end\n");
        return;
    }
    storeInOnions(farBudl->colour, farBudl->flowerStage);
    kAILog.print("far Budl was killed ** color%d\n", farBudl->colour);
    farBudl->lostAtNightfall = 0;
    farBudl->kill(false);
}

float fraction() { return static_cast<float>(ambrel::det::rand()) / kRandMax; }

void playOn(ItemCreature& onion, int row) {
    if (onion.seContext != nullptr) onion.seContext->playSe(row);
}

// The captain an emitted Budlet follows: the player's own when it exists, else the first.
Navi* captainFor(int player) {
    if (naviMgr == nullptr) return nullptr;
    Navi* captain = player >= 0 && player < naviMgr->numNavis() ? naviMgr->getNavi(player) : nullptr;
    return captain != nullptr ? captain : naviMgr->getNavi(0);
}

// The centre of a collision part of the Onion's model; its own place when its model has none.
Vector3f partAt(ItemCreature& onion, FourCharId id) {
    CollPart* part = onion.collInfo != nullptr ? onion.collInfo->getSphere(id) : nullptr;
    return part != nullptr ? part->centre : onion.position;
}

constexpr FourCharId kLegTops[kLegs] = {FourCharId{"leg1"}, FourCharId{"leg2"}, FourCharId{"leg3"}};

// The top of a leg and, below it, its foot; false when the Onion's model has no such leg.
bool legEnds(ItemCreature& onion, int leg, Vector3f& top, Vector3f& foot) {
    CollPart* upper = onion.collInfo != nullptr ? onion.collInfo->getSphere(kLegTops[leg]) : nullptr;
    CollPart* lower = upper != nullptr ? upper->childAt(0) : nullptr;
    if (lower == nullptr) return false;
    top = upper->centre;
    foot = lower->centre;
    return true;
}

// Each leg's fulcrum at its top and its rope at its foot, hung from the fulcrum.
void startLegs(ItemCreature& onion) {
    for (int leg = 0; leg < kLegs; ++leg) {
        Vector3f top, foot;
        if (itemMgr == nullptr || !legEnds(onion, leg, top, foot)) continue;
        ItemCreature* fulcrum = itemMgr->birth(ItemMgr::kFulcrum);
        if (fulcrum == nullptr) continue;
        fulcrum->init(top);
        fulcrum->startAI(0);
        auto* rope = dynamic_cast<RopeItem*>(itemMgr->birth(RopeItem::kObjectType));
        if (rope == nullptr) continue;
        rope->init(foot);
        rope->attachTo(*fulcrum);
        rope->length = (top - foot).length();
        rope->owner = &onion;
        rope->startAI(0);
        onion.legFulcrums[leg] = fulcrum;
        onion.legRopes[leg] = rope;
    }
}

// The legs follow the drawn model.
void placeLegs(ItemCreature& onion) {
    for (int leg = 0; leg < kLegs; ++leg) {
        Vector3f top, foot;
        RopeItem* rope = onion.legRopes[leg];
        if (rope == nullptr || onion.legFulcrums[leg] == nullptr || !legEnds(onion, leg, top, foot)) continue;
        onion.legFulcrums[leg]->position = top;
        rope->position = foot;
        rope->length = (top - foot).length();
    }
}

// The Onion's light-beam model while it is still its own: clearing every effect (the day's end,
// a movie) sends the instances back to the pool.
EffShpInst* lightOf(ItemCreature& onion) {
    EffShpInst* beam = onion.lightBeam;
    return beam != nullptr && beam->owner == &onion ? beam : nullptr;
}

// The beam's width (its first and third scale) at `t` of the width it fades from; its height stays.
void scaleLight(ItemCreature& onion, float t) {
    if (EffShpInst* beam = lightOf(onion)) {
        beam->scale.x = onion.savedLight.x * t;
        beam->scale.z = onion.savedLight.z * t;
    }
}

void saveLight(ItemCreature& onion) {
    if (EffShpInst* beam = lightOf(onion)) onion.savedLight = beam->scale;
}

// The light-up of the colour material and the light beam's fades, one frame.
void stepLight(ItemCreature& onion) {
    const float dt = gsys->frameDt;
    if (onion.lightingUp != 0) {
        onion.lightUpProgress += onion.lightUpRate * onion.animSpeed * dt / kLightUpFrames;
        if (onion.lightUpProgress > 1.0f) {
            onion.lightingUp = 0;
            onion.lightUpProgress = 1.0f;
        }
    }
    if (onion.lightFadeOut != 0) {
        scaleLight(onion, onion.lightFadeTimer / kLightFade);
        onion.lightFadeTimer -= dt;
        if (onion.lightFadeTimer <= 0.0f) {
            if (EffShpInst* beam = lightOf(onion)) beam->scale.x = beam->scale.z = 0.0f;
            onion.lightFadeOut = 0;
        }
    }
    if (onion.lightFadeIn != 0) {
        scaleLight(onion, onion.lightFadeTimer / kLightFade);
        onion.lightFadeTimer += dt;
        if (onion.lightFadeTimer >= kLightFade) {
            if (EffShpInst* beam = lightOf(onion)) beam->scale = onion.savedLight;
            onion.lightFadeIn = 0;
            GoalAI::enter(onion, GoalAI::kWait);
        }
    }
}

// The Onion's copy of its model's animated materials; frame 2c is colour c lit, 2c + 1 dark.
DynMaterialSet* colourMaterial(ItemCreature& onion) {
    DynMaterialSet& set = onion.colourMaterials;
    if (onion.shapeObject == nullptr || set.shape != onion.shapeObject->shape || set.count == 0) return nullptr;
    const float lit = static_cast<float>(2 * std::clamp(onion.colour, 0, kStages - 1));
    const float frame = onion.lightingUp != 0 ? lit + 1.0f - onion.lightUpProgress : lit;
    set.animate(&frame);
    return &set;
}

zen::particleGenerator* effectAt(int id, const Vector3f& at) {
    EffectMgr* effects = EffectMgr::instance();
    return effects != nullptr ? effects->createDrawOnly(id, at) : nullptr;
}

// A generator the Onion keeps runs while it is still the Onion's (a finished one goes back to the
// manager's pool and may run another effect by now) and has not been asked to finish.
bool runs(const zen::particleGenerator* generator, const ItemCreature& onion) {
    return generator != nullptr && generator->owner == &onion && !generator->dead() && !generator->finishing();
}

// The Onion's own effect, following `followed`.
zen::particleGenerator* keptEffect(int id, ItemCreature& onion, const Vector3f& followed) {
    zen::particleGenerator* generator = effectAt(id, followed);
    if (generator != nullptr) {
        generator->owner = &onion;
        generator->followed = &followed;
    }
    return generator;
}

// Asks a kept generator to finish (its particles live out their time) and forgets it.
void finishKept(zen::particleGenerator*& generator, const ItemCreature& onion) {
    if (runs(generator, onion)) generator->state |= zen::GeneratorParams::kFinishing;
    generator = nullptr;
}

void flowOff(ItemCreature& onion) {
    finishKept(onion.flow, onion);
    onion.flowOn = 0;
}

// The Onion's top opening, which its flow needs: its absence is a fault of the model.
Vector3f topOpening(ItemCreature& onion, const char* fatal) {
    CollPart* part = onion.collInfo != nullptr ? onion.collInfo->getSphere(FourCharId{"budl"}) : nullptr;
    if (part == nullptr && onion.collInfo != nullptr && onion.collInfo->hasParts()) kAILog.error("%s", fatal);
    return part != nullptr ? part->centre : onion.position;
}

// One Budlet comes out of a random leg; false when none could be born.
bool emitOne(ItemCreature& onion) {
    const int leg = std::min(static_cast<int>(fraction() * kLegs), kLegs - 1);
    if (budlMgr == nullptr) return false;
    BudlMgr::onionReleasing = true;
    Budl* budl = budlMgr->birthBudl();
    BudlMgr::onionReleasing = false;
    if (budl == nullptr) return false;
    const bool twoCaptains = ambrel::coop::isTwoCaptainMode();
    budl->resetForBirth(captainFor(twoCaptains ? onion.player : onion.emitPlayer));
    // At the top of its leg, where the leg's fulcrum hangs (the Onion's own place when it has no
    // legs).
    Vector3f at = onion.position, foot;
    if (!legEnds(onion, leg, at, foot)) {
        at = onion.legFulcrums[leg] != nullptr ? onion.legFulcrums[leg]->position : onion.position;
    }
    budl->init(at);
    const int colour = onion.colour;
    const int stage = GoalItem::nextFlowerStage(onion);
    checkRanges(colour, stage);
    budl->setColour(colour);
    if (twoCaptains) budl->player = onion.player;
    budl->flowerStage = stage;
    budl->setFlower(stage);
    if (GameStat::containerStages[colour][stage] > 0) --GameStat::containerStages[colour][stage];
    budl->scale = Vector3f{1.0f, 1.0f, 1.0f};
    budl->transit(BudlStateId::kNormal);
    // It slides down the leg's rope from the top, where the rope meets its fulcrum.
    if (RopeItem* rope = onion.legRopes[leg]; rope != nullptr && rope->link != nullptr) {
        constexpr float kRopeTop = 1.0f;
        rope->hang(*budl, kRopeTop);
    }
    budl->abandonAction();
    // The Budlet slides down a leg and joins its captain; a Budl made without its tree only
    // keeps the action's number.
    if (budl->aiAction != nullptr) {
        budl->aiAction->start(TopAction::kExit, &onion);
    } else {
        budl->topAction = kExitAction;
    }
    budl->mode = BudlMode::kAfterOnion;
    if (onion.stored[stage] > 0) --onion.stored[stage];
    // From the Onion to the field, at work until its exit hands it to the party or sets it free.
    if (GameStat::container.values[colour] > 0) --GameStat::container.values[colour];
    GameStat::add(GameStat::work, colour);
    playOn(onion, kSeBudlOutHome);
    if (onion.stored[0] == 0 && onion.stored[1] == 0 && onion.stored[2] == 0) GoalAI::enter(onion, GoalAI::kWait);
    return true;
}

}  // namespace

void GoalItem::animationKey(ItemCreature& onion, int key) {
    constexpr int kLandFlow[] = {294, 295};
    constexpr int kLandGlowBlue[] = {237, 239, 238};
    constexpr int kLandGlow[] = {288, 289};
    constexpr int kFootEffectBlue = 236, kFootEffect = 67, kTakeoffSmoke = 269, kClose = 298, kCloseFoot = 229;
    constexpr int kBirthTop = 216, kBirthLeg = 217;
    constexpr int kSeContainerBudl = 215;  // SE_CONTAINER_BUDL
    static constexpr FourCharId kFeet[] = {FourCharId{"bas1"}, FourCharId{"bas2"}, FourCharId{"bas3"}};
    const int m = onion.motion;
    const bool blue = onion.colour == 0;
    const int foot = blue ? kFootEffectBlue : kFootEffect;
    if (m >= 3 && m <= 5) {
        if (key == 0) {
            const Vector3f top = topOpening(onion, "no flow!\n");
            for (const int id : kLandFlow) effectAt(id, top);
        } else if (key == 1) {
            if (blue) {
                for (const int id : kLandGlowBlue) effectAt(id, onion.position);
            } else {
                for (const int id : kLandGlow) effectAt(id, onion.position);
            }
        } else if (key == 2) {
            switchWayPoint(onion, true);
            effectAt(foot, partAt(onion, kFeet[0]));
        } else if (key == 3) {
            for (const FourCharId id : kFeet) effectAt(foot, partAt(onion, id));
        } else if (key == 4) {
            onion.lightingUp = 1;
            onion.lightUpRate = kLightUpRate;
            onion.lightUpProgress = 0.0f;
        }
    } else if (m >= 6 && m <= 8) {
        if (key == 0) GoalItem::startFlow(onion);
        if (key == 1) fadeLightOut(onion);
        if (key == 2) effectAt(kTakeoffSmoke, onion.position);
        if (key == 3) onion.lidKey = 1;
    } else if (m >= 9 && m <= 11) {
        if (key == 0) effectAt(kClose, onion.position);
        if (key == 1) effectAt(kCloseFoot, partAt(onion, kFeet[0]));
        if (key == 2) {
            for (const FourCharId id : kFeet) effectAt(kCloseFoot, partAt(onion, id));
        }
        if (key == 3) flowOff(onion);
        if (key == 4) onion.lidKey = 0;
    } else if (m == 12) {
        if ((onion.flags & Creature::kOffScreen) != 0 && !ambrel::det::isDeterministic()) return;
        if (key == 0) effectAt(kBirthTop, topOpening(onion, "no flow!\n"));
        static constexpr FourCharId kFirePoints[] = {FourCharId{"eff1"}, FourCharId{"eff2"}, FourCharId{"eff3"}};
        constexpr float kBelowOne = 0.999999f;
        const int point = static_cast<int>(fraction() * 3.0f * kBelowOne);
        zen::particleGenerator* fire = effectAt(kBirthLeg, partAt(onion, kFirePoints[point]));
        // Each firework point shoots away from the rope of the leg opposite it.
        const RopeItem* rope = onion.legRopes[kLegs - 1 - point];
        if (fire != nullptr && rope != nullptr) fire->emitDirection = -rope->direction;
        playOn(onion, kSeContainerBudl);
    }
}

void GoalItem::startTakeoff(Creature* creature) {
    if (creature == nullptr || creature->objType != ItemMgr::kGoal) return;
    auto* onion = static_cast<ItemCreature*>(creature);
    if (onion->stageVisited != 0 && onion->aiState == kWaitingForTakeoff) GoalAI::enter(*onion, kTakeoff);
}

void GoalItem::appear(ItemCreature& onion) {
    // Asleep it holds its boot motion at speed 0, so neither the motion nor its keys would play.
    onion.animSpeed = GoalAI::kMotionSpeed;
    GoalAI::enter(onion, GoalAI::kBoot);
    GoalAI::enter(onion, GoalAI::kBootEmit);
}

void GoalItem::restart(ItemCreature& onion) {
    constexpr int kFirstLanding = 9, kLastLanding = 11;
    if (onion.motion >= kFirstLanding && onion.motion <= kLastLanding) {
        flowOff(onion);
        onion.lidKey = 0;
    }
    EffShpInst* beam = lightOf(onion);
    if (beam != nullptr && (onion.lightFadeOut != 0 || onion.lightFadeIn != 0 || beam->scale.x <= kFadedOut))
        beam->scale = onion.savedLight;
    onion.lightFadeOut = onion.lightFadeIn = 0;
    onion.lightingUp = 0;
    onion.lightUpProgress = 1.0f;
    switchWayPoint(onion, true);
    GoalAI::enter(onion, GoalAI::kWait);
}

void GoalItem::startLightBeam(ItemCreature& onion) {
    EffectMgr* effects = EffectMgr::instance();
    const int colour = std::clamp(onion.colour, 0, kStages - 1);
    onion.lightBeam = effects != nullptr ? effects->createShape(EffectMgr::kGoalShapeFirst + colour, onion.position,
                                                                Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{})
                                         : nullptr;
    if (onion.lightBeam != nullptr) onion.lightBeam->owner = &onion;
}

void GoalItem::restartLightBeams() {
    if (itemMgr == nullptr || playerState == nullptr) return;
    for (int colour = 0; colour < kStages; ++colour) {
        if ((playerState->containerFlag & (1 << colour)) == 0) continue;
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
            if (item != nullptr && item->objType == ItemMgr::kGoal && item->colour == colour) startLightBeam(*item);
        }
    }
}

void GoalItem::fadeLightOut(ItemCreature& onion) {
    onion.lightFadeOut = 1;
    onion.lightFadeTimer = kLightFade;
    saveLight(onion);
}

void GoalItem::fadeLightIn(ItemCreature& onion) {
    onion.lightFadeIn = 1;
    onion.lightFadeTimer = 0.0f;
}

void GoalItem::hideLight(ItemCreature& onion) {
    saveLight(onion);
    if (EffShpInst* beam = lightOf(onion)) beam->scale = Vector3f{};
}

void GoalItem::startFlow(ItemCreature& onion) {
    constexpr int kFlow = 296;
    if (!runs(onion.flow, onion)) {
        // The flow follows the top opening as the model moves.
        CollPart* top = onion.collInfo != nullptr ? onion.collInfo->getSphere(FourCharId{"budl"}) : nullptr;
        if (top == nullptr && onion.collInfo != nullptr && onion.collInfo->hasParts()) kAILog.error("no flow part!\n");
        onion.flow = keptEffect(kFlow, onion, top != nullptr ? top->centre : onion.position);
    }
    onion.flowOn = 1;
}

void GoalItem::switchWayPoint(ItemCreature& onion, bool on) {
    const RouteMgr* routes = GameCoreSection::routeMgr;
    if (routes == nullptr || onion.wayPoint < 0) return;
    for (int g = 0; g < routes->groupCount; ++g) {
        if (routes->ids[g] != RouteMgr::kDefaultGroup) continue;
        const RouteMgr::Group& group = routes->groups[g];
        if (onion.wayPoint < group.count) group.points[onion.wayPoint].enabled = on ? 1 : 0;
    }
}

void GoalItem::refresh(ItemCreature& onion, Graphics& gfx) {
    constexpr float kCullMargin = 200.0f;
    // A cut scene may hide Onions by colour: those are not drawn at all while it plays.
    const GameFlow& flow = gameflow();
    const GameCoreSection* core = GameCoreSection::current;
    if (flow.moviePlayer != nullptr && flow.moviePlayer->playing != 0 && core != nullptr && onion.colour >= 0 &&
        onion.colour < kStages && ((core->onionHideMask >> onion.colour) & 1) != 0)
        return;
    onion.scale = Vector3f{1.0f, 1.0f, 1.0f};
    bool shown = true;
    const bool posed = onion.drawKindModel(gfx, kCullMargin, colourMaterial(onion), &shown);
    if (EffShpInst* beam = lightOf(onion)) beam->active = shown;
    if (posed && onion.collInfo != nullptr && ambrel::det::isFirstDrawPass())
        onion.collInfo->placeOnJoints(*onion.shapeObject->shape, onion.worldMatrix);
    placeLegs(onion);
}

void GoalItem::startAI(ItemCreature& onion) {
    constexpr int kContainerSounds = 3;  // the sound event type of the Onions
    setSpotActive(onion, false);
    flowOff(onion);
    onion.lightFadeOut = onion.lightFadeIn = 0;
    onion.onionSound.setContext(&onion, kContainerSounds);
    onion.seContext = &onion.onionSound;
    onion.aiVariable = onion.aiCounter = 0;
    // The Onion's effects and legs stand at the collision parts of its model.
    if (onion.shapeObject != nullptr && onion.collInfo == nullptr) {
        onion.collInfo = ambrel::heapObject<CollInfo>();
        onion.collInfo->capacity = kCollParts;
        onion.collInfo->parts = ambrel::heapNewArray<CollPart>(kCollParts);
        onion.collInfo->initInfo(onion.shapeObject->shape);
    }
    if (onion.collInfo != nullptr && onion.collInfo->hasParts()) {
        onion.worldMatrix.makeSRT(onion.scale, onion.rotation, onion.position);
        onion.collInfo->placeOnJoints(*onion.shapeObject->shape, onion.worldMatrix);
        if (onion.legRopes[0] == nullptr) startLegs(onion);
    }
    const RouteMgr* routes = GameCoreSection::routeMgr;
    const WayPoint* point =
        routes != nullptr ? way_points::getNearestWayPoint(*routes, RouteMgr::kDefaultGroup, onion.position) : nullptr;
    onion.wayPoint = point != nullptr ? point->index : -1;
    if (lightOf(onion) == nullptr) startLightBeam(onion);
    if (onion.shapeObject != nullptr && onion.colourMaterials.shape != onion.shapeObject->shape)
        onion.shapeObject->shape->prepareMaterialInstance(onion.colourMaterials, 0);
    // Its Budlets are the Onion stock of its colour, kept from day to day.
    const int colour = std::clamp(onion.colour, 0, kStages - 1);
    const std::int32_t* stock = GameStat::containerStages[colour];
    for (int stage = 0; stage < kStages; ++stage) {
        kGoalLog.print("****** CONTAINER %d : %d/%d/%d budls\n", onion.colour, stock[0], stock[1], stock[2]);
        onion.stored[stage] = stock[stage];
    }
    GoalAI::start(onion);
    // A sleeping Onion is off the routes, dark and without its light until it is found.
    const bool awake = onion.aiState != GoalAI::kBoot;
    switchWayPoint(onion, awake);
    if (awake) {
        onion.lightingUp = 0;
        onion.lightUpProgress = 1.0f;
    } else {
        fadeLightOut(onion);
        onion.lightingUp = 1;
        onion.lightUpRate = onion.lightUpProgress = 0.0f;
    }
    if (auto* goal = dynamic_cast<GoalItem*>(&onion)) goal->started = 1;
    onion.home = onion.position;
    if (mapMgr != nullptr) onion.home.y = mapMgr->getMinY(onion.position.x, onion.position.z);
    onion.emitting = 0;
    onion.pendingEmit = 0;
    onion.emitTimer = 0.0f;
}

void GoalItem::setSpotActive(ItemCreature& onion, bool on) {
    constexpr int kBeamFirst = 208, kBeamSecond = 205;  // less the colour: 208, 207, 206 and 205, 204, 203
    onion.spotActive = on ? 1 : 0;
    const int colour = std::clamp(onion.colour, 0, kStages - 1);
    if (on) {
        if (!runs(onion.beams[0], onion)) {
            onion.beams[0] = keptEffect(kBeamFirst - colour, onion, onion.position);
            vaudio::playSystemSe(vaudio::SYSSE_CONTAINER_OK);
        }
        if (!runs(onion.beams[1], onion)) onion.beams[1] = keptEffect(kBeamSecond - colour, onion, onion.position);
        return;
    }
    if (runs(onion.beams[0], onion)) vaudio::postSystemSeCommand(vaudio::SYSSE_CONTAINER_OK);
    finishKept(onion.beams[0], onion);
    finishKept(onion.beams[1], onion);
}

ItemCreature* GoalItem::flingSprout(ItemCreature& onion, float direction) {
    ItemCreature* sprout = itemMgr != nullptr ? itemMgr->birth(ItemMgr::kSprout) : nullptr;
    if (sprout == nullptr) return nullptr;
    ambrel::speedrun::countSprout();
    const int colour = std::clamp(onion.colour, 0, kStages - 1);
    ++GameStat::born.values[colour];
    Vector3f at{onion.position.x, onion.position.y + kBootRaise, onion.position.z};
    sprout->init(at);
    sprout->colour = colour;
    sprout->velocity = Vector3f{std::sin(direction) * kBootSpeed, kBootLift, std::cos(direction) * kBootSpeed};
    playOn(onion, kSeContainerBudlBorn);
    sprout->startAI(0);
    sprout->link = &onion;
    sprout->player = onion.player;
    if (auto* head = dynamic_cast<BudlHeadItem*>(sprout)) {
        head->transit(BudlHeadItem::kFlying);
    } else {
        sprout->aiState = 0;
    }
    return sprout;
}

void GoalItem::absorb(ItemCreature& onion) {
    if (EffectMgr* effects = EffectMgr::instance()) {
        effects->createDrawOnly(kAbsorbEffect,
                                Vector3f{onion.position.x, onion.position.y + kAbsorbRaise, onion.position.z});
    }
    playOn(onion, kSeAbsorb);
}

int GoalItem::acceptPellet(ItemCreature& onion, int pelletColour, int ownSprouts, int otherSprouts) {
    const int count = pelletColour == onion.colour ? ownSprouts : otherSprouts;
    kAILog.print("pellet in : %d sprouts of colour %d\n", count, onion.colour);
    // The graph lets them out one by one; a pellet worth nothing fires two fireworks instead.
    if (count >= 0) {
        onion.aiVariable += count;
    } else {
        onion.aiCounter += kPelletFireworks;
    }
    GoalAI::entered(onion);
    if (count < 0) playOn(onion, kSeFireworks);
    playOn(onion, kSePelletIn);
    return count < 0 ? 0 : count;
}

void GoalItem::storeBudlet(int colour, int stage) { storeInOnions(colour, stage); }

void GoalItem::storeBudlet(ItemCreature& onion, int stage) { storeInOnions(onion.colour, stage, &onion); }

ItemCreature* GoalItem::bootEmit(ItemCreature& onion) {
    for (int attempt = 0; attempt < kBootTries; ++attempt) {
        if (ItemCreature* sprout = flingSprout(onion, onion.faceDirection)) return sprout;
        kAILog.print("BOOT EMIT BUDL FAILED !\n");
        if (attempt + 1 == kBootTries) break;
        makeRoom(onion);
        kAILog.print("try again\n");
    }
    kAILog.print("boot emit gave up\n");
    return nullptr;
}

void GoalItem::requestEmit(ItemCreature& onion, int player, int count) {
    onion.emitPlayer = player;
    onion.pendingEmit += count;
    onion.emitting = 1;
    onion.emitTimer = 0.0f;
}

void GoalItem::startEmitState(ItemCreature& onion) { GoalAI::enter(onion, GoalAI::kAbsorbed); }

bool GoalItem::isPositionClear(Vector3f& point) {
    const float dx = point.x - position.x, dz = point.z - position.z;
    return dx * dx + dz * dz >= kKeepOut * kKeepOut;
}

int GoalItem::nextFlowerStage(const ItemCreature& onion) {
    if (ambrel::coop::isTwoCaptainMode()) return onion.stored[2] != 0 ? 2 : onion.stored[1] != 0 ? 1 : 0;
    const int c = std::clamp(onion.colour, 0, kStages - 1);
    const std::int32_t* stock = GameStat::containerStages[c];
    return stock[2] > 0 ? 2 : stock[1] > 0 ? 1 : 0;
}

void GoalItem::update(ItemCreature& onion) {
    // Nothing moves an Onion: once started it stays at its home on the ground.
    onion.velocity = Vector3f{};
    if (auto* goal = dynamic_cast<GoalItem*>(&onion); goal != nullptr && goal->started != 0)
        onion.position = onion.home;
    stepLight(onion);
    if (onion.emitting == 0) return;
    if (onion.emitTimer > 0.0f) {
        onion.emitTimer -= gsys->frameDt;
        return;
    }
    if (!emitOne(onion)) {
        std::fprintf(stderr, "[PC Port] Onion: budl birth failed (pool full), skipped\n");
        std::fflush(stderr);
    }
    // The request shrinks by one either way, so a full pool never stalls it.
    if (--onion.pendingEmit <= 0) {
        onion.pendingEmit = 0;
        onion.emitting = 0;
    }
    onion.emitTimer = (fraction() * kIntervalSpread + kIntervalBase) * kIntervalScale;
}

void GoalItem::enterBudl(ItemCreature& onion, Budl& budl) {
    playOn(onion, kSeBudlGoHome);
    const int colour = budl.colour;
    const int stage = budl.flowerStage;
    checkRanges(colour, stage);
    ++GameStat::containerStages[colour][stage];
    ++onion.stored[stage];
    budl.kill(false);
    ++GameStat::container.values[colour];
    GameStat::update();
    if (onion.motion == kPlayingMotion1) GoalAI::enter(onion, GoalAI::kWait);
    GoalAI::entered(onion);
}
