/*
 * Moves a frame counter between two key frames of the current animation and decides what happens
 * at the end key. init, startQueued and startAnim all go through start, which finds the animation
 * in mgr, loads its data, places the counter and stores the keys. update then moves the counter,
 * unless the mode is kHeld. A kOnce run that reaches its end calls startQueued from inside update,
 * so current can change in the middle of that call.
 */
#include "src/sysBrisel/shape/animator.h"

#include <cstdint>

#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/system/frame_time_smoothing.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"AnimMgr"};

// Frames a counter may take: an empty animation (the dummy) is played at frame 0 alone.
int playableFrames(const AnimData& data) { return data.numFrames > 0 ? data.numFrames : 1; }

// The counter as an integer for a message, also when it is far outside any int.
int truncated(float value) {
    constexpr float kIntLimit = 2147483648.0f;                       // 2^31
    if (!(value > -kIntLimit)) return value < 0.0f ? INT32_MIN : 0;  // far below, or not a number
    if (value >= kIntLimit) return INT32_MAX;
    return static_cast<int>(value);
}

}  // namespace

// The ratio rescales the step: a frameDt of 0.04 with smoothedDt 0.03 and rawDt 0.04 gives 0.03.
// The test on rawDt also keeps the division defined.
float animationFrameStep() {
    float step = gsys->frameDt;
    const ambrel::FrameTimeSmoothing& s = ambrel::frameTimeSmoothing;
    if (!ambrel::runModeQueries.deterministic() && s.smoothedDt > 0.0f && s.rawDt > 0.0f) {
        step *= s.smoothedDt / s.rawDt;
    }
    return step;
}

void Animator::init() { startAnim(kOnce, 0); }

void Animator::startQueued() { start(queued); }

void Animator::startAnim(int newMode, int anim) { start(Start{newMode, anim, 0, kShortEndKey}); }

void Animator::start(const Start& request) {
    AnimInfo* info = mgr != nullptr ? mgr->anim(request.anim) : nullptr;
    if (info == nullptr) return;  // no such animation: the current one goes on
    mgr->loadData(*info);
    // Taken before current and animNumber are overwritten; with kNoKey it tells a continuation
    // from a change of animation, which begins at frame 0.
    const bool sameAnim = current != nullptr && request.anim == animNumber;
    current = info;

    int newStartKey = request.startKey;
    if (request.startKey != kNoKey) {
        counter = static_cast<float>(info->keyFrame(request.startKey));
    } else if (sameAnim) {
        newStartKey = startKey;
    } else {
        counter = 0.0f;
    }

    const AnimData& data = *info->data;
    if (counter < 0.0f || counter >= static_cast<float>(playableFrames(data))) {
        kLog.print("StartAnim: name = %s : numFrames = %d\n", info->name, data.numFrames);
        kLog.error("StartAnim: initialising with illegal counter value!! : %f\n", static_cast<double>(counter));
    }

    int newEndKey = request.endKey;
    if (info->keyFrameCount == 0) {
        newStartKey = newEndKey = kNoKey;
    } else {
        // startAnim passes end key 8 whatever the animation has: with 3 key frames it becomes key
        // 2, the last.
        const int lastKey = info->keyFrameCount - 1;
        if (newEndKey > lastKey) newEndKey = lastKey;
        if (newStartKey > lastKey) newStartKey = lastKey;
    }

    mode = request.mode;
    animNumber = request.anim;
    startKey = newStartKey;
    endKey = newEndKey;
}

void Animator::update(float speed) {
    if (current == nullptr || !ambrel::runModeQueries.firstDrawPass()) return;
    AnimInfo& info = *current;
    const float rate = info.usesCallerSpeed() ? speed : info.spd.value;
    const auto f = static_cast<float>(info.keyFrame(startKey));
    const auto e = static_cast<float>(info.keyFrame(endKey));

    if (mode != kHeld) {
        if (f < e) {
            counter += rate * animationFrameStep();
            if (counter >= e) {
                if (mode == kLoop) {
                    // Keeps the overshoot: with f 10 and e 30, a counter of 31.5 becomes 11.5. A
                    // step too long for one span to absorb restarts at f.
                    counter -= e - f;
                    if (counter >= e) counter = f;
                } else if (mode == kOnce) {
                    counter = e - 1.0f;
                    startQueued();
                }
            } else if (counter < f) {
                counter = f;
            }
        } else {
            // Plays from f down to e: with f 30 and e 10, a loop turns 8.5 into 28.5. Equal keys
            // land here too, and a loop then stays on e.
            counter -= rate * gsys->frameDt;
            if (counter < e) {
                if (mode == kLoop) {
                    counter += f - e;
                    if (counter < e) counter = e;
                } else if (mode == kOnce) {
                    counter = e;
                    startQueued();
                }
            } else if (counter > f) {
                counter = f;
            }
        }
    }

    // Truncated towards zero, the counter must name one of the animation's frames.
    const auto frames = static_cast<float>(playableFrames(*current->data));
    // frames comes from current, not info, since startQueued may have switched animations. The
    // negated test also catches a counter that is not a number.
    if (!(counter > -1.0f && counter < frames)) {
        kLog.error("Illegal counter value!! : %d, %f\n", truncated(counter), static_cast<double>(counter));
    }
}
