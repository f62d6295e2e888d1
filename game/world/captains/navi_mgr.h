#pragma once
// The captains of a day and their manager, in the least form the game core needs until the
// captains' own code lands: captains that stand where they are placed, keep a camera and a state
// number, and are counted in the state hash.
#include <cstdint>

#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

class Camera;
class Controller;
class CPlate;

class Navi : public Creature {
public:
    static constexpr int kStartingState = 23;
    static constexpr int kStateDemoSleep = 25;  // no HUD while the first captain is in it
    static constexpr int kStateDown = 29;       // the "VELLICK DOWN" banner
    static constexpr int kGameOverState = 33;
    static constexpr int kRingPoints = 24;

    // The whistle: its radii from the captain parameters, its growth while blown and its ring.
    struct Whistle {
        float baseRadius = 0.0f;
        float maxRadius = 0.0f;
        float growTime = 1.0f;  // seconds to full size
        float elapsed = 0.0f;
        float fraction = 0.0f;  // kept while not blown
        bool blowing = false;
        float radius = 0.0f;  // the current radius, stored by the world draw
        Vector3f ring[kRingPoints];
    };

    Navi(CreatureProp* props, int playerIndex);

    // Resets the captain at its current position and puts it into its starting state.
    void resetForDay();
    // Nothing moves a captain yet; a captain at an Onion's container window runs it, and its
    // formation plate follows where it stands.
    void update() override;
    // The walking velocity from the main stick of its controller (a centred stick stands still).
    void makeVelocity(int mode);
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}

    Camera* camera = nullptr;      // given by the game core
    Camera* viewCamera = nullptr;  // the two-captain view of the day update, else null
    Controller* controller = nullptr;
    std::int32_t playerIndex = 0;
    std::int32_t stateId = 0;
    std::uint8_t stageStart = 0;
    Vector3f homePosition;
    Vector3f keptPosition;  // the copy of its position that placement keeps
    Whistle whistle;
    std::uint8_t dayEndMark = 0;         // a day-end cut scene moves the captain and its party
    CPlate* plate = nullptr;             // the formation plate, made with the captain
    Creature* enteringTarget = nullptr;  // the Onion its Budlets go into (`Budl::startEnter`)
    // Until the captains' walking lands: the speed of a fully pushed stick, units per second.
    static constexpr float kLeastWalkSpeed = 100.0f;
    // The reference every captain shares with the first one (a second captain takes it over).
    void* sharedRef = nullptr;

    // The run's two-captain flag, recorded by each day's game core; a second captain born by a
    // generator sets it too.
    static inline int twoCaptains = 0;
};

class NaviMgr : public MonoObjectMgr {
public:
    static constexpr int kMaxNavis = 2;

    // Room for `count` captains (one or two), all free.
    explicit NaviMgr(int count);
    // The heap reset of the section change ends the day: the manager is no longer published.
    ~NaviMgr() override;

    Creature* createObject() override;
    // Births the next captain; null when none is free.
    Navi* birthNavi();
    // Captain by index, or null with "err : getNavi(%d) : numNavis=%d\n".
    Navi* getNavi(int index);
    // The current captain: the first living one, else the first (logged by getNavi when none).
    Navi* getActiveNavi();
    int numNavis() const { return numObjects; }

    // The captains' component of the state hash: each captain's player, creature block, health and
    // state id in pool order; 0 without a captain manager.
    static std::uint64_t stateHash();

    CreatureProp naviProps;
    int nextPlayer = 0;
    // The cut scene a captain's event has asked for and not yet started; cleared when one ends.
    void* pendingCinematic = nullptr;
};

// The day's captain manager; null while none exists.
extern NaviMgr* naviMgr;
