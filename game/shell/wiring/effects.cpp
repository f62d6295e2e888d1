// The effects: a dying creature finishes the particle effect bound to it.
#include "game/screens/effect_mgr.h"
#include "game/shell/wiring/wiring.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace ambrel::shell {

void wireEffects() {
    // A dying creature takes the first particle effect bound to it along.
    worldHooks().finishBoundParticles = [](Creature& creature) {
        if (EffectMgr* effects = EffectMgr::instance()) effects->killBoundTo(&creature);
    };
}

}  // namespace ambrel::shell
