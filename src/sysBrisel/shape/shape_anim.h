#pragma once
// Display smoothing of shape animation: per (owner, shape) the pose each joint showed last, so
// that a change of animation or a jump back is cross-faded, and per-frame animations sampled
// smoothly between their frames.
#include <cstdint>
#include <vector>

#include "src/sysBrisel/maths/quat.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/shape/anim_data.h"

class Shape;
class OviCache;

struct JointPose {
    Vector3f scale{};
    Vector3f translation{};
    Quat rotation{};
};

struct JointBlendState {
    const AnimData* lastAnim = nullptr;
    float lastFrame = 0.0f;
    float blend = 1.0f;  // 1: no cross-fade running
    JointPose current{};
    JointPose from{};
};

class AnimBlendCache {
public:
    static constexpr std::uint32_t kSweepInterval = 256;  // frames between sweeps
    static constexpr std::uint32_t kIdleFrames = 30;      // longer idle: the entry is reset or swept
    // Idle entries are kept for their owner's return (reset then, without allocating) while the
    // cache holds no more than this; past it a sweep drops the idle ones.
    static constexpr std::size_t kKeptEntries = 1024;
    // The joint states reserved at the first use: kKept entries of 16 joints, so that creatures
    // coming into view during a day take their states from the pool, not from the heap.
    static constexpr std::size_t kPooledStates = kKeptEntries * 16;

    struct Entry {
        const void* owner = nullptr;
        const Shape* shape = nullptr;
        std::uint32_t first = 0;  // its first state in the pool
        std::uint32_t count = 0;
        std::int32_t lastUsed = 0;
        std::int32_t lastStep = -1;
    };

    // The states of the pair at frame counter `now`; reset when new, resized or idle too long.
    // The entry and its states stay valid until the next call.
    Entry& entryFor(const void* owner, const Shape* shape, int jointCount, std::uint32_t now);
    JointBlendState* statesOf(const Entry& entry) { return pool_.data() + entry.first; }
    std::size_t size() const { return entries_.size(); }
    void clear() {
        entries_.clear();
        pool_.clear();
    }

    std::int32_t lastSweep = 0;

private:
    void sweep(std::uint32_t now);

    std::vector<Entry> entries_;  // sorted by (owner, shape)
    std::vector<JointBlendState> pool_;
    std::vector<JointBlendState> sweptPool_;  // the pool a sweep compacts into, then swaps with
};

extern AnimBlendCache gAnimBlendCache;

// The frame counter the blend cache runs on: frames begun by the renderer.
namespace ambrel {

inline constexpr float kCrossFadeSeconds = 0.08f;

// A monotone cubic through the channel's samples at frame f; the default without samples.
float sampleSmooth(const AnimValues* list, const AnimParam& channel, float f, float defaultValue);
// The joint's display pose at f, cross-faded from what it showed before by `step`.
JointPose& evalBlendedJoint(JointPose& out, JointBlendState& state, AnimData& anim, int slot, AnimJoint& joint, float f,
                            float step);
// Allocates and links the cache entry of one frame of an animation with n animated joints.
void* allocFrameEntry(OviCache& cache, int n, AnimFrame& frame);
// Forgets the cache's frame entries (clearing their frames' links) before the cache goes away.
void releaseFrameCache(OviCache& cache);

}  // namespace ambrel
