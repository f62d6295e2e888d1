// The captains: their settings, the camera's questions about a captain, the camera yaws of the
// deterministic input and what the HUD reads of a captain.
#include <cmath>

#include "game/hdmodel/hd_rig.h"
#include "game/port/input_hook.h"
#include "game/screens/screen_game_queries.h"
#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/flow/rumble_mgr.h"
#include "src/sysBrisel/world/cplate.h"

namespace ambrel::shell {

// Connects the captain, camera and HUD code to the settings, the input layer and the captain
// manager by filling tables of callbacks. The navi table starts from its defaults and is handed
// over whole. The core and screen tables are copied, given their captain entries and set back, so
// what the copies already held goes back with them. An entry written to a local table counts only
// once its setter is called. The lambdas look up naviMgr when they are called, not here, so it may
// still be null while this runs.
void wireCaptains() {
    NaviHooks navi;
    navi.throwSpeedScale = settings::throwSpeedScale;
    navi.whistleRadiusPct = settings::whistleRadiusPct;
    navi.instantWhistle = settings::instantWhistle;
    navi.naviSpeedScale = settings::naviSpeedScale;
    navi.p2Selection = settings::p2Selection;
    navi.quickGrab = settings::quickGrab;
    navi.throwCancelB = settings::throwCancelB;
    navi.throwWhileMoving = settings::throwWhileMoving;
    navi.holdToPluck = settings::holdToPluck;
    navi.freeCamera = settings::freeCamera;
    navi.firstPersonLook = settings::firstPersonActive;
    navi.addCameraTurn = input::addYawLook;
    navi.formationToCursorHeld = [](int player) {
        // Player 0 reads the first key state; any other index reads the second player's.
        return player == 0 ? input::swarmToCursorHeld() : input::swarmToCursorHeldP2();
    };
    navi.mousePlayer = [] { return input::firstPlayerSourceFlag; };
    navi.mouseDelta = [](float& dx, float& dy) {
        dx = input::aimDeltaX();
        dy = input::aimDeltaY();
    };
    navi.pointerMode = input::effectiveControlMode;
    navi.mouseStick = [](int& x, int& y) {
        x = input::mouseStickX();
        y = input::mouseStickY();
    };
    navi.naviHealthPct = settings::naviHealthPct;
    navi.eternalNight = settings::eternalNight;
    navi.fireflies = settings::fireflies;
    navi.nightFlowers = palmNightFlowers;
    navi.lockOnMode = settings::lockOn;
    navi.chargeOn = settings::charge;
    navi.takeLockKey = input::takeLockOn;
    navi.takeChargeKey = input::takeSwarmEdge;
    navi.bombControl = settings::bombControl;
    navi.takeBombKey = input::takeBomb;
    navi.whistlePluck = settings::whistlePluck;
    navi.drawHdCaptain = drawHdCaptain;
    setNaviHooks(navi);
    det::setCameraYawCapture(Navi::publishCameraYaws);
    // The world's rumbles (a blast, a gate down, a bridge built) shake each captain's pad by his
    // distance from them.
    RumbleMgr::captainPosition = [](int player, Vector3f& at) {
        // The order matters: the manager is checked before its count is read, and the index is
        // checked against that count before getNavi sees it. On false the caller's vector is left
        // as it was.
        if (naviMgr == nullptr || player < 0 || player >= naviMgr->numNavis()) return false;
        const Navi* captain = naviMgr->getNavi(player);
        if (captain == nullptr) return false;
        at = captain->position;
        return true;
    };
    GameCoreHooks core = gameCoreHooks();
    core.sumFollowers = [](const Creature& captain, float range, Vector3f& sum) {
        // The cast is unchecked, so the creature passed in must really be a Navi.
        const auto& navi = static_cast<const Navi&>(captain);
        int count = 0;
        if (navi.plate == nullptr) return 0;
        for (int i = navi.plate->getFirst(); !navi.plate->isDone(i); i = navi.plate->getNext(i)) {
            const Creature* member = navi.plate->get(i);
            if (member == nullptr) continue;
            const float dx = member->position.x - captain.position.x;
            const float dz = member->position.z - captain.position.z;
            // Squares are compared to spare a root, height is ignored and the edge counts as
            // inside: with range 50, offsets of 30 and 40 give 2500, which is not above 2500, so
            // the member is counted.
            if (dx * dx + dz * dz > range * range) continue;
            // Adds onto the value the caller passed in, so the caller has to clear it first if the
            // sum is to divide by the returned count into a mean position.
            sum = sum + member->position;
            ++count;
        }
        return count;
    };
    core.captainAimPoint = [](const Creature& captain, Vector3f& point) {
        const auto& navi = static_cast<const Navi&>(captain);
        point = captain.position + navi.cursorOffset;
        return true;
    };
    core.reaimCursorAhead = [](Creature& captain) {
        auto& navi = static_cast<Navi&>(captain);
        const float d = navi.cursorDistance;
        // Offset and target get the same value, leaving no gap between them. With a distance of
        // 100, a facing of 0 gives (0, 0, 100) and a quarter turn gives about (100, 0, 0).
        navi.cursorOffset = navi.cursorTarget =
            Vector3f{std::sin(captain.faceDirection) * d, 0.0f, std::cos(captain.faceDirection) * d};
    };
    core.turnCaptainAim = [](Creature& captain, float angle) { static_cast<Navi&>(captain).rotateCursor(angle); };
    setGameCoreHooks(core);
    // What the HUD reads of a captain.
    zen::ScreenGameQueries queries = zen::screenGameQueries();
    queries.hasCaptainManager = [] { return naviMgr != nullptr; };
    queries.captain = [](int player, zen::CaptainView& out) {
        // A missing manager becomes a null captain, so the one test below covers both cases and
        // leaves the view unfilled.
        Navi* captain = naviMgr != nullptr ? naviMgr->getNavi(player) : nullptr;
        if (captain == nullptr) return false;
        out.health = captain->health;
        out.maxHealth = captain->parms().p50.value;
        out.damaged = captain->damageReaction;
        out.stateId = captain->currentStateId();
        return true;
    };
    zen::setScreenGameQueries(queries);
}

}  // namespace ambrel::shell
