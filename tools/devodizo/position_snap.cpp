#include "tools/devodizo/position_snap.h"

#include <cmath>

namespace am {

double snapPosition(double value, bool on, double step) { return on ? std::round(value / step) * step : value; }

}  // namespace am
