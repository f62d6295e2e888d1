#pragma once
// Stage scene files (the stages folder's .ini: model, captain start, day speed, lights and fog
// per time of day) and route text (way points and links), read into plain records.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

struct SceneLight {
    std::int32_t type = 0;
    std::int32_t attach = 0;
    float fov = 0.0f;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    std::uint32_t colour = 0xFFFFFFFFu;  // red in the lowest byte
};

struct SceneTimeSetting {
    std::vector<SceneLight> lights;
    std::uint32_t ambient = 0xFFFFFFFFu;
    std::uint32_t fogColour = 0xFFFFFFFFu;
    float fogNear = 0.0f;
    float fogFar = 0.0f;
};

struct SceneInfo {
    std::string mapFile;
    float naviStart[2] = {0.0f, 0.0f};
    float dayMultiply = 1.0f;
    std::vector<SceneTimeSetting> timeSettings;
};

struct RoutePoint {
    std::int32_t index = 0;
    float pos[3] = {0.0f, 0.0f, 0.0f};
    float width = 0.0f;
};

// Named apart from the map document's RouteLink (two carrying points), a different record.
struct RouteTextLink {
    std::int32_t from = 0;
    std::int32_t to = 0;
};

struct RouteData {
    std::vector<RoutePoint> points;
    std::vector<RouteTextLink> links;
};

bool parseScene(std::string_view text, SceneInfo& scene, std::string& error);
bool readSceneFile(const std::string& path, SceneInfo& scene, std::string& error);
bool parseRoutes(std::string_view text, RouteData& routes, std::string& error);

}  // namespace ambrel
