#pragma once
// The enemy kinds' models and animations: the model "tekis/<name>/<name>.mod", its animation list
// "tekikeys/<name>.key" (one animation per motion, DEAD to TYPE_5, all over one motion of the
// bundle) and the bundle "tekis/<name>/<name>.anm" that holds that motion.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

using Bytes = std::vector<std::uint8_t>;

// Where each motion's keys fall (frames of its 31), in the order they come: the loop end and the
// loop start together (so that no motion loops: each plays once, as the stand-in motions do), the
// four cues of key types 1 to 4, then the end.
struct TekiMotionKeyFrames {
    static constexpr int kLoop = 2;
    static constexpr int kCues[4] = {8, 12, 16, 20};
    static constexpr int kEnd = 30;
    static constexpr int kSoundKey = 8;  // the sound key (table sound 0), with the first cue
};

inline constexpr int kTekiMotionCount = 15;

// A small model of the kind (the two joints "root" and "arm") with the kind's collision parts.
Bytes tekiModel(const std::string& kind);
// The model's collision parts (its text section): the body 'cent' on the root joint and, below it,
// the part the Budlets strike ('atk0', code "st**"), the corpse's place 'carc' and the parts the
// kind looks up by id (mouth 'slot' with three places, 'kuti', feet, hands, eyes, nozzle).
std::string tekiCollisionText(const std::string& kind);
// The kind's animation list: every motion plays at its own 30 frames a second with the keys above;
// `soundKeys` adds the sound key (kinds with a sound table).
Bytes tekiKeys(const std::string& kind, bool soundKeys);
// The bundle with the motion the animations play.
Bytes tekiAnimationBundle(const std::string& kind);

}  // namespace ambrel::test
