/*
 * Builds the table of callbacks that movie code uses to act on the running game. Small local
 * functions and captureless lambdas do the work, and movieGameHooks() puts them into a table
 * returned by value. They look up the game flow, stage list and managers when called, not when the
 * table is built, so the table holds no pointer to a day's objects. The helpers that go through a
 * pointer test it first and then do nothing or return a neutral value.
 */
#include "game/world/flow/movie_game_hooks.h"

#include "game/world/captains/navi_mgr.h"
#include "game/world/flow/cine_captain_actor.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"

namespace ambrel::flow {

namespace {

constexpr int kCutSceneWait = Navi::kStartingState;  // the captains' wait while a cut scene plays
constexpr int kShipPartMovie = 79;                   // a ship part sucked into the ship
constexpr int kShipPartStageMovies = 21;             // its forms on the later stages, 21..24

void message(int code, int value) {
    if (GameInterface* game = gameflow().gameInterface) game->message(code, value);
}

// Returns 0 when no stage is current, which a caller cannot tell from a stage whose index is 0.
int stageNumber() {
    const StageInfo* stage = stageList().current;
    return stage != nullptr ? stage->index : 0;
}

void stopRumble() {
    if (RumbleMgr* rumble = gameflow().rumbleMgr) rumble->stopAll();
}

void releaseCaptains() {
    if (naviMgr == nullptr) return;
    for (int i = 0; i < naviMgr->numNavis(); ++i) {
        Navi* captain = naviMgr->getNavi(i);
        // Only captains still in the cut-scene wait are set walking; one that has moved to another
        // state keeps it.
        if (captain != nullptr && captain->stateId == kCutSceneWait) captain->transit(Navi::kWalkState);
    }
}

// Both outputs are written only on success, so after false they still hold the caller's values.
bool goalItemPose(int colour, Vector3f& position, Vector3f& rotation) {
    Creature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(colour) : nullptr;
    if (onion == nullptr) return false;
    position = onion->position;
    rotation = onion->rotation;
    return true;
}

// The ship-part movie and its per-stage forms have a variant sound for the part that brings the
// next power level; every other movie reads no variant.
bool shipPartMovieVariant(int movie) {
    // The range is half open: 21 to 24 match and 25 does not.
    const bool shipPartMovie =
        movie == kShipPartMovie || (movie >= kShipPartStageMovies && movie < kShipPartStageMovies + 4);
    return shipPartMovie && gameflow().tutorialKind != 0;
}

}  // namespace

zen::MovieHooks movieGameHooks() {
    zen::MovieHooks hooks;
    hooks.message = message;
    hooks.stageNumber = stageNumber;
    hooks.stopRumble = stopRumble;
    hooks.releaseCaptains = releaseCaptains;
    hooks.goalItemPose = goalItemPose;
    // Bits accumulate: adding 1 and then 4 leaves 5, until clearMovieFlags zeroes the whole word.
    hooks.addMovieFlags = [](std::uint32_t bits) { gameflow().cutSceneDisplayFlags |= std::int32_t(bits); };
    hooks.clearMovieFlags = [] { gameflow().cutSceneDisplayFlags = 0; };
    hooks.setPaused = [](bool on) { gameflow().paused = on ? 1 : 0; };
    hooks.itemEvent = [](int target, int action) { itemDemoHandler().event(target, action); };
    hooks.itemSkipping = [](bool on) { itemDemoHandler().skipping = on ? 1 : 0; };
    hooks.itemCreatureStep = [](Creature* creature) { itemDemoHandler().creatureStep(creature); };
    hooks.lastShipPart = [] { return int(gameflow().tutorialMessage); };
    hooks.markDayEndCaptain = markDayEndCaptain;
    hooks.captainActor = captainActor;
    hooks.drawShip = drawShip;
    hooks.stopShipJets = stopShipJets;
    hooks.soundVariant = shipPartMovieVariant;
    hooks.shipPartFlags = [] { return playerState != nullptr ? playerState->capabilityPartCount() : 0; };
    hooks.dayNumber = [] { return gameflow().day; };
    hooks.effectsKilled = [] { BudlHeadItem::restartLights(); };
    return hooks;
}

}  // namespace ambrel::flow
