/*
 * Samples the ground along eight directions around the captain, adds up how far it rises above an
 * allowed slope in each, and turns the captain along the cheapest. start() arms the phase;
 * repeated update() calls then choose once and wait until the partner reports that it has
 * finished. Both pointers are borrowed, so creature and partner must stay alive through that
 * sequence.
 */
#include "game/world/captains/navi_facing_chooser.h"

#include <cmath>

#include "game/world/captains/navi.h"
#include "game/world/core/bcam_camera_manager.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"navi"};

constexpr int kSamples = 20;
constexpr float kSampleStep = 30.0f;   // units between the samples along a direction
constexpr float kAllowedRise = 20.0f;  // per sample: ground below this line costs nothing
// An eighth of a full turn, so it has to change together with kDirections.
constexpr float kQuarterPi = 0.78539819f;
constexpr int kCameraMode = 0;

BcamCameraManager* cameraFor(const Creature& creature) {
    // Player 1 without a second camera falls through to the game camera. The last fallback may be
    // null, which update() checks. The cast is valid only after the kind test.
    if (creature.objType == ObjectKind::Navi && static_cast<const Navi&>(creature).playerIndex == 1 &&
        BcamCameraManager::secondCameraMgr != nullptr)
        return BcamCameraManager::secondCameraMgr;
    if (creature.objType == ObjectKind::Navi && BcamCameraManager::gameCameraMgr != nullptr)
        return BcamCameraManager::gameCameraMgr;
    return BcamCameraManager::currentCameraMgr;
}

}  // namespace

void NaviFacingChooser::start(Creature* who, Partner* with) {
    creature = who;
    partner = with;
    phase = kChoose;
}

int NaviFacingChooser::chooseDirection(float fromX, float fromZ, float (*groundAt)(float x, float z)) {
    int best = kNoChoice;
    int bestScore = kScoreLimit;
    for (int i = 0; i < kDirections; ++i) {
        const float a = float(i) * kQuarterPi;
        int score = 0;
        for (int j = 0; j < kSamples; ++j) {
            const float g =
                groundAt(fromX + kSampleStep * float(j) * std::sin(a), fromZ + kSampleStep * float(j) * std::cos(a));
            // At sample 2 the line is at 40, so ground at 55 adds 15 and ground at 40 or lower
            // adds nothing. The fraction of each excess is dropped.
            if (g >= kAllowedRise * float(j)) score += int(g - kAllowedRise * float(j));
        }
        kLog.print("score[%d] = %d\n", i, score);
        // The earlier of equal scores wins.
        if (score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

float NaviFacingChooser::angleOf(int index) { return wrapAngle(float(index) * kQuarterPi); }

void NaviFacingChooser::update() {
    if (phase == kChoose) {
        if (creature == nullptr || partner == nullptr || !partner->ready()) return;
        const int index = chooseDirection(creature->position.x, creature->position.z, [](float x, float z) {
            // Without a map every height is 0, all scores tie at 0 and index 0 wins, which is
            // angle 0.
            return mapMgr != nullptr ? mapMgr->getMinY(x, z) : 0.0f;
        });
        const float angle = angleOf(index);
        kLog.print("minIndex = %d ang = %.1f\n", index, double(angle * 180.0f / 3.14159265f));
        // Set before the camera starts, since the camera takes its place from the captain's
        // facing.
        creature->faceDirection = angle;
        if (BcamCameraManager* cameras = cameraFor(*creature)) cameras->startCamera(creature, kCameraMode);
        partner->send(2);
        phase = kWait;
    } else if (phase == kWait) {
        if (partner != nullptr && partner->finished()) phase = kIdle;
    }
}
