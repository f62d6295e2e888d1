#pragma once
// Three way points in a row along x, linked 0–1–2 as one route group "test", installed as the game
// core's route manager for as long as the chain lives. The points are the group's own, so a test
// may close one or move it after the chain is made.
#include "game/world/core/game_core_section.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace ambrel::test {

class WayPointChain {
public:
    static constexpr int kCount = 3;

    // Point i stands at x = firstX + i * stepX.
    WayPointChain(float firstX, float stepX) : routes_(2, 20) {
        for (int i = 0; i < kCount; ++i) {
            points[i].index = i;
            points[i].position = Vector3f{firstX + float(i) * stepX, 0.0f, 0.0f};
        }
        points[0].links[0] = 1;
        points[1].links[0] = 0;
        points[1].links[1] = 2;
        points[2].links[0] = 1;
        routes_.addGroup(FourCharId{"test"}, points, kCount);
        GameCoreSection::routeMgr = &routes_;
    }
    ~WayPointChain() {
        if (GameCoreSection::routeMgr == &routes_) GameCoreSection::routeMgr = nullptr;
    }
    WayPointChain(const WayPointChain&) = delete;
    WayPointChain& operator=(const WayPointChain&) = delete;

    WayPoint points[kCount];

private:
    RouteMgr routes_;
};

}  // namespace ambrel::test
