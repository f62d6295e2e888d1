// The main-game draw pass in the least form the day needs until the pass's own code lands: the
// game core's final setup once, the world's simulation step in the first draw pass of a tick, then
// the fade and banner of the base.
#include "game/world/core/game_core_section.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/world_update_pass.h"
#include "src/sysBrisel/module_log.h"
#include "src/sysBrisel/run_mode_queries.h"

namespace {
const ambrel::ModuleLog kLog{"newBudlGame"};
}  // namespace

void NewBudlGameSetupSection::draw(Graphics& gfx) {
    const bool firstPass = ambrel::runModeQueries.firstDrawPass();
    if (firstPass && finalSetupPending != 0 && gameCore != nullptr) {
        kLog.print("final setup!\n");
        gameCore->finalSetup();
        finalSetupPending = 0;
    }
    if (firstPass) worldUpdatePass(*this);
    BaseGameSection::draw(gfx);
}
