#pragma once
// What the engine core asks of the run modes, the co-op choice and the custom-map code. Those live
// above this library, so the program's wiring installs the answers here; an entry left empty answers as a plain
// single-player run does: not deterministic, in the first draw pass, one captain, no mission.
#include <cstdint>

class Shape;
struct Matrix4f;

namespace ambrel {

struct RunModeQueries {
    bool (*isDeterministic)() = nullptr;         // ambrel::det::isDeterministic
    bool (*isFirstDrawPass)() = nullptr;         // ambrel::det::isFirstDrawPass
    bool (*isTwoCaptainMode)() = nullptr;        // ambrel::coop::isTwoCaptainMode
    bool (*missionActive)() = nullptr;           // ambrel::missionActive
    std::uint32_t (*currentTick)() = nullptr;    // ambrel::det::currentTick
    bool (*isCameraOverrideActive)() = nullptr;  // ambrel::record::cameraOverrideActive
    bool (*isSpeedrunActive)() = nullptr;        // ambrel::speedrun::isActive
    // ambrel::det::saveShapeMatrices: the exact matrices to put back after the frame's drawing.
    void (*saveShapeMatrices)(Shape* shape, Matrix4f* matrices) = nullptr;
    int (*forceOnWhenDeterministic)(int value) = nullptr;  // ambrel::det::forceOnWhenDeterministic

    bool deterministic() const { return isDeterministic != nullptr && isDeterministic(); }
    bool firstDrawPass() const { return isFirstDrawPass == nullptr || isFirstDrawPass(); }
    bool twoCaptainMode() const { return isTwoCaptainMode != nullptr && isTwoCaptainMode(); }
    bool mission() const { return missionActive != nullptr && missionActive(); }
    bool cameraOverride() const { return isCameraOverrideActive != nullptr && isCameraOverrideActive(); }
    bool speedrun() const { return isSpeedrunActive != nullptr && isSpeedrunActive(); }
    std::uint32_t tick() const { return currentTick != nullptr ? currentTick() : 0; }
    // On in deterministic mode, else `value`: view-dependent choices must not depend on the view there.
    bool forcedOn(bool value) const {
        return forceOnWhenDeterministic != nullptr ? forceOnWhenDeterministic(value ? 1 : 0) != 0 : value;
    }
};

extern RunModeQueries runModeQueries;

}  // namespace ambrel
