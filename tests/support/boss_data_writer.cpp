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

constexpr int kMotions = 11;  // the kinds start motions 0 to 10

std::string motionName(int motion) { return "motion" + std::to_string(motion) + ".dck"; }

}  // namespace

Bytes bossAnimations(const std::string& folder) {
    AnimListDesc list;
    list.baseFolder = "bosses/" + folder;
    for (int motion = 0; motion < kMotions; ++motion) {
        list.anims.push_back(AnimListEntry{motionName(motion), 0, 30.0f, {0, 30}, {}, {}});
    }
    return animListFile(list);
}

Bytes bossAnimationBundle(const std::string& folder) {
    BundleWriter bundle;
    const Bytes motion = animBinary(sampleKeyedRotation(), true);
    for (int n = 0; n < kMotions; ++n) {
        bundle.object(BundleWriter::kDckAnimation, "bosses/" + folder + "/" + motionName(n), motion);
    }
    return bundle.file();
}

Bytes bossParameters(const ParmList& creature, const ParmList& boss, const ParmList& kind) {
    return parameterFile({creature, boss, kind});
}

}  // namespace ambrel::test
