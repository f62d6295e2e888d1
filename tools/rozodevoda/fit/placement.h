#pragma once
// Placing an imported model in game space (turned to face +Z, scaled to the reference body's
// height, stood on its floor) and putting the 12 markers on it from its bones or its shape.
#include <cstdint>

#include "tools/rozodevoda/fit/fit_settings.h"
#include "tools/rozodevoda/fit/reference_model.h"

namespace mm {

ambrel::Mtx34 orientationMatrix(bool facing, std::int32_t quarter, bool lyingDown);
ambrel::Mtx34 placementMatrix(const ImpModel& model, const RefModel& reference, const FitSettings& settings);
// Resets the placement fields, guesses lying down and facing, and places the markers.
void autoOrient(const ImpModel& model, const RefModel& reference, FitSettings& settings);
// The "Auto-fit" button's operation.
inline void autoPlace(const ImpModel& model, const RefModel& reference, FitSettings& settings) {
    autoOrient(model, reference, settings);
}
MarkerSet autoPlaceMarkers(const ImpModel& model, const RefModel& reference, const FitSettings& settings);

}  // namespace mm
