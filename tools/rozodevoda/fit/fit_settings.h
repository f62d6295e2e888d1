#pragma once
// How the user placed and fitted the model: kept in the project file, changed by the step panels
// and read by the placement, the fit and the HD model writer.
#include <cstdint>

#include "tools/rozodevoda/fit/bone_markers.h"

namespace mm {

struct FitSettings {
    float scale = 1.0f;
    std::int32_t quarter = 0;  // quarter turns about the vertical axis
    bool lyingDown = false;
    float offsetY = 0.0f;
    float offsetZ = 0.0f;
    bool useSkeleton = true;
    bool straightenArms = false;
    bool straightenLegs = false;
    bool symmetry = true;
    bool markersCustom = false;
    bool budletTarget = false;
    bool fromAhm = false;  // the model is a re-imported built model, already in game space
    bool addStem = true;
    std::int32_t stemMaterial = -1;  // the appended "stem (Budlet)" material, -1 when none
    MarkerSet markers;
};

}  // namespace mm
