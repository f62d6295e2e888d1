/*
 * Pins how bone names from imported models become body parts, sides and game joints. Names go
 * through classifyBone on their own first, then through mapBones inside a small skeleton, where
 * parent, position and humanoid label count as well. The tests share their numbers: side 1 is
 * left, -1 right and 0 neither, and a joint in the mapBones table is an index into the
 * gameJointName list.
 */
#include "tools/rozodevoda/fit/bone_markers.h"

#include <gtest/gtest.h>

#include "maplib/document/text_table.h"
#include "tools/rozodevoda/fit/reference_model.h"

namespace {

using mm::BodyPart;

TEST(BoneNamesTest, NamesGiveAPartAndASide) {
    struct Case {
        const char* name;
        BodyPart part;
        std::int32_t side;
    };
    // Near misses sit together: "Hip_L" is a thigh but "Hips" the pelvis, and "ahoge" is a stem
    // while other hair counts as the head. Part and side are judged apart, so "SHOULDER_L" keeps
    // side 1 with part Other, while "Head_R" drops its side.
    const Case cases[] = {
        {"mixamorig:LeftForeArm", BodyPart::Forearm, 1},
        {"mixamorig:RightUpLeg", BodyPart::Thigh, -1},
        {"mixamorig:Spine2", BodyPart::Spine, 0},
        {"J_Bip_L_UpperArm", BodyPart::UpperArm, 1},
        {"upper_arm.L", BodyPart::UpperArm, 1},
        {"thigh.R", BodyPart::Thigh, -1},
        {"Hip_L", BodyPart::Thigh, 1},
        {"Hips", BodyPart::Pelvis, 0},
        {"LeftHandIndex1", BodyPart::Hand, 1},
        {"Armature", BodyPart::Other, 0},
        {"Root", BodyPart::Other, 0},
        {"rootbone", BodyPart::Other, 0},
        {"rootbone_end", BodyPart::Other, 0},
        {"右腕", BodyPart::UpperArm, -1},
        {"左右足首", BodyPart::Foot, -1},
        {"SHOULDER_L", BodyPart::Other, 1},
        {"LeftLeg", BodyPart::LowerLeg, 1},
        {"Head_R", BodyPart::Head, 0},
        {"ahoge", BodyPart::Stem, 0},
        {"DEF-hair.001", BodyPart::Head, 0},
    };
    for (const Case& c : cases) {
        const auto [part, side] = mm::classifyBone(c.name);
        EXPECT_EQ(part, c.part) << c.name;
        EXPECT_EQ(side, c.side) << c.name;
    }
}

TEST(BoneNamesTest, GameJointNamesAndMarkerNames) {
    const char* joints[] = {"kosinull",  "sebonjnt", "headjnt",  nullptr,     "happajnt1", "happajnt2",
                            "happajnt3", "rhandjnt", "lhandjnt", "legcentre", "rlegjnt",   "llegjnt"};
    for (int j = 0; j < 12; ++j) {
        const auto name = mm::gameJointName(j);
        // Joint 3 exists but has no name, so an empty result is right there as well as for an
        // index outside 0 to 11.
        EXPECT_EQ(name.has_value(), joints[j] != nullptr) << j;
        if (name) {
            EXPECT_EQ(*name, joints[j]);
        }
    }
    EXPECT_FALSE(mm::gameJointName(12));
    EXPECT_FALSE(mm::gameJointName(-1));

    EXPECT_STREQ(mm::markerName(3), "R shoulder");
    EXPECT_STREQ(mm::markerName(11), "Stem tip");
    EXPECT_STREQ(mm::markerName(12), "?");
    // The language is shared state that outlives this test. The checks before the reset are
    // EXPECT, which carry on after a failure, so the reset is still reached.
    ambrel::setLanguageSpanish(1);
    EXPECT_STREQ(mm::markerName(7), "Pierna der.");
    EXPECT_STREQ(mm::markerName(2), "Coronilla");
    ambrel::setLanguageSpanish(0);
    // Left and right markers swap in pairs, 3 with 4 up to 9 with 10; a marker without a partner,
    // or an index out of range, gives -1.
    const int mirrors[] = {-1, -1, -1, 4, 3, 6, 5, 8, 7, 10, 9, -1};
    for (int m = 0; m < 12; ++m) EXPECT_EQ(mm::mirrorMarker(m), mirrors[m]) << m;
    EXPECT_EQ(mm::mirrorMarker(40), -1);
}

mm::ImpBone bone(const char* name, std::int32_t parent, mm::Vec3f pos = {0, 0, 0}, const char* humanoid = "") {
    mm::ImpBone b;
    b.name = name;
    b.parent = parent;
    b.pos = pos;
    b.humanoid = humanoid;
    return b;
}

TEST(MapBonesTest, BonesTakeGameJointsBySideDepthAndInheritance) {
    mm::ImpModel model;
    model.bones = {
        bone("Hips", -1),                                  // 0
        bone("Tail", 0),                                   // 1: follows the pelvis as spine
        bone("Hand", 0, {-0.2f, 0, 0}),                    // 2: no side, right of the axis
        bone("ahoge1", 0),                                 // 3
        bone("ahoge2", 3),                                 // 4
        bone("ahoge3", 4),                                 // 5
        bone("ahoge4", 5),                                 // 6
        bone("Thing", -1),                                 // 7
        bone("llegjnt", 0),                                // 8: the game's own joint name
        bone("J_Sec_Foo", -1, {0, 0, 0}, "leftLowerArm"),  // 9: VRM humanoid
        bone("mystery", 1),                                // 10: two levels below the pelvis
    };
    // Children of the tail that stand before their parent still inherit within four passes.
    const std::vector<mm::BoneTarget> t = mm::mapBones(model, ambrel::Mtx34::identity());
    ASSERT_EQ(t.size(), model.bones.size());
    struct Expected {
        BodyPart part;
        std::int32_t side;
        std::int32_t joint;
        bool inferred;
    };
    // The stem chain takes joints 4, 5 and 6 by depth and stays at 6 for its fourth bone. "Thing"
    // has no parent to inherit from and falls back to joint 1; "mystery" gets the spine from the
    // tail, itself inferred. The hand's side comes from its x of -0.2, yet that does not count as
    // inferred.
    const Expected expected[] = {
        {BodyPart::Pelvis, 0, 1, false},  {BodyPart::Spine, 0, 1, true}, {BodyPart::Hand, -1, 7, false},
        {BodyPart::Stem, 0, 4, false},    {BodyPart::Stem, 0, 5, false}, {BodyPart::Stem, 0, 6, false},
        {BodyPart::Stem, 0, 6, false},    {BodyPart::Other, 0, 1, true}, {BodyPart::Thigh, 1, 11, false},
        {BodyPart::Forearm, 1, 8, false}, {BodyPart::Spine, 0, 1, true},
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].part, expected[i].part) << model.bones[i].name;
        EXPECT_EQ(t[i].side, expected[i].side) << model.bones[i].name;
        EXPECT_EQ(t[i].gameJoint, expected[i].joint) << model.bones[i].name;
        EXPECT_EQ(t[i].inferred, expected[i].inferred) << model.bones[i].name;
    }
}

}  // namespace
