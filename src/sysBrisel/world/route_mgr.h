#pragma once
// The way-point routes of the current stage: its route groups by four-character id, each with
// a path finder, and the asynchronous searches advanced every frame on the default group.
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/system/four_char_id.h"
#include "src/sysBrisel/world/path_finder.h"

class BaseShape;
class Graphics;
class MapMgr;
class RouteGroup;

class RouteMgr : public Node {
public:
    static constexpr FourCharId kDefaultGroup{"test"};

    struct Group {
        WayPoint* points = nullptr;
        int count = 0;
    };

    // Room for `capacity` groups; every path finder builds routes of at most bufferSize points.
    RouteMgr(int capacity, int bufferSize);
    RouteMgr(const RouteMgr&) = delete;
    RouteMgr& operator=(const RouteMgr&) = delete;

    // Adds a group of way points (not copied); false when the manager is full.
    bool addGroup(FourCharId id, WayPoint* points, int count);
    // Adds every route group of the stage model. With the stage's map, a point over water (the
    // highest ground triangle under it has attribute 5) is marked WayPoint::kInWater.
    void addGroups(const BaseShape& stage, MapMgr* map = nullptr);
    // The group's way points in list order: each point's index is its place in the list, its
    // links the places of the points they lead to (the first eight), a point of state 0 is closed.
    static WayPoint* makeWayPoints(const RouteGroup& group, int& count);

    // The group's path finder; null when the id is not present.
    PathFinder* getPathFinder(FourCharId id) const;
    // Advances the asynchronous searches of the default group.
    void update() override;
    // Debug view of the default group: indices, ground markers and labelled links.
    void drawWayPoints(Graphics& gfx);

    int groupCount = 0;
    int capacity;
    int bufferSize;
    FourCharId* ids;
    Group* groups;
    PathFinder** finders;
};
