#pragma once
// Plays one animation of an AnimMgr at a time over a frame counter running between a start and
// an end key frame, and publishes it into the shape's AnimContext.
class AnimContext;
class AnimInfo;
class AnimMgr;

// The time one animation step covers: the System's frame time, scaled by the smoothed frame time
// outside deterministic mode so that playback stays even when frames arrive unevenly.
float animationFrameStep();

class Animator {
public:
    enum Mode : int { kHeld = 0, kLoop = 1, kOnce = 2 };  // kOnce: then start the queued animation
    static constexpr int kNoKey = -1;
    static constexpr int kShortEndKey = 8;  // the end key of startAnim

    struct Start {
        int mode = kHeld;
        int anim = 0;
        int startKey = 0;
        int endKey = 0;
    };

    Animator() = default;
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;
    virtual ~Animator() = default;

    virtual void setContext(AnimContext* context) { this->context = context; }
    // Advances the counter by the mode; a counter that leaves the animation's frames is fatal.
    virtual void update(float speed);
    // Starts the queued mode, animation and keys (the cut-scene player fills the queue).
    virtual void startQueued();
    virtual void slot3() {}

    // startAnim (kOnce, 0).
    void init();
    // As startQueued with start key 0 and end key 8, leaving the queue alone.
    void startAnim(int mode, int anim);

    AnimMgr* mgr = nullptr;
    AnimContext* context = nullptr;
    Start queued;
    int mode = kHeld;
    int animNumber = 0;
    int startKey = kNoKey;
    int endKey = kNoKey;
    AnimInfo* current = nullptr;
    float counter = 0.0f;

protected:
    // Makes the animation current with the counter at the start key; a start key of kNoKey on
    // the current animation keeps the counter and the start key.
    void start(const Start& request);
};
