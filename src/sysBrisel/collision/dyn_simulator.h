#pragma once
// The map's dynamics simulator node, made when the map shape is loaded. Only its set-up is held
// here; the simulation itself belongs to the rigid bodies' code.
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"

class DynSimulator : public Node {
public:
    static constexpr int kRecordCount = 10;
    static constexpr int kDefaultIterations = 2;
    static constexpr float kDefaultTolerance = 0.0001f;

    DynSimulator() : Node("simulator") {}

    std::int32_t iterations = kDefaultIterations;
    float tolerance = kDefaultTolerance;
    std::uint32_t records[kRecordCount] = {};  // zeroed until the simulation fills them
};
