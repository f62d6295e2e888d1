/*
 * Reads scene and route text in two stages: parseIniTree turns the text into a tree of IniNode,
 * then the small helpers copy named children into plain records. The helpers differ in what an
 * absent child does, giving either a set value or leaving the record's default alone, so the
 * choice of helper matters at each call. parseScene requires a map_file, while parseRoutes accepts
 * text without any route. Both empty their output before parsing, so nothing from an earlier read
 * survives a failed parse.
 */
#include "maplib/gameformats/scene_reader.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "maplib/gameformats/ini_tree.h"

namespace ambrel {
namespace {

// A number truncated toward zero into 32 bits; NaN gives 0 and values beyond the range clamp,
// since a plain cast of those would be undefined.
std::int32_t truncatedInt(float value) {
    // NaN has to go first, as it compares false with both limits below and would reach the cast.
    if (std::isnan(value)) return 0;
    // As a float this limit rounds to 2147483648, one past the largest int32. The next float below
    // it is 2147483520, which fits, so the cast at the end stays in range.
    if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// An absent child gives 0, so a caller that must tell absence from 0 tests child() itself, as
// readLight does.
std::int32_t firstInt(const IniNode& block, std::string_view name) {
    const IniNode* c = block.child(name);
    return c != nullptr ? truncatedInt(c->number(0, 0.0f)) : 0;
}

// The fallback serves only an absent child; one that is present passes 0 as its own default
// instead.
float firstNumber(const IniNode& block, std::string_view name, float fallback) {
    const IniNode* c = block.child(name);
    return c != nullptr ? c->number(0, 0.0f) : fallback;
}

// An absent child leaves all three values of out as they were.
void readTriple(const IniNode& block, std::string_view name, float (&out)[3]) {
    if (const IniNode* c = block.child(name)) {
        for (std::size_t i = 0; i < 3; ++i) out[i] = c->number(i, 0.0f);
    }
}

// Leading decimal digits after an optional sign, as a link's point numbers are read.
std::int32_t decimalInt(const std::string& text) {
    // Text without leading digits gives 0 and "12abc" gives 12. strtoll itself stops at the 64-bit
    // limits, so the clamps below also hold for longer numbers.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

SceneLight readLight(const IniNode& block) {
    SceneLight light;
    if (block.child("type") != nullptr) light.type = firstInt(block, "type");
    if (block.child("attach") != nullptr) light.attach = firstInt(block, "attach");
    light.fov = firstNumber(block, "fov", light.fov);
    readTriple(block, "position", light.position);
    readTriple(block, "direction", light.direction);
    if (const IniNode* c = block.child("colour")) light.colour = iniColour(c);
    return light;
}

// Lights keep their order in the text. A later ambient or fog block overwrites an earlier one, but
// a fog without dist leaves the distances already read.
SceneTimeSetting readTimeSetting(const IniNode& block) {
    SceneTimeSetting setting;
    for (const IniNode& c : block.children) {
        if (!c.block) continue;
        if (c.name == "light") {
            setting.lights.push_back(readLight(c));
        } else if (c.name == "ambient") {
            setting.ambient = iniColour(c.child("colour"));
        } else if (c.name == "fog") {
            setting.fogColour = iniColour(c.child("colour"));
            if (const IniNode* dist = c.child("dist")) {
                setting.fogNear = dist->number(0, 0.0f);
                setting.fogFar = dist->number(1, 0.0f);
            }
        }
    }
    return setting;
}

}  // namespace

bool parseScene(std::string_view text, SceneInfo& scene, std::string& error) {
    scene = SceneInfo{};
    IniNode root;
    if (!parseIniTree(text, root, error)) return false;
    if (const IniNode* n = root.child("map_file"); n != nullptr && !n->values.empty()) scene.mapFile = n->values[0];
    if (const IniNode* n = root.child("navi_start")) {
        scene.naviStart[0] = n->number(0, 0.0f);
        scene.naviStart[1] = n->number(1, 0.0f);
    }
    if (const IniNode* n = root.child("day_multiply")) scene.dayMultiply = n->number(0, 1.0f);
    if (const IniNode* n = root.child("dayMgr")) {
        for (const IniNode& c : n->children) {
            if (c.block && c.name == "timesetting") scene.timeSettings.push_back(readTimeSetting(c));
        }
    }
    // Checked last, so a scene refused here still carries the other fields that were read.
    if (scene.mapFile.empty()) {
        error = "no tiene map_file";
        return false;
    }
    return true;
}

// The reset is inside parseScene, so a file that cannot be read leaves scene unchanged.
bool readSceneFile(const std::string& path, SceneInfo& scene, std::string& error) {
    std::string text;
    if (!readFileText(path, text, error)) return false;
    return parseScene(text, scene, error);
}

// The points and links of all route blocks end up in the same two lists, in text order.
bool parseRoutes(std::string_view text, RouteData& routes, std::string& error) {
    routes.points.clear();
    routes.links.clear();
    IniNode root;
    if (!parseIniTree(text, root, error)) return false;
    for (const IniNode& route : root.children) {
        if (!route.block || route.name != "route") continue;
        for (const IniNode& c : route.children) {
            if (!c.block) continue;
            if (c.name == "point") {
                RoutePoint point;
                point.index = firstInt(c, "index");
                readTriple(c, "pos", point.pos);
                point.width = firstNumber(c, "width", 0.0f);
                routes.points.push_back(point);
            } else if (c.name == "link") {
                // A link is a block with a single entry whose name is the start and whose only
                // value is the end: an entry named 3 with value 7 gives {3, 7}. Links of another
                // shape are skipped without an error.
                if (c.children.size() != 1 || c.children[0].values.size() != 1) continue;
                routes.links.push_back({decimalInt(c.children[0].name), decimalInt(c.children[0].values[0])});
            }
        }
    }
    return true;
}

}  // namespace ambrel
