// Walls, ponds, the course with its generator objects, props and the route settings.
#include "maplib/document/map_error.h"
#include "maplib/document/map_json_sections.h"

namespace ambrel::mapjson {

namespace {

// Straight pieces of one arc wall; the level compiler builds every one of them.
constexpr std::int32_t kMaxArcSegments = 4096;
// Fewer corners than this enclose no area; readRoutes drops such outlines.
constexpr std::size_t kMinOutlinePoints = 3;

// at() throws on a list with fewer than three elements; further elements are ignored.
std::array<double, 3> readTriple(const Json& array) {
    return {toNumber(array.at(0)), toNumber(array.at(1)), toNumber(array.at(2))};
}

Json triple(const std::array<double, 3>& v) { return Json::array({v[0], v[1], v[2]}); }

// The presence of "arc" decides the shape, and only the keys of that shape are read. The end
// points of an arc wall, or the arc values of a straight one, keep their initial values.
MapWall readWall(const Json& object) {
    MapWall wall;
    wall.thickness = number(object, "thickness");
    wall.height = number(object, "height");
    if (has(object, "arc")) {
        const Json& arc = object.at("arc");
        wall.arc = true;
        readPosition(member(arc, "center"), wall.centerX, wall.centerZ);
        wall.radius = number(arc, "radius");
        wall.from = number(arc, "from");
        wall.to = number(arc, "to");
        wall.segments = integer(arc, "segments");
        // 4096 itself is still accepted.
        if (wall.segments > kMaxArcSegments) {
            failMap("arc.segments: como mucho 4096");
        }
    } else {
        readPosition(member(object, "a"), wall.ax, wall.az);
        readPosition(member(object, "b"), wall.bx, wall.bz);
    }
    return wall;
}

// The radius is stored as a pair like a position, one value for x and one for z, so a pond can be
// an ellipse. Only island may be missing, and it then counts as 0.
MapPond readPond(const Json& object) {
    MapPond pond;
    readPosition(member(object, "center"), pond.centerX, pond.centerZ);
    readPosition(member(object, "radius"), pond.radiusX, pond.radiusZ);
    pond.island = number(object, "island", 0);
    pond.depth = number(object, "depth");
    pond.surface = number(object, "surface");
    return pond;
}

// data and pos are required. The other keys have defaults, and writeWorld relies on the one for
// mirror.
CourseGen readGen(const Json& object) {
    CourseGen gen;
    gen.file = text(object, "file", "default");
    gen.data = text(object, "data");
    gen.pos = readTriple(member(object, "pos"));
    gen.label = text(object, "label", "");
    gen.model = text(object, "model", "");
    gen.mirror = boolean(object, "mirror", false);
    return gen;
}

MapProp readProp(const Json& object) {
    MapProp prop;
    prop.asset = text(object, "asset");
    prop.pos = readTriple(member(object, "pos"));
    // A prop without "rot" keeps the initial rotation of MapProp; if the key is there, it needs
    // all three numbers.
    if (has(object, "rot")) {
        prop.rot = readTriple(object.at("rot"));
    }
    prop.scale = number(object, "scale", 1);
    prop.collide = boolean(object, "collide", true);
    prop.ground = boolean(object, "ground", false);
    return prop;
}

// The section is required, along with auto, step and margin. Lists are appended to doc in file
// order.
void readRoutes(const Json& root, MapDoc& doc) {
    const Json& routes = member(root, "routes");
    // Only true is accepted, which is why doc has no field for it here and writeWorld stores a
    // constant.
    if (!boolean(routes, "auto")) {
        failMap("de momento los caminos solo pueden ser automáticos");
    }
    doc.routeStep = number(routes, "step");
    doc.routeMargin = number(routes, "margin");
    for (const Json* x : elements(routes, "barrierX", "routes.barrierX")) {
        doc.barrierX.push_back(toNumber(*x));
    }
    for (const Json* pass : elements(routes, "passes", "routes.passes")) {
        MapPoint point;
        readPosition(*pass, point.x, point.z);
        doc.passes.push_back(point);
    }
    for (const Json* entry : elements(routes, "links", "routes.links")) {
        RouteLink link;
        // In stored order, so a short link is told by its first missing number.
        for (std::size_t i = 0; i < link.a.size(); ++i) {
            link.a[i] = toNumber(entry->at(i));
        }
        for (std::size_t i = 0; i < link.b.size(); ++i) {
            // A link is one flat list, first a and then b: from [1, 2, 3, 4, 5, 6], a takes 1, 2,
            // 3 and b takes 4, 5, 6. The offset is the length of a.
            link.b[i] = toNumber(entry->at(i + link.a.size()));
        }
        doc.links.push_back(link);
    }
    for (const Json* entry : elements(routes, "blocks", "routes.blocks")) {
        std::vector<MapPoint> outline;
        // Each block is itself a list of corners, so this second loop walks one outline.
        for (const Json* corner : elements(*entry, "routes.blocks")) {
            MapPoint point;
            readPosition(*corner, point.x, point.z);
            outline.push_back(point);
        }
        // An outline of one or two points is skipped without an error and is gone after the next
        // save. Its points have been read by then, so a malformed one still fails.
        if (outline.size() >= kMinOutlinePoints) {
            doc.blocks.push_back(std::move(outline));
        }
    }
}

}  // namespace

// Appends to the lists in doc, so they should be empty on entry. The generator objects are read
// whether or not a course is named.
void readWorld(const Json& root, MapDoc& doc) {
    for (const Json* entry : elements(root, "walls", "walls")) {
        doc.walls.push_back(readWall(*entry));
    }
    for (const Json* entry : elements(root, "ponds", "ponds")) {
        doc.ponds.push_back(readPond(*entry));
    }
    doc.course = text(root, "course", "");
    for (const Json* entry : elements(root, "gens", "gens")) {
        doc.gens.push_back(readGen(*entry));
    }
    for (const Json* entry : elements(root, "props", "props")) {
        doc.props.push_back(readProp(*entry));
    }
    readRoutes(root, doc);
}

// Mirrors readWorld. Walls, ponds, props and routes are written even when empty; course, gens,
// links and blocks only when there is something to store.
void writeWorld(const MapDoc& doc, Json& root) {
    Json walls = Json::array();
    for (const MapWall& wall : doc.walls) {
        Json object = {{"thickness", wall.thickness}, {"height", wall.height}};
        // Only the keys of the wall's own shape are stored, because an "arc" key alone makes
        // readWall ignore a and b.
        if (wall.arc) {
            object["arc"] = {{"center", position(wall.centerX, wall.centerZ)},
                             {"radius", wall.radius},
                             {"from", wall.from},
                             {"to", wall.to},
                             {"segments", wall.segments}};
        } else {
            object["a"] = position(wall.ax, wall.az);
            object["b"] = position(wall.bx, wall.bz);
        }
        walls.push_back(std::move(object));
    }
    root["walls"] = std::move(walls);

    Json ponds = Json::array();
    for (const MapPond& pond : doc.ponds) {
        ponds.push_back({{"center", position(pond.centerX, pond.centerZ)},
                         {"radius", position(pond.radiusX, pond.radiusZ)},
                         {"island", pond.island},
                         {"depth", pond.depth},
                         {"surface", pond.surface}});
    }
    root["ponds"] = std::move(ponds);

    if (!doc.course.empty()) {
        root["course"] = doc.course;
    }
    // A named course gets its "gens" key even when the list is empty, and objects without a course
    // are kept as well. Only with neither is the key left out.
    if (!doc.course.empty() || !doc.gens.empty()) {
        Json gens = Json::array();
        for (const CourseGen& gen : doc.gens) {
            Json object = {{"file", gen.file},
                           {"data", gen.data},
                           {"pos", triple(gen.pos)},
                           {"label", gen.label},
                           {"model", gen.model}};
            // False is the default in readGen, so the key appears only for mirrored objects.
            if (gen.mirror) {
                object["mirror"] = true;
            }
            gens.push_back(std::move(object));
        }
        root["gens"] = std::move(gens);
    }

    Json props = Json::array();
    for (const MapProp& prop : doc.props) {
        Json object = {{"asset", prop.asset},
                       {"pos", triple(prop.pos)},
                       {"rot", triple(prop.rot)},
                       {"scale", prop.scale},
                       {"collide", prop.collide}};
        // Left out when false, as readProp assumes. collide has the opposite default, true, and is
        // written in both cases.
        if (prop.ground) {
            object["ground"] = true;
        }
        props.push_back(std::move(object));
    }
    root["props"] = std::move(props);

    // auto is a constant because readRoutes refuses anything else.
    Json routes = {{"auto", true}, {"step", doc.routeStep}, {"margin", doc.routeMargin}};
    Json barriers = Json::array();
    for (double x : doc.barrierX) {
        barriers.push_back(x);
    }
    routes["barrierX"] = std::move(barriers);
    Json passes = Json::array();
    for (const MapPoint& point : doc.passes) {
        passes.push_back(position(point.x, point.z));
    }
    routes["passes"] = std::move(passes);
    if (!doc.links.empty()) {
        Json links = Json::array();
        for (const RouteLink& link : doc.links) {
            // The flat order, a before b, is the one readRoutes takes apart by index.
            links.push_back(Json::array({link.a[0], link.a[1], link.a[2], link.b[0], link.b[1], link.b[2]}));
        }
        routes["links"] = std::move(links);
    }
    if (!doc.blocks.empty()) {
        Json blocks = Json::array();
        // Outlines loaded by readRoutes have at least three points; a shorter one put into doc by
        // other means would be written here but dropped on the next load.
        for (const auto& outline : doc.blocks) {
            Json points = Json::array();
            for (const MapPoint& point : outline) {
                points.push_back(position(point.x, point.z));
            }
            blocks.push_back(std::move(points));
        }
        routes["blocks"] = std::move(blocks);
    }
    root["routes"] = std::move(routes);
}

}  // namespace ambrel::mapjson
