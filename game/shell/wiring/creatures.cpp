// The Budlets: the settings and play-mode queries they read.
#include "game/enemies/b_teki.h"
#include "game/port/coop_state.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/actions/act_attack.h"
#include "game/world/budlet/budl.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"

namespace ambrel::shell {

void wireCreatures() {
    BudlRules rules;
    rules.twoCaptains = [] { return coop::isTwoCaptainMode() ? 1 : 0; };
    rules.invincible = settings::budlInvincible;
    rules.allFlowers = settings::allFlowers;
    rules.bluesOnlyWater = settings::bluesOnlyWater;
    rules.dayEnding = [] { return playerState != nullptr && playerState->dayEnding == 1 ? 1 : 0; };
    rules.chainActions = settings::chainActions;
    rules.noTrip = settings::noTrip;
    rules.betterPathfinding = settings::betterPathfinding;
    rules.carrySpeedScale = settings::carrySpeedScale;
    Budl::rules = rules;
    ItemRules itemRules;
    itemRules.breakableGates = settings::breakableGates;
    ItemCreature::rules = itemRules;
    ActAttack::tekiKindOf = [](Creature& teki) { return static_cast<BTeki&>(teki).tekiType; };
}

}  // namespace ambrel::shell
