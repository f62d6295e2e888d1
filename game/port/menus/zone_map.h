#pragma once
// A campaign's zone map between its days: the zones as markers on the world picture, the paths
// between unlocked zones, points of interest, the ship on the current zone and a side panel with
// the slot's progress and the highlighted item's details. The cursor moves from marker to marker;
// confirm on an unlocked zone flies the ship there (1.3 s) and starts the zone's day. Opened by
// the map-select section of a campaign run, drawn every frame, its input step run by the menu
// dispatcher. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::menu {

struct ZoneMapState {
    bool open = false;
    std::int32_t result = -1;  // 1 a zone was started, 0 back to the title
    int current = 0;           // the zone where the ship stands
    int cursor = 0;            // zones 0..Z-1, then the points of interest
    int travel = -1;           // the zone the ship flies to
    std::uint32_t travelStart = 0;
    std::string message;  // a locked zone's needs or a start error
    bool intro = false;
    bool backDialog = false;
    std::vector<int> reveal;  // zones unlocked since the last visit, revealed in turn
    std::uint32_t revealStart = 0;
    int layerWidth = 640, layerHeight = 480;
    int mapX = 0, mapY = 0, mapW = 0, mapH = 0;  // the drawn world map
};
ZoneMapState& zoneMap();

// Sounds of the map (rows of the system sound table).
inline constexpr int kZoneMoveSound = 0x112;
inline constexpr int kZoneGoSound = 0x111;
inline constexpr int kZoneLockedSound = 0x11d;
inline constexpr std::uint32_t kFlightMs = 1300;
inline constexpr std::uint32_t kRevealStepMs = 900;
inline constexpr std::uint32_t kRevealDelayMs = 400;

void openZoneMap();
void drawZoneMap();
void zoneMapInput();
// One frame of input with the signals and (when `clicked`) a click at layer pixel (x, y).
struct ZoneSignals {
    bool up = false, down = false, left = false, right = false, confirm = false, back = false;
    bool clicked = false;
    float x = 0, y = 0;
};
void zoneMapStepInput(const ZoneSignals& in, std::uint32_t now);
std::int32_t zoneMapStep();
std::int32_t zoneMapStepAt(std::uint32_t now);

// The item's screen position from its position in 0..1 over the drawn map.
void zoneItemPosition(int item, float& x, float& y);
bool zoneRevealProgress(int zone, float& progress, std::uint32_t now);
// The best item from the cursor towards a direction (dx, dy), or -1.
int zoneNeighbour(int from, float dx, float dy);
// The world map's rectangle within an area mw x mh at (16, 16) for a picture of w x h.
void fitWorldMap(int mw, int mh, int w, int h, int& x, int& y, int& width, int& height);

// The millisecond clock of the zone map (null: SDL's); tests set it.
inline std::uint32_t (*zoneMapClock)() = nullptr;

void resetZoneMap();

}  // namespace ambrel::menu
