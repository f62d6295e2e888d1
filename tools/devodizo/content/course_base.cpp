/*
 * Turns one stage of the game into an editable map with a first two-sided layout. The scene file
 * names the course model, whose text tail holds the route points; collision gives the extent, and
 * the stage's generator files give the start point, the course generators and any versus pieces.
 * Both bases and everything around them are then put on route points, with one shared list of
 * picked points keeping later choices away from earlier ones. The work happens on a local document
 * that replaces the caller's only at the very end.
 */
#include "tools/devodizo/content/course_base.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "maplib/document/base64.h"
#include "maplib/document/starter_map.h"
#include "maplib/document/text_table.h"
#include "maplib/gameformats/gen_file.h"
#include "maplib/gameformats/model_reader.h"
#include "platform/files.h"
#include "tools/devodizo/content/gen_description.h"

namespace am {

namespace {

// A stage with fewer route points has no paths worth laying a versus game along.
constexpr std::size_t kMinRoutePoints = 8;
// The course's collision box is widened by this much on every side.
constexpr float kBoundsMargin = 50.0f;
// Applied last, by cutting the list, so the pieces found first are the ones kept.
constexpr std::size_t kMaxVsPieces = 16;
constexpr double kPi = 3.14159265358979;

// Both ends are inclusive; a single day has first equal to last.
struct DayRange {
    long first = 0;
    long last = 0;
};

// "3-5", " 3 - 5days" or "3": a day range at the start of the stem.
bool parseDayRange(const std::string& stem, DayRange& range) {
    const char* s = stem.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but doesn't clear it on success, so it is reset before each
    // call.
    errno = 0;
    const long first = std::strtol(s, &end, 10);
    if (end == s || errno == ERANGE) return false;
    range.first = first;
    range.last = first;
    if (*end == '-') {
        const char* rest = end + 1;
        char* end2 = nullptr;
        errno = 0;
        const long last = std::strtol(rest, &end2, 10);
        // A dash with no usable number after it is not an error: "3-x" stays 3 to 3, while "3-5"
        // becomes 3 to 5.
        if (end2 != rest && errno != ERANGE) range.last = last;
    }
    return true;
}

// Chooses the generator files that hold at the stage's earliest day. default, init and plants are
// taken whenever present; of the day files, only those starting on the smallest first day. With
// 1.gen, 1-5.gen and 3-9.gen the first day is 1, so 3-9.gen is left out.
std::vector<std::string> takenGenFiles(const std::string& folder) {
    std::vector<std::string> taken;
    std::vector<std::pair<std::string, DayRange>> days;
    for (const std::string& name : ambrel::platform::listDirectory(folder)) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".gen") != 0) continue;
        const std::string stem = name.substr(0, name.size() - 4);
        if (stem == "default" || stem == "init" || stem == "plants") {
            taken.push_back(name);
            continue;
        }
        DayRange range;
        if (parseDayRange(stem, range)) days.emplace_back(name, range);
    }
    if (!days.empty()) {
        long firstDay = days.front().second.first;
        for (const auto& d : days) firstDay = std::min(firstDay, d.second.first);
        for (const auto& d : days) {
            // The second test drops reversed ranges: 5-3 starts on day 5 but ends before it.
            if (d.second.first == firstDay && d.second.last >= firstDay) taken.push_back(d.first);
        }
    }
    // Sorting makes the result independent of the directory's listing order and puts default.gen
    // before init.gen, which decides whose start point wins in loadCourseAsBase.
    std::sort(taken.begin(), taken.end());
    return taken;
}

// Measured on the ground plane; height (pos[1]) plays no part.
double distance(const ambrel::RoutePoint& a, double x, double z) {
    return std::hypot(double(a.pos[0]) - x, double(a.pos[2]) - z);
}

// Ties go to the lower index. An empty list also returns 0, so callers must make sure there are
// points before using the result as an index.
std::int32_t nearestPoint(const std::vector<ambrel::RoutePoint>& points, double x, double z) {
    std::int32_t best = 0;
    double bestD = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = distance(points[i], x, z);
        if (d < bestD) {
            bestD = d;
            best = static_cast<std::int32_t>(i);
        }
    }
    return best;
}

ambrel::MapPlacement placement(std::int32_t player, const ambrel::RoutePoint& p, double face) {
    ambrel::MapPlacement m;
    m.player = player;
    m.x = p.pos[0];
    m.z = p.pos[2];
    m.face = face;
    return m;
}

}  // namespace

// Each candidate in the band is scored by the squared distance to its nearest picked point, and
// the highest score wins. With picks at x = 0 and 1000, from at 0 and a band of 150 to 500, a
// point at 200 scores 40000 and one at 400 scores 160000, so 400 is chosen. The index in from must
// be valid.
std::int32_t pickSpreadPoint(const std::vector<ambrel::RoutePoint>& points, std::vector<std::int32_t>& picked,
                             std::int32_t from, double minDistance, double maxDistance) {
    const ambrel::RoutePoint& r = points[static_cast<std::size_t>(from)];
    std::int32_t chosen = from;
    // Starting below zero lets a point that is already picked, with score 0, still win when the
    // band offers nothing else; picked may therefore hold duplicates.
    double best = -1.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = distance(points[i], r.pos[0], r.pos[2]);
        if (d < minDistance || d > maxDistance) continue;
        double s = 1e30;
        for (const std::int32_t k : picked) {
            const double dx = double(points[i].pos[0]) - double(points[static_cast<std::size_t>(k)].pos[0]);
            const double dz = double(points[i].pos[2]) - double(points[static_cast<std::size_t>(k)].pos[2]);
            s = std::min(s, dx * dx + dz * dz);
        }
        if (s > best) {
            best = s;
            chosen = static_cast<std::int32_t>(i);
        }
    }
    picked.push_back(chosen);
    return chosen;
}

bool loadCourseAsBase(const std::string& dataDir, const StageRef& stage, ambrel::MapDoc& doc, std::string& error) {
    ambrel::SceneInfo scene;
    if (!ambrel::readSceneFile(dataDir + "/" + stage.ini, scene, error)) return false;
    ambrel::Model model;
    if (!ambrel::readModelFile(dataDir + "/" + scene.mapFile, model, error)) return false;
    ambrel::RouteData routes;
    std::string routeError;
    // The parser's own message is dropped: routes that yield too few points end in the error just
    // below. That check also guarantees the indexing further down has points to work on.
    ambrel::parseRoutes(model.textTail, routes, routeError);
    const std::vector<ambrel::RoutePoint>& points = routes.points;
    if (points.size() < kMinRoutePoints) {
        error = ambrel::tr("ese escenario no tiene caminos para los Budlet");
        return false;
    }

    ambrel::MapDoc out = ambrel::starterMap();
    out.name = ambrel::tr(stage.name);
    out.course = scene.mapFile;
    out.terrainSource = scene.mapFile;
    out.baseStage = stage.ini;
    out.terrain = ambrel::TerrainGrid{};
    out.rotate180 = false;
    out.walls.clear();
    out.ponds.clear();
    out.props.clear();
    out.pellets.clear();
    out.pieces.clear();
    out.guards.clear();
    out.barrierX.clear();
    out.passes.clear();

    // A course without collision gives no extent: the starter's bounds stay.
    if (!model.collisionTris.empty()) {
        float minX = 1e30f;
        float maxX = -1e30f;
        float minZ = 1e30f;
        float maxZ = -1e30f;
        for (const ambrel::CollisionTri& t : model.collisionTris) {
            for (const std::int32_t index : t.vertices) {
                // Vertex numbers come from the file, so those outside the model are skipped. If
                // none is valid, the minimum stays above the maximum and the starter's bounds are
                // kept.
                if (index < 0 || static_cast<std::size_t>(index) >= model.positions.size()) continue;
                const ambrel::Vec3& p = model.positions[static_cast<std::size_t>(index)];
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.z);
                maxZ = std::max(maxZ, p.z);
            }
        }
        if (minX <= maxX && minZ <= maxZ) {
            out.minX = minX - kBoundsMargin;
            out.maxX = maxX + kBoundsMargin;
            out.minZ = minZ - kBoundsMargin;
            out.maxZ = maxZ + kBoundsMargin;
        }
    }

    double startX = scene.naviStart[0];
    double startZ = scene.naviStart[1];
    const std::string folder = dataDir + "/" + stage.folder;
    // File names are appended directly to the folder, so stage.folder has to end in a slash.
    for (const std::string& name : takenGenFiles(folder)) {
        ambrel::GenFile file;
        std::string genError;
        // An unreadable generator file costs only its own contents; the stage still loads.
        if (!ambrel::readGenFile(folder + name, file, genError)) continue;
        // The scene's start is a fallback. Either file overrides it, and with both present
        // init.gen is read later and wins.
        if (name == "default.gen" || name == "init.gen") {
            startX = file.start.x;
            startZ = file.start.z;
        }
        for (const ambrel::GenRecord& g : file.generators) {
            const std::string pellet = ambrel::hex32(g.object.itemId);
            // Pellets whose id starts with u become versus pieces at position plus offset, and the
            // continue keeps them from also being added as generators.
            if (ambrel::hex32(g.object.kind) == "pelt" && !pellet.empty() && pellet[0] == 'u') {
                ambrel::VsPiece piece;
                piece.kind = 0;
                piece.part = pellet;
                piece.x = g.position.x + g.offset.x;
                piece.z = g.position.z + g.offset.z;
                out.pieces.push_back(piece);
                continue;
            }
            ambrel::CourseGen gen;
            // Day files are filed under default as well; only plants.gen keeps its own group.
            gen.file = name == "plants.gen" ? "plants" : "default";
            gen.data = ambrel::base64Encode(g.raw);
            gen.pos = {g.position.x, g.position.y, g.position.z};
            if (!describeGenObject(g, gen)) continue;
            out.gens.push_back(gen);
        }
    }

    // The first base goes on the route point nearest the start, the second on the point farthest
    // from the first. Both seed picked, so everything placed later is spread away from the two of
    // them.
    const std::int32_t firstBase = nearestPoint(points, startX, startZ);
    std::int32_t secondBase = 0;
    double farthest = -1.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = distance(points[i], points[firstBase].pos[0], points[firstBase].pos[2]);
        if (d > farthest) {
            farthest = d;
            secondBase = static_cast<std::int32_t>(i);
        }
    }
    std::vector<std::int32_t> picked{firstBase, secondBase};
    for (std::int32_t player = 0; player < ambrel::kPlayerCount; ++player) {
        const std::int32_t own = player == 0 ? firstBase : secondBase;
        const std::int32_t other = player == 0 ? secondBase : firstBase;
        const ambrel::RoutePoint& o = points[static_cast<std::size_t>(own)];
        const float dx = points[static_cast<std::size_t>(other)].pos[0] - o.pos[0];
        const float dz = points[static_cast<std::size_t>(other)].pos[2] - o.pos[2];
        // With dx as the first argument, 0 degrees looks along +z and 90 along +x, so each base
        // faces the other: an opponent 500 units towards +x gives 90.
        const double face = double(std::atan2(dx, dz)) * 180.0 / kPi;
        out.bases[player] = placement(player, o, face);
        // The order of these picks matters, since each one is added to picked and pushes the next
        // away. Swapping two calls changes the layout for both players.
        out.rockets[player] = placement(player, points[pickSpreadPoint(points, picked, own, 150, 400)], face);
        for (std::int32_t colour = 0; colour < ambrel::kColorCount; ++colour) {
            const ambrel::RoutePoint& p = points[pickSpreadPoint(points, picked, own, 120, 450)];
            ambrel::VsOnion& onion = out.vsOnions[static_cast<std::size_t>(player * ambrel::kColorCount + colour)];
            onion = ambrel::VsOnion{};
            onion.player = player;
            onion.color = colour;
            onion.x = p.pos[0];
            onion.z = p.pos[2];
        }
        out.gates[player] = placement(player, points[pickSpreadPoint(points, picked, own, 350, 700)], face);
        out.bombPiles[player] = placement(player, points[pickSpreadPoint(points, picked, own, 100, 400)], 0);
    }

    // The midpoint may lie off the routes, so it is moved to the nearest route point: bases at x =
    // -600 and 1000 aim for x = 200.
    const double midX = (double(points[firstBase].pos[0]) + double(points[secondBase].pos[0])) / 2;
    const double midZ = (double(points[firstBase].pos[2]) + double(points[secondBase].pos[2])) / 2;
    const std::int32_t centre = nearestPoint(points, midX, midZ);
    out.bigPieceX = points[centre].pos[0];
    out.bigPieceZ = points[centre].pos[2];
    // Only a stage without pieces of its own gets these three, one of each kind, spread around the
    // centre.
    if (out.pieces.empty()) {
        picked.push_back(centre);
        for (std::int32_t kind = 0; kind < 3; ++kind) {
            const ambrel::RoutePoint& p = points[pickSpreadPoint(points, picked, centre, 150, 900)];
            ambrel::VsPiece piece;
            piece.kind = kind;
            piece.x = p.pos[0];
            piece.z = p.pos[2];
            out.pieces.push_back(piece);
        }
    }
    if (out.pieces.size() > kMaxVsPieces) out.pieces.resize(kMaxVsPieces);
    doc = std::move(out);
    return true;
}

}  // namespace am
