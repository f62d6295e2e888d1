#include "tests/support/boss_data_writer.h"

#include "tests/support/anim_list_writer.h"
#include "tests/support/anim_writer.h"
#include "tests/support/mod_writer.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {

const std::vector<std::string>& bossFolders() {
    static const std::vector<std::string> folders = {"kumo", "snake",  "slime", "nucleus",  "core",
                                                     "king", "kogane", "pom",   "kingback", "mizu"};
    return folders;
}

Bytes bossModel() { return sampleModel().build(); }

namespace {

// One motion, named as the Budlets' is, plays under every motion number the bosses use.
constexpr const char* kMotionFolder = "anims";
constexpr const char* kMotionName = "motion.dck";
constexpr int kMotions = 16;

}  // namespace

Bytes bossAnimations(const std::string& /*folder*/) {
    AnimListDesc list;
    list.baseFolder = kMotionFolder;
    // Nine key frames, so that the played range ends at the last (key 8); the first action key
    // at frame 15 and the second at frame 20, then the motion's end.
    const AnimListEntry motion{kMotionName, 0, 30.0f, {0, 3, 6, 10, 15, 20, 24, 27, 30}, {{4, 2, 0}, {5, 3, 0}}, {}};
    list.anims.assign(kMotions, motion);
    return animListFile(list);
}

Bytes bossAnimationBundle(const std::string& /*folder*/) {
    // A turn of both joints of the model, "root" and "arm".
    return BundleWriter()
        .object(BundleWriter::kDckAnimation, std::string(kMotionFolder) + "/" + kMotionName,
                animBinary(sampleModelRotation(), true))
        .file();
}

Bytes bossParameters(const ParmList& creature, const ParmList& boss, const ParmList& kind) {
    return parameterFile({creature, boss, kind});
}

}  // namespace ambrel::test
