/*
 * Finds routes over a graph of linked way points, either in one call into a caller's buffer or a
 * few steps per frame in a shared table of search slots. Both depth-first forms advance through
 * the same single step, which treats the path as a stack of entries, each with a mask of the links
 * still to try. A Dijkstra search takes over for one-call routes in two-captain or mission mode. A
 * route's length counts its entries from start to goal.
 */
#include "src/sysBrisel/world/path_finder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"

namespace {

const ambrel::ModuleLog kLog{"routeMgr"};

constexpr float kUnreached = 1e30f;  // distance of a point the shortest-path search has not reached
constexpr int kHalf = 2;             // the diagonal term of the cost counts half

// The route-following code reads a slot by these places.
static_assert(offsetof(AsyncPathFinder, creatorWord) == 8 && offsetof(AsyncPathFinder, goal) == 12 &&
              offsetof(AsyncPathFinder, allowClosed) == 16 && offsetof(AsyncPathFinder, handle) == 20 &&
              offsetof(AsyncPathFinder, routeFlags) == 24 && offsetof(AsyncPathFinder, top) == 28 &&
              offsetof(AsyncPathFinder, state) == 32 && offsetof(AsyncPathFinder, topMaskSet) == 36 &&
              offsetof(AsyncPathFinder, result) == 40 && sizeof(AsyncPathFinder) == 48);

// Bits of the links that exist.
std::uint8_t existingLinks(const WayPoint& point) {
    // Links 0 and 3 alone give 0b1001, which is 9; the mask has room for eight links.
    std::uint8_t mask = 0;
    for (int i = 0; i < WayPoint::kLinkCount; ++i) {
        if (point.links[i] != WayPoint::kNoLink) mask = static_cast<std::uint8_t>(mask | (1u << i));
    }
    return mask;
}

bool inPath(const PathEntry* path, int length, int index) {
    for (int i = 0; i < length; ++i) {
        if (path[i].index == index) return true;
    }
    return false;
}

void clearBit(std::uint8_t& mask, int bit) { mask = static_cast<std::uint8_t>(mask & ~(1u << bit)); }

}  // namespace

AsyncPathFinder AsyncPathFinder::slots[AsyncPathFinder::kMaxSlots];

bool AsyncPathFinder::add(const AsyncPathFinder& slot) {
    if (slotCount >= kMaxSlots) return false;
    slots[slotCount++] = slot;
    return true;
}

// Later slots move down one place, so the slots in use stay contiguous from 0. Find a search by
// its handle: a kept slot pointer or index may mean another search after this. An unknown handle
// changes nothing.
void AsyncPathFinder::release(int handle) {
    for (int i = 0; i < slotCount; ++i) {
        if (slots[i].handle != handle) continue;
        std::copy(slots + i + 1, slots + slotCount, slots + i);
        --slotCount;
        return;
    }
}

void AsyncPathFinder::releaseAll() { slotCount = 0; }

// Both searches test the point being left, not the one being entered. A barred point can therefore
// be reached but not passed through, and a barred goal can still end a route.
bool PathFinder::passesRouteFlags(const WayPoint& point) {
    if ((routeFlags & kAvoidPoint) != 0 && point.index == avoidedIndex) return false;
    if ((routeFlags & kAvoidWater) != 0 && (point.flags & WayPoint::kInWater) != 0) return false;
    return true;
}

// Returns the number of the untried link that leads closest to the goal, or -1 when none is
// usable; equal costs keep the lower link. Missing and closed links lose their bits here, while
// links skipped for other reasons keep theirs.
int PathFinder::selectWay(PathEntry& entry, int goal, const PathEntry* path, int length, bool allowClosed) {
    const WayPoint* point = getWayPoint(entry.index);
    if (point == nullptr) kLog.error("wp is null!");
    if (!passesRouteFlags(*point)) return -1;

    const WayPoint* target = getWayPoint(goal);
    int best = -1;
    float bestCost = 0.0f;
    for (int i = 0; i < WayPoint::kLinkCount; ++i) {
        if ((entry.untried & (1u << i)) == 0) continue;
        const int link = point->links[i];
        if (link == WayPoint::kNoLink) {
            clearBit(entry.untried, i);
            continue;
        }
        // The path handed in ends below this entry, so the inPath test would not catch a link from
        // the point to itself.
        if (link == entry.index) continue;
        const WayPoint* next = getWayPoint(link);
        if (next == nullptr) kLog.error("no getwaypoint!");
        if (next->enabled == 0 && !allowClosed) {
            clearBit(entry.untried, i);
            continue;
        }
        if (inPath(path, length, link)) continue;
        if (link == goal) return i;
        // A goal outside the group can never be reached; it pulls no way, and the search runs out.
        const Vector3f aim = target != nullptr ? target->position : next->position;
        const float dx = std::fabs(next->position.x - aim.x);
        const float dz = std::fabs(next->position.z - aim.z);
        // Approximates the ground distance without a square root, ignoring height: dx 300 and dz
        // 400 cost 700 - 150 = 550, where the true distance is 500.
        const float cost = dx + dz - std::min(dx, dz) / kHalf;
        if (cost >= static_cast<float>(kUnreachableCost)) continue;
        if (best < 0 || cost < bestCost) {
            best = i;
            bestCost = cost;
        }
    }
    return best;
}

// Makes one move of the search: push the best way, pop an exhausted entry, or finish. A pushed
// entry gets its mask only on the following step, announced by topNew. After a pop topNew stays
// false, so the uncovered entry goes on with its remaining links instead of starting over.
PathFinder::StepResult PathFinder::depthStep(PathEntry* buffer, int& top, bool& topNew, int goal, bool allowClosed,
                                             const char* overrun) {
    const int i = top;
    if (i >= bufferSize) kLog.error("%s", overrun);
    PathEntry& entry = buffer[i];
    if (topNew) {
        const WayPoint* point = getWayPoint(entry.index);
        if (point == nullptr) kLog.error("wp is null!");
        entry.untried = existingLinks(*point);
        topNew = false;
    }

    const int way = selectWay(entry, goal, buffer, i, allowClosed);
    if (way < 0) {
        entry.index = PathEntry::kEmpty;
        top = i - 1;
        return top < 0 ? StepResult::kGaveUp : StepResult::kPopped;
    }

    // A goal one place past the buffer's end is treated as any other point there: the route is
    // too long, and the search backtracks for a shorter one.
    const int next = getWayPoint(entry.index)->links[way];
    if (next == goal && i + 1 < bufferSize) {
        buffer[i + 1] = PathEntry{goal, 0};
        top = i + 1;
        return StepResult::kFound;
    }
    // The way is used up before the buffer test, so a full buffer also consumes it. Otherwise the
    // next step would choose the same way again and the search would never end.
    clearBit(entry.untried, way);
    if (i + 1 >= bufferSize) {
        kLog.print("@@ backtrack (full buffer ptr=%d buffSize=%d)\n", i + 1, bufferSize);
        return StepResult::kFull;
    }
    buffer[i + 1] = PathEntry{next, 0};
    top = i + 1;
    topNew = true;
    return StepResult::kPushed;
}

int PathFinder::findPath(PathEntry* buffer, int start, int goal, bool allowClosed) {
    if (ambrel::runModeQueries.twoCaptainMode() || ambrel::runModeQueries.mission()) {
        return findPathShortest(buffer, start, goal, allowClosed);
    }
    return findPathDepth(buffer, start, goal, allowClosed);
}

// Takes the first route the greedy order leads to, which need not be the shortest. The buffer
// doubles as the search stack, so its contents change even when the result is 0.
int PathFinder::findPathDepth(PathEntry* buffer, int start, int goal, bool allowClosed) {
    if ((routeFlags & kAvoidWater) != 0) kLog.print("*** AVOID_WATER ROUTE FINDING START (%d - %d)\n", goal, start);
    buffer[0] = PathEntry{start, 0};
    if (start == goal) return 1;
    int top = 0;
    bool topNew = true;
    for (;;) {
        switch (depthStep(buffer, top, topNew, goal, allowClosed, "mem access !\n")) {
            case StepResult::kFound:
                return top + 1;
            case StepResult::kGaveUp:
                return 0;
            case StepResult::kPushed:
            case StepResult::kPopped:
            case StepResult::kFull:
                break;
        }
    }
}

// Minimises the summed distance between linked points and writes the buffer only on success. If
// the shortest route has more entries than the buffer, the result is 0; no longer route with fewer
// points is tried.
int PathFinder::findPathShortest(PathEntry* buffer, int start, int goal, bool allowClosed) {
    if (getWayPoint(start) == nullptr || getWayPoint(goal) == nullptr) return 0;
    std::vector<float> distance(static_cast<std::size_t>(count), kUnreached);
    std::vector<int> previous(static_cast<std::size_t>(count), -1);
    using Pair = std::pair<float, int>;  // smaller distance first, then smaller index
    std::priority_queue<Pair, std::vector<Pair>, std::greater<Pair>> queue;
    distance[static_cast<std::size_t>(start)] = 0.0f;
    queue.emplace(0.0f, start);

    while (!queue.empty()) {
        const auto [d, at] = queue.top();
        queue.pop();
        // Queue entries are never updated in place. A point queued at 500 and then again at 300 is
        // handled at 300, and the stale 500 is dropped here.
        if (d > distance[static_cast<std::size_t>(at)]) continue;
        // Link lengths are not negative, so the goal's distance is final once it leaves the queue.
        if (at == goal) break;
        const WayPoint& point = points[at];
        if (!passesRouteFlags(point)) continue;
        for (const int link : point.links) {
            if (link < 0 || link >= count || link == at) continue;
            const WayPoint& next = points[link];
            if (next.enabled == 0 && !allowClosed) continue;
            const float through = d + point.position.distance(next.position);
            if (through < distance[static_cast<std::size_t>(link)]) {
                distance[static_cast<std::size_t>(link)] = through;
                previous[static_cast<std::size_t>(link)] = at;
                queue.emplace(through, link);
            }
        }
    }

    if (distance[static_cast<std::size_t>(goal)] >= kUnreached) return 0;
    int length = 0;
    for (int at = goal; at != -1; at = previous[static_cast<std::size_t>(at)]) ++length;
    if (length > bufferSize) return 0;
    // The previous links run from goal to start, so the buffer fills from the back: a route of
    // three goes into places 2, 1, 0.
    int slot = length - 1;
    for (int at = goal; at != -1; at = previous[static_cast<std::size_t>(at)]) buffer[slot--] = PathEntry{at, 0};
    return length;
}

// Carries topNew from one call to the next as its inverse, topMaskSet. A push, a pop or a full
// buffer leaves the slot searching.
void PathFinder::step(AsyncPathFinder& slot) {
    bool topNew = slot.topMaskSet == 0;
    const StepResult result = depthStep(slot.path, slot.top, topNew, slot.goal, slot.allowClosed != 0, "buffer full\n");
    slot.topMaskSet = topNew ? 0 : 1;
    if (result == StepResult::kGaveUp) {
        kLog.print("GIVE UP\n");
        slot.state = AsyncPathFinder::kGivenUp;
        slot.result = AsyncPathFinder::kGaveUpResult;
    } else if (result == StepResult::kFound) {
        kLog.print("OK FOUND!\n");
        slot.state = AsyncPathFinder::kFound;
        slot.result = slot.top + 1;
    }
}

void PathFinder::stepSlots() {
    if (AsyncPathFinder::slotCount == 0) return;
    // The empty-table return above also guards this division. Finished slots count in the share
    // until they are released.
    const int steps = kFrameStepBudget / AsyncPathFinder::slotCount;
    for (int s = 0; s < AsyncPathFinder::slotCount; ++s) {
        AsyncPathFinder& slot = AsyncPathFinder::slots[s];
        if (slot.state != AsyncPathFinder::kSearching) continue;
        // The step reads the route flags from the finder itself, so the slot's flags stand in for
        // the finder's own during its steps and are put back before the next slot.
        const std::uint16_t saved = routeFlags;
        routeFlags = slot.routeFlags;
        for (int n = 0; n < steps && slot.state == AsyncPathFinder::kSearching; ++n) step(slot);
        routeFlags = saved;
    }
}
