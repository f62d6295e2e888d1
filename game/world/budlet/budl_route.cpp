/*
 * Plans and walks the way-point route of a Budl. initRoute picks a start and a goal way point, and
 * findRoute fills the Budl's own buffer by a guided descent, by copying another Budl's route, or
 * by the path finder, at once or through an asynchronous request. firstCurve then sets the
 * starting segment and its control points, after which repeated followRoute calls steer along the
 * segments. A pending request has no usable count until followRoute collects its result, so
 * initRoute must come first and its success may only mean that a search is under way. The searches
 * share the static PathFinder::routeFlags.
 */
#include "game/world/budlet/budl_route.h"

#include <cmath>

#include "game/port/coop_state.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"budl"};
const ambrel::ModuleLog kRouteLog{"routeMgr"};

// Serves twice in goalTarget: as the answer for the ship and as the end of the loop over the Onion
// colours 0 to 2.
constexpr int kShipTarget = 3;
constexpr std::int32_t kFarLength = 128000;  // lengths from here on are never chosen
constexpr int kLastHandle = 199999;
constexpr int kRouteItemLimit = 1000;  // more route items than this is broken data
// Steps of one descent before it is given up: every step pushes, pops or drops a link, so a
// search that goes on longer than this is walking the same points over and over.
constexpr int kDescentSteps = 1 << 20;

// One counter for the requests of all Budls. It starts at 0, a value allocateHandle never returns.
int nextHandle = 0;

// Gives one bit per link slot, so links 0 and 2 alone give binary 101. The descent clears these
// bits as it uses up a point's links; a uint8_t has room for eight slots at most.
std::uint8_t existingLinks(const WayPoint& point) {
    std::uint8_t mask = 0;
    for (int j = 0; j < WayPoint::kLinkCount; ++j) {
        if (point.links[j] != WayPoint::kNoLink) mask = static_cast<std::uint8_t>(mask | (1u << j));
    }
    return mask;
}

bool onPath(const PathEntry* path, int length, int index) {
    for (int i = 0; i < length; ++i) {
        if (path[i].index == index) return true;
    }
    return false;
}

void clearBit(std::uint8_t& mask, int bit) { mask = static_cast<std::uint8_t>(mask & ~(1u << bit)); }

// Null while there is no route manager, so callers test the result before searching.
PathFinder* defaultFinder() {
    return GameCoreSection::routeMgr != nullptr ? GameCoreSection::routeMgr->getPathFinder(RouteMgr::kDefaultGroup)
                                                : nullptr;
}

// The horizontal distance from the point to the segment, and the segment parameter clamped to
// [0, 1] (unclamped in `raw`).
float segmentDistance(const Vector3f& a, const Vector3f& b, const Vector3f& p, float& t, float& raw) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float lengthSq = dx * dx + dz * dz;
    // A segment without horizontal length gets raw 0, which avoids the division and measures the
    // distance to a. For a = (0, 0), b = (10, 0) and p = (13, 4) in x and z, raw is 1.3, t is 1
    // and the distance is 5; raw is what tells callers that p lies past an end.
    raw = lengthSq > 0.0f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSq : 0.0f;
    t = raw < 0.0f ? 0.0f : raw > 1.0f ? 1.0f : raw;
    const float ox = p.x - (a.x + dx * t), oz = p.z - (a.z + dz * t);
    return std::sqrt(ox * ox + oz * oz);
}

int allocateHandle() {
    // Runs from 1 to 199999 and then starts again at 1. Zero is left out because an asyncHandle of
    // 0 means that no request is registered.
    nextHandle = nextHandle >= kLastHandle ? 1 : nextHandle + 1;
    return nextHandle;
}

}  // namespace

namespace budlroute {

int goalTarget(int goalWayPoint) {
    // Refusing a negative goal here keeps it from matching an item whose own wayPoint is negative.
    if (itemMgr == nullptr || goalWayPoint < 0) return -1;
    for (int colour = 0; colour < kShipTarget; ++colour) {
        const ItemCreature* onion = itemMgr->findGoalItem(colour);
        if (onion != nullptr && onion->wayPoint == goalWayPoint) return colour;
    }
    const ItemCreature* ship = itemMgr->getUfo();
    return ship != nullptr && ship->wayPoint == goalWayPoint ? kShipTarget : -1;
}

// A depth-first search that uses the buffer as its stack: entries 0 to n are the current path, and
// each entry's untried mask holds the links still open to it. At each point the link with the
// smallest stored length to the target goes first, and a dead end pops back to the previous point.
// Popped points are not remembered, so another branch may enter them again, which is why the steps
// are limited.
int onionDescent(PathFinder& finder, PathEntry* buffer, int capacity, int start, int goal, int target, bool ignoreOff) {
    if (buffer == nullptr || capacity <= 0) return 0;
    buffer[0] = PathEntry{start, 0};
    if (start == goal) return 1;
    const bool avoidWater = (PathFinder::routeFlags & PathFinder::kAvoidWater) != 0;
    if (avoidWater) kRouteLog.print("*** AVOID_WATER ROUTE FINDING START (%d - %d)\n", start, goal);
    int n = 0;
    int pathLength = 0;  // for the log only
    bool entered = true;
    for (int step = 0; step < kDescentSteps; ++step) {
        const WayPoint* x = finder.getWayPoint(buffer[n].index);
        if (x == nullptr) break;
        // The mask is filled only when a point has just been pushed. Refilling it after a step
        // back would offer the links that already failed, and the search would repeat them.
        if (entered) buffer[n].untried = existingLinks(*x);
        entered = false;
        int best = -1;
        int second = -1;
        int reached = -1;
        std::int32_t bestLength = kFarLength;
        std::int32_t secondLength = kFarLength;
        // A water point offers no links when water is avoided, so the search backs out of it, and
        // a start in water fails. The goal's own flags are not tested, because the search ends on
        // reaching it without expanding it; a goal in water can therefore still be reached.
        const bool usable = !(avoidWater && (x->flags & WayPoint::kInWater) != 0);
        for (int j = 0; usable && j < WayPoint::kLinkCount; ++j) {
            if ((buffer[n].untried & (1u << j)) == 0) continue;
            const int link = x->links[j];
            if (link == x->index) continue;
            const WayPoint* next = finder.getWayPoint(link);
            if (next == nullptr || (!ignoreOff && next->enabled == 0)) {
                clearBit(buffer[n].untried, j);
                continue;
            }
            // Keeps the path free of loops. Only the entries below n are searched, since the
            // self-link test above already covers the current point.
            if (onPath(buffer, n, link)) continue;
            // The lengths lie in one row per link with one column per target, which is why target
            // has to be an answer of goalTarget that is not -1.
            const std::int32_t length = x->routeLengths[j * WayPoint::kRouteTargets + target];
            if (length == WayPoint::kNoRouteLength) continue;
            // A direct link to the goal wins over any shorter length and is not held to
            // kFarLength, but it must still be open and have a stored length.
            if (link == goal) {
                reached = j;
                break;
            }
            // Lengths 500, 300 and 400 on links 0, 1 and 2 make link 0 best, then link 1 best with
            // 0 second, then link 2 second. On equal lengths the lower link stays best. The second
            // choice is only logged; backtracking finds it anew from the untried mask.
            if (length < bestLength) {
                second = best;
                secondLength = bestLength;
                bestLength = length;
                best = j;
            } else if (length < secondLength) {
                secondLength = length;
                second = j;
            }
        }
        if (step == 0 && best >= 0) {
            // The first move from the start, and what the second choice would have been.
            kRouteLog.print("BEST IS %d : SECOND BEST IS %d\n", best, second);
            if (second >= 0) {
                kRouteLog.print("******** SECOND BEST = %d (dist =%d)\n", x->links[second], int(secondLength));
                const WayPoint* a = finder.getWayPoint(x->links[best]);
                const WayPoint* b = finder.getWayPoint(x->links[second]);
                kRouteLog.print("wp(%d) = %s wp2(%d) = %s\n", x->links[best], a != nullptr && a->enabled ? "on" : "off",
                                x->links[second], b != nullptr && b->enabled ? "on" : "off");
            }
        }
        const int take = reached >= 0 ? reached : best;
        if (take >= 0) {
            // Cleared before the move, so that coming back to this point goes on with another
            // link.
            clearBit(buffer[n].untried, take);
            // With no room for another point the search stays where it is and tries the remaining
            // links, then steps back once they run out. Even a link to the goal is given up here.
            if (n + 1 >= capacity) {
                kRouteLog.print("@@ backtrack (full buffer ptr=%d buffSize=%d)\n", n + 1, capacity);
                continue;
            }
            buffer[n + 1] = PathEntry{x->links[take], 0};
            pathLength += int(x->routeLengths[take * WayPoint::kRouteTargets + target]);
            kRouteLog.print("\t way %d: next %d: sum is %d\n", x->index, x->links[take], pathLength);
            if (reached >= 0) {
                kRouteLog.print("<onyon> find route ### result {\n");
                for (int i = 0; i <= n + 1; ++i) {
                    const WayPoint* p = finder.getWayPoint(buffer[i].index);
                    kRouteLog.print("  %d -> ::: (%s) : %s\n", buffer[i].index,
                                    p != nullptr && p->enabled != 0 ? "[on]" : "*** off ***",
                                    p != nullptr && (p->flags & WayPoint::kPebbles) != 0 ? "pebble" : "-");
                }
                kRouteLog.print("}\n");
                // The goal sits in entry n + 1 and the start in entry 0, hence n + 2 points.
                return n + 2;
            }
            ++n;
            entered = true;
            continue;
        }
        // Back to the previous point, which goes on with the links it has left.
        buffer[n].index = PathEntry::kEmpty;
        // The start itself has run out of links, so no route exists under the current flags.
        if (n == 0) break;
        --n;
    }
    kRouteLog.print("ONYON ROOT FAILED\n");
    kRouteLog.print("root find failed\n");
    return 0;
}

int copyRoute(const PathEntry* source, int sourceCount, PathEntry* buffer, int capacity, int start, int goal) {
    if (source == nullptr || buffer == nullptr || sourceCount <= 0 || source[0].index != start) return 0;
    // Only the points the source route holds, and only as many as the buffer takes.
    const int limit = sourceCount < capacity ? sourceCount : capacity;
    // A source of 5, 6, 7, 8 with goal 7 answers 3; with a capacity of 2 it answers 0, as the goal
    // is not reached. A failed copy may already have overwritten the front of the buffer, so the
    // caller must search again or drop its route.
    for (int i = 0; i < limit; ++i) {
        if (i >= kRouteItemLimit) {
            // A route this long is broken data: no route rather than a stop.
            kLog.print("array violation!\n");
            return 0;
        }
        buffer[i] = source[i];
        if (source[i].index == goal) return i + 1;
    }
    kLog.print("i is %d : rnum = %d : num = %d\n", limit, sourceCount, capacity);
    return 0;
}

int nearestWayPoint(const PathFinder& finder, const Vector3f& point, bool avoidWater) {
    int best = -1;
    float nearest = 0.0f;
    // Closed points count too, since enabled is not looked at. On equal distances the lower index
    // stays, and an empty group gives -1.
    for (int i = 0; i < finder.count; ++i) {
        const WayPoint& p = finder.points[i];
        if (avoidWater && (p.flags & WayPoint::kInWater) != 0) continue;
        const float d = p.position.distance(point);
        if (best < 0 || d < nearest) {
            best = i;
            nearest = d;
        }
    }
    return best;
}

bool nearestEdge(const PathFinder& finder, const Vector3f& point, bool avoidWater, int& a, int& b) {
    bool found = false;
    float nearest = 0.0f;
    // Measures horizontally to each link's segment, not just to its ends. When nothing is found, a
    // and b keep the values the caller gave them.
    for (int i = 0; i < finder.count; ++i) {
        const WayPoint& p = finder.points[i];
        if (avoidWater && (p.flags & WayPoint::kInWater) != 0) continue;
        for (int link : p.links) {
            const WayPoint* q = finder.getWayPoint(link);
            if (q == nullptr || q == &p || (avoidWater && (q->flags & WayPoint::kInWater) != 0)) continue;
            float t = 0.0f, raw = 0.0f;
            const float d = segmentDistance(p.position, q->position, point, t, raw);
            if (!found || d < nearest) {
                found = true;
                nearest = d;
                a = i;
                b = link;
            }
        }
    }
    return found;
}

int startWayPoint(const RouteMgr& routes, const Vector3f& at, bool avoidWater, bool enabledOnly, bool overWater,
                  way_points::Edge& edge) {
    edge = way_points::findNearestEdge(routes, at, avoidWater, enabledOnly, overWater);
    if (edge.from != nullptr && edge.to != nullptr) {
        // The edge is chosen by its nearness as a whole, then the closer of its two ends becomes
        // the start; on a tie it is the from end.
        return edge.from->position.distance(at) <= edge.to->position.distance(at) ? edge.from->index : edge.to->index;
    }
    const WayPoint* nearest = way_points::getNearestWayPoint(routes, RouteMgr::kDefaultGroup, at, avoidWater);
    return nearest != nullptr ? nearest->index : -1;
}

Vector3f safePosition(const RouteMgr& routes, const Vector3f& point, bool overWater) {
    const way_points::Edge edge = way_points::findNearestEdge(routes, point, false, true, overWater);
    // The code below dereferences both ends, so it relies on error() stopping the game here.
    if (edge.from == nullptr || edge.to == nullptr) {
        kLog.error("getSafePos (%.1f %.1f %.1f)", static_cast<double>(point.x), static_cast<double>(point.y),
                   static_cast<double>(point.z));
    }
    kRouteLog.print("getSafePos (%d-%d)\n", edge.from->index, edge.to->index);
    const WayPoint& a = *edge.from;
    const WayPoint& b = *edge.to;
    float t = 0.0f, raw = 0.0f;
    const float d = segmentDistance(a.position, b.position, point, t, raw);
    // The corridor's half-width is blended between the two ends: widths 40 and 80 at t = 0.25 give
    // 50. A point farther out than that is moved onto the centre line, not just to the corridor's
    // edge.
    const float radius = a.width * (1.0f - t) + b.width * t;
    if (d > radius) return a.position + (b.position - a.position) * t;
    // Within the radius but beyond an end, the point snaps to that end's way point. Otherwise it
    // is returned unchanged, with its own height.
    if (raw < 0.0f) return a.position;
    if (raw > 1.0f) return b.position;
    return point;
}

// The curve runs from p[1] to p[2], with the outer points shaping its ends: the tangent is (p[2] -
// p[0]) / 2 at t = 0 and (p[3] - p[1]) / 2 at t = 1. It is not of unit length, so callers
// normalise before blending or moving.
Vector3f curveTangent(const Vector3f* p, float t) {
    const float t2 = t * t;
    // Derivative of the Catmull-Rom basis.
    const float c0 = -1.5f * t2 + 2.0f * t - 0.5f;
    const float c1 = 4.5f * t2 - 5.0f * t;
    const float c2 = -4.5f * t2 + 4.0f * t + 0.5f;
    const float c3 = 1.5f * t2 - t;
    return p[0] * c0 + p[1] * c1 + p[2] * c2 + p[3] * c3;
}

}  // namespace budlroute

// --- The Budl's side.

int Budl::findRoute(int start, int goal, bool ignoreOff, bool allowAsync) {
    PathFinder* finder = defaultFinder();
    if (finder == nullptr) return 0;
    if (route.buffer == nullptr || route.capacity != finder->bufferSize) {
        // At least one entry is made, because the searches write the start into entry 0 without a
        // further test.
        route.capacity = finder->bufferSize > 0 ? finder->bufferSize : 1;
        route.buffer = ambrel::heapNewArray<PathEntry>(static_cast<std::size_t>(route.capacity));
    }
    const int target = budlroute::goalTarget(goal);
    const auto remember = [&] {
        route.lastStart = static_cast<std::int16_t>(start);
        route.lastGoal = static_cast<std::int16_t>(goal);
        route.lastIgnoreOff = ignoreOff ? 1 : 0;
    };
    const auto failed = [&] {
        // Clearing the pair keeps other Budls from picking this buffer as a source for the route
        // that was just not found.
        route.lastStart = route.lastGoal = -1;
        return 0;
    };
    // With two captains, Onion and ship goals skip the descent as well and go through the copy or
    // the synchronous search. Otherwise such a goal is settled by the descent alone, and its
    // failure is final for this call.
    if (ambrel::coop::isTwoCaptainMode()) {
        allowAsync = false;
    } else if (target >= 0) {
        remember();
        const int n = budlroute::onionDescent(*finder, route.buffer, route.capacity, start, goal, target, ignoreOff);
        return n > 0 ? n : failed();
    }
    if (budlMgr != nullptr) {
        for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
            auto* other = static_cast<Budl*>(budlMgr->getObject(i));
            if (other == nullptr || other == this || other->route.buffer == nullptr) continue;
            const BudlRoute& r = other->route;
            // ignoreOff has to match too, since a route found with closed points allowed may cross
            // points that this search must refuse. The remembered pair is only a first filter: a
            // copied route does not update it, so copyRoute checks the start and the goal against
            // the points themselves.
            if (r.lastStart != start || r.lastGoal != goal || r.lastIgnoreOff != (ignoreOff ? 1 : 0)) continue;
            const int n = budlroute::copyRoute(r.buffer, r.count, route.buffer, route.capacity, start, goal);
            if (n > 0) return n;
        }
    }
    remember();
    if (allowAsync && budlroute::asyncOn) {
        route.asyncPending = 1;
        // A request that is already registered is kept instead of adding a second one for the same
        // buffer.
        if (route.asyncHandle == 0) {
            AsyncPathFinder slot;
            // The request works on this Budl's own buffer, where followRoute later reads the
            // points, so the buffer must stay in place until the request is released.
            slot.path = route.buffer;
            route.buffer[0] = PathEntry{start, 0};
            slot.goal = goal;
            slot.allowClosed = ignoreOff ? 1 : 0;
            slot.handle = allocateHandle();
            // The request needs its own copy of the flags, because initRoute restores the shared
            // ones as soon as findRoute returns.
            slot.routeFlags = PathFinder::routeFlags;
            // Entry 0 already holds the whole route, so the request is registered as finished with
            // one point.
            if (start == goal) {
                slot.state = AsyncPathFinder::kFound;
                slot.result = 1;
            }
            // If the request is refused, asyncHandle stays 0 while asyncPending is 1, and
            // followRoute takes that pair as the sign to register again.
            if (AsyncPathFinder::add(slot)) {
                route.asyncHandle = slot.handle;
                kLog.print("*** %x START ASYNC ROUTE FIND (handle=%d)\n", 0u, slot.handle);
            }
        }
        return budlroute::kAsyncRequested;
    }
    const int n = finder->findPath(route.buffer, start, goal, ignoreOff);
    if (n <= 0) {
        kRouteLog.print("root find failed\n");
        return failed();
    }
    return n;
}

// Indices off both ends are valid, so a curve can ask for neighbours without special cases. With a
// count of 3, -2 and -1 give the start position, 0 to 2 the way points, and 3 onwards the end
// position.
Vector3f Budl::getRoutePoint(int i) {
    if (i < 0) return route.startPosition;
    if (i < route.count) {
        PathFinder* finder = defaultFinder();
        const WayPoint* p = finder != nullptr ? finder->getWayPoint(route.buffer[i].index) : nullptr;
        if (p == nullptr) {
            kLog.print("routePoints=%d idx=%d no waypoint (wp.idx=%d)\n", route.count, i, route.buffer[i].index);
            kLog.error("gakkusi");
        }
        return p->position;
    }
    return route.endPosition;
}

namespace {

float pointWidth(Budl& budl, int i) {
    if (i < 0) return budlroute::kStartWidth;
    PathFinder* finder = defaultFinder();
    const WayPoint* p =
        finder != nullptr && i < budl.route.count ? finder->getWayPoint(budl.route.buffer[i].index) : nullptr;
    return p != nullptr ? p->width : budlroute::kEndWidth;
}

void firstCurve(Budl& budl) {
    BudlRoute& r = budl.route;
    r.index = -1;
    PathFinder* finder = defaultFinder();
    if (r.count >= 2 && finder != nullptr) {
        float t = 0.0f, raw = 0.0f;
        const Vector3f p0 = budl.getRoutePoint(0), p1 = budl.getRoutePoint(1);
        const float d = segmentDistance(p0, p1, budl.position, t, raw);
        const float radius = pointWidth(budl, 0) * (1.0f - t) + pointWidth(budl, 1) * t;
        const WayPoint* second = finder->getWayPoint(r.buffer[1].index);
        if (raw >= 0.0f && raw <= 1.0f && d <= radius && second != nullptr && second->enabled != 0) {
            r.index = 0;
            r.controlPoints[0] = r.controlPoints[1] = r.startPosition;
            r.controlPoints[2] = p1;
            r.controlPoints[3] = budl.getRoutePoint(2);
            return;
        }
    }
    // The first two control points are both the start position, so the curve sets off straight
    // towards point 0.
    r.controlPoints[0] = budl.getRoutePoint(-2);
    r.controlPoints[1] = budl.getRoutePoint(-1);
    r.controlPoints[2] = budl.getRoutePoint(0);
    r.controlPoints[3] = budl.getRoutePoint(1);
}

}  // namespace

// Resets both fields together, so that findRoute may register a new request and followRoute no
// longer waits for one.
void Budl::dropRouteSearch() {
    if (route.asyncHandle != 0) AsyncPathFinder::release(route.asyncHandle);
    route.asyncHandle = 0;
    route.asyncPending = 0;
}

bool Budl::initRoute(const Vector3f& destination, bool allowAsync) {
    // Must come before the new search: a request left open would still hold this buffer, and
    // findRoute would not register another while the handle is set.
    dropRouteSearch();
    kLog.print("****** BUDL FIND NEAREST EDGE AVOID OFF================\n");
    PathFinder* finder = defaultFinder();
    if (finder == nullptr) return false;
    // Every colour but blue keeps out of water. This governs the start and the search, while the
    // goal below may be any way point.
    const bool avoidWater = colour != kBlue;
    way_points::Edge edge;
    const int start = budlroute::startWayPoint(*GameCoreSection::routeMgr, position, avoidWater, true, false, edge);
    if (edge.from == nullptr) kLog.print("gakkari desu ...\n");
    const int goal = budlroute::nearestWayPoint(*finder, destination, false);
    if (start < 0 || goal < 0) return false;
    route.startPosition = position;
    route.endPosition = destination;
    // The flag is set for this one search and put back afterwards, so that it does not leak into
    // the searches of others.
    const std::uint16_t saved = PathFinder::routeFlags;
    if (avoidWater) PathFinder::routeFlags |= PathFinder::kAvoidWater;
    const int n = findRoute(start, goal, false, allowAsync);
    PathFinder::routeFlags = saved;
    // True here means the request is pending; count and the curve are set later by followRoute.
    if (n == budlroute::kAsyncRequested && route.asyncPending != 0) {
        kLog.print("*** ASYNC SUCCESS %x\n", 0u);
        return true;
    }
    if (n <= 0) return false;
    route.count = static_cast<std::int16_t>(n);
    firstCurve(*this);
    return true;
}

// Called repeatedly while walking: 0 means the last way point has been passed, 1 that the
// requested search failed, and 2 that the Budl is still waiting or walking.
int Budl::followRoute() {
    if (budlroute::asyncOn && route.asyncPending != 0) {
        if (route.asyncHandle == 0) {
            kLog.print("waiting for handle\n");
            AsyncPathFinder slot;
            slot.path = route.buffer;
            if (route.buffer != nullptr) route.buffer[0] = PathEntry{route.lastStart, 0};
            slot.goal = route.lastGoal;
            slot.handle = allocateHandle();
            slot.routeFlags = PathFinder::routeFlags;
            if (route.buffer != nullptr && AsyncPathFinder::add(slot)) route.asyncHandle = slot.handle;
            return 2;
        }
        const AsyncPathFinder* slot = nullptr;
        for (int i = 0; i < AsyncPathFinder::slotCount; ++i) {
            if (AsyncPathFinder::slots[i].handle == route.asyncHandle) slot = &AsyncPathFinder::slots[i];
        }
        if (slot == nullptr) kLog.error("damedayo-\n");
        if (slot->state == AsyncPathFinder::kGivenUp) {
            kLog.print("FAIL WHY ? \n");
            return 1;
        }
        if (slot->state != AsyncPathFinder::kFound) return 2;
        kLog.print("SUCCESS\n");
        if (slot->result == AsyncPathFinder::kGaveUpResult) return 1;
        if (slot->result == -1) return 2;
        if (slot->result <= 0) kLog.error("damedayo-\n");
        kLog.print("ROUTE WAS FOUND ! %d points\n", slot->result);
        // The count is taken from the slot before dropRouteSearch releases it. The walk then
        // starts in this same call.
        route.count = static_cast<std::int16_t>(slot->result);
        firstCurve(*this);
        dropRouteSearch();
    }
    const Vector3f a = getRoutePoint(route.index);
    const Vector3f b = getRoutePoint(route.index + 1);
    float m = 0.0f, raw = 0.0f;
    const float o = segmentDistance(a, b, position, m, raw);
    const float widthA = route.index < 0 ? budlroute::kStartWidth : pointWidth(*this, route.index);
    const float widthB = route.index <= -2 ? budlroute::kStartWidth : pointWidth(*this, route.index + 1);
    const float corridor = widthA * (1.0f - m) + widthB * m;
    // The share of the corridor's half-width the Budl has strayed: 0 on the centre line, 1 at the
    // edge or beyond. A corridor without width counts as fully strayed.
    float q = corridor > 0.0f ? std::fabs(o) / corridor : 1.0f;
    if (q > 1.0f) q = 1.0f;
    Vector3f direction;
    // The Budl has passed the end of its segment. With a count of 3 the index goes -1, 0, 1, and
    // passing point 2 answers 0. The stretch to endPosition is not walked here; that position only
    // shapes the last curve.
    if (raw >= 1.0f) {
        if (route.index >= route.count - 2) return 0;
        ++route.index;
        // Loads the points from index - 1 to index + 2, so that the segment now walked is the
        // middle pair the curve runs between.
        for (int k = 0; k < 4; ++k) route.controlPoints[k] = getRoutePoint(route.index - 1 + k);
        direction = budlroute::curveTangent(route.controlPoints, 0.0f);
    } else {
        Vector3f d = budlroute::curveTangent(route.controlPoints, m);
        d.normalise();
        const Vector3f projected = a + (b - a) * m;
        Vector3f v = projected - position;
        v.normalise();
        // Mixes going along the curve with returning to the centre line: at q = 0.25 it is three
        // quarters tangent and one quarter pull inwards.
        direction = d * (1.0f - q) + v * q;
        // A blend that makes no headway along the segment gives way to the segment's own
        // direction, so the Budl does not stall or turn back.
        if (dot(direction, b - a) <= 0.0f) direction = b - a;
    }
    // Height is removed before normalising, so that a slope does not shorten the horizontal
    // direction.
    direction.y = 0.0f;
    direction.normalise();
    setSpeed(1.0f, direction);
    return 2;
}
