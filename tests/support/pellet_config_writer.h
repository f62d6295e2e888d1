#pragma once
// Writes the pellet manager's configuration file (parms/pelMgr.bin): a big-endian count, then per
// configuration its parameter block, its id, its model's id and a third id (first character first)
// and a trailing word.
#include <string>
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
};

Bytes pelletConfigFile(const std::vector<PelletConfigDesc>& configs);

}  // namespace ambrel::test
