/*
 * Searches the stage's route groups for a point or a link near a position. The point searches
 * share one linear scan that differs only in which points it accepts. The link search first uses
 * that scan to find a closed point, builds a barrier plane from it, then measures each permitted
 * link as a band with width. Returned pointers lead into the route manager's own arrays, so a
 * change through setEnabled shows in the next search.
 */
#include "game/world/items/way_points.h"

#include <cmath>

#include "src/sysBrisel/world/route_mgr.h"

namespace way_points {
namespace {

constexpr float kFar = 128000.0f;  // every search's starting best distance

const RouteMgr::Group* findGroup(const RouteMgr& routes, FourCharId id) {
    if (routes.ids == nullptr || routes.groups == nullptr) return nullptr;
    for (int g = 0; g < routes.groupCount; ++g) {
        // ids and groups run in parallel, so the index of the first matching id picks the group.
        if (routes.ids[g] == id) return &routes.groups[g];
    }
    return nullptr;
}

bool inWater(const WayPoint& p) { return (p.flags & WayPoint::kInWater) != 0; }
bool workControlled(const WayPoint& p) { return (p.flags & kWorkObjectPoint) != 0; }

// Turns a stored link or an outside index into a point; negative and too large indices give null.
// The caller has to make sure group.points is not null.
WayPoint* linked(const RouteMgr::Group& group, int index) {
    return index >= 0 && index < group.count ? &group.points[index] : nullptr;
}

template <typename Accept>
WayPoint* nearest(const RouteMgr::Group* group, const Vector3f& position, Accept accept) {
    if (group == nullptr || group->points == nullptr) return nullptr;
    WayPoint* best = nullptr;
    float bestDistance = kFar;
    for (int i = 0; i < group->count; ++i) {
        WayPoint& p = group->points[i];
        if (!accept(p)) continue;
        const float d = position.distance(p.position);
        // A point 128000 or more away is never taken, so a group with only such points gives null.
        if (d < bestDistance) {
            bestDistance = d;
            best = &p;
        }
    }
    return best;
}

bool linksTo(const WayPoint& p, int index) {
    for (int link : p.links) {
        if (link == index) return true;
    }
    return false;
}

}  // namespace

WayPoint* getWayPoint(const RouteMgr& routes, int n) {
    const RouteMgr::Group* group = findGroup(routes, RouteMgr::kDefaultGroup);
    if (group == nullptr || group->points == nullptr) return nullptr;
    return linked(*group, n);
}

WayPoint* getNearestWayPoint(const RouteMgr& routes, FourCharId id, const Vector3f& position, bool skipWater) {
    return nearest(findGroup(routes, id), position,
                   [&](const WayPoint& p) { return p.enabled != 0 && !(skipWater && inWater(p)); });
}

WayPoint* getNearestWayPointAny(const RouteMgr& routes, const Vector3f& position) {
    return nearest(findGroup(routes, RouteMgr::kDefaultGroup), position, [](const WayPoint&) { return true; });
}

Edge findNearestEdge(const RouteMgr& routes, const Vector3f& position, bool avoidWater, bool enabledOnly,
                     bool overWater) {
    const RouteMgr::Group* group = findGroup(routes, RouteMgr::kDefaultGroup);
    if (group == nullptr || group->points == nullptr || group->count == 0) return {};

    // The barrier: the closed point nearest to the position and the plane through it toward its
    // first link. Points on the far side that link to it are not stepped onto.
    const WayPoint* closed =
        nearest(group, position, [&](const WayPoint& p) { return p.enabled == 0 && !(avoidWater && inWater(p)); });
    bool barrier = false;
    Vector3f normal;
    float offset = 0.0f;
    bool positionSide = false;
    if (closed != nullptr) {
        for (int link : closed->links) {
            const WayPoint* next = link != WayPoint::kNoLink ? linked(*group, link) : nullptr;
            // Links that are empty or out of range are passed over; if none is usable, barrier
            // stays false and no link is refused on its account.
            if (next == nullptr) continue;
            normal = next->position - closed->position;
            normal.normalise();
            offset = dot(normal, closed->position);
            // The sign tells the side. With the closed point at x 100 and its neighbour at x 200,
            // the normal is (1, 0, 0) and the offset 100; a position at x 50 gives -50, so
            // positionSide is false.
            positionSide = dot(normal, position) - offset >= 0.0f;
            barrier = true;
            break;
        }
    }
    auto crosses = [&](const WayPoint& p) {
        if (!barrier) return false;
        const bool side = dot(normal, p.position) - offset >= 0.0f;
        // Both tests must hold: in that example a point at x 200 is on the far side, yet is
        // refused only if it links to the closed point. The comparison relies on index being the
        // point's slot in the group, as the links are.
        return side != positionSide && linksTo(p, closed->index);
    };
    // The switches combine: neither set allows any start; overWater alone wants a water point that
    // no work object controls; both set allow wet or dry but not work-controlled; avoidWater alone
    // wants a dry one.
    auto fromOk = [&](const WayPoint& p) {
        if (enabledOnly && p.enabled == 0) return false;
        if (!avoidWater) return !overWater || (inWater(p) && !workControlled(p));
        return overWater ? !workControlled(p) : !inWater(p);
    };
    // The far end has its own rule: with both switches set it must lie in water, so such a link
    // may lead from dry ground into water.
    auto toOk = [&](const WayPoint& q) {
        if (enabledOnly && q.enabled == 0) return false;
        if (!avoidWater) return true;
        return overWater ? inWater(q) : !inWater(q);
    };

    Edge best;
    float bestDistance = kFar;
    for (int i = 0; i < group->count; ++i) {
        WayPoint& p = group->points[i];
        if (!fromOk(p)) continue;
        for (int link : p.links) {
            WayPoint* q = link != WayPoint::kNoLink ? linked(*group, link) : nullptr;
            if (q == nullptr || !toOk(*q) || crosses(p) || crosses(*q)) continue;
            const Vector3f along = q->position - p.position;
            const float length = along.length();
            // The projection divided by the length gives the fraction along the link. A link of no
            // length gets -1, which avoids dividing by zero and falls into the end-point case.
            const float t = length > 0.0f ? dot(position - p.position, along / length) / length : -1.0f;
            float d;
            if (t < 0.0f || t > 1.0f) {
                d = std::fmin(position.distance(p.position), position.distance(q->position));
            } else {
                // Measured from the walkable band's edge: inside the band is nearer than any line.
                d = position.distance(p.position + along * t) - ((1.0f - t) * p.width + t * q->width);
            }
            // d may be negative. For a link from x 0, width 20, to x 100, width 40, a position 50
            // to the side of its middle gets 50 - 30 = 20, and one 10 to the side gets -20.
            if (d < bestDistance) {
                bestDistance = d;
                best = Edge{&p, q};
            }
        }
    }
    return best;
}

// A closed point is also a candidate for findNearestEdge's barrier, even when that search does not
// ask for enabled points only.
void setEnabled(WayPoint& point, bool on) { point.enabled = on ? 1 : 0; }

}  // namespace way_points
