/*
 * Turns each route group of the stage into a flat way-point array, with links resolved from
 * pointers to places in that array, and gives the array a path finder. Ids, arrays and finders sit
 * in three parallel tables where one index means one group, filled up to groupCount. Callers look
 * a finder up by id, while the per-frame update and the debug drawing serve the default group and
 * do nothing until it has been added.
 */
#include "src/sysBrisel/world/route_mgr.h"

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_group.h"

namespace {

// The map code is made unsigned before this shift so that zeros come in from the left: 0xA0000000
// gives 5, the water attribute, and not a negative number.
constexpr std::uint32_t kAttributeShift = 29;  // a triangle's attribute: the map code's top three bits
constexpr std::uint32_t kWaterAttribute = 5;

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
    // Also the result for a null target, since no list node equals null.
    return -1;
}

}  // namespace

// A negative group count becomes 0. The three allocations read the member capacity, not the
// argument, so it must stay declared before them in the class.
RouteMgr::RouteMgr(int maxGroups, int pathBufferSize)
    : Node("routeMgr"),
      capacity(maxGroups > 0 ? maxGroups : 0),
      bufferSize(pathBufferSize),
      // The manager's tables live with the stage on the current game heap.
      ids(ambrel::heapNewArray<FourCharId>(static_cast<std::size_t>(capacity))),
      groups(ambrel::heapNewArray<Group>(static_cast<std::size_t>(capacity))),
      finders(ambrel::heapNewArray<PathFinder*>(static_cast<std::size_t>(capacity))) {}

// The tables are written at the same index before groupCount grows, since lookups stop at
// groupCount. The finder works on the caller's array itself, so that array must outlive it.
bool RouteMgr::addGroup(FourCharId id, WayPoint* points, int count) {
    if (groupCount >= capacity) return false;
    ids[groupCount] = id;
    groups[groupCount] = Group{points, count};
    finders[groupCount] = ambrel::heapNew<PathFinder>(points, count, bufferSize);
    ++groupCount;
    return true;
}

void RouteMgr::addGroups(const BaseShape& stage, MapMgr* map) {
    for (const CoreNode* n = stage.routeGroups.child; n != nullptr; n = n->next) {
        const auto& group = *static_cast<const RouteGroup*>(n);
        int count = 0;
        WayPoint* points = makeWayPoints(group, count);
        for (int i = 0; map != nullptr && i < count; ++i) {
            const CollTriangle* ground = map->getGroundTriangle(points[i].position.x, points[i].position.z);
            if (ground != nullptr &&
                static_cast<std::uint32_t>(ground->mapCode) >> kAttributeShift == kWaterAttribute) {
                points[i].flags |= WayPoint::kInWater;
            }
        }
        addGroup(FourCharId(group.id), points, count);
    }
}

WayPoint* RouteMgr::makeWayPoints(const RouteGroup& group, int& count) {
    count = countChildren(group.points);
    auto* points = ambrel::heapNewArray<WayPoint>(static_cast<std::size_t>(count));
    int place = 0;
    for (const CoreNode* n = group.points.child; n != nullptr; n = n->next, ++place) {
        const auto& source = *static_cast<const RoutePoint*>(n);
        WayPoint& point = points[place];
        point.position = source.pos;
        point.index = place;
        point.enabled = source.state != 0 ? 1 : 0;
        point.width = source.width;
        int link = 0;
        // Only links whose target is found in this group take a slot, so dropped ones leave no gap
        // and do not count towards the eight: targets at place 3, in no list, and at place 5 give
        // links[0] = 3 and links[1] = 5.
        for (const CoreNode* l = source.links.child; l != nullptr && link < WayPoint::kLinkCount; l = l->next) {
            const int target = placeOf(group, static_cast<const RouteLink*>(l)->target);
            if (target >= 0) point.links[link++] = target;
        }
    }
    return points;
}

PathFinder* RouteMgr::getPathFinder(FourCharId id) const {
    for (int i = 0; i < groupCount; ++i) {
        if (ids[i] == id) return finders[i];
    }
    return nullptr;
}

// The search slots are one table shared by all finders, so the way-point indices they hold are
// taken as indices into this group.
void RouteMgr::update() {
    PathFinder* finder = getPathFinder(kDefaultGroup);
    if (finder != nullptr) finder->stepSlots();
}

namespace {
constexpr float kCullMargin = 200.0f;   // a point this far outside a view plane is not drawn
constexpr float kMarkerHeight = 75.0f;  // the marker runs from the ground to this far above the point
constexpr float kLinkHeight = 30.0f;    // links are drawn this far above their points
constexpr float kLinkMarkShare = 0.2f;  // the mark on a link sits a fifth of the way along
constexpr std::uint8_t kFull = 255, kHalf = 128;
}  // namespace

void RouteMgr::drawWayPoints(Graphics& gfx) {
    int groupIndex = -1;
    for (int i = 0; i < groupCount; ++i) {
        if (ids[i] == kDefaultGroup) groupIndex = i;
    }
    if (groupIndex < 0) return;
    const Group& group = groups[groupIndex];
    const Camera* camera = gfx.currentCamera;
    for (int i = 0; i < group.count; ++i) {
        const WayPoint& point = group.points[i];
        // Links are drawn with the point they start from, so culling a point hides its outgoing
        // links too, even when the far end is in view.
        if (camera != nullptr && !camera->isVisible(point.position, kCullMargin)) continue;
        Vector3f above = point.position;
        above.y += kMarkerHeight;
        gfx.printAt(gsys->consoleFont, &above, 0, 0, "%d", i);
        const std::uint8_t level = point.enabled ? kFull : kHalf;
        gfx.setColour(Colour{level, level, level, kFull});
        Vector3f ground = point.position;
        // Without a map the line starts at the point's own height.
        ground.y = mapMgr != nullptr ? mapMgr->getMinY(point.position.x, point.position.z) : point.position.y;
        gfx.drawLine(ground, above);
        for (const int link : point.links) {
            if (link < 0 || link >= group.count) continue;  // links come from the stage data
            Vector3f from = point.position;
            Vector3f to = group.points[link].position;
            from.y += kLinkHeight;
            to.y += kLinkHeight;
            gfx.drawLine(from, to);
            // Kept near the start so that the marks of a two-way link stay apart: between x = 0
            // and x = 100 one direction is marked at 20, the other at 80.
            Vector3f mark{from.x + (to.x - from.x) * kLinkMarkShare, from.y + (to.y - from.y) * kLinkMarkShare,
                          from.z + (to.z - from.z) * kLinkMarkShare};
            gfx.drawPoints(&mark, 1);
            gfx.printAt(gsys->consoleFont, &mark, 0, 0, "%d:%d", i, link);
        }
    }
}
