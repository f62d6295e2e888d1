/*
 * Recognises the bones of a user's skeleton by name and gives each a body part, a side and a game
 * joint. mapBones drives it: exact game joint names come first, then the humanoid label through
 * humanoidPart, then the free name through classifyBone. Bones still unknown take over their
 * parent's part, and only then are game joints chosen, because stems and unsided limbs depend on
 * the settled parts. The marker table serves the display names and the left and right pairs.
 */
#include "tools/rozodevoda/fit/bone_markers.h"

#include <string_view>

#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

constexpr int kInheritancePasses = 4;  // how far down a chain an unrecognised bone takes its parent's part

struct MarkerText {
    const char* english;
    const char* spanish;
    int mirror;
};

// Indexed by Marker, so the order must follow that enum. Mirrors point at each other: 3 gives 4
// and 4 gives 3.
constexpr MarkerText kMarkers[kMarkerCount] = {
    {"Pelvis", "Cadera", -1},         {"Neck", "Cuello", -1},           {"Head top", "Coronilla", -1},
    {"R shoulder", "Hombro der.", 4}, {"L shoulder", "Hombro izq.", 3}, {"R hand", "Mano der.", 6},
    {"L hand", "Mano izq.", 5},       {"R hip", "Pierna der.", 8},      {"L hip", "Pierna izq.", 7},
    {"R foot", "Pie der.", 10},       {"L foot", "Pie izq.", 9},        {"Stem tip", "Punta del tallo", -1},
};

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Cuts a name into lower-case words at separators and before capitals. Capitals are stored in
// lower case, so a capital after another one also starts a word: "RHand" gives "r" and "hand".
// Digits do not cut, so "Bip01_L_Thigh" gives "bip01", "l", "thigh".
std::vector<std::string> splitWords(const std::string& name) {
    std::vector<std::string> words;
    std::string current;
    const auto finish = [&] {
        if (!current.empty()) words.push_back(current);
        current.clear();
    };
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of a multi-byte UTF-8 character are kept together, so the Japanese words in
        // partLists can still be found.
        if (byte >= 0x80) {
            current += c;
        } else if (isUpper(c)) {
            if (!current.empty() && (isLower(current.back()) || isDigit(current.back()))) finish();
            current += static_cast<char>(c - 'A' + 'a');
        } else if (isLower(c) || isDigit(c)) {
            current += c;
        } else {
            finish();
        }
    }
    finish();
    return words;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

struct PartList {
    std::vector<const char*> words;
    BodyPart part;
    bool centres;  // the part sets the side to 0
    // When set, the list is passed over for a name without a side.
    bool needsSide = false;
};

// The first list with a match wins, so the order carries meaning. "forearm" also contains "arm"
// and "ear", and "足首" also contains "足" and "首", so the narrower lists stand before the wider
// ones. "hip" is a thigh when the name has a side; without one it falls through to the pelvis
// list.
const std::vector<PartList>& partLists() {
    static const std::vector<PartList> lists = {
        {{"antenna", "antena", "happa", "ahoge", "stem", "tallo", "sprout"}, BodyPart::Stem, false},
        {{"thumb", "index", "middle", "ring", "pinky", "little", "finger", "指"}, BodyPart::Hand, false},
        {{"hand", "wrist", "palm", "手"}, BodyPart::Hand, false},
        {{"forearm", "lowerarm", "elbow", "ひじ"}, BodyPart::Forearm, false},
        {{"upperarm", "arm", "腕"}, BodyPart::UpperArm, false},
        {{"shoulder", "clavicle", "collar", "肩"}, BodyPart::Shoulder, false},
        {{"toe", "foot", "ankle", "足首", "つま"}, BodyPart::Foot, false},
        {{"upleg", "thigh", "upperleg", "太"}, BodyPart::Thigh, false},
        {{"hip"}, BodyPart::Thigh, false, true},
        {{"calf", "shin", "knee", "lowerleg", "leg", "ひざ", "足"}, BodyPart::LowerLeg, false},
        {{"hips", "pelvis", "hip", "腰"}, BodyPart::Pelvis, true},
        {{"neck", "首"}, BodyPart::Neck, true},
        {{"head", "skull", "頭"}, BodyPart::Head, true},
        {{"eye", "jaw", "nose", "cheek", "hair", "ear", "face", "mouth", "tongue", "brow", "lid", "teeth", "目", "髪"},
         BodyPart::Head,
         true},
        {{"spine", "chest", "torso", "abdomen", "belly", "waist", "body", "上半身", "下半身"}, BodyPart::Spine, true},
    };
    return lists;
}

// Shoulders are left out on purpose of both limb tests: mapBones sends them to the trunk joint.
bool isArm(BodyPart p) { return p == BodyPart::UpperArm || p == BodyPart::Forearm || p == BodyPart::Hand; }
bool isLeg(BodyPart p) { return p == BodyPart::Thigh || p == BodyPart::LowerLeg || p == BodyPart::Foot; }

struct GameJointPart {
    const char* name;
    BodyPart part;
    std::int32_t side;
};

// Compared with the whole name before any guessing. classifyBone would find a hand in "rhandjnt"
// but no side, as the leading "r" is not a word of its own, and would not know "sebonjnt" at all.
constexpr GameJointPart kGameJointParts[] = {
    {"kosinull", BodyPart::Pelvis, 0}, {"legcentre", BodyPart::Pelvis, 0},   {"sebonjnt", BodyPart::Spine, 0},
    {"headjnt", BodyPart::Neck, 0},    {"happajnt1", BodyPart::Stem, 0},     {"happajnt2", BodyPart::Stem, 0},
    {"happajnt3", BodyPart::Stem, 0},  {"rhandjnt", BodyPart::UpperArm, -1}, {"lhandjnt", BodyPart::UpperArm, 1},
    {"rlegjnt", BodyPart::Thigh, -1},  {"llegjnt", BodyPart::Thigh, 1},
};

// Reads a humanoid label: "leftUpperLeg" loses "left", becomes "upperleg" and gives the left
// thigh. The side prefix is matched in lower case only, before the rest is lowered. An unknown
// label gives Other, which makes mapBones try the bone's own name.
std::pair<BodyPart, std::int32_t> humanoidPart(std::string name) {
    std::int32_t side = 0;
    if (startsWith(name, "left")) {
        side = kSideLeft;
        name = name.substr(4);
    } else if (startsWith(name, "right")) {
        side = kSideRight;
        name = name.substr(5);
    }
    for (char& c : name)
        if (isUpper(c)) c = static_cast<char>(c - 'A' + 'a');
    BodyPart part = BodyPart::Other;
    if (name == "eye" || name == "jaw" || name == "head") {
        part = BodyPart::Head;
    } else if (name == "hips") {
        part = BodyPart::Pelvis;
    } else if (name == "neck") {
        part = BodyPart::Neck;
    } else if (name == "spine" || name == "chest" || name == "upperchest") {
        part = BodyPart::Spine;
    } else if (name == "shoulder") {
        part = BodyPart::Shoulder;
    } else if (name == "upperarm") {
        part = BodyPart::UpperArm;
    } else if (name == "lowerarm") {
        part = BodyPart::Forearm;
    } else if (name == "hand" || contains(name, "thumb") || contains(name, "index") || contains(name, "middle") ||
               contains(name, "ring") || contains(name, "little")) {
        part = BodyPart::Hand;
    } else if (name == "upperleg") {
        part = BodyPart::Thigh;
    } else if (name == "lowerleg") {
        part = BodyPart::LowerLeg;
    } else if (name == "foot" || name == "toes") {
        part = BodyPart::Foot;
    }
    return {part, side};
}

}  // namespace

const char* markerName(int marker) {
    if (marker < 0 || marker >= kMarkerCount) return "?";
    return say(kMarkers[marker].english, kMarkers[marker].spanish);
}

int mirrorMarker(int marker) {
    if (marker < 0 || marker >= kMarkerCount) return -1;
    return kMarkers[marker].mirror;
}

// Takes the side words out, drops rig prefixes and joins the rest before searching.
// "mixamorig:LeftForeArm" splits into "mixamorig", "left", "fore", "arm" and ends as "forearm" on
// the left.
std::pair<BodyPart, std::int32_t> classifyBone(const std::string& name) {
    std::int32_t side = 0;
    std::string normalised;
    for (std::string word : splitWords(name)) {
        if (word == "l" || word == "lft" || word == "left") {
            side = kSideLeft;
            continue;
        }
        if (word == "r" || word == "rgt" || word == "right") {
            side = kSideRight;
            continue;
        }
        // Handles a side glued to the next word, as in "leftarm", where no capital or separator
        // cuts it off.
        if (word.size() > 4 && startsWith(word, "left")) {
            side = kSideLeft;
            word = word.substr(4);
        } else if (word.size() > 5 && startsWith(word, "right")) {
            side = kSideRight;
            word = word.substr(5);
        }
        // Compared with whole words, so "def" goes but a longer word that contains it stays.
        static const char* const kDropped[] = {"mixamorig", "def", "org", "mch", "bip", "sec", "bip01", "j", "c"};
        bool dropped = false;
        for (const char* d : kDropped) dropped = dropped || word == d;
        if (!dropped) normalised += word;
    }
    // A side character in the name overrides a side found in the words; the right one is tested
    // first.
    if (contains(name, "右")) {
        side = kSideRight;
    } else if (contains(name, "左")) {
        side = kSideLeft;
    }
    // Must come before the part lists, where "armature" would match "arm".
    if (contains(normalised, "armature") || normalised == "root" || normalised == "rootbone")
        return {BodyPart::Other, side};
    for (const PartList& list : partLists()) {
        if (list.needsSide && side == 0) continue;
        bool match = false;
        for (const char* word : list.words) match = match || contains(normalised, word) || contains(name, word);
        // Centre parts lose their side: "LeftEye" is Head with side 0.
        if (match) return {list.part, list.centres ? 0 : side};
    }
    return {BodyPart::Other, side};
}

std::vector<BoneTarget> mapBones(const ImpModel& model, const ambrel::Mtx34& placement) {
    const std::size_t count = model.bones.size();
    std::vector<BoneTarget> targets(count);
    std::vector<bool> recognised(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const ImpBone& bone = model.bones[i];
        BoneTarget& t = targets[i];
        bool fromGame = false;
        for (const GameJointPart& g : kGameJointParts) {
            if (bone.name == g.name) {
                t.part = g.part;
                t.side = g.side;
                fromGame = true;
                break;
            }
        }
        if (!fromGame) {
            std::pair<BodyPart, std::int32_t> found{BodyPart::Other, 0};
            // The name is tried only when the label is empty or gave Other; its side then replaces
            // the label's too.
            if (!bone.humanoid.empty()) found = humanoidPart(bone.humanoid);
            if (found.first == BodyPart::Other) found = classifyBone(bone.name);
            t.part = found.first;
            t.side = found.second;
        }
        // Fixed before inheritance starts, so a part found by name is not overwritten by a
        // parent's.
        recognised[i] = t.part != BodyPart::Other;
    }
    // When parents are stored before their children, one pass settles a whole chain. Stored the
    // other way round, a part moves down one level per pass, which is why there are several.
    for (int pass = 0; pass < kInheritancePasses; ++pass) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t parent = model.bones[i].parent;
            if (recognised[i] || parent < 0 || static_cast<std::size_t>(parent) >= count) continue;
            const BoneTarget& p = targets[static_cast<std::size_t>(parent)];
            if (p.part == BodyPart::Other) continue;
            // An unknown bone under the pelvis counts as spine, and its own unknown children then
            // inherit spine.
            targets[i].part = p.part == BodyPart::Pelvis ? BodyPart::Spine : p.part;
            targets[i].side = p.side;
            targets[i].inferred = true;
        }
    }
    // A missing or out-of-range parent reads as Other, so a root bone needs no special case.
    const auto partOf = [&](std::int32_t bone) {
        return bone >= 0 && static_cast<std::size_t>(bone) < count ? targets[static_cast<std::size_t>(bone)].part
                                                                   : BodyPart::Other;
    };
    for (std::size_t i = 0; i < count; ++i) {
        BoneTarget& t = targets[i];
        if (isArm(t.part) || isLeg(t.part)) {
            // In game space the character's left is +X, so the placed position decides; x = 0
            // counts as left.
            if (t.side == 0) t.side = transformPoint(placement, model.bones[i].pos)[0] >= 0.0f ? kSideLeft : kSideRight;
            // A whole limb goes to one joint: arms to 7 on the right and 8 on the left, legs to 10
            // and 11.
            t.gameJoint = isArm(t.part) ? (t.side < 0 ? 7 : 8) : (t.side < 0 ? 10 : 11);
        } else if (t.part == BodyPart::Neck || t.part == BodyPart::Head) {
            t.gameJoint = 2;
        } else if (t.part == BodyPart::Stem) {
            // The joint follows the depth within the stem: a chain of four stem bones gets 4, 5,
            // 6, 6. Inherited stem bones count as well. The parent index can be used unchecked
            // once partOf has found it to be a stem.
            const std::int32_t parent = model.bones[i].parent;
            const bool parentStem = partOf(parent) == BodyPart::Stem;
            const std::int32_t grandparent =
                parentStem ? model.bones[static_cast<std::size_t>(parent)].parent : std::int32_t(-1);
            t.gameJoint = !parentStem ? 4 : (partOf(grandparent) == BodyPart::Stem ? 6 : 5);
        } else if (t.part == BodyPart::Other) {
            t.gameJoint = 1;
            t.inferred = true;
        } else {
            // Pelvis, spine and shoulder share the joint of the unknown bones, but are not marked
            // as inferred here.
            t.gameJoint = 1;
        }
    }
    return targets;
}

}  // namespace mm
