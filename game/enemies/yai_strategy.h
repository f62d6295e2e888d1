#pragma once
// The second family of enemy behaviour: a strategy that switches states at once (the old state's
// actions finish and the new state's start within the step that switched), and the steps its
// actions share: the motion they play, turning, steering and the look-ups of captains and Budlets.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/enemies/teki_strategy.h"
#include "game/enemies/yai_work.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/four_char_id.h"
#include "src/sysBrisel/world/object_mgr.h"

class BTeki;
class Creature;
class Interaction;
class InteractFlick;
class CollPart;

class YaiStrategy : public TekiStrategy {
public:
    YaiStrategy(int stateCount, int initialState);

    void start(BTeki& teki) override;
    void act(BTeki& teki) override;
    void eventPerformed(TekiEvent& event) override;
    // An attack adds its damage and counts a hit, unless the enemy is invincible.
    bool interact(BTeki& teki, TekiInteractionKey& key) override;

    // A state of `count` actions, made on the game heap, stored as state `index`.
    TaiState& makeState(int index, int count);
    // Fills state `index` with the actions in scan order.
    template <typename... Actions>
    void setActions(int index, Actions&... actions) {
        TaiState& state = makeState(index, static_cast<int>(sizeof...(Actions)));
        int i = 0;
        (state.setAction(i++, &actions), ...);
    }

    int stateCount;
    TaiState** states;
    int initialState;

protected:
    ~YaiStrategy() = default;
};

// The strategy of a kind of this family (tank 15 .. otama 25), made on the game heap; null for
// other kinds.
TekiStrategy* makeYaiStrategy(int kind);
bool isYaiKind(int kind);

namespace yai {

inline constexpr float kPi = 3.14159265f;
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr float kRadiansPerDegree = 0.017453292f;
inline constexpr int kKeyNothingYet = 9;  // written by an action that starts a motion itself

// Creature flags the actions steer by.
inline constexpr std::uint32_t kLanded = 0x2;
inline constexpr std::uint32_t kNoGravity = 0x40;
inline constexpr std::uint32_t kKeepFacing = 0x400;
inline constexpr std::uint32_t kStuckInMouth = 0x8000;
inline constexpr std::uint32_t kOutOfView = 0x80000;

TekiYaiWork& work(BTeki& teki);
float frameTime();
float randomFraction();  // a draw of the simulation stream over its maximum, in [0, 1]
float paramF(BTeki& teki, int index);
int paramI(BTeki& teki, int index);
Vector3f& home(BTeki& teki);
Creature* target(BTeki& teki);
void setTarget(BTeki& teki, Creature* creature);
void setHeld(BTeki& teki, Creature* creature);
Creature* held(BTeki& teki);

float wrap(float angle);        // into [0, 2pi)
float wrapSigned(float angle);  // into (-pi, pi]
// Inline: the strategies measure every creature of a snapshot with them.
inline float distance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// !(distance(a, b) >= reach) for many points against one reach: a squared distance clearly on
// one side of reach squared decides it without the root; the root is taken within about a
// thousandth of it, where rounding could decide either way, and for a reach whose square is not a
// normal float.
class WithinReach {
public:
    explicit WithinReach(float reach) : reach_(reach) {
        const float square = reach * reach;
        roots_ = !(reach > 0.0f) || !std::isnormal(square) || square > 1e30f;
        below_ = square * (1.0f - 0x1p-10f);
        above_ = square * (1.0f + 0x1p-10f);
    }
    bool operator()(const Vector3f& a, const Vector3f& b) const {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        const float square = dx * dx + dy * dy + dz * dz;
        if (!roots_) {
            if (square < below_) return true;
            if (square > above_) return false;
        }
        return !(std::sqrt(square) >= reach_);
    }

private:
    float reach_;
    float below_ = 0.0f;
    float above_ = 0.0f;
    bool roots_ = true;
};
inline float horizontalDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
// |dx| + |dz| - min(|dx|, |dz|) / 2: the octagonal distance the enemies judge captains by.
float octagonalDistance(const Vector3f& a, const Vector3f& b);
float groundHeight(float x, float z);

// The motion the enemy plays. Without animation data a motion has no frames: it stands at its end,
// so its end key reaches the strategy at the next step and no key of its own ever runs.
int currentMotion(BTeki& teki);
bool motionRunning(BTeki& teki);  // the animator's key index is 0 or more
bool motionFinishing(BTeki& teki);
// Whether the motion stands within its last two frames (or has ended, or plays no frames).
bool motionNearEnd(BTeki& teki);
void startMotion(BTeki& teki, int motion);
void finishMotion(BTeki& teki);
// The first lines of most motion-playing acts: false when another motion still runs.
bool ensureMotion(BTeki& teki, int motion);

// A captain that died is replaced by the closest living one within "VISIBLE_RANGE".
Creature* retargetDeadNavi(BTeki& teki, int reference);
float facingAngleTo(BTeki& teki, const Vector3f& point);
bool rotateToward(BTeki& teki, float angle, float rate);
void turnAndMoveToward(BTeki& teki, float x, float z, float speed, float turnVelocity);
void turnAndMoveToward(BTeki& teki, float x, float z, float speed);
// Horizontal steering toward the point at the speed (y 0).
void moveToward(BTeki& teki, const Vector3f& point, float speed);
// The turn motion toward `targetDirection`: plus when the difference lies in (0, pi).
int chooseTurnMotion(BTeki& teki, int plus, int minus);

Creature* closestNavi(BTeki& teki);
// Whether the closest captain lies within the range (octagonally) of an enemy he may see
// (deterministic runs count an enemy out of view too).
bool captainNear(BTeki& teki, float range);
// The results screen's record of the kind: met (on) when a captain is within "VISIBLE_RANGE" of
// an enemy he may see; beaten (its second state) when one dies.
void noteMeeting(BTeki& teki, int resultFlag);
void noteBeaten(int resultFlag);
// Whether the enemy sees the creature (captains and Budlets alike).
bool visible(BTeki& teki, Creature& creature);
int countStuckBudl(BTeki& teki);
// A list of creatures taken at one moment, held in one of a few buffers that every tick reuses
// (a strategy may take another list while it walks one); it gives its buffer back when it goes.
class CreatureSnapshot {
public:
    // The living creatures of the pools, the first's before the second's (either may be null).
    explicit CreatureSnapshot(MonoObjectMgr* first, MonoObjectMgr* second = nullptr);
    // The creatures stuck on the target, in its list's order (one may come off while the list is walked).
    struct StuckOn {
        const Creature& target;
    };
    explicit CreatureSnapshot(StuckOn stuck);
    // The sprouts nearer the enemy than the range (x, y, z), taken before any is acted on: a
    // startled sprout leaves the item manager's list.
    struct SproutsNear {
        const BTeki& teki;
        float range;
    };
    explicit CreatureSnapshot(SproutsNear near);
    ~CreatureSnapshot();
    CreatureSnapshot(const CreatureSnapshot&) = delete;
    CreatureSnapshot& operator=(const CreatureSnapshot&) = delete;

    std::vector<Creature*>::const_iterator begin() const { return list_->begin(); }
    std::vector<Creature*>::const_iterator end() const { return list_->end(); }
    std::size_t size() const { return list_->size(); }

private:
    void takeBuffer();
    void addLiving(MonoObjectMgr* pool);

    std::vector<Creature*>* list_;
    std::vector<Creature*> own_;  // when every shared buffer is taken
    bool shared_ = false;
};

// The living Budlets and captains, in their managers' order (taken before any is acted on, so
// that a creature leaving play does not disturb the walk).
CreatureSnapshot livingBudl();
CreatureSnapshot livingNavi();
// Both, captains first, in one list.
CreatureSnapshot livingNaviAndBudl();
// The pool those lists take the Budlets from (null before it is made).
MonoObjectMgr* budlPool();
// For walks that only read, no list: the first living Budlet, in the pool's order, that passes
// the test, or null; and how many pass it. The test is asked before isAlive, so it must only read.
template <class Test>
Creature* firstLivingBudl(Test&& test) {
    MonoObjectMgr* pool = budlPool();
    if (pool == nullptr) return nullptr;
    return pool->firstLive([&](auto& budl) { return test(budl) && budl.isAlive(); });
}
template <class Test>
int countLivingBudl(Test&& test) {
    MonoObjectMgr* pool = budlPool();
    int n = 0;
    if (pool != nullptr) {
        pool->forEachLive([&](auto& budl) {
            if (test(budl) && budl.isAlive()) ++n;
        });
    }
    return n;
}

void setFlag(BTeki& teki, std::uint32_t bits);
void clearFlag(BTeki& teki, std::uint32_t bits);
void die(BTeki& teki);
// The flicks: to the creatures stuck on the enemy (each with "FLICK_PROBABILITY"), and to the
// captains and Budlets within size factor x "SCALE" x "LOWER_RANGE".
void flickUpper(BTeki& teki, InteractFlick& flick);
void flickLower(BTeki& teki, InteractFlick& flick);
void flickAll(BTeki& teki);
// Clears the stick-allowed flag of every collision part ("disableStick * nothing is done" without any).
void disableStick(BTeki& teki);
// The enemy's collision part of that code, or null (the enemy may have no collision parts).
CollPart* part(BTeki& teki, FourCharId code);
// Axis n (0 to 2: its matrix's column) of the part in the world, as a unit vector.
Vector3f partAxis(CollPart& p, int n);
Vector3f unit(const Vector3f& v);  // a zero vector stays zero

}  // namespace yai
