#pragma once
// The common base of the boss classes. A boss lives in a pool of the boss manager, built when
// the stage loads; a birth only re-initialises it. Received interactions only add to
// `pendingDamage` and `hitCount`; each kind's update applies the damage, decides when to die and
// returns itself to its pool through `finishKill`.
#include <cstdint>
#include <initializer_list>

#include "game/audio/se_system.h"
#include "game/enemies/boss_prop.h"
#include "game/screens/particle_generator.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/system/four_char_id.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/iterator.h"

struct BirthInfo;
class BossShapeObj;
class CollPart;
class DynMaterialSet;
class Graphics;
class Interaction;
class ShadowCaster;

// The boss object types.
struct BossType {
    static constexpr int Spider = 39;
    static constexpr int Snake = 41;
    static constexpr int King = 43;
    static constexpr int Slime = 44;
    static constexpr int Kogane = 45;
    static constexpr int Pom = 46;
    static constexpr int KingBack = 47;
    static constexpr int Nucleus = 48;  // the slime's nucleus and core
    static constexpr int Mizu = 49;
};

class Boss : public Creature {
public:
    static constexpr float kSearchFar = 12800.0f;
    static constexpr int kSearchEntries = 3;
    static constexpr int kSoundEventType = 1;  // the battle sounds of creatures

    explicit Boss(BossKindProp* props);

    // The common part of a birth, before the kind's own `init`.
    void initCommon(BirthInfo& placement, int objectType);
    // The kind's own part of a birth (Mizu has none).
    virtual void initKind(BirthInfo& /*placement*/) {}
    // Grid cells, sound, slow healing, then `state` := `nextState`; before every `update`.
    void preUpdate();

    Vector3f getCentre() override { return position; }
    float getScaledSize() override { return size; }
    bool isVisible() override { return visible != 0; }
    bool isTargetable() override { return targetable != 0; }
    bool isAtari() override { return atari != 0; }
    bool isAlive() override { return alive != 0; }
    // No creature collision moves a boss.
    bool isFixed() { return true; }
    bool isImmovable() override { return isFixed(); }
    bool needShadow() override { return needsShadow != 0; }
    // The common test of the interaction, then its boss receiver.
    bool stimulate(Interaction& interaction);
    bool acceptInteraction(Interaction& interaction) override { return stimulate(interaction); }
    // A wall of the map: its plane and its triangle are kept for the kind.
    void hitWall(const CollPlane& plane, CollTriangle* triangle);
    void wallCallback(CollTriangle& wall, DynCollShape* /*shape*/) override { hitWall(wall.plane, &wall); }
    void update() override {}
    // The model placed by scale, rotation and position and posed with the kind's animation.
    void refresh(Graphics& gfx) override;
    void drawLifeGauge(Graphics& gfx) override { drawGauge(gfx); }
    void doKill() override { finishKill(); }

    virtual void drawGauge(Graphics& gfx);
    // Out and fighting: the battle music comes in near such a boss.
    virtual bool isAppeared() { return false; }
    // An attack on a hit part other than 0, 1 and 2; the answer is the receiver's.
    virtual bool attackOtherPart() { return false; }
    virtual void bombHit(void* /*extra*/) {}
    // The second draw pass of the manager: the posed model.
    virtual void drawShape(Graphics& gfx);
    // The posed model drawn with a copy of its animated materials (none: the model's own).
    void drawModel(Graphics& gfx, DynMaterialSet* materials);
    // Clears the kind's state and returns the boss to its pool.
    virtual void finishKill();
    // Called by the manager's kill-all after the kill: the kind ends its effects.
    virtual void stopEffects() {}
    // Back in its pool, by its own end or the manager's kill-all: it carries nothing the radar
    // should show, casts no shadow and leaves no moving collision shape in the map.
    virtual void leavePlay();
    // The pool gave the boss its shape object: the kind starts its animator on it.
    virtual void startAnimator() {}

    // The shared operations of the kinds.
    // A ring of the drop pellets around `at` and, when `withItem`, the drop item; then the
    // generator forgets the boss.
    void dropTreasure(const Vector3f& at, float upwardSpeed, bool withItem);
    // One pellet of the drop colour (a random one when it is not 0..2) and that size, thrown up
    // from `at`.
    void dropPelletOfColour(const Vector3f& at, int size);
    // A ship part it carries shows on the radar until it lets the part go.
    void showCarriedPart();
    void releaseCarriedPart();
    // Particle effects started one after another at a point, emitting along `direction` when given.
    // A boss's effects only draw: they run on the draw-only effects, as do its ripples.
    static void startEffects(std::initializer_list<int> ids, const Vector3f& at, const Vector3f* direction = nullptr);
    // The ground under the point is water.
    static bool onWater(const Vector3f& at);
    // The water ripples (three rings) at a point, watched by `callBack`, their size times
    // `scale` and their emission rate times `rateScale`, lying flat; following `followed` when
    // given.
    static void startRipples(const Vector3f& at, zen::CallBack1<zen::particleGenerator*>* callBack, float scale,
                             const Vector3f* followed = nullptr, float rateScale = 1.0f);
    // The generators watched by a callback end: at once when `force`, else they fade out.
    static void finishEffectsOf(zen::CallBack1<zen::particleGenerator*>* callBack, bool force,
                                zen::CallBack2<zen::particleGenerator*, zen::particleMdl*>* particles = nullptr);
    // A rumble of that type for the captains near the point and camera vibration event
    // `vibration` there; -1 for none.
    static void rumbleAndShake(int rumble, int vibration, const Vector3f& at);
    // The collision part with the id, its child and its grandchild become tubes, each to the part
    // it links to; the great-grandchild is returned. A model without the chain is broken: a
    // fatal stop. Nothing without collision parts.
    CollPart* makeTubes(FourCharId id);
    // The projected shadow of the big walkers: a caster of its own with a light-map texture,
    // made with the pool; it joins the map's casters when the boss comes out and leaves them
    // when it goes.
    void makeShadowCaster();
    void linkShadow();
    void unlinkShadow();
    // The caster's eye and target for this frame (first draw pass).
    virtual void aimShadow() {}
    // The day's light position in x and z, from which the casters are aimed.
    static Vector3f lightPoint();
    // Flicks the Budlet stuck on the body (each with probability d00); hitCount := 0.
    void flickStickers();
    // Kills the Budlet held in the mouth.
    void killMouthStickers();
    // Enough hits for the number of Budlet stuck on the body.
    bool isShakeOffDue();
    bool isCaptainInReach();
    // The distance to the wander target, picking a new one when it is near or stale.
    float pickWanderTarget();
    // Turns toward `targetPosition` by at most frame time x rate; true while still turning.
    bool turnToTarget(float rate);
    bool outsideTerritory();
    // The pending damage, scaled, off the life; the gauge follows.
    void applyPendingDamage();
    // The enemy-health setting's scale of the damage bosses take (the shell sets it).
    static inline float (*damageScale)(float damage) = nullptr;
    // The gauge follows a change of life.
    void lifeChanged();

    // Seconds of this tick; a simulation draw in 0..1; the quick XZ distance.
    static float frameTime();
    static float random01();
    static float quick(const Vector3f& a, const Vector3f& b);

    BossKindProp& prop() const { return *static_cast<BossKindProp*>(props); }
    const BossProp::Parms& bossParms() const { return prop().bossProps; }

    std::uint8_t alive = 0;
    std::uint8_t atari = 0;
    std::uint8_t visible = 0;
    std::uint8_t targetable = 0;
    std::uint8_t invincible = 0;
    std::uint8_t animFinished = 0;
    std::uint8_t needsShadow = 0;
    std::uint8_t wallHit = 0;
    float pendingDamage = 0.0f;
    float life = 0.0f;
    float maxLife = 0.0f;
    float healTimer = 0.0f;
    float wanderTimer = 0.0f;
    float stateTimer = 0.0f;
    float animSpeed = 0.0f;
    float viewHalfAngle = 0.0f;
    float size = 0.0f;
    std::int32_t state = 0;
    std::int32_t nextState = 0;
    std::int32_t loopCount = 0;
    std::int32_t hitCount = 0;
    std::int32_t dropPelletSize = 0;
    std::int32_t dropPelletColour = 0;  // 0 blue, 1 red, 2 yellow, above 2 random per pellet
    std::int32_t dropPelletCount = 0;
    Vector3f homePosition;
    Vector3f targetPosition;
    Creature* targetCreature = nullptr;
    FourCharId dropItemId{"none"};
    FourCharId spareId{"none"};
    std::uint8_t kindFlag = 0;
    float wallPlane[4] = {};
    CollTriangle* wallTriangle = nullptr;
    BossShapeObj* shapeObject = nullptr;
    ShadowCaster* shadowCaster = nullptr;
    // The King's and the Spider's drawer node (made with the pool).
    Node* drawer = nullptr;
    // The renderer keeps a pointer to the model-view matrix it was given: it lives with the boss.
    Matrix4f modelView{};
    // Joint matrices (world space) posed in the simulation pass of a deterministic tick and
    // replayed in its presentation pass; room for the model's joints, from the pool's building.
    Matrix4f* recordedJoints = nullptr;
    std::int32_t recordedJointRoom = 0;
    std::int32_t recordedJointCount = 0;
    // The boss's own sound context, bound to it when the pool is built.
    SeContext sound;
};

// A node that draws its boss as the manager does: the pose (the first draw pass's work with it),
// then the shape.
class BossDrawer final : public Node {
public:
    explicit BossDrawer(Boss* boss) : Node("drawer"), boss(boss) {}
    void draw(Graphics& gfx) override;
    Boss* boss;
};

// Effects that run while a flag of their owner is set: the generator ends once the flag clears.
struct WhileFlagCallBack final : zen::CallBack1<zen::particleGenerator*> {
    bool invoke(zen::particleGenerator* generator) override;
    const std::uint8_t* active = nullptr;
};

// The drop pellet of a colour (0..2) and size (0..3); 0 outside the table.
std::uint32_t bossDropPelletId(int colour, int size);

// A Budl held in this boss's mouth.
class CndStickMouthKill : public Condition {
public:
    explicit CndStickMouthKill(Creature* boss) : boss(boss) {}
    virtual ~CndStickMouthKill() = default;
    bool satisfy(Creature& creature) override;
    Creature* boss;
};
