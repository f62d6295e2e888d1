// The Budlets: the settings and play-mode queries they read.
#include "game/content/budlet_models.h"
#include "game/enemies/b_teki.h"
#include "game/gx/state/gx_state.h"
#include "game/port/coop_state.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/actions/act_attack.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"

namespace ambrel::shell {

void wireCreatures() {
    BudlRules rules;
    rules.twoCaptains = [] { return coop::isTwoCaptainMode() ? 1 : 0; };
    // The game's second-captain flag: a versus stage's second captain, or a two-captain day.
    rules.versusMatch = [] { return Navi::twoCaptains; };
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
    // The replacement models' drawing belongs to the HD models (not built yet); the vertex tint is
    // the graphics back end's.
    Budl::modelHooks.setVertexTint = [](const Colour* tint) {
        if (tint == nullptr) {
            gx::clearVertexTint();
            return;
        }
        gx::setVertexTint((std::uint32_t(tint->r) << 24) | (std::uint32_t(tint->g) << 16) |
                          (std::uint32_t(tint->b) << 8) | std::uint32_t(tint->a));
    };
    // Each colour's installed model as chosen in the settings.
    budletModelSetting = [](int colour) -> const std::string* {
        switch (colour) {
            case kBlueBudlet:
                return &settings::current.budletModelBlue;
            case kRedBudlet:
                return &settings::current.budletModelRed;
            case kYellowBudlet:
                return &settings::current.budletModelYellow;
            default:
                return nullptr;
        }
    };
    Budl::modelHooks.selectedBudletModel = [](int colour) -> const void* { return selectedBudletModel(colour); };
    Budl::modelHooks.selectedBudletModelIsAll = selectedBudletModelIsAll;
}

}  // namespace ambrel::shell
