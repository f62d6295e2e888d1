#pragma once
// Writes the pellet manager's configuration file (parms/pelMgr.bin): a big-endian count, then per
// configuration its parameter block, its id, its model's id and a third id (first character first)
// and a trailing word. Also the pellets' animated kinds (objects/pelAnim.bin) and the day's pellet
// route.
#include <string>
#include <utility>
#include <vector>

#include "tests/support/parameter_file_writer.h"

namespace ambrel::test {

struct PelletConfigDesc {
    std::string id = "none";
    std::string shapeId = "none";
    std::string thirdId = "none";
    int kind = 0;  // 0 blue, 1 red, 2 yellow, 3 ship part
    int minCarriers = 1;
    int maxCarriers = 1;
    float scale = 1.0f;
    int trailing = -1;
    float height = 30.0f;
    std::string name = "new";
    int dynamic = 0;        // p03: a tumbling rigid body
    int particlePairs = 4;  // p08, written with p03
};

Bytes pelletConfigFile(const std::vector<PelletConfigDesc>& configs);

// One animated kind: its id, its load rule (0 always, 1 when used), and its model
// "objects/<folder>/<model>.mod".
struct PelletAnimDesc {
    std::string id;
    int rule = 0;
    std::string folder = "pellets";
    std::string model;
};
Bytes pelletAnimFile(const std::vector<PelletAnimDesc>& kinds);

// The way points of the day's default route group ("test"), from where the pellets lie to the
// blue Onion, with two ways around:
//   0 (55,10) - 1 (45,10) - 3 (32,18) - 4 (20,20), the short way;
//   1 - 2 (30,4) - 4, the long way.
struct RoutePointDesc {
    float x = 0.0f;
    float z = 0.0f;
    float width = 20.0f;
};
struct DayRoute {
    std::vector<RoutePointDesc> points;
    std::vector<std::pair<int, int>> links;  // both ways
    int onionPoint = 4;
};
DayRoute dayPelletRoute();

}  // namespace ambrel::test
