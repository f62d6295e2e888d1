#pragma once
// Display smoothing of shape animation: per (owner, shape) the pose each joint showed last, so
// that a change of animation or a jump back is cross-faded, and per-frame animations sampled
// smoothly between their frames.
#include <cstdint>
#include <map>
#include <utility>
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

    struct Entry {
        std::vector<JointBlendState> states;
        std::int32_t lastUsed = 0;
        std::int32_t lastStep = -1;
    };

    // The states of the pair at frame counter `now`; reset when new, resized or idle too long.
    Entry& entryFor(const void* owner, const Shape* shape, int jointCount, std::uint32_t now);
    std::vector<JointBlendState>& statesFor(const void* owner, const Shape* shape, int jointCount, std::uint32_t now) {
        return entryFor(owner, shape, jointCount, now).states;
    }
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

    std::int32_t lastSweep = 0;

private:
    std::map<std::pair<const void*, const Shape*>, Entry> entries_;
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
