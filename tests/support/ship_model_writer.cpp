/*
 * Generates the ship's model, animation list and animation bundle as bytes in memory. The model
 * grows out of the sample model, whose root, arm and materials are copied until the ship's joint
 * and material counts are reached. ShipModelLayout ties the results together: the animation
 * repeats the joint offsets of the model, so joints hold their places while it plays. The list and
 * the bundle must agree on the folder and file name, which they take from the same constants.
 */
#include "tests/support/ship_model_writer.h"

#include <sstream>
#include <string>

#include "tests/support/anim_list_writer.h"
#include "tests/support/anim_writer.h"
#include "tests/support/mod_writer.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {

namespace {

constexpr const char* kFolder = "objects/ufo";
constexpr const char* kMotionName = "ship.dck";
constexpr int kGroupJoints[] = {38, 36, 19, 32, 37, 29, 53};

bool groupJoint(int joint) {
    for (int g : kGroupJoints) {
        if (g == joint) return true;
    }
    return false;
}

void sphere(std::ostringstream& out, const char* id, const Vector3f& centre, float radius) {
    out << "collinfo 0 {\n  id " << id << " code none type 1 radius " << radius << " centre " << centre.x << " "
        << centre.y << " " << centre.z << "\n}\n";
}

}  // namespace

Vector3f ShipModelLayout::jointOffset(int joint) {
    // Joints fill a grid of eight per row, 10 apart in x and z, and rise by 1 in y, so no two
    // share a place. Joint 10 is column 2 of row 1, at (-15, 30, -20).
    if (joint <= 0) return {};
    return {float(joint % 8) * 10.0f - 35.0f, 20.0f + float(joint), float(joint / 8) * 10.0f - 30.0f};
}

Bytes shipModel() {
    using L = ShipModelLayout;
    SampleModel model = sampleModel();
    const ModJoint root = model.joints[0];
    ModJoint child = model.joints[1];
    // Without this every child joint would carry the arm's mesh, not just joint 1.
    child.polys.clear();
    // This drops the sample's own joints, so root and child had to be copied before it.
    model.joints.assign(1, root);
    model.jointNames = {"root"};
    for (int j = 1; j < L::kJoints; ++j) {
        ModJoint joint = child;
        joint.parent = 0;
        joint.translation = L::jointOffset(j);
        if (j == 1) joint.polys = {{1, 0}};  // the sample arm's mesh
        model.joints.push_back(joint);
        model.jointNames.push_back("j" + std::to_string(j));
    }
    // The glowing materials change colour over the five levels' frames (20 each).
    ModMaterial glow = model.materials[1];
    glow.colourFrames = 100;
    glow.colourKeys = {ModColourKey{0, {40, 40, 80}, 0, 0}, ModColourKey{99, {255, 255, 255}, 0, 0}};
    const ModMaterial plain = model.materials[0];
    while (int(model.materials.size()) < L::kMaterials) model.materials.push_back(plain);
    // The list must be padded first, as index 52 is the last of the 53 materials.
    for (int index : L::kGlowMaterials) model.materials[std::size_t(index)] = glow;
    std::ostringstream text;
    sphere(text, "gol1", L::kGoal, L::kGoalRadius);
    sphere(text, "suc0", L::kSuck0, 5.0f);
    sphere(text, "suc1", L::kSuck1, 5.0f);
    sphere(text, "gcen", L::kCentre, 5.0f);
    const char* engines[] = {"eng1", "eng2", "eng3", "eng4"};
    for (int e = 0; e < 4; ++e) sphere(text, engines[e], L::kEngines[e], 4.0f);
    model.text = text.str();
    return model.build();
}

Bytes shipAnimations() {
    using L = ShipModelLayout;
    AnimListDesc list;
    list.baseFolder = kFolder;
    const AnimListEntry motion{kMotionName, 0, 30.0f, {0, L::kMotionEnd}, {}, {}};
    // The motions share one animation file, so the bundle needs a single object.
    list.anims.assign(L::kMotions, motion);
    // An event key gives its frame first and its user key last.
    list.anims[1].eventKeys = {AnimListEventKey{10, 1, 2}};
    list.anims[11].eventKeys = {AnimListEventKey{5, 1, 0}, AnimListEventKey{10, 1, 1}, AnimListEventKey{15, 1, 2},
                                AnimListEventKey{20, 1, 3}};
    return animListFile(list);
}

Bytes shipAnimationBundle() {
    using L = ShipModelLayout;
    AnimFileDesc anim;
    anim.numJoints = L::kJoints;
    // Frames 0 to 30 make 31.
    anim.numFrames = L::kMotionEnd + 1;
    anim.scale = {1.0f};
    anim.rotation = {0.0f, 0.0f, 0.0f, 0.0f, float(L::kMotionEnd), 90.0f, 0.0f};  // a constant 0, then two keys
    for (int j = 0; j < L::kJoints; ++j) {
        AnimJointDesc joint;
        joint.index = j;
        joint.parent = j == 0 ? -1 : 0;
        const Vector3f at = L::jointOffset(j);
        // Taken before the insert, so it is the index of this joint's x: 3 * j, or 6 for joint 2.
        const int t = int(anim.translation.size());
        anim.translation.insert(anim.translation.end(), {at.x, at.y, at.z});
        // A channel is a value count and the index of its first value. Here that is the single
        // value at index 0, which is 1 for scale and 0 for rotation.
        for (int c = 0; c < 6; ++c) joint.channels[std::size_t(c)] = AnimChannelDesc{1, 0, 0};
        for (int c = 0; c < 3; ++c) joint.channels[std::size_t(6 + c)] = AnimChannelDesc{1, t + c, 0};
        // Two keys from index 1 on, each three floats with the frame before the value: 0 at frame
        // 0 and 90 at frame 30.
        if (groupJoint(j)) joint.channels[4] = AnimChannelDesc{2, 1, 0};  // ry: the two keys
        anim.joints.push_back(joint);
    }
    return BundleWriter()
        .object(BundleWriter::kDckAnimation, std::string(kFolder) + "/" + kMotionName, animBinary(anim, true))
        .file();
}

}  // namespace ambrel::test
