#include "game/world/items/sluice_gate.h"

#include "game/world/items/way_points.h"
#include "src/sysBrisel/world/path_finder.h"

namespace sluice {

bool isBroken(const Stages& stages) { return stages.count > 0 && stages.current >= stages.count; }

int shownMotion(const Stages& stages) {
    if (stages.count <= 0 || stages.current < 0) return 0;
    return stages.current < stages.count ? stages.current : stages.count - 1;
}

int materialFrame(int objectType) {
    switch (objectType) {
        case kFirstGate:
            return 0;
        case kLastGate:
            return 2;
        default:
            return 1;
    }
}

void showStage(const Stages& stages, WayPoint* blocked) {
    if (blocked != nullptr) way_points::setEnabled(*blocked, isBroken(stages));
}

}  // namespace sluice
