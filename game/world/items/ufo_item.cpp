/*
 * Runs the captain's ship from its start on a stage through taking in parts, boarding and
 * take-off. startAI chooses the crashed or the landed state and binds the shared model; after that
 * update moves the motions on and places the collision parts, while refresh draws the ship and
 * records the points its effects start from. Keys met in the body's animation arrive in
 * animationKeyUpdated, which starts effects and halts the body by zeroing bodySpeed. The static
 * functions at the end accept any ItemCreature, and those that need the ship itself reach it by a
 * dynamic cast. Work that must happen once a tick is gated by the det:: pass tests.
 */
#include "game/world/items/ufo_item.h"

#include <array>
#include <cmath>

#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/port/versus_match.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_anim_info.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/suckable.h"
#include "game/world/items/way_points.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/path_finder.h"

namespace {

const ambrel::ModuleLog kLog{"ufoItem"};

constexpr float kTwoPi = 6.2831855f;
constexpr float kKeepOut = 90.0f;
constexpr float kGoalKeepOut = 70.0f;
// Frames a second. It serves both as the playing speed of motions and as the scale that turns
// seconds into the frames crashTimer counts.
constexpr float kAnimationSpeed = 30.0f;
constexpr int kImpactSite = 0;
// Radians a second: 37.699112 / 6.2831855 is six full turns a second for the goal lights.
constexpr float kOrbitSpinRate = 37.699112f;
constexpr std::uint8_t kRightHornBit = 4;
constexpr std::uint8_t kLeftHornBit = 2;
constexpr std::uint8_t kPartOnShip = 1;  // a collected part with its place on the ship

// Sounds of the ship.
constexpr int kPartsIn = 218;  // SE_UFO_PARTSIN
constexpr int kIdling = 222;   // SE_UFO_IDLING
constexpr int kSpark = 223;    // SE_UFO_SPARK
constexpr int kDestroy = 224;  // SE_UFO_DESTROY
constexpr int kLight = 226;    // SE_UFO_LIGHT
constexpr int kLight2 = 229;   // SE_UFO_LIGHT2

// Effects of the ship.
constexpr int kGoalLight = 1;      // ore_nml
constexpr int kActiveLight = 2;    // ore_act
constexpr int kSparkle = 3;        // ore_kira
constexpr int kLanding = 233;      // rkt_land
constexpr int kSparkEffect = 267;  // rkt_hiba
constexpr int kSmokeEffects[UfoItem::kSmokeSources] = {265, 266, 267, 267, 267, 268};
// Spark k of the crash cycle goes to smoke slot kSparkSources[k]. These slots, 2 to 4, are the
// ones whose smoke effect is the spark effect; startAI fills only 0, 1 and 5, so the two sets do
// not share a slot.
constexpr int kSparkSources[UfoItem::kSparks] = {2, 4, 3};
constexpr int kPartArrived = 287;  // rct_gep
constexpr int kLidGameEffect = 24;
constexpr int kStartGameEffect = 21;
// Rows of the jets {flame B, flame A, smoke B, smoke A}.
constexpr int kJetRows[8][4] = {{319, 318, 317, 316}, {319, 318, 321, 320}, {323, 322, 321, 320}, {323, 322, 321, 320},
                                {303, 302, 301, 300}, {307, 306, 305, 304}, {311, 310, 309, 308}, {315, 314, 313, 312}};
// Where each of the row's kinds goes among an engine's four: smoke A, smoke B, flame A, flame B.
constexpr int kJetSlot[4] = {3, 2, 1, 0};
// The order matters: the index is also the first index of jets and, for ship levels below 2, picks
// row 4 + engine of kJetRows.
constexpr FourCharId kEngineParts[UfoItem::kEngines] = {FourCharId{"eng1"}, FourCharId{"eng2"}, FourCharId{"eng3"},
                                                        FourCharId{"eng4"}};

// Distance in the ground plane; height is ignored, so a point far above the ship still counts as
// close to it.
float flatDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// These three tests answer false when there is no player state. crashMotion negates the two it
// uses, so without a player state the stage alone decides it.
bool challenge() { return playerState != nullptr && playerState->challengeMode != 0; }
bool tutorial() { return playerState != nullptr && playerState->inTutorial(); }
bool anyPartCollected() { return playerState != nullptr && playerState->getCurrParts() > 0; }
bool onImpactSite() {
    const StageInfo* stage = stageList().current;
    return stage != nullptr && stage->courseId == kImpactSite;
}
// The crashed ship of the first course's story, before its first part.
bool crashMotion() { return !challenge() && !anyPartCollected() && onImpactSite(); }

// A model under the camera at a world matrix, its joints posed for the owner.
void drawPosed(Graphics& gfx, Shape& model, const Matrix4f& matrix, const void* owner, DynMaterialSet* materials) {
    Matrix4f modelView;
    gfx.calcModelView(matrix, modelView);
    gfx.useMatrix(modelView, 0);
    model.updateAnim(gfx, modelView, owner);
    gfx.useIdentityMatrix();
    model.draw(gfx, *gfx.currentCamera, materials);
}

// The ship's motion tables: every animator's motion m plays the list's animation m.
const BaniMotionTable& shipMotionTable() {
    static const auto numbers = [] {
        std::array<int, UfoItem::kMotionCount> n{};
        for (int m = 0; m < UfoItem::kMotionCount; ++m) n[std::size_t(m)] = m;
        return n;
    }();
    // The rows hold addresses into numbers, and the table holds the address of rows. All three are
    // static so that these pointers stay valid for as long as an animator uses the table.
    static const auto rows = [] {
        std::array<const int*, UfoItem::kMotionCount> r{};
        for (int m = 0; m < UfoItem::kMotionCount; ++m) r[std::size_t(m)] = &numbers[std::size_t(m)];
        return r;
    }();
    static const BaniMotionTable table{UfoItem::kMotionCount, rows.data()};
    return table;
}

// Falls back to the ship's own place when there are no collision parts or none has this id, so
// callers can start an effect without checking first.
Vector3f partCentre(Creature& ship, FourCharId id) {
    if (ship.collInfo == nullptr || !ship.collInfo->hasParts()) return ship.position;
    CollPart* part = ship.collInfo->getSphere(id);
    return part != nullptr ? part->centre : ship.position;
}

// An effect started at a collision part's centre keeps to it as the body's motion moves the part
// (the engines and the centre rise with the take-off); without the part it stays where it began.
void followPart(Creature& ship, FourCharId id, zen::particleGenerator* g) {
    if (g == nullptr || ship.collInfo == nullptr || !ship.collInfo->hasParts()) return;
    if (CollPart* part = ship.collInfo->getSphere(id)) g->followed = &part->centre;
}

// The completed ship's take-off effects around its centre "gcen".
void startCentreEffects(Creature& ship) {
    const FourCharId centre{"gcen"};
    for (int id : {284, 283, 282}) {
        zen::particleGenerator* g = startOwnedDrawOnlyEffect(id, partCentre(ship, centre), nullptr);
        if (g != nullptr && id == 283) g->emitDirection = Vector3f{1.0f, 0.0f, 0.0f};
        followPart(ship, centre, g);
    }
}

}  // namespace

int UfoItem::shipLevel() { return playerState != nullptr ? playerState->shipLevel : 0; }

// Levels outside 0 to 5 are clamped before the lookup: -1 is read as 0 and gives 1, while 7 is
// read as 5 and gives 3.
int UfoItem::jetLevelFor(int level) {
    constexpr int kJetLevels[] = {1, 1, 2, 2, 3, 3};
    return kJetLevels[level < 0 ? 0 : level > 5 ? 5 : level];
}

zen::particleGenerator* UfoItem::start(int id, const Vector3f& at) { return startOwnedDrawOnlyEffect(id, at, this); }

void UfoItem::finish(zen::particleGenerator*& generator) { finishOwnedEffect(generator, this); }

void UfoItem::playSound(int id) { Creature::playCreatureSound(this, id); }

// The bounds are exclusive: a point exactly 90 from the ship and exactly 70 from the goal is
// clear. The point itself is left unchanged.
bool UfoItem::isPositionClear(Vector3f& point) {
    if (flatDistance(point, position) < kKeepOut) return false;
    return flatDistance(point, getGoalPos()) >= kGoalKeepOut;
}

Vector3f UfoItem::getGoalPos() { return Suckable::getSuckPoint(*this); }
float UfoItem::getGoalRadius() { return Suckable::getSuckRadius(*this); }
Vector3f UfoItem::getSuckPos() { return Suckable::getTopPoint(*this); }

// The index is -1 when there is no route manager or no way point was found, so users of wayPoint
// must expect it.
void UfoItem::updateRouteIndex(const Vector3f& at) {
    const WayPoint* point = GameCoreSection::routeMgr != nullptr
                                ? way_points::getNearestWayPoint(*GameCoreSection::routeMgr, FourCharId{"test"}, at)
                                : nullptr;
    wayPoint = point != nullptr ? point->index : -1;
}

void UfoItem::startAI(int /*mode*/) {
    lightsSpinning = 0;
    captainInside = 0;
    if (tutorial()) {
        crashed = 1;
        crashTimer = 0.0f;
        sparkStage = -1;
        // Sources 2, 3 and 4 are left to the spark cycle in update, which begins at stage 0
        // because sparkStage is -1 here.
        for (int source : {0, 1, 5}) startSmoke(source);
    } else {
        crashed = 0;
        for (zen::particleGenerator*& s : smoke) finish(s);
        startOwnedDrawOnlyEffect(kLanding, position, nullptr);
    }
    gameEffectSlot = kStartGameEffect;
    for (auto& engine : jets) {
        for (zen::particleGenerator*& g : engine) g = nullptr;
    }
    // The index taken below is only for the ship's own place. This flag makes the next refresh
    // take it once more for the goal, after the model has been posed and drawn.
    routePending = 1;
    hornOn[0] = hornOn[1] = 0;
    jetLevel = 0;
    // The model has to be bound before the body motion and the level pose, because binding resets
    // every animator and a motion started earlier would be lost.
    bindModel(itemMgr != nullptr ? itemMgr->shipModel() : nullptr);
    updateRouteIndex(position);
    // The resting place that update puts the ship back to each time, with its height taken from
    // the ground when there is a map.
    homePosition = position;
    if (mapMgr != nullptr) homePosition.y = mapMgr->getMinY(position.x, position.z);
    // Entry 0 is bodySpeed under another name, since that member is a reference to it; this loop
    // therefore stops the body as well as the part groups.
    for (float& speed : animatorSpeeds) speed = 0.0f;
    if (crashMotion()) {
        // Speed 0 holds the motion at its start until startSuck plays it for an arriving part. The
        // ship does not listen to the keys of this held motion.
        startBodyMotion(kCrash, 0.0f, false);
        playSound(kDestroy);
    } else {
        startBodyMotion(kSuck, 0.0f, false);
        playSound(kIdling);
    }
    setGlow(shipLevel());
    // Level 0 goes first because it gives each group a current motion, without which holdAtEnd
    // does nothing. The second call then moves the opened groups to their end: at level 2 groups
    // 1, 2, 4 and 5 open, and 3, 6 and 7 stay at frame 0.
    applyLevelPose(0);
    if (shipLevel() > 0) applyLevelPose(shipLevel());
    // The parts collected before stand in their places and play on.
    if (playerState != nullptr) {
        for (int i = 0; i < playerState->registeredParts && i < PlayerState::kShipParts; ++i) {
            PlayerState::UfoPart& part = playerState->parts[i];
            // A state of 0 or a missing shape means there is nothing to set in motion for this
            // entry.
            if (part.state == 0 || part.shape == nullptr) continue;
            const char name[] = {part.id.at(0), part.id.at(1), part.id.at(2), part.id.at(3), '\0'};
            kLog.print("(%s) : AFTER motion \n", name);
            part.startMotions(PlayerState::UfoPart::kAfter, PlayerState::UfoPart::kAfter, kAnimationSpeed);
        }
        // applyLevelPose has already started these at the top level, but the loop above has since
        // put the parts into their kAfter motions, so they are started again after it.
        if (shipLevel() == PlayerState::kMaxShipLevel) playerState->startSpecialMotions();
    }
    kLog.print("** start AI (%.1f %.1f %.1f) : routeIndex = %d\n", position.x, position.y, position.z, wayPoint);
    if (tutorial()) {
        setLightsOn(false);
        return;
    }
    setLightsOn(true);
    // The three lights stand a third of a turn apart, at 0, 120 and 240 degrees, 9 from the goal.
    for (int i = 0; i < kOrbitPoints; ++i) orbit[i] = OrbitPoint{{}, 9.0f, kTwoPi * static_cast<float>(i) / 3.0f, 0.0f};
}

void UfoItem::startBodyMotion(int next, float speed, bool listening) {
    // The conditional yields a pointer, so this call picks the listener overload and does not call
    // itself.
    startBodyMotion(next, speed, listening ? static_cast<BaniAnimKeyListener*>(this) : nullptr);
}

void UfoItem::startBodyMotion(int next, float speed, BaniAnimKeyListener* listener) {
    motion = next;
    bodySpeed = speed;
    // Without the ship's animation the motion stands in: it ends on the next frame it runs.
    bodyMotionRunning = animators[0].hasMotion(next) ? 0 : 1;
    if (bodyMotionRunning != 0) return;
    BaniMotionInfo info{next};
    info.listener = listener;
    animators[0].startMotion(info);
}

void UfoItem::bindModel(Shape* model) {
    // Binding the same model again is skipped, as it would reset the running motions and build new
    // material copies. A null model always goes through, which clears the bindings.
    if (model == animatedModel && model != nullptr) return;
    animatedModel = model;
    animations = nullptr;
    if (model != nullptr) {
        // The loader stops on a missing list; a ship without one keeps its stand-in motions.
        if (Stream* probe = gsys->openFile(kAnimationList, true, true)) {
            probe->close();
            animations = ambrel::heapObject<AnimMgr>(model, kAnimationList, nullptr);
        }
    }
    for (int k = 0; k < kAnimators; ++k) {
        contexts[k] = AnimContext{};
        animators[k].init(animations != nullptr ? &contexts[k] : nullptr, animations, &shipMotionTable());
        animators[k].listener = nullptr;
    }
    for (int i = 0; i < kGlowMaterials; ++i) {
        glow[i].set = nullptr;
        if (model == nullptr) continue;
        auto* set = ambrel::heapObject<DynMaterialSet>();
        model->prepareMaterialCopy(*set, kGlowMaterialIndices[i]);
        glow[i].set = set;
        // The copies are chained through next, so drawShip passes only glow[0].set and still
        // reaches all four. The previous set exists because the model is the same throughout the
        // loop.
        if (i > 0) glow[i - 1].set->next = set;
    }
    if (model != nullptr) {
        // The part array is allocated on the first bind only and kept for later ones. followPart
        // hands effects the address of a part's centre, so replacing the array would leave those
        // effects with a stale pointer.
        if (collInfo == nullptr) {
            collInfo = ambrel::heapObject<CollInfo>();
            collInfo->capacity = kCollisionParts;
            collInfo->parts = ambrel::heapNewArray<CollPart>(kCollisionParts);
        }
        collInfo->initInfo(model);
        poseModel();
    }
}

Matrix4f UfoItem::shipMatrix() const {
    Matrix4f matrix;
    matrix.makeSRT(scale, rotation, position);
    return matrix;
}

// Must run before this ship's joints are read or drawn, since another user of the shared model may
// have left its own contexts there; update and drawShip both call it first. It does nothing
// without a model or an animation list.
void UfoItem::poseModel() {
    if (animatedModel == nullptr || animations == nullptr) return;
    // The model is shared: this ship's contexts take its joints and its animators' frames.
    for (int k = 0; k < kAnimators; ++k) {
        animatedModel->overrideJointAnim(kPartGroupJoints[k], &contexts[k]);
        animators[k].updateContext();
    }
}

Vector3f UfoItem::jointPoint(int joint, const Vector3f& local) {
    Matrix4f at;
    if (animatedModel == nullptr || !animatedModel->calcJointMatrix(shipMatrix(), joint, at)) return position;
    Vector3f point = local;
    point.transformPoint(at);
    return point;
}

// Moves the counter straight to the last key frame and stops the group, without passing the keys
// in between. It needs a current motion, so the group must have been started before.
void UfoItem::holdAtEnd(int k) {
    BaniUfoAnimator& a = animators[k];
    if (a.current == nullptr) return;
    // An animation without key frames holds at its first frame (there is no frame before it).
    const int keys = a.current->keyFrameCount;
    a.counter = keys > 0 ? static_cast<float>(a.current->keyFrame(keys - 1)) : 0.0f;
    animatorSpeeds[k] = 0.0f;
}

void UfoItem::applyLevelPose(int level) {
    if (level <= 0) {
        for (int k = 1; k < kAnimators; ++k) {
            if (animators[k].hasMotion(kFirstGroupMotion + k - 1))
                animators[k].startMotion(BaniMotionInfo{kFirstGroupMotion + k - 1});
            animators[k].counter = 0.0f;
            animatorSpeeds[k] = 0.0f;
        }
        return;
    }
    if (level >= PlayerState::kMaxShipLevel) {
        // Comes before the loop below, so that holdAtEnd(7) takes its last key frame from
        // kCompleted and not from the group's ordinary motion.
        if (animators[7].hasMotion(kCompleted)) animators[7].startMotion(BaniMotionInfo{kCompleted});
        if (playerState != nullptr) playerState->startSpecialMotions();
    }
    // The groups each level opens, the newest first.
    static constexpr int kOpened[] = {6, 7, 3, 4, 5, 1, 2};
    constexpr int kOpenedBy[] = {0, 2, 4, 6, 7, 7};
    // The count is taken from the tail of kOpened. Level 1 gives 2 and opens entries 5 and 6,
    // groups 1 and 2; level 3 gives 6 and opens entries 1 to 6, all but group 6; levels 4 and 5
    // open all seven.
    const int n = kOpenedBy[level > 5 ? 5 : level];
    for (int i = 7 - n; i < 7; ++i) holdAtEnd(kOpened[i]);
}

void UfoItem::update() {
    if (crashed != 0) {
        // Counts in frames at 30 a second: the sparks fall due at 0, 13 and 50 frames, about 0,
        // 0.43 and 1.67 seconds into the cycle. At most one starts per update.
        crashTimer += kAnimationSpeed * gsys->frameDt;
        const int next = sparkStage + 1;
        if (next < kSparks && crashTimer >= kSparkFrames[next]) {
            sparkStage = next;
            zen::particleGenerator*& slot = smoke[kSparkSources[next]];
            slot = start(kSparkEffect, smokeSources[kSparkSources[next]]);
            playSound(kSpark);
        }
        // After 80 frames, about 2.7 seconds, the stage returns to -1; the first spark has
        // threshold 0, so it fires on the next update.
        if (crashTimer >= kSparkCycle) {
            crashTimer = 0.0f;
            sparkStage = -1;
        }
    }
    velocity = Vector3f{};
    Creature::update();
    if (ambrel::det::isFirstDrawPass()) {
        if (bodyMotionRunning != 0) {
            // Without the ship's animation data a running body motion ends on the next frame.
            if (bodySpeed > 0.0f) {
                // Cleared before the key is sent, so that a motion started by the handler can set
                // it again.
                bodyMotionRunning = 0;
                animationKeyUpdated(kKeyFinished, 0);
            }
        } else {
            animators[0].checkEventKeys(bodySpeed);
        }
        for (int k = 1; k < kAnimators; ++k) animators[k].checkEventKeys(animatorSpeeds[k]);
    }
    // Undoes whatever Creature::update did to the position; the ship never leaves its home place
    // through physics. It must precede placeOnJoints, which reads the position through shipMatrix.
    position = homePosition;
    // The goal, the suction points and the engines follow the body's joints.
    if (animatedModel != nullptr && collInfo != nullptr && collInfo->hasParts()) {
        poseModel();
        collInfo->placeOnJoints(*animatedModel, shipMatrix());
    }
}

void UfoItem::setGlow(int level) {
    for (GlowMaterial& g : glow) {
        if (level > 0) {
            // Each level owns 20 frames of the material animation: level 1 starts at 0, level 3 at
            // 40. Level 0 rests at frame 19 with no speed, and refresh passes over it.
            g.frame = static_cast<float>(level - 1) * 20.0f;
            g.speed = kAnimationSpeed;
            g.level = static_cast<std::int16_t>(level);
        } else {
            g.frame = 19.0f;
            g.speed = 0.0f;
            g.level = 0;
        }
    }
}

void UfoItem::drawParts(Graphics& gfx, Shape* model, const Matrix4f& matrix, bool shown, bool drawn) {
    if (playerState == nullptr) return;
    for (int i = 0; i < playerState->registeredParts && i < PlayerState::kShipParts; ++i) {
        // Parts are visited in their registered order, bounded by the array size as well, so a
        // larger registered count cannot run past it.
        PlayerState::UfoPart& part = playerState->parts[i];
        // A part plays on only while its ship is shown: out of view its motion waits for the player.
        if (part.state != kPartOnShip || part.shipJoint == -1 || !shown) continue;
        if (part.shape == nullptr || part.shape->shape == nullptr) {
            const char name[] = {part.id.at(0), part.id.at(1), part.id.at(2), part.id.at(3), '\0'};
            kLog.print("++++ shapeObject for ufo parts %d is null (%s)\n", i, name);
            kLog.error("sorry\n");
            continue;
        }
        // Both animators advance once per tick; the model's shared contexts take this part's frames.
        part.animatorA.update(part.motionSpeed);
        part.animatorB.update(kAnimationSpeed);
        part.animatorA.updateContext();
        part.animatorB.updateContext();
        // The part sits at its joint of the ship's model (the ship's own place without one).
        Matrix4f at = matrix;
        // A failed lookup may have written to the matrix, so it is set back to the ship's own.
        if (model != nullptr && !model->calcJointMatrix(matrix, part.shipJoint, at)) at = matrix;
        if (ambrel::det::isNotSecondPass()) part.worldPosition = Vector3f{at.m[0][3], at.m[1][3], at.m[2][3]};
        if (!drawn) continue;
        part.materials.animate(nullptr);
        // The part's material copies are used only if they were made for this very shape;
        // otherwise the model draws with its own.
        drawPosed(gfx, *part.shape->shape, at, &part,
                  part.materials.shape == part.shape->shape ? &part.materials : nullptr);
    }
}

void UfoItem::drawShip(Graphics& gfx) {
    Shape* model = itemMgr != nullptr ? itemMgr->shipModel() : nullptr;
    // Catches a model that was loaded or replaced after startAI, before anything below uses its
    // joints.
    if (model != animatedModel) bindModel(model);
    const Matrix4f matrix = shipMatrix();
    // Visible when at most 200 behind every plane of the view; a deterministic tick's simulation
    // pass counts it visible, its presentation pass tests again and only draws.
    constexpr float kCullMargin = 200.0f;
    const bool presentation = !ambrel::det::isNotSecondPass();
    bool visible = true;
    if (gfx.currentCamera != nullptr && (!ambrel::det::isDeterministic() || presentation))
        visible = gfx.currentCamera->isVisible(position, kCullMargin);
    // Written in the first pass only, so the presentation pass's own view test cannot change a
    // flag that the simulation may read.
    if (ambrel::det::isFirstDrawPass()) {
        if (visible) {
            flags &= ~kOffScreen;
        } else {
            flags |= kOffScreen;
        }
    }
    // A cut scene shows it wherever it stands, but never outside the presentation pass's view.
    const bool shown = visible || (!presentation && cinematicPlaying());
    const bool drawn = gfx.currentCamera != nullptr && shown;
    poseModel();
    if (model != nullptr && drawn) {
        drawPosed(gfx, *model, matrix, this, glow[0].set);
    }
    drawParts(gfx, model, matrix, shown, drawn);
}

void UfoItem::refresh(Graphics& gfx) {
    if (ambrel::det::isFirstDrawPass()) {
        for (GlowMaterial& g : glow) {
            if (g.level <= 0) continue;
            g.frame += gsys->frameDt * g.speed;
            const float first = static_cast<float>(g.level - 1) * 20.0f;
            // At level 3 the frame runs from 40 and returns there on reaching 59, which at 30
            // frames a second takes about 0.63 seconds; the light's sound marks each return.
            if (g.frame >= first + 19.0f) {
                playSound(g.level > 4 ? kLight2 : kLight);
                g.frame = first;
            }
            if (g.set != nullptr) g.set->animate(&g.frame);
        }
    }
    // Comes before the horn and smoke points are read below, because it binds a changed model and
    // poses the joints they are measured from.
    drawShip(gfx);
    if (ambrel::det::isNotSecondPass()) {
        // Without the ship's model the horns and the smoke sources sit at the ship's place.
        for (int side = 0; side < 2; ++side) hornPositions[side] = jointPoint(kHornJoints[side], {0.0f, 14.0f, 0.0f});
        if (tutorial()) {
            constexpr int kBodyJoint = 2, kSideJoint = 41;
            smokeSources[0] = jointPoint(kBodyJoint, {13.1f, -98.4f, -2.0f});
            smokeSources[1] = jointPoint(kBodyJoint, {-9.2f, -68.1f, 28.6f});
            smokeSources[2] = smokeSources[0];
            smokeSources[3] = smokeSources[1];
            smokeSources[4] = jointPoint(kSideJoint, {-22.2f, 4.9f, -25.0f});
            smokeSources[5] = jointPoint(kBodyJoint, {0.0f, -93.0f, 0.0f});
        }
    }
    const Vector3f goal = getGoalPos();
    for (OrbitPoint& point : orbit) {
        float angle = faceDirection + point.angleOffset;
        if (lightsSpinning != 0) {
            if (ambrel::det::isFirstDrawPass()) {
                point.spin += kOrbitSpinRate * gsys->frameDt;
                if (point.spin > kTwoPi) point.spin = 0.0f;
            }
            angle += point.spin;
        }
        // Angle 0 lies along +z, matching the ship's facing, and the height is the goal's. The
        // angle includes faceDirection, so the lights turn with the ship.
        point.position =
            Vector3f{goal.x + point.radius * std::sin(angle), goal.y, goal.z + point.radius * std::cos(angle)};
    }
    if (routePending != 0) {
        updateRouteIndex(goal);
        kLog.print("*** UFO ROUTE INDEX = %d (%.1f %.1f %.1f)\n", wayPoint, goal.x, goal.y, goal.z);
        routePending = 0;
    }
}

void UfoItem::setLightsOn(bool on) {
    lightsWanted = on ? 1 : 0;
    // The plain goal light is started below, so the spinning state has to be cleared with it;
    // setLightsActive relies on the two agreeing when it decides whether to swap effects.
    lightsSpinning = 0;
    finish(goalLight);
    finish(sparkle);
    if (!on) return;
    const Vector3f goal = getGoalPos();
    goalLight = start(kGoalLight, goal);
    sparkle = start(kSparkle, goal);
}

void UfoItem::setLightsActive(bool active) {
    // Effects are swapped only on a change of state, so calling this every tick with the same
    // value does not restart the light. The flag is written last because both tests need its old
    // value.
    if (active && lightsSpinning == 0) {
        finish(goalLight);
        goalLight = start(kActiveLight, getGoalPos());
    } else if (!active && lightsSpinning != 0) {
        finish(goalLight);
        goalLight = start(kGoalLight, getGoalPos());
    }
    lightsSpinning = active ? 1 : 0;
}

void UfoItem::startSmoke(int index) {
    if (index < 0 || index >= kSmokeSources) return;
    smoke[index] = start(kSmokeEffects[index], smokeSources[index]);
    // The effect keeps the address of the source's entry, not a copy, so the smoke moves when
    // refresh rewrites smokeSources on the tutorial day.
    if (smoke[index] != nullptr) smoke[index]->followed = &smokeSources[index];
    if (kSmokeEffects[index] == kSparkEffect) playSound(kSpark);
}

void UfoItem::setLevel(int level) {
    setGlow(level);
    if (level == 5) {
        for (int id : {240, 241}) {
            if (zen::particleGenerator* g = startOwnedDrawOnlyEffect(id, position, nullptr))
                g->emitDirection = Vector3f{0.0f, 0.0f, 1.0f};
        }
    } else if (zen::particleGenerator* g =
                   startOwnedDrawOnlyEffect(299, position + Vector3f{0.0f, 60.0f, 0.0f}, nullptr)) {
        g->emitDirection = Vector3f{0.0f, 0.0f, 1.0f};
    }
    applyLevelPose(level);
}

// The level given here only turns the jets on or off and is remembered in jetLevel; which effects
// burn is decided by shipLevel(). The completed ship, level 5, burns without smoke even when smoke
// is asked for.
void UfoItem::setJetLevel(int level, bool withSmoke) {
    if (level <= 0) {
        for (auto& engine : jets) {
            for (zen::particleGenerator*& g : engine) finish(g);
        }
        jetLevel = 0;
        return;
    }
    const int ship = shipLevel();
    jetLevel = level;
    kLog.print("*** UFO LEVEL %d : JET LEVEL %d\n", ship, jetLevelFor(ship));
    // Old jets are finished before the slots are refilled, since overwriting a slot would lose the
    // only handle the ship has to its generator.
    for (auto& engine : jets) {
        for (zen::particleGenerator*& g : engine) finish(g);
    }
    const bool smokes = withSmoke && ship != 5;
    for (int kind = 0; kind < kJetKinds; ++kind) {
        const bool isSmoke = kind >= 2;
        if (isSmoke && !smokes) continue;
        if (kind == 2) kLog.print("SMOKE * CB *\n");
        if (kind == 3) kLog.print("SMOKE * CA *\n");
        for (int engine = 0; engine < kEngines; ++engine) {
            // Levels 2 to 5 use rows 0 to 3 for all engines alike; below 2 each engine has its own
            // row. At level 3 kind 0 gives effect 319 in slot 3; at level 1 engine 2 takes row 6,
            // and its kind 3 gives effect 308 in slot 0.
            const int row = ship >= 2 ? ship - 2 : 4 + engine;
            const Vector3f at = partCentre(*this, kEngineParts[engine]);
            zen::particleGenerator*& slot = jets[engine][kJetSlot[kind]];
            slot = start(kJetRows[row][kind], at);
            if (slot == nullptr) continue;
            if (kind == 1 || kind == 3) slot->emitDirection = Vector3f{1.0f, 0.0f, 0.0f};
            followPart(*this, kEngineParts[engine], slot);
        }
    }
}

void UfoItem::openLid() {
    // Remembered so that endBoarding stops this effect; until the lid opens the slot holds the
    // value startAI gave it.
    gameEffectSlot = kLidGameEffect;
    if (GameCoreSection::effectTable != nullptr)
        GameCoreSection::effectTable->start(kLidGameEffect, getGoalPos(), getSuckPos());
    startBodyMotion(kSuck, kAnimationSpeed);
    kLog.print("*** UFO FUTA OPEN !!!!!!!!!!!!!!________________________________\n");
}

void UfoItem::startHorn(int side) {
    const std::uint8_t bit = side == 0 ? kRightHornBit : kLeftHornBit;
    // A horn fires only if its bit is set in shipEffectBits: 4 for side 0, the right one, and 2
    // for side 1. The effects start at the points refresh last recorded.
    if (playerState == nullptr || (playerState->shipEffectBits & bit) == 0) return;
    hornOn[side] = 1;
    // Their axis is straight up (the generators' own); the particles keep no direction of their own.
    for (int id : {285, 286}) startOwnedDrawOnlyEffect(id, hornPositions[side], nullptr);
}

void UfoItem::animationKeyUpdated(int type, int value) {
    const int m = motion;
    if (type == kKeyFinished) kLog.print("FINISHED --------- motion = %d\n", m);
    if (m == kAccess) {
        // Stopping the body here is what lets readyForBoarding answer true again for a ship in its
        // access motion.
        if (type == kKeyFinished || type == kKeyLoop) bodySpeed = 0.0f;
        return;
    }
    if (m > kAccess) return;
    if (m >= kFirstTakeoff && m <= kLastTakeoff) {
        // Take-off motions react only to user keys, whose value selects the effect: 0 lights the
        // jets, 1 the blast, 2 and 3 the horns, and 9 repeats the centre effects of the completed
        // ship.
        if (type != kKeyUser) return;
        const int level = shipLevel();
        switch (value) {
            case 0:
                setJetLevel(jetLevelFor(level), false);
                break;
            case 1:
                if (level == 5) {
                    for (int id : {264, 263, 262}) startOwnedDrawOnlyEffect(id, position, nullptr);
                    startCentreEffects(*this);
                } else {
                    // Level 5 is handled above, so this picks 259 for levels 0 and 1, 260 for 2
                    // and 3, and 261 for 4.
                    startOwnedDrawOnlyEffect(level <= 1 ? 259 : level <= 3 ? 260 : 261, position, nullptr);
                    startOwnedDrawOnlyEffect(331, position, nullptr);
                }
                break;
            case 2:
                startHorn(0);
                break;
            case 3:
                startHorn(1);
                break;
            case 9:
                if (level == 5) startCentreEffects(*this);
                break;
            default:
                break;
        }
        return;
    }
    if (m != kCrash && m != kSuck) return;
    if (type == kKeyLoop) {
        // The body pauses at its loop key while the part is drawn in; suckDone sets the speed
        // again, and the motion runs on to its finish.
        bodySpeed = 0.0f;
    } else if (type == kKeyUser && value == 0 && m == kCrash) {
        for (int id : {329, 330}) startOwnedDrawOnlyEffect(id, position, nullptr);
    } else if (type == kKeyUser && value == 2) {
        startOwnedDrawOnlyEffect(121, position, nullptr);
    } else if (type == kKeyFinished) {
        const int last = playerState != nullptr ? playerState->lastPart : -1;
        // The newest part starts its own motions only once the body has finished, and lastPart is
        // cleared so that a later finish does not start them again.
        if (last >= 0 && last < PlayerState::kShipParts) {
            playerState->parts[last].startMotions(PlayerState::UfoPart::kAssign, PlayerState::UfoPart::kPiston,
                                                  kAnimationSpeed);
            playerState->lastPart = -1;
        } else {
            kLog.print("after motion \n");
        }
        bodySpeed = 0.0f;
        kLog.print("*** SET UFO MOTION SPEED 000\n");
    }
}

// --- The callers that hold the ship as an item.

bool UfoItem::readyForBoarding(ItemCreature& ship) {
    auto* ufo = dynamic_cast<UfoItem*>(&ship);
    if (ufo == nullptr) return false;
    // A body paused at speed 0 counts as standing still. A ship whose motion is kCrash is not
    // ready, even when held.
    return (ufo->motion == kSuck || ufo->motion == kAccess) && ufo->bodySpeed <= 0.0f;
}

void UfoItem::setCaptainNear(ItemCreature& ship, bool near) {
    if (auto* ufo = dynamic_cast<UfoItem*>(&ship)) ufo->setLightsActive(near);
}

void UfoItem::startAccessMotion(ItemCreature& ship, BaniAnimKeyListener* listener) {
    // Set on the item itself, so an item that is not a UfoItem also reports the access motion; for
    // the ship startBodyMotion sets it again.
    ship.motion = kAccess;
    if (auto* ufo = dynamic_cast<UfoItem*>(&ship)) ufo->startBodyMotion(kAccess, kAnimationSpeed, listener);
}

Vector3f UfoItem::getAccessPoint(ItemCreature& ship) {
    auto* ufo = dynamic_cast<UfoItem*>(&ship);
    return ufo != nullptr ? ufo->getGoalPos() : ship.position;
}

void UfoItem::draw(ItemCreature& ship, Graphics& gfx, const Matrix4f& /*pose*/) { ship.refresh(gfx); }

void UfoItem::setJetEffects(ItemCreature& ship, int level, float withSmoke) {
    auto* ufo = dynamic_cast<UfoItem*>(&ship);
    if (ufo == nullptr) {
        if (level <= 0) ship.jetLevel = 0;
        return;
    }
    // Takes a ship level, which is turned into a jet level here, unlike setJetLevel, which expects
    // the jet level itself. Any non-zero withSmoke counts as yes.
    ufo->setJetLevel(level <= 0 ? 0 : jetLevelFor(level), withSmoke != 0.0f);
}

void UfoItem::prepare(ItemCreature& ship, bool on) {
    ship.prepared = on ? 1 : 0;
    if (auto* ufo = dynamic_cast<UfoItem*>(&ship)) ufo->setLightsOn(on);
}

void UfoItem::startSuck(ItemCreature& ship, Pellet& /*part*/) {
    kLog.print("UFO ** SUCK PELLET\n");
    // The crash motion is chosen only while no part has been collected on the first course outside
    // challenge mode; suckDone registers the part later, so the first part still sees the ship as
    // crashed.
    if (auto* ufo = dynamic_cast<UfoItem*>(&ship))
        ufo->startBodyMotion(crashMotion() ? kCrash : kSuck, kAnimationSpeed);
    Creature::playCreatureSound(&ship, kPartsIn);
}

void UfoItem::suckDone(ItemCreature& ship, Pellet& part) {
    auto* ufo = dynamic_cast<UfoItem*>(&ship);
    if (ufo != nullptr && !tutorial()) {
        const float f = ship.faceDirection;
        if (zen::particleGenerator* g = startOwnedDrawOnlyEffect(kPartArrived, ufo->getSuckPos(), nullptr))
            g->emitDirection = Vector3f{std::sin(f), 0.0f, std::cos(f)};
    }
    // Releases the body from its pause at the loop key. This comes before the returns below, so
    // the motion also finishes in two-captain play, in missions and for a part without a config.
    if (ufo != nullptr) ufo->bodySpeed = kAnimationSpeed;
    if (part.config == nullptr) return;
    const PelletConfig& c = *part.config;
    if (ambrel::coop::isTwoCaptainMode()) {
        // Only owners 0 and 1 score; either way the part is not registered with the ship in this
        // mode.
        if (ship.player == 0 || ship.player == 1)
            ambrel::vs::addPoints(ship.player, ambrel::vs::pieceValue(c.shapeId.value));
        return;
    }
    if (ambrel::missionActive()) {
        kLog.print("mission part %s arrived\n", c.name.value.text);
        return;
    }
    // Read before the part is registered, because the registration may change the ship's level and
    // the old one could then no longer be told.
    if (ufo != nullptr) ufo->levelBeforePart = static_cast<std::uint8_t>(shipLevel());
    if (playerState != nullptr) playerState->registerUfoPart(c.id, c.trailing == -1);
}

Vector3f UfoItem::getGuidePoint(ItemCreature& ship) {
    constexpr float kGuideDistance = 50.0f;  // where a captain stands to board or leave
    const float f = ship.faceDirection;
    // Facing 0 puts the point 50 along +z, and a quarter turn puts it 50 along +x. Without a map
    // the height stays the ship's own.
    Vector3f point{ship.position.x + kGuideDistance * std::sin(f), ship.position.y,
                   ship.position.z + kGuideDistance * std::cos(f)};
    if (mapMgr != nullptr) point.y = mapMgr->getMinY(point.x, point.z);
    return point;
}

void UfoItem::setBoarding(ItemCreature& ship, bool on) { ship.boarding = on ? 1 : 0; }

void UfoItem::endBoarding(ItemCreature& ship) {
    setBoarding(ship, false);
    auto* ufo = dynamic_cast<UfoItem*>(&ship);
    // Stops whichever entry gameEffectSlot names at this moment: the lid's effect after openLid,
    // otherwise the one set in startAI.
    if (ufo != nullptr && GameCoreSection::effectTable != nullptr)
        GameCoreSection::effectTable->kill(ufo->gameEffectSlot);
}
