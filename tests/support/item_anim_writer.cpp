#include "tests/support/item_anim_writer.h"

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>

#include "tests/support/figure_model_writer.h"
#include "tests/support/mod_writer.h"

namespace ambrel::test {

namespace {

constexpr std::uint8_t kActionKey = 2;  // the key info kind the state graphs' action event reads
constexpr int kUserKey = 1;             // event type of the kinds' user keys

// Frames 0, 15 and 30: the action key on the middle one.
ItemMotionDesc withActionKey() {
    ItemMotionDesc motion;
    motion.keyFrames = {0, 15, 30};
    motion.keyInfos = {AnimListKeyInfo{1, kActionKey, 0}};
    return motion;
}

}  // namespace

std::vector<std::uint8_t> itemAnimList(const std::string& folder, const std::string& file, int motions,
                                       const std::vector<std::pair<int, ItemMotionDesc>>& special) {
    AnimListDesc list;
    list.baseFolder = folder;
    for (int m = 0; m < motions; ++m) {
        ItemMotionDesc motion;
        for (const auto& [index, desc] : special) {
            if (index == m) motion = desc;
        }
        list.anims.push_back(AnimListEntry{file, 0, 30.0f, motion.keyFrames, motion.keyInfos, motion.eventKeys});
    }
    return animListFile(list);
}

std::vector<std::uint8_t> sluiceGateModel() {
    SampleModel model = sampleModel();
    // The spheres come first, as on the soft gate: a later root is out of the collision walk's reach.
    model.text = std::string(
                     "collinfo 0 {\n  id flag code none type 1 radius 30 centre 0 20 0\n"
                     "  collinfo 0 {\n    id plt1 code none type 1 radius 10 centre 0 10 25\n  }\n"
                     "  collinfo 0 {\n    id plt2 code none type 1 radius 10 centre 0 10 -25\n  }\n}\n"
                     "collinfo 1 {\n  type 2 file ") +
                 kSluicePlatformPath + "\n}\n";
    return model.build();
}

std::vector<std::uint8_t> hammerableSluiceGateModel() {
    SampleModel model = sampleModel();
    // The spheres come first: the collision walk starts at the first root and never reaches a later one.
    model.text = std::string(
                     "collinfo 0 {\n  id bndg code none type 1 radius 60 centre 0 20 0\n"
                     "  collinfo 0 {\n    id gate code none type 1 radius 40 centre 0 20 0\n  }\n"
                     "  collinfo 0 {\n    id flag code none type 1 radius 30 centre 0 20 0\n"
                     "    collinfo 0 {\n      id plt1 code none type 1 radius 10 centre 0 10 25\n    }\n"
                     "    collinfo 0 {\n      id plt2 code none type 1 radius 10 centre 0 10 -25\n    }\n  }\n}\n"
                     "collinfo 1 {\n  type 2 file ") +
                 kSluicePlatformPath + "\n}\n";
    return model.build();
}

std::vector<std::uint8_t> sluiceGateAnimList(const std::string& folder, const std::string& file) {
    constexpr int kStages = 3;  // lowerings, then as many shakes
    // Each lowering shakes the camera a third of the way down (its user key of value 0).
    ItemMotionDesc lowering;
    lowering.eventKeys = {{10, kUserKey, 0}};
    std::vector<std::pair<int, ItemMotionDesc>> special;
    for (int stage = 0; stage < kStages; ++stage) special.emplace_back(stage, lowering);
    return itemAnimList(folder, file, 2 * kStages, special);
}

std::vector<std::uint8_t> onionModel() {
    constexpr float kFootOut = 30.0f, kFireHeight = 60.0f, kTop = 74.0f, kLegHeight = 40.0f;
    std::ostringstream text;
    text << "collinfo 0 {\n  id gol0 code none type 1 radius 80 centre 0 40 0\n";
    text << "  collinfo 0 {\n    id budl code none type 1 radius 10 centre 0 " << kTop << " 0\n  }\n";
    for (int leg = 0; leg < 3; ++leg) {
        const float angle = static_cast<float>(leg) * 2.0943951f;  // 120 degrees apart
        const float x = kFootOut * std::sin(angle), z = kFootOut * std::cos(angle);
        text << "  collinfo 0 {\n    id bas" << leg + 1 << " code none type 1 radius 5 centre " << x << " 0 " << z
             << "\n  }\n";
        text << "  collinfo 0 {\n    id eff" << leg + 1 << " code none type 1 radius 5 centre " << x << " "
             << kFireHeight << " " << z << "\n  }\n";
        // The leg from halfway out at the leg height down to its foot part.
        text << "  collinfo 0 {\n    id leg" << leg + 1 << " code none type 1 radius 5 centre " << x / 2.0f << " "
             << kLegHeight << " " << z / 2.0f << "\n";
        text << "    collinfo 0 {\n      id lgf" << leg + 1 << " code none type 1 radius 5 centre " << x << " 0 " << z
             << "\n    }\n  }\n";
    }
    text << "}\n";
    // Drawn in its colour: frame 2c of the colour animation is colour c lit, 2c + 1 the same dark.
    const auto dark = [](std::array<std::uint8_t, 3> c) {
        for (std::uint8_t& v : c) v = std::uint8_t(v / 2);
        return c;
    };
    constexpr float kBodyWidth = 24.0f, kBodyHeight = 36.0f;  // slimmer than its legs, not to hide the party
    const Figure body{kFigureBlueOnion, kBodyWidth, kBodyHeight, FigureShape::Pyramid};
    SampleModel model =
        animatedFigureModel(body, {kFigureBlueOnion, dark(kFigureBlueOnion), kFigureRedOnion, dark(kFigureRedOnion),
                                   kFigureYellowOnion, dark(kFigureYellowOnion)});
    model.text = text.str();
    return model.build();
}

std::vector<std::uint8_t> sproutAnimList(const std::string& folder, const std::string& file) {
    constexpr int kMotions = 7, kGrowing = 4;
    return itemAnimList(folder, file, kMotions, {{kGrowing, withActionKey()}});
}

std::vector<std::uint8_t> onionAnimList(const std::string& folder, const std::string& file) {
    constexpr int kMotions = 13, kFirstLanding = 3, kColours = 3;
    ItemMotionDesc landing = withActionKey();
    // Its glow, its first foot and the other feet touching down.
    landing.eventKeys = {{5, kUserKey, 1}, {10, kUserKey, 2}, {20, kUserKey, 3}};
    std::vector<std::pair<int, ItemMotionDesc>> special;
    for (int c = 0; c < kColours; ++c) special.emplace_back(kFirstLanding + c, landing);
    return itemAnimList(folder, file, kMotions, special);
}

}  // namespace ambrel::test
