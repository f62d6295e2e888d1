#include "tests/support/teki_model_writer.h"

#include "tests/support/anim_list_writer.h"
#include "tests/support/anim_writer.h"
#include "tests/support/mod_writer.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {

namespace {

constexpr const char* kMotionName = "motion.dck";
constexpr int kOwnSpeed = 0;  // 'p00' without the caller-speed bit: the motion plays at its 'spd'
constexpr float kMotionSpeed = 30.0f;
// Key infos by kind: 0 loop start, 1 loop end, 2 to 5 the cues of key types 1 to 4.
constexpr std::uint8_t kLoopStart = 0, kLoopEnd = 1, kFirstCue = 2;

std::string folderOf(const std::string& kind) { return "tekis/" + kind; }

}  // namespace

Bytes tekiModel(const std::string& /*kind*/) {
    // The sample's two joints at a tenth of its size: an enemy a few units across, not a stage.
    constexpr float kEnemySize = 0.1f;
    SampleModel model = sampleModel();
    for (Vector3f& v : model.vertices) v = v * kEnemySize;
    for (ModJoint& joint : model.joints) {
        joint.boundsMin = joint.boundsMin * kEnemySize;
        joint.boundsMax = joint.boundsMax * kEnemySize;
    }
    return model.build();
}

Bytes tekiKeys(const std::string& kind, bool soundKeys) {
    using K = TekiMotionKeyFrames;
    AnimListEntry motion{kMotionName, kOwnSpeed, kMotionSpeed, {0, K::kLoop}, {}, {}};
    // The loop end before its start at one frame: the animator passes such a loop through, and the
    // loop start is the step's last key.
    motion.keyInfos = {AnimListKeyInfo{1, kLoopEnd}, AnimListKeyInfo{1, kLoopStart}};
    for (int cue = 0; cue < 4; ++cue) {
        motion.keyFrames.push_back(K::kCues[cue]);
        motion.keyInfos.push_back(AnimListKeyInfo{2 + cue, std::uint8_t(kFirstCue + cue)});
    }
    motion.keyFrames.push_back(K::kEnd);
    if (soundKeys) motion.eventKeys = {AnimListEventKey{K::kSoundKey, 0, 0}};
    AnimListDesc list;
    list.baseFolder = folderOf(kind);
    list.anims.assign(kTekiMotionCount, motion);
    return animListFile(list);
}

Bytes tekiAnimationBundle(const std::string& kind) {
    // A turn of both joints of the model, over 31 frames.
    const AnimFileDesc anim = sampleModelRotation();
    return BundleWriter()
        .object(BundleWriter::kDckAnimation, folderOf(kind) + "/" + kMotionName, animBinary(anim, true))
        .file();
}

}  // namespace ambrel::test
