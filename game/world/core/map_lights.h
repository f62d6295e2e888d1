#pragma once
// The map's lights: each light's changing level is baked every frame into the vertex colours of
// the map vertices it lights. Only lights still moving toward their target touch their vertices,
// and only touched vertices get their colours rewritten; each vertex keeps the sum of every
// light's contribution between frames.
#include <cstdint>

class Graphics;
class MapMgr;

struct MapLightVertex {
    std::int32_t stamp = 0;
    MapLightVertex* nextTouched = nullptr;
    std::uint8_t* colour = nullptr;  // its four colour bytes
    std::int16_t accumulator = 0;
};

struct MapLight {
    std::uint8_t scaled[4] = {0, 0, 0, 255};  // base colour x intensity; its first byte is the strength
    std::uint8_t base[3] = {0, 0, 0};
    float target = 0.0f;  // radians fed to the sine
    float level = 0.0f;
    std::int32_t fast = 0;
    std::int32_t vertexCount = 0;
    std::uint8_t fresh = 1;  // its contribution is not in the accumulators yet
    MapLightVertex** vertices = nullptr;
    std::int16_t* weights = nullptr;
};

struct MapLightList {
    MapLight* lights = nullptr;
    std::int32_t count = 0;
    std::int32_t frame = 0;

    // One frame of `dt` seconds.
    void step(float dt);
};

// The light list of the map being played (the map manager makes it); null for a map without lights.
extern MapLightList* currentMapLights;

// The map draw of a world view: the map lights, then the map shape and its moving shapes.
void updateMapLights(MapMgr& map, Graphics& gfx);
