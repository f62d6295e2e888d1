#pragma once
// Fitting an imported model to the game's 12-joint skeleton: placed in game space, every corner
// given at most four game-joint influences (from the model's own bones or from capsules between
// the markers), limbs optionally straightened, the bind joint positions found and, for a Budlet
// without one, the game's stem added.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/rozodevoda/fit/fit_settings.h"
#include "tools/rozodevoda/fit/posing.h"
#include "tools/rozodevoda/fit/reference_model.h"

namespace mm {

struct FitResult {
    std::vector<ImpVertex> verts;  // joints are game joints; none with weight names joint 3
    std::vector<std::int32_t> triMaterial;
    std::vector<Vec3f> restPos;  // per corner, placed and not straightened
    JointPositions jointPos{};
    MarkerSet markers;  // the settings' markers, a straightened limb's tip moved with it
    Vec3f boundsMin{0.0f, 0.0f, 0.0f};
    Vec3f boundsMax{0.0f, 0.0f, 0.0f};
    bool usesSkeleton = false;
    float recognisedShare = 0.0f;
    std::int32_t autoWeighted = 0;
    std::int32_t stemTriangles = 0;
    std::vector<BoneTarget> boneTargets;
    std::string note;
};

FitResult fitSkeleton(const ImpModel& model, const RefModel& reference, const FitSettings& settings);

}  // namespace mm
