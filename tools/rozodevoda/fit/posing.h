#pragma once
// Carrying the game's animation over to a fitted skeleton whose bones differ in length from the
// game's, and turning an arm or leg about its root marker into the game limb's direction.
#include <array>
#include <vector>

#include "tools/rozodevoda/fit/bone_markers.h"
#include "tools/rozodevoda/fit/reference_model.h"

namespace mm {

using JointPositions = std::array<Vec3f, kGameJoints>;

// One skinning matrix per reference joint: a fitted rest-pose vertex bound to joint j moves to
// skinning[j] applied to it.
void poseModel(const RefModel& reference, const JointPositions& fitted, const std::vector<ambrel::Mtx34>& pose,
               std::vector<ambrel::Mtx34>& skinning);

// What straightening works on: the settings' markers, the reference, and the fit's limb matrices
// and marker copy, which it changes.
struct LimbContext {
    const MarkerSet& markers;
    const RefModel& reference;
    std::array<ambrel::Mtx34, kGameJoints>& limbs;
    MarkerSet& fitMarkers;
};

void straightenLimb(LimbContext& context, int joint, int rootMarker, int tipMarker);

}  // namespace mm
