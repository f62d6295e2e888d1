#pragma once
// Route finding on the way-point graph of one route group: a bounded depth search with
// backtracking (also run a few steps per frame for the asynchronous searches) and a shortest-path
// search for the two-captain mode and mission maps.
#include <cstddef>
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

struct WayPoint {
    static constexpr int kLinkCount = 8;
    static constexpr int kNoLink = -1;
    static constexpr std::uint32_t kInWater = 1u << 0;
    static constexpr std::uint32_t kPebbles = 1u << 1;  // pebbles lie on it

    Vector3f position{0.0f, 0.0f, 0.0f};
    int index = 0;  // the point's own index in its group
    int links[kLinkCount] = {kNoLink, kNoLink, kNoLink, kNoLink, kNoLink, kNoLink, kNoLink, kNoLink};
    static constexpr int kRouteTargets = 4;  // the blue, red and yellow Onions and the ship
    static constexpr std::int32_t kNoRouteLength = -2;

    std::uint8_t enabled = 1;  // 0: closed
    float width = 10.0f;       // of the corridor the walkers keep to around the point
    std::uint32_t flags = 0;
    // The route length to each target through each link (entry link x 4 + target), filled once a
    // day by the game's final setup; kNoRouteLength when none is known.
    std::int32_t routeLengths[kLinkCount * kRouteTargets] = {};
};

// A way point of a route being built and the links not yet tried from it.
struct PathEntry {
    static constexpr int kEmpty = -1;

    int index = kEmpty;
    std::uint8_t untried = 0;  // bit i: link i
};

// An asynchronous search, advanced by RouteMgr::update a few steps each frame. Slots are kept in
// one table, in the order they were added.
struct AsyncPathFinder {
    enum State : int { kSearching = 0, kFound = 1, kGivenUp = 2 };
    static constexpr int kGaveUpResult = -2;
    static constexpr int kMaxSlots = 64;  // so that the frame's budget gives every slot steps

    PathEntry* path = nullptr;  // the slot's path buffer, of the path finder's buffer size
    int creatorWord = 0;        // the creator's own; the search does not read it
    int goal = 0;
    std::uint8_t allowClosed = 0;
    int handle = 0;
    std::uint16_t routeFlags = 0;  // in force while this search steps
    int top = 0;                   // of the path buffer
    int state = kSearching;
    std::uint8_t topMaskSet = 0;  // the top entry's untried links are set up
    int result = 0;               // points of the found route, kGaveUpResult when given up

    // Appends a slot; false when the table is full.
    static bool add(const AsyncPathFinder& slot);
    // Removes the slot with that handle (later slots move down one place); an unknown handle
    // changes nothing.
    static void release(int handle);
    static void releaseAll();

    static AsyncPathFinder slots[kMaxSlots];
    static inline int slotCount = 0;
};

class PathFinder {
public:
    // Route flags: bits of the global value callers set around a search.
    static constexpr std::uint16_t kAvoidWater = 1u << 0;  // points in water are never entered
    static constexpr std::uint16_t kAvoidPoint = 1u << 1;  // nor the point avoidedIndex
    static constexpr int kUnreachableCost = 128000;        // candidates this far from the goal are never chosen
    static constexpr int kFrameStepBudget = 256;           // depth-search steps per frame, shared by all slots

    PathFinder(WayPoint* points, int count, int bufferSize) : points(points), count(count), bufferSize(bufferSize) {}

    // Fills the buffer (bufferSize entries) with a route from start to goal, start first; returns
    // the number of points, 0 when there is none. The shortest path in the two-captain mode and on
    // mission maps, else the depth search.
    int findPath(PathEntry* buffer, int start, int goal, bool allowClosed);
    int findPathDepth(PathEntry* buffer, int start, int goal, bool allowClosed);
    int findPathShortest(PathEntry* buffer, int start, int goal, bool allowClosed);
    // The link to try next from the entry (clearing the bits of links that can never be taken), or -1.
    int selectWay(PathEntry& entry, int goal, const PathEntry* path, int length, bool allowClosed);
    // One step of the depth search on the slot.
    void step(AsyncPathFinder& slot);
    // Gives each searching slot its share of the frame's budget.
    void stepSlots();

    // The way point with that index; null outside the group.
    WayPoint* getWayPoint(int index) const { return index >= 0 && index < count ? &points[index] : nullptr; }
    // False for the avoided point and, while avoiding water, for points in water.
    static bool passesRouteFlags(const WayPoint& point);

    static inline std::uint16_t routeFlags = 0;
    static inline int avoidedIndex = -1;  // -1: none

    WayPoint* points;  // not owned
    int count;
    int bufferSize;

private:
    enum class StepResult { kPushed, kFound, kPopped, kGaveUp, kFull };
    // The loop body shared by both depth searches. `topNew` tells whether the top entry's
    // untried links must still be set up; it is updated for the next step.
    StepResult depthStep(PathEntry* buffer, int& top, bool& topNew, int goal, bool allowClosed, const char* overrun);
};
