#pragma once
// The bytes of a character's model.ahm, built from the checked game parts, the fitted joint
// positions and the reference skeleton's joint orientations. Nothing is written to disk here: the
// pack writer and the installers take the bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/rozodevoda/fit/model_check.h"
#include "tools/rozodevoda/fit/reference_model.h"
#include "tools/rozodevoda/fit/skeleton_fit.h"

namespace mm {

// The bone each game joint becomes; -1 for the joint without a name (3).
int ahmBoneOfJoint(int joint);

// True: `out` holds exactly the image. False: `error` says why and `out` keeps what it held.
bool buildAhm(const CheckResult& checks, const FitResult& fit, const RefModel& reference,
              std::vector<std::uint8_t>& out, std::string& error);

}  // namespace mm
