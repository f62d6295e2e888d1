/*
 * Drives two animators from one caller speed, choosing a pace for each from heldSpeed, which
 * carries over from one update to the next. The upper one is walked first and the lower one
 * second.
 */
#include "src/sysBrisel/shape/bani_budl_anim_mgr.h"

#include "src/sysBrisel/system/run_mode_queries.h"

namespace {

constexpr int kNoMotion = -1;

}  // namespace

void BaniBudlAnimMgr::finishMotion(BaniAnimKeyListener* listener) {
    BaniMotionInfo info(kNoMotion);
    info.listener = listener;
    upper.finishMotion(info);
    lower.finishMotion(info);
}

void BaniBudlAnimMgr::update(float speed) {
    if (!ambrel::runModeQueries.firstDrawPass()) return;
    const float upperSpeed = upper.ownSpeed();
    const bool upperUsesCaller = upper.usesCallerSpeed();
    float s1 = speed;
    float s2 = speed;

    // While the upper body finishes its motion it keeps the pace it had, or its own when faster.
    const float held = heldSpeed;
    const bool runsFree = upper.finishing == 0 || upperSpeed > held;
    if (runsFree) {
        const float given = upper.finishing == 0 ? speed : upperSpeed;
        heldSpeed = given;
        s1 = given;
        if (!upperUsesCaller) {
            s1 = upperSpeed;
            heldSpeed = upperSpeed;
        }
        s2 = given;
    } else if (upperUsesCaller) {
        s1 = held;
        s2 = held;
    } else {
        // The lower body still gets held, the pace from before this update, while the upper one
        // plays at its own speed.
        heldSpeed = upperSpeed;
        s1 = upperSpeed;
        s2 = held;
    }

    upper.checkEventKeys(s1);
    // s2 is already fixed here, so the lower animation's own speed only affects the next update.
    if (!lower.usesCallerSpeed()) heldSpeed = lower.ownSpeed();
    lower.checkEventKeys(s2);
}
