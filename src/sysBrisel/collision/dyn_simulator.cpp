/*
 * Drives the child bodies through reset, sub-stepped integration and frame end. All bodies read
 * one state buffer and write the other.
 */
#include "src/sysBrisel/collision/dyn_simulator.h"

#include <algorithm>

void DynSimulator::resetBodies() {
    forEachBody([](DynBody& body) { body.initialise(); });
    iterations = kDefaultIterations;
    paused = 0;
}

void DynSimulator::runStep(float step, float subStepLimit) {
    forEachBody([](DynBody& body) { body.prepareStep(); });
    float remaining = step;
    while (remaining > 0.0f) {
        // A step of 1/60 with a limit of 1/80 runs one sub-step of 1/80, then a shorter one of
        // 1/240.
        const float dt = std::min(subStepLimit, remaining);
        const int current = bufferIndex;
        const int alternate = 1 - bufferIndex;
        forEachBody([&](DynBody& body) { body.subStep(dt, current, alternate); });
        // Flipped only after all bodies are done.
        bufferIndex = alternate;
        remaining -= dt;
    }
    forEachBody([](DynBody& body) { body.endStep(); });
    secondBufferIndex = 1 - secondBufferIndex;
}

void DynSimulator::afterSteps() {
    forEachBody([](DynBody& body) { body.afterSteps(); });
}

void DynSimulator::finishFrame() {
    forEachBody([](DynBody& body) { body.finishFrame(); });
}
