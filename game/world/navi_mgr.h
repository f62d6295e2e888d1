#pragma once
// The captains and their manager, as far as the main game's passes use them: a captain's camera,
// its player and its state, and the manager that runs them each frame. The captains' own issue
// fills both in.
#include <cstdint>

#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

class Camera;
class Controller;

class Navi : public Creature {
public:
    static constexpr int kStateDemoSleep = 25;  // no HUD while the first captain is in it
    static constexpr int kStateDown = 29;       // the "VELLICK DOWN" banner

    explicit Navi(CreatureProp* props = nullptr) : Creature(props) {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}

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

    Camera* camera = nullptr;  // given by the game core
    Controller* controller = nullptr;
    std::int32_t playerIndex = 0;
    std::int32_t stateId = 0;
    Whistle whistle;
};

class NaviMgr : public ObjectMgr {
public:
    Creature* getObject(int index) override { return getNavi(index); }
    int getFirst() override { return 0; }
    int getNext(int index) override { return index + 1; }
    bool isDone(int index) override { return index >= naviCount; }

    // Captain i, or none.
    Navi* getNavi(int index) const { return index >= 0 && index < naviCount ? navis[index] : nullptr; }

    static constexpr int kMaxNavis = 2;
    Navi* navis[kMaxNavis] = {nullptr, nullptr};
    int naviCount = 0;
};

// The captain manager of the day being played; null outside a day.
extern NaviMgr* naviMgr;
