#pragma once
// The map's dynamics simulator node, made when the map shape is loaded. It runs the rigid bodies
// of the map at a fixed step with sub-steps on two alternating state buffers; the map's clock
// (MapMgr::updateDynamics) drives it once per frame.
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"

// A rigid body of the simulator. The operations are the frame of a simulation step; a body kind
// gives them their contents (no map object of the game makes one).
class DynBody : public Node {
public:
    DynBody() : Node("dynBody") {}

    // Both state buffers from the current pose, the inertia terms from the dimensions and mass.
    virtual void initialise() {}
    virtual void prepareStep() {}
    // Forces, integration and constraints over one sub-step, from buffer `current` into `alternate`.
    virtual void subStep(float /*dt*/, int /*current*/, int /*alternate*/) {}
    virtual void endStep() {}
    virtual void afterSteps() {}
    virtual void finishFrame() {}
};

class DynSimulator : public Node {
public:
    static constexpr int kRecordCount = 10;
    static constexpr int kDefaultIterations = 2;
    static constexpr float kDefaultTolerance = 0.0001f;

    DynSimulator() : Node("simulator") {}

    // The bodies are the simulator's children.
    void addBody(DynBody& body) { add(&body); }
    // Every body starts again from its pose; the step counter is set back to its start.
    void resetBodies();
    // One fixed step of `step` seconds in sub-steps of at most `subStepLimit`.
    void runStep(float step, float subStepLimit);
    void afterSteps();
    void finishFrame();

    std::int32_t iterations = kDefaultIterations;  // the step counter
    float tolerance = kDefaultTolerance;
    std::uint32_t records[kRecordCount] = {};  // zeroed until the simulation fills them
    std::int32_t paused = 0;
    std::int32_t bufferIndex = 0;        // toggled by every sub-step
    std::int32_t secondBufferIndex = 0;  // toggled by every step

private:
    template <typename Visit>
    void forEachBody(Visit visit) {
        for (CoreNode* n = child; n != nullptr; n = n->next) visit(*static_cast<DynBody*>(n));
    }
};
