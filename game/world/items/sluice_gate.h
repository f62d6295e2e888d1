#pragma once
// The stages of a sluice gate that Budlets break down: which lowering pose a stage shows, whether
// the gate is broken open, and the way point it blocks. The pose and the gate's state machine ask
// the same question here, so a gate without stages is closed for both.
#include <cstdint>

struct WayPoint;

namespace sluice {

constexpr int kFirstGate = 22;  // "sluice soft"
constexpr int kLastGate = 25;   // "sluice bombhard"

struct Stages {
    std::int32_t count = 0;    // stages the gate has
    std::int32_t current = 0;  // stages broken so far
};

// Broken open: it has stages and every one is broken. A gate with no stages never opens.
bool isBroken(const Stages& stages);
// The lowering motion that shows the current stage: the current stage within 0 .. count - 1, 0
// for a gate without stages.
int shownMotion(const Stages& stages);
// One model serves two gate kinds, told apart by the material frame: 0 soft, 1 hard and bomb, 2
// hard bomb gate.
int materialFrame(int objectType);
// Puts the blocked way point in the state of the gate's stage: open exactly when broken.
void showStage(const Stages& stages, WayPoint* blocked);

}  // namespace sluice
