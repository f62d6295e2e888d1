// A part of a model that follows its own animation: the joint and everything below it, never its
// siblings or its parent.
#include <gtest/gtest.h>

#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/shape_loader.h"
#include "tests/sysBrisel/shape_fixtures.h"

namespace {

class JointAnimOverrideTest : public ambrel::test::ShapeTest {};

TEST_F(JointAnimOverrideTest, AJointAndItsDescendantsFollowTheContext) {
    ambrel::test::SampleModel model = ambrel::test::sampleModel();
    // root(0) -> arm(1) -> hand(2); root(0) -> leg(3), a sibling of the arm.
    ambrel::test::ModJoint hand;
    hand.parent = 1;
    ambrel::test::ModJoint leg;
    leg.parent = 0;
    model.joints.push_back(hand);
    model.joints.push_back(leg);
    model.jointNames = {"root", "arm", "hand", "leg"};
    files.add("objects/parts.mod", model.build());
    Shape& shape = *gsys->loadShape("objects/parts.mod", true);
    ASSERT_EQ(shape.joints.count, 4);

    AnimContext own;
    shape.overrideJointAnim(1, &own);
    EXPECT_EQ(shape.jointContexts[0], shape.defaultContext);
    EXPECT_EQ(shape.jointContexts[1], &own);
    EXPECT_EQ(shape.jointContexts[2], &own);
    EXPECT_EQ(shape.jointContexts[3], shape.defaultContext);

    AnimContext whole;
    shape.overrideJointAnim(0, &whole);  // the root takes every joint
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shape.jointContexts[i], &whole) << i;
    for (int outside : {-1, 4}) shape.overrideJointAnim(outside, &own);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shape.jointContexts[i], &whole) << i;
}

}  // namespace
