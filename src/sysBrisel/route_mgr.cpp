/*
 * Turns the route groups of a stage into way point arrays and keeps a path finder for each added
 * group under its id. addGroups converts a group with makeWayPoints and hands the result to
 * addGroup, which fills the next place of three parallel arrays; getPathFinder searches them by
 * id. A point's place in its group's child list becomes its index, so links turn into plain
 * numbers.
 */
#include "src/sysBrisel/route_mgr.h"

#include "src/sysBrisel/route_group.h"
#include "src/sysBrisel/shape.h"

namespace {

int countChildren(const CoreNode& node) {
    int count = 0;
    for (const CoreNode* n = node.child; n != nullptr; n = n->next) ++count;
    return count;
}

// The place of the point in its group's list; -1 when it is not there.
int placeOf(const RouteGroup& group, const RoutePoint* point) {
    int place = 0;
    for (const CoreNode* n = group.points.child; n != nullptr; n = n->next, ++place) {
        if (n == point) return place;
    }
    return -1;
}

}  // namespace

RouteMgr::RouteMgr(int maxGroups, int pathBufferSize)
    : Node("routeMgr"),
      capacity(maxGroups > 0 ? maxGroups : 0),
      bufferSize(pathBufferSize),
      ids(new FourCharId[static_cast<std::size_t>(capacity)]),
      groups(new Group[static_cast<std::size_t>(capacity)]),
      finders(new PathFinder*[static_cast<std::size_t>(capacity)]()) {}

bool RouteMgr::addGroup(FourCharId id, WayPoint* points, int count) {
    if (groupCount >= capacity) return false;
    ids[groupCount] = id;
    groups[groupCount] = Group{points, count};
    finders[groupCount] = new PathFinder(points, count, bufferSize);
    ++groupCount;
    return true;
}

void RouteMgr::addGroups(const BaseShape& stage) {
    for (const CoreNode* n = stage.routeGroups.child; n != nullptr; n = n->next) {
        const auto& group = *static_cast<const RouteGroup*>(n);
        int count = 0;
        WayPoint* points = makeWayPoints(group, count);
        addGroup(FourCharId(group.id), points, count);
    }
}

WayPoint* RouteMgr::makeWayPoints(const RouteGroup& group, int& count) {
    count = countChildren(group.points);
    auto* points = new WayPoint[static_cast<std::size_t>(count)];
    int place = 0;
    for (const CoreNode* n = group.points.child; n != nullptr; n = n->next, ++place) {
        const auto& source = *static_cast<const RoutePoint*>(n);
        WayPoint& point = points[place];
        point.position = source.pos;
        point.index = place;
        point.enabled = source.state != 0 ? 1 : 0;
        int link = 0;
        for (const CoreNode* l = source.links.child; l != nullptr && link < WayPoint::kLinkCount; l = l->next) {
            const int target = placeOf(group, static_cast<const RouteLink*>(l)->target);
            // A target outside the group is skipped without using up a link place: links to a
            // foreign point and then to the group's third point give links[0] = 2. Links beyond
            // kLinkCount are dropped.
            if (target >= 0) point.links[link++] = target;
        }
    }
    return points;
}

PathFinder* RouteMgr::getPathFinder(FourCharId id) const {
    // The first match wins, so of two groups added under one id the later is not found here.
    for (int i = 0; i < groupCount; ++i) {
        if (ids[i] == id) return finders[i];
    }
    return nullptr;
}

void RouteMgr::update() {
    PathFinder* finder = getPathFinder(kDefaultGroup);
    // Other groups' finders are not stepped here.
    if (finder != nullptr) finder->stepSlots();
}
