#pragma once
// The creatures' animator: plays motions (a motion number mapped to an animation by the creature
// kind's motion table), walks the animation's key infos for loops and cues and sends its event
// keys to a listener as key events.
#include <cstdint>

#include "src/sysBrisel/shape/animator.h"

// What an animator tells its listener.
struct BaniKeyEvent {
    enum Type : int {
        kFinished = 0,  // the end key frame was reached, or an event key of an unsupported type passed
        kFirstCue = 1,  // 1 to 4: the key infos of kinds 2 to 5
        kLoopStart = 5,
        kLoopEnd = 6,
        kEventKey0 = 7,  // an event key of type 0 passed
        kEventKey1 = 8,  // an event key of type 1 passed
    };
    static constexpr int kNoValue = -1;

    int type = kFinished;
    int value = kNoValue;
};

class BaniAnimKeyListener {
public:
    virtual ~BaniAnimKeyListener() = default;
    virtual void onKeyEvent(const BaniKeyEvent& event) = 0;
};

// The motions of a creature kind, built by the creature code: motion m's numbers start with the
// animation it plays.
struct BaniMotionTable {
    int count = 0;
    const int* const* motions = nullptr;

    // The animation of the motion; -1 for a motion the table does not have.
    int animOf(int motion) const;
};

struct BaniMotionInfo {
    explicit BaniMotionInfo(int motion) : motion(motion) {}

    int motion;
    BaniAnimKeyListener* listener = nullptr;
};

class BaniAnimator : public Animator {
public:
    static constexpr int kMaxKeyInfos = 16;
    static constexpr int kFinishedPosition = -1;

    void init(AnimContext* context, AnimMgr* mgr, const BaniMotionTable* table);
    void startMotion(const BaniMotionInfo& info);
    // True when the motion has an animation to play: startMotion of one without leaves the
    // current animation running, so no key of the motion will ever come.
    bool hasMotion(int motion) const;
    // Lets the current motion run to its end instead of looping.
    void finishMotion(const BaniMotionInfo& info);
    // Walks the keys while in the first draw pass.
    void update(float speed) override;
    void checkEventKeys(float speed);
    virtual void updateContext();
    // The frame of the first key info of that kind; 0 when there is none.
    float getKeyInfoFrame(int kind) const;

    bool usesCallerSpeed() const;
    float ownSpeed() const;  // the current animation's 'spd'

    BaniAnimKeyListener* listener = nullptr;
    int keyInfoPosition = 0;
    int loopStartPosition = 0;
    int motionNumber = 0;
    std::uint8_t finishing = 0;
    const BaniMotionTable* motionTable = nullptr;

private:
    void send(int type, int value) const;
};

// The animators of each creature family; they add nothing to the base.
class BaniBudlAnimator : public BaniAnimator {};
class BaniItemAnimator : public BaniAnimator {};
class BaniPelletAnimator : public BaniAnimator {};
class BaniPlantAnimator : public BaniAnimator {};
class BaniTekiAnimator : public BaniAnimator {};
class BaniUfoAnimator : public BaniAnimator {};
