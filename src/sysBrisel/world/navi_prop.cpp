/*
 * Gives captains their own starting values for three creature parameters, which records read later
 * can override.
 */
#include "src/sysBrisel/world/navi_prop.h"

namespace {

// Captains' values of the common creature parameters.
constexpr float kCaptainS00 = 1.0f;
constexpr float kCaptainTurnRate = 0.5f;
constexpr float kCaptainResponseTime = 0.2f;

}  // namespace

NaviProp::NaviProp() {
    creatureProps.s00.value = kCaptainS00;
    creatureProps.turnRate.value = kCaptainTurnRate;
    creatureProps.responseTime.value = kCaptainResponseTime;
}

void NaviProp::read(Stream& stream) {
    // Must run first, as it leaves the stream where the captain records begin.
    creatureProps.read(stream);
    captainParms.read(stream);
}
