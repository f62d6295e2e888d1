#include "tests/support/boss_data_writer.h"

#include <cmath>
#include <string>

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

std::string snakeCollisionText() {
    // 'bnds' on the root holding the chain: 'tube' on neck joint 1, each next part on the joint
    // above inside the one before, the last on the head (7).
    std::string text = "collinfo 0 {\n  id bnds code none type 1 radius 50 centre 0 30 0\n";
    static const char* const kChain[] = {"tube", "tub1", "tub2", "tub3", "tub4", "tub5", "tub6"};
    for (int k = 0; k < 7; ++k) {
        text +=
            "collinfo " + std::to_string(k + 1) + " {\n  id " + kChain[k] + " code none type 1 radius 6 centre 0 0 0\n";
    }
    for (int k = 0; k < 8; ++k) text += "}\n";
    return text;
}

std::string spiderCollisionText() {
    // 'tama' on the body (joint 2) holding the legs in the order the sticker count reads them:
    // 'leg1' on the hip of leg 3 (joint 7), 'leg2' leg 2 (4), 'leg3' leg 0 (10), 'leg4' leg 1
    // (13); each a chain of hip, knee, foot and the foot's tip.
    std::string text = "collinfo 2 {\n  id tama code none type 1 radius 30 centre 0 0 0\n";
    const int hips[4] = {7, 4, 10, 13};
    for (int leg = 0; leg < 4; ++leg) {
        const std::string name = "leg" + std::to_string(leg + 1);
        const std::string ids[4] = {name, "lg" + std::to_string(leg + 1) + "b", "lg" + std::to_string(leg + 1) + "c",
                                    "lg" + std::to_string(leg + 1) + "d"};
        const int joints[4] = {hips[leg], hips[leg] + 1, hips[leg] + 2, hips[leg] + 2};
        for (int k = 0; k < 4; ++k) {
            text += "collinfo " + std::to_string(joints[k]) + " {\n  id " + ids[k] +
                    " code none type 1 radius 8 centre 0 0 0\n";
        }
        for (int k = 0; k < 4; ++k) text += "}\n";
    }
    return text + "}\n";
}

std::string pomCollisionText() {
    // The bloom's bound on the root holding its sticky parts (a code starting 's'): the heart
    // 'cent', the five petals 'pom1'..'pom5' around it; and the 'slot' its stickers are pulled into.
    std::string text =
        "collinfo 0 {\n  id bnds code none type 1 radius 50 centre 0 20 0\n"
        "collinfo 0 {\n  id cent code stck type 1 radius 25 centre 0 20 0\n}\n"
        "collinfo 0 {\n  id slot code none type 1 radius 5 centre 0 20 0\n}\n";
    for (int k = 0; k < 5; ++k) {
        const float angle = static_cast<float>(k) * 1.2566371f;  // a fifth of a turn apart
        text += "collinfo 0 {\n  id pom" + std::to_string(k + 1) + " code stck type 1 radius 10 centre " +
                std::to_string(25.0f * std::sin(angle)) + " 30 " + std::to_string(25.0f * std::cos(angle)) + "\n}\n";
    }
    return text + "}\n";
}

std::string slimeCollisionText() {
    // 'cent' on the root holding the four sphere parts and the chain 'tub1' -> 'tub2' -> 'tub3' ->
    // 'tub4'; the slime's updaters place them all.
    std::string text = "collinfo 0 {\n  id cent code none type 1 radius 75 centre 0 0 0\n";
    for (int k = 1; k <= 4; ++k) {
        text += "collinfo 0 {\n  id stk" + std::to_string(k) + " code none type 1 radius 20 centre 0 0 0\n}\n";
    }
    for (int k = 1; k <= 4; ++k) {
        text += "collinfo 0 {\n  id tub" + std::to_string(k) + " code none type 1 radius 20 centre 0 0 0\n";
    }
    for (int k = 0; k < 5; ++k) text += "}\n";
    return text;
}

Bytes bossModel(const std::string& folder) {
    SampleModel model = sampleModel();
    const auto add = [&](int parent, Vector3f translation) {
        ModJoint joint;
        joint.parent = parent;
        joint.translation = translation;
        model.joints.push_back(joint);
        model.jointNames.push_back("j" + std::to_string(model.joints.size() - 1));
    };
    if (folder == "kumo") {
        // Body joints 2 and 3; legs (hip, knee, foot) 4-6, 7-9, 10-12, 13-15 reaching out to
        // the four corners, the feet on the ground.
        add(0, {0, 40, 0});
        add(0, {0, 50, 0});
        const float sides[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
        for (const auto& side : sides) {
            const int hip = static_cast<int>(model.joints.size());
            add(0, {20 * side[0], 40, 20 * side[1]});
            add(hip, {30 * side[0], 30, 30 * side[1]});
            add(hip + 1, {25 * side[0], -70, 25 * side[1]});
        }
        model.text = spiderCollisionText();
    } else if (folder == "snake") {
        // The neck 0-7 rising from the root (joint 1 is the model's own), then the head's
        // joints: 8 and 11 on the head, 9 and 10 on 8, 12 to 14 on 11.
        for (int k = 2; k < 8; ++k) add(k - 1, {0, 10, 0});
        add(7, {0, 0, 5});
        add(8, {2, 0, 0});
        add(8, {-2, 0, 0});
        add(7, {0, 3, 0});
        for (int k = 0; k < 3; ++k) add(11, {static_cast<float>(k - 1), 2, 0});
        model.text = snakeCollisionText();
    } else if (folder == "slime") {
        model.text = slimeCollisionText();
    } else if (folder == "pom") {
        // A bloom in the colour of its Budlets: its material's colour animation has a frame per
        // Budlet colour (0 blue, 1 red, 2 yellow).
        constexpr float kBloomWidth = 40.0f, kBloomHeight = 30.0f;
        model = animatedFigureModel(Figure{kFigureBlueBudl, kBloomWidth, kBloomHeight, FigureShape::Pyramid},
                                    kPomColourFrames);
        model.text = pomCollisionText();
    } else if (folder == "king") {
        // A platform on the arm, which the motion turns: what stands on it rides.
        model.text = std::string("collinfo 1 {\n  type 2 file ") + kKingPlatformPath + "\n}\n";
    }
    return model.build();
}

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
