#pragma once
// The game's Budlet animations as the model maker previews them: the .anm bundle read into
// animations of 12 joint tracks, keyed (Hermite) or per-frame (Catmull-Rom) channel sampling, and
// the evaluation of a pose into model-space joint matrices.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/gameformats/model_pose.h"

namespace mm {

inline constexpr float kAnimFramesPerSecond = 30.0f;  // animation time and tangents are in frames

struct ChannelRef {
    std::int32_t count = 0;        // keys, or frames
    std::int32_t first = 0;        // index of the channel's first float in its value array
    std::int32_t tangentMode = 0;  // keyed only: 0 one tangent per key, else in and out
};

// Scale x, y, z, rotation x, y, z, translation x, y, z.
struct JointTrack {
    std::array<ChannelRef, 9> channels{};
};

struct GameAnim {
    std::string name;       // as stored: a path
    std::string shortName;  // without folders and extension
    bool keyed = false;
    std::int32_t frameCount = 0;
    std::vector<float> scaleValues;
    std::vector<float> rotationValues;  // radians
    std::vector<float> translationValues;
    std::vector<JointTrack> tracks;  // one per joint, in joint order
};

// Replaces `out` whenever the file opens; false with "PATH: not found" or "PATH: no animations".
bool loadAnimations(const std::string& path, std::vector<GameAnim>& out, std::string& error);

float sampleKeyedChannel(const std::vector<float>& values, const ChannelRef& channel, float time, float fallback);
float sampleFrameChannel(const std::vector<float>& values, const ChannelRef& channel, float time, bool wrapAngles,
                         float fallback);

// One model-space matrix per entry of `parents` at `time` frames; the animation loops.
void evalPose(const GameAnim& anim, float time, const std::vector<std::int32_t>& parents,
              std::vector<ambrel::Mtx34>& out);

}  // namespace mm
