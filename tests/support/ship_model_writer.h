#pragma once
// The captain's ship: its model "objects/ufo/ufo0705.mod" with the joints its part groups, parts,
// horns and smoke hang on, its glowing materials and its collision parts, and its animation list
// "objects/ufo/ufo0705.bin" with one animation per ship motion.
#include <cstdint>
#include <vector>

#include "src/sysBrisel/maths/vector3f.h"

namespace ambrel::test {

using Bytes = std::vector<std::uint8_t>;

struct ShipModelLayout {
    static constexpr int kJoints = 54;
    static constexpr int kMaterials = 53;
    static constexpr int kGlowMaterials[4] = {15, 52, 51, 40};
    static constexpr int kMotions = 17;
    static constexpr int kMotionEnd = 30;  // every motion's last frame
    // The joints' places under the root (joint j > 0 hangs from the root).
    static Vector3f jointOffset(int joint);
    // The collision parts, all on the root: centre and radius.
    static constexpr Vector3f kGoal{0.0f, 0.0f, 40.0f};
    static constexpr float kGoalRadius = 30.0f;
    static constexpr Vector3f kSuck0{0.0f, 30.0f, 10.0f};
    static constexpr Vector3f kSuck1{0.0f, 40.0f, 0.0f};
    static constexpr Vector3f kCentre{0.0f, 50.0f, 0.0f};
    static constexpr Vector3f kEngines[4] = {{-30, 5, -30}, {30, 5, -30}, {-30, 5, 30}, {30, 5, 30}};
};

Bytes shipModel();
// The ship's motions 0 .. 16 over the model's joints: the part groups' joints turn a quarter about
// y over the motion, the rest stand at their places. The suck motion (1) has the user key 2 at
// frame 10; the first take-off motion (11) the user keys 0 to 3.
Bytes shipAnimations();
// The bundle with the motion's data.
Bytes shipAnimationBundle();

}  // namespace ambrel::test
