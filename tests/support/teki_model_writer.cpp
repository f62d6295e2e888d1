#include "tests/support/teki_model_writer.h"

#include <sstream>

#include "tests/support/anim_list_writer.h"
#include "tests/support/anim_writer.h"
#include "tests/support/figure_model_writer.h"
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

// One collision sphere of the model's text section, on a joint, with its sub-parts.
struct CollSphere {
    const char* id;
    const char* code;
    int joint;
    float radius;
    Vector3f centre;
    std::vector<CollSphere> children;
};

void writeSphere(std::ostringstream& out, const CollSphere& s, int depth) {
    const std::string indent(std::size_t(depth) * 2, ' ');
    out << indent << "collinfo " << s.joint << " {\n"
        << indent << "  id " << s.id << " code " << s.code << " type 1 radius " << s.radius << " centre " << s.centre.x
        << " " << s.centre.y << " " << s.centre.z << "\n";
    for (const CollSphere& child : s.children) writeSphere(out, child, depth + 1);
    out << indent << "}\n";
}

CollSphere named(const char* id, Vector3f at, float radius = 3.0f) { return {id, "none", 0, radius, at, {}}; }

// A mouth with three places for what it swallows.
CollSphere mouthSlots() {
    return {
        "slot",    "none",
        0,         6.0f,
        {0, 8, 6}, {named("slt0", {-3, 8, 7}, 2.0f), named("slt1", {0, 8, 8}, 2.0f), named("slt2", {3, 8, 7}, 2.0f)}};
}

// The parts each kind's code looks up by id, below the body.
std::vector<CollSphere> kindParts(const std::string& kind) {
    const auto feet = [](int count) {
        static const char* const ids[] = {"asi1", "asi2", "asi3", "asi4"};
        static const Vector3f at[] = {{-5, 1, 5}, {5, 1, 5}, {-5, 1, -5}, {5, 1, -5}};
        std::vector<CollSphere> parts;
        for (int i = 0; i < count; ++i) parts.push_back(named(ids[i], at[i], 2.0f));
        return parts;
    };
    // The first family's walkers raise dust where their legs come down; the swallows' snout too.
    const auto legs = [](std::vector<CollSphere> parts) {
        parts.push_back(named("lleg", {-4, 1, 0}, 2.0f));
        parts.push_back(named("rleg", {4, 1, 0}, 2.0f));
        return parts;
    };
    if (kind == "swallow" || kind == "swallob") {
        std::vector<CollSphere> parts = legs({mouthSlots()});
        parts.push_back(named("hana", {0, 4, 10}, 2.0f));
        return parts;
    }
    if (kind == "ruzidi" || kind == "chappb" || kind == "collec") return legs({mouthSlots()});
    if (kind == "namazu" || kind == "kinoko" || kind == "frog" || kind == "frow") return legs({});
    if (kind == "napkid" || kind == "kabekuiB" || kind == "kabekuiC") return {mouthSlots()};
    if (kind == "tank") {
        std::vector<CollSphere> parts = feet(4);
        parts.push_back(named("kuti", {0, 8, 8}));
        return parts;
    }
    if (kind == "mar") return {named("kuti", {0, 8, 8})};
    if (kind == "beatle")
        return {mouthSlots(),
                named("kuti", {0, 6, 9}),
                named("me_l", {-3, 11, 6}, 1.5f),
                named("me_r", {3, 11, 6}, 1.5f),
                named("lfot", {-5, 1, -4}, 2.0f),
                named("rfot", {5, 1, -4}, 2.0f),
                named("lhnd", {-5, 1, 4}, 2.0f),
                named("rhnd", {5, 1, 4}, 2.0f)};
    if (kind == "dororo")
        return {named("lhnd", {-6, 4, 4}, 2.0f), named("rhnd", {6, 4, 4}, 2.0f),  named("leye", {-2, 12, 5}, 1.5f),
                named("reye", {2, 12, 5}, 1.5f), named("kb01", {0, 14, 0}, 2.0f), named("mn01", {0, 1, 0}, 2.0f)};
    if (kind == "hibaA") return {named("hblp", {0, 12, 0})};
    if (kind == "miurin") {
        std::vector<CollSphere> parts = feet(2);
        parts.push_back(named("hndR", {6, 6, 4}, 2.0f));
        parts.push_back(named("hndL", {-6, 6, 4}, 2.0f));
        return parts;
    }
    return {};
}

}  // namespace

std::string tekiCollisionText(const std::string& kind) {
    // The body 'cent' holds the rest: the part the Budlets strike and stick to (its code's second
    // letter 't', its first 's'), the corpse's place and the kind's own parts.
    CollSphere body{"cent", "none", 0, 12.0f, {0, 8, 0}, {}};
    std::ostringstream out;
    if (kind == "beatle") {
        // The beatle is hurt only where its first part is struck: its body, a part of its own, is
        // that part, and the rest follow it.
        body.code = "st**";
        writeSphere(out, body, 0);
        writeSphere(out, named("carc", {0, 4, 0}), 0);
        for (const CollSphere& part : kindParts(kind)) writeSphere(out, part, 0);
        return out.str();
    }
    if (kind == "dororo") {
        // The dororo kills what comes within half as far again as its body, mouth or nose: the
        // Budlets strike and cling to four lobes round it beyond that reach (the first 'atk0').
        // A first sphere round them all bounds the dororo, so that what comes near a lobe meets it.
        body.children.push_back(named("carc", {0, 4, 0}));
        for (CollSphere& part : kindParts(kind)) body.children.push_back(part);
        constexpr float kLobeOut = 34.0f, kLobeRadius = 14.0f;
        CollSphere bounds{"bsph", "none", 0, 49.0f, {0, 10, 0}, {body}};
        const char* const lobeIds[] = {"atk0", "atk1", "atk2", "atk3"};
        const Vector3f lobeAt[] = {{0, 12, kLobeOut}, {0, 12, -kLobeOut}, {kLobeOut, 12, 0}, {-kLobeOut, 12, 0}};
        for (int i = 0; i < 4; ++i) bounds.children.push_back({lobeIds[i], "st**", 0, kLobeRadius, lobeAt[i], {}});
        writeSphere(out, bounds, 0);
        return out.str();
    }
    body.children.push_back({"atk0", "st**", 0, 8.0f, {0, 6, 0}, {}});
    body.children.push_back(named("carc", {0, 4, 0}));
    for (CollSphere& part : kindParts(kind)) body.children.push_back(part);
    writeSphere(out, body, 0);
    return out.str();
}

Bytes tekiModel(const std::string& kind) {
    // A figure a few units across, not a stage: each kind a shade of the enemies' colour and a
    // shape of its own, picked from its name, so that two kinds side by side are told apart.
    constexpr int kShades = 3;  // blue 200, 160, 120: never as deep as the red Budlets
    constexpr std::uint8_t kShadeStep = 40;
    constexpr float kEnemyWidth = 12.0f, kEnemyHeight = 10.0f;
    unsigned sum = 0;
    for (const char c : kind) sum += static_cast<unsigned char>(c);
    Figure figure{kFigureEnemy, kEnemyWidth, kEnemyHeight, sum % 2 == 0 ? FigureShape::Box : FigureShape::Pyramid};
    figure.colour[2] = static_cast<std::uint8_t>(figure.colour[2] - (sum / 2 % kShades) * kShadeStep);
    SampleModel model = figureModel(figure);
    model.text = tekiCollisionText(kind);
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
    if (kind == "beatle") {
        // Its dazed motion loops until the dazed time is out, the Budlets free to cling to it all
        // that while: the second cue lets them on and the third, after the loop, off again. The
        // loop start (key 5) comes a frame of its own after the second cue, so that neither hides
        // the other as the step's last key.
        constexpr int kDazedMotion = 9;
        constexpr std::uint8_t kCue1 = kFirstCue, kCue2 = kFirstCue + 1, kCue3 = kFirstCue + 2, kCue4 = kFirstCue + 3;
        AnimListEntry& dazed = list.anims[kDazedMotion];
        dazed.keyFrames = {0, 8, 12, 16, 20, 24, K::kEnd};
        dazed.keyInfos = {AnimListKeyInfo{1, kCue1},    AnimListKeyInfo{2, kCue2}, AnimListKeyInfo{3, kLoopStart},
                          AnimListKeyInfo{4, kLoopEnd}, AnimListKeyInfo{4, kCue3}, AnimListKeyInfo{5, kCue4}};
    }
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
