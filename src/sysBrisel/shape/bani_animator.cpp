/*
 * Plays motions by looking up their animation in a motion table, and walks that animation's key
 * infos with a cursor, keyInfoPosition. init comes first, because startMotion and finishMotion do
 * nothing while no animation is current. Each checkEventKeys call then moves the counter, passes
 * the key infos it has reached, reports them and the event keys to the listener, and ends the walk
 * at the end key. Looping comes from the loop start and loop end key infos, not from the mode that
 * Animator::update reads, and finishMotion sets the flag that stops it.
 */
#include "src/sysBrisel/shape/bani_animator.h"

#include <cstdint>

#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"

namespace {

const ambrel::ModuleLog kLog{"banianimator"};

// The messages show an animator by the low 32 bits of its address.
unsigned shown(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace

int BaniMotionTable::animOf(int motion) const {
    if (motion < 0 || motion >= count || motions == nullptr || motions[motion] == nullptr) return -1;
    return motions[motion][0];
}

void BaniAnimator::init(AnimContext* newContext, AnimMgr* newMgr, const BaniMotionTable* table) {
    context = newContext;
    mgr = newMgr;
    motionTable = table;
    current = nullptr;
    counter = 0.0f;
    // Starting animation 0 makes current non-null, which startMotion requires. With no manager or
    // an empty one, current stays null and the later calls return early.
    if (mgr != nullptr && mgr->animCount() > 0) Animator::init();
}

void BaniAnimator::startMotion(const BaniMotionInfo& info) {
    if (current == nullptr) return;
    motionNumber = info.motion;
    keyInfoPosition = 0;
    listener = info.listener;
    loopStartPosition = 0;
    finishing = 0;
    // The cursor and loop state are reset before the start, so the walk begins at the first key
    // info. A motion missing from the table asks for animation -1.
    startAnim(kOnce, motionTable != nullptr ? motionTable->animOf(info.motion) : -1);
}

bool BaniAnimator::hasMotion(int motion) const {
    return mgr != nullptr && motionTable != nullptr && mgr->anim(motionTable->animOf(motion)) != nullptr;
}

void BaniAnimator::finishMotion(const BaniMotionInfo& info) {
    if (current == nullptr) return;
    finishing = 1;
    listener = info.listener;
    const auto frames = static_cast<float>(current->data->numFrames);
    // Already past the last frame: the end is reported at once, and the negative cursor keeps
    // checkEventKeys from reporting it again.
    if (counter >= frames) {
        kLog.print("!!!finishMotion:%08x:%f,%f\n", shown(this), static_cast<double>(counter),
                   static_cast<double>(frames));
        counter = frames;
        keyInfoPosition = kFinishedPosition;
        send(BaniKeyEvent::kFinished, BaniKeyEvent::kNoValue);
        return;
    }
    // kNoKey on the animation already playing keeps the counter and the start key, so the motion
    // goes on from its present frame with only the end key and mode set anew.
    start(Start{kOnce, animNumber, kNoKey, kShortEndKey});
}

void BaniAnimator::update(float speed) {
    if (ambrel::runModeQueries.firstDrawPass()) checkEventKeys(speed);
}

void BaniAnimator::checkEventKeys(float speed) {
    // A negative cursor marks a finished motion; it stays silent until startMotion puts the cursor
    // back to 0.
    if (current == nullptr || keyInfoPosition < 0) return;
    const AnimInfo& info = *current;
    const auto s = static_cast<float>(info.keyFrame(startKey));
    const auto e = static_cast<float>(info.keyFrame(endKey));
    if (e < s) return;

    const float step = speed * animationFrameStep();
    counter += step;
    if (info.keyInfoCount > kMaxKeyInfos) {
        kLog.error("checkConstantKeys:getKeyInfoCount():%d,%d\n", keyInfoPosition, info.keyInfoCount);
    }

    while (keyInfoPosition < info.keyInfoCount) {
        const AnimKeyInfo& key = info.keyInfos[keyInfoPosition];
        const auto frame = static_cast<float>(info.keyFrame(key.keyIndex));
        // The walk stops at the first key info ahead of the counter, so those after it wait even
        // if their frames are earlier.
        if (frame > counter) break;
        if (key.kind == AnimKeyInfo::kLoopStart) {
            if (finishing == 0) loopStartPosition = keyInfoPosition;
            send(BaniKeyEvent::kLoopStart, BaniKeyEvent::kNoValue);
        } else if (key.kind == AnimKeyInfo::kLoopEnd) {
            if (finishing == 0 && loopStartPosition < info.keyInfoCount) {
                const AnimKeyInfo& loopStart = info.keyInfos[loopStartPosition];
                // Goes back by the loop's length and keeps the overshoot: a loop from frame 10 to
                // 30 with the counter at 31 gives 11.
                const float back = counter - (frame - static_cast<float>(info.keyFrame(loopStart.keyIndex)));
                // A jump that does not move the counter back (a loop start at or after its end)
                // would meet this loop end again forever: such a loop is passed through.
                if (back < counter) {
                    counter = back;
                    // The increment at the bottom of the loop steps past the loop start, so
                    // kLoopStart is not sent again on each round.
                    keyInfoPosition = loopStartPosition;
                }
            }
            send(BaniKeyEvent::kLoopEnd, BaniKeyEvent::kNoValue);
        } else if (key.kind >= AnimKeyInfo::kFirstCue && key.kind <= AnimKeyInfo::kLastCue) {
            send(key.kind - AnimKeyInfo::kFirstCue + BaniKeyEvent::kFirstCue, BaniKeyEvent::kNoValue);
        }
        ++keyInfoPosition;
    }

    if (listener != nullptr) {
        const float previous = counter - step;
        for (int k = 0; k < info.eventKeyCount; ++k) {
            const AnimEventKey& key = info.eventKeys[k];
            const auto frame = static_cast<float>(key.frame);
            // The window includes its start but not its end, so a key on the boundary of two steps
            // is sent once: going from 10 to 12 sends frames 10 and 11 and leaves 12 to the next
            // step.
            if (!(frame >= previous && frame < counter)) continue;
            if (key.type == 0) {
                send(BaniKeyEvent::kEventKey0, key.value);
            } else if (key.type == 1) {
                send(BaniKeyEvent::kEventKey1, key.value);
            } else {
                kLog.print("!checkEventKeys:%08x:not supported event type:%d\n", shown(this), key.type);
                send(BaniKeyEvent::kFinished, key.value);
            }
        }
    }

    if (counter >= e) {
        // The cursor and counter are set before the event goes out, so a listener that calls
        // startMotion from onKeyEvent does not have its new state overwritten.
        keyInfoPosition = kFinishedPosition;
        counter = e;
        send(BaniKeyEvent::kFinished, BaniKeyEvent::kNoValue);
    }
}

void BaniAnimator::updateContext() {
    if (current == nullptr) return;
    context->data = current->data;
    context->frame = counter;
}

float BaniAnimator::getKeyInfoFrame(int kind) const {
    if (current == nullptr) return 0.0f;
    for (int k = 0; k < current->keyInfoCount; ++k) {
        if (current->keyInfos[k].kind == kind)
            return static_cast<float>(current->keyFrame(current->keyInfos[k].keyIndex));
    }
    return 0.0f;
}

// With no animation the caller's speed counts as used, and ownSpeed gives 0.
bool BaniAnimator::usesCallerSpeed() const { return current == nullptr || current->usesCallerSpeed(); }

float BaniAnimator::ownSpeed() const { return current != nullptr ? current->spd.value : 0.0f; }

void BaniAnimator::send(int type, int value) const {
    if (listener != nullptr) listener->onKeyEvent(BaniKeyEvent{type, value});
}
