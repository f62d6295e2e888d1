#pragma once
// What the fit knows of a user's model: the 12 skeleton markers and, for a model with its own
// skeleton, each bone recognised by name as a body part with a side and given a game joint.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "maplib/gameformats/model_pose.h"
#include "tools/rozodevoda/fit/rig_maths.h"
#include "tools/rozodevoda/import/imp_model.h"

namespace mm {

inline constexpr int kMarkerCount = 12;
enum Marker : int {
    kPelvis = 0,
    kNeck = 1,
    kHeadTop = 2,
    kRShoulder = 3,
    kLShoulder = 4,
    kRHand = 5,
    kLHand = 6,
    kRHip = 7,
    kLHip = 8,
    kRFoot = 9,
    kLFoot = 10,
    kStemTip = 11,
};

// Game space: +Y up, the character faces +Z, its left side is +X.
struct MarkerSet {
    std::array<Vec3f, kMarkerCount> points{};
};

// The display name in the interface language; "?" outside 0..11.
const char* markerName(int marker);
// The other side's marker of 3..10; -1 for the rest.
int mirrorMarker(int marker);

enum class BodyPart : std::int32_t {
    Other = 0,
    Pelvis,
    Spine,
    Neck,
    Head,
    Shoulder,
    UpperArm,
    Forearm,
    Hand,
    Thigh,
    LowerLeg,
    Foot,
    Stem,
};

inline constexpr std::int32_t kSideRight = -1;
inline constexpr std::int32_t kSideLeft = 1;

struct BoneTarget {
    BodyPart part = BodyPart::Other;
    std::int32_t side = 0;
    std::int32_t gameJoint = 1;
    bool inferred = false;  // taken over from the parent, or still Other
};

// The body part and side (-1 right, 0 centre or unknown, 1 left) a bone's name says.
std::pair<BodyPart, std::int32_t> classifyBone(const std::string& name);
// One target per bone; `placement` (model to game space) settles the side of unsided limbs.
std::vector<BoneTarget> mapBones(const ImpModel& model, const ambrel::Mtx34& placement);

}  // namespace mm
