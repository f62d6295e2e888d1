/*
 * Adds each step's length to a trip and judges it against the minimum once the timer runs out.
 */
#include "game/world/captains/odo_meter.h"

#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {
const ambrel::ModuleLog kLog{"odoMeter"};
}  // namespace

bool OdoMeter::moving(const Vector3f& now, const Vector3f& before) {
    if (timer > 0.0f) timer -= gsys->frameDt;
    if (trip < kTripCap) {
        const Vector3f step{now.x - before.x, now.y - before.y, now.z - before.z};
        trip += step.length();
    }
    if (timer > 0.0f) return true;
    kLog.print("------ timer up -------- : trip %f\n", static_cast<double>(trip));
    // An equal trip still passes. Giving up leaves the timer spent, so the owner has to arm the
    // fields again.
    if (minimumTrip > trip) {
        kLog.print("zannen !\n");
        trip = 0.0f;
        return false;
    }
    kLog.print("re-calc again\n");
    trip = 0.0f;
    timer = period;
    return true;
}
