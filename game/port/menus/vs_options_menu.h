#pragma once
// The versus part-race options menu: the map and six match rules before a two-player match. Its
// input moves the row cursor, changes the row's setting, checks that the chosen map builds and
// closes with a result the card-select section reads. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/port/menus/menu_hooks.h"

namespace ambrel::menu {

inline constexpr int kVsRows = 7;
inline constexpr int kVsMapRow = 0;

// An entry of the versus map list: the built-in arena first (empty id).
struct VsMapEntry {
    std::string id;
    std::string displayName;
    std::string author;
    std::string picture;
    std::string error;
};

struct VsOptionsMenu {
    bool open = false;
    int row = 0;
    int mapIndex = 0;
    std::string message;       // the last build error
    std::int32_t result = -1;  // -1 open, 0 back, 1 play
    std::vector<VsMapEntry> maps;
    // Written by the drawing for the pointer: the layer's size, and the A picture of the hint line
    // (the play area) when the line drew one.
    int layerWidth = 0, layerHeight = 0;
    bool hasPlayArea = false;
    std::int32_t playX0 = 0, playY0 = 0, playX1 = 0, playY1 = 0;
};
VsOptionsMenu& vsOptionsMenu();

// The number of values of rows 1..6 (vsDuration .. vsPellets).
int vsRowValueCount(int row);
// Opens on the map list: the cursor on the map row, the map of the vsMap setting chosen.
void openVsOptions(std::vector<VsMapEntry> maps);
std::int32_t vsOptionsResult();
void vsOptionsInput();
void vsOptionsStep(const MenuSignals& in);

}  // namespace ambrel::menu
