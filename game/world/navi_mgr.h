#pragma once
// The captains and their manager, as far as the main game's passes use them: a captain's camera,
// its player and its state, and the manager that runs them each frame. The captains' own issue
// fills both in.
#include <cstdint>

#include "src/sysBrisel/creature.h"
#include "src/sysBrisel/object_mgr.h"

class Camera;
class Controller;

class Navi : public Creature {
public:
    static constexpr int kStateDemoSleep = 25;  // no HUD while the first captain is in it
    static constexpr int kStateDown = 29;       // the "VELLICK DOWN" banner

    explicit Navi(CreatureProp* props = nullptr) : Creature(props) {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}

    Camera* camera = nullptr;  // given by the game core
    Controller* controller = nullptr;
    std::int32_t playerIndex = 0;
    std::int32_t stateId = 0;
};

class NaviMgr : public ObjectMgr {
public:
    // Captain i, or none.
    Navi* getNavi(int index) const { return index >= 0 && index < naviCount ? navis[index] : nullptr; }

    static constexpr int kMaxNavis = 2;
    Navi* navis[kMaxNavis] = {nullptr, nullptr};
    int naviCount = 0;
};

// The captain manager of the day being played; null outside a day.
extern NaviMgr* naviMgr;
