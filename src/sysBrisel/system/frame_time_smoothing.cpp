/*
 * Defines the one shared smoothing record, with every field starting at zero.
 */
#include "src/sysBrisel/system/frame_time_smoothing.h"

namespace ambrel {

FrameTimeSmoothing frameTimeSmoothing;

}  // namespace ambrel
