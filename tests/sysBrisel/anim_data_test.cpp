/*
 * Loads key-framed (dck) and per-frame (dca) joint animations from text and binary data built in
 * memory, then checks the evaluated poses, the log lines and the messages that reject broken
 * input. Text goes through the shape's loader, which also attaches the result to the default
 * context; readBinary attaches nothing, so tests that pose through the shape set context.data
 * themselves. Evaluated values live in the animation's own joint and the next evaluation
 * overwrites them, which the tests of kept matrices use to disturb state between poses. Those
 * tests load a second copy as the reference.
 */
#include "src/sysBrisel/shape/anim_data.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "tests/support/anim_writer.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::animBinary;
using ambrel::test::AnimChannelDesc;
using ambrel::test::AnimFileDesc;
using ambrel::test::AnimJointDesc;
using ambrel::test::animText;
using ambrel::test::Panic;
using ambrel::test::PanicCatcher;
using ambrel::test::panicMessageOf;
using ambrel::test::sampleKeyedRotation;

// Pi/4 radians: the value at frame 15, halfway between the sample's keys of 0 degrees at frame 0
// and 90 degrees at frame 30, whose tangents are flat.
constexpr float kQuarterTurn = 0.7853982f;
// Ordered comparisons with NaN are false, so a range check written one way round lets it through.
// In one step table below it also stands for "no evaluation".
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A shape with the joints an animation is made for, and its default context.
struct AnimShape {
    explicit AnimShape(int joints) {
        shape.joints.allocate(joints);
        // The shape points at a member of this same object, so a copied AnimShape would still
        // refer to the context of its source. Pass it by reference, and keep it alive while an
        // animation loaded for it is in use.
        shape.defaultContext = &context;
    }
    Shape shape;
    AnimContext context;
};

AnimData* readText(AnimShape& target, const std::string& text, const char* path) {
    // The stream takes a mutable buffer, hence the copy. Both end with this call, while the
    // animation goes on being evaluated by the caller.
    std::string copy = text;
    RamStream stream(copy.data(), static_cast<int>(copy.size()));
    stream.name = path;
    return readAnimText(&target.shape, stream, path);
}

// Creates the animation by form, because the binary data do not say which they are, and sets its
// shape before read(). A rejected file panics inside read(), so with a catcher in place nothing is
// returned.
AnimData* readBinary(AnimShape& target, const std::vector<std::uint8_t>& bytes, bool keyed,
                     const char* name = "anim/bundle.arc") {
    std::vector<std::uint8_t> copy = bytes;
    RamStream stream(copy.data(), static_cast<int>(copy.size()));
    stream.name = name;
    AnimData* data =
        keyed ? static_cast<AnimData*>(ambrel::heapNew<AnimDck>()) : static_cast<AnimData*>(ambrel::heapNew<AnimDca>());
    data->shape = &target.shape;
    data->read(stream);
    return data;
}

// Evaluates directly into the joint's own srt and returns a copy of it. This goes round makeSRT
// and evalJointSRT, so afterwards the joint's values may belong to another frame than its last
// pose.
AnimJoint::SRT evalAt(AnimData& data, int joint, float frame) {
    AnimJoint& j = data.joints[joint];
    data.evalSRT(j.srt, 0, j, frame);
    return j.srt;
}

TEST(AnimDck, TextRotationKeysInterpolateInRadians) {
    AnimShape target(1);
    AnimData* data = readText(target, animText(sampleKeyedRotation(), true), "anim/turn.dck");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(target.context.data, data);
    EXPECT_STREQ(data->name, "anim/turn.dck");
    EXPECT_EQ(data->numFrames, 31);
    // The keys are at frames 0 and 30, the last of the 31 frames. Frame 40 lies past the end and
    // holds the last key's value.
    const struct {
        float frame;
        float rz;
    } cases[] = {{15.0f, kQuarterTurn}, {0.0f, 0.0f}, {30.0f, 1.5707964f}, {40.0f, 1.5707964f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const AnimJoint::SRT srt = evalAt(*data, 0, c.frame);
        EXPECT_FLOAT_EQ(srt.rotation.z, c.rz);
        EXPECT_EQ(srt.scale.x, 1.0f);
    }
}

TEST(AnimDck, BinaryValuesAreAlreadyRadians) {
    AnimFileDesc desc = sampleKeyedRotation();
    // Same layout as the sample: a constant at index 0, then two keys of time, value and tangent.
    // The second value is already pi/2; converting it again would give about 0.027 at frame 30.
    desc.rotation = {0.0f, 0.0f, 0.0f, 0.0f, 30.0f, 1.5707964f, 0.0f};
    AnimShape target(1);
    AnimData* data = readBinary(target, animBinary(desc, true), true);
    EXPECT_FLOAT_EQ(evalAt(*data, 0, 15.0f).rotation.z, kQuarterTurn);
    EXPECT_EQ(data->numAnimatedJoints, 1);
}

TEST(AnimDck, KeyCurveCases) {
    // A channel is {key count, offset in floats, tangent mode}. In mode 0 a key is three floats:
    // time, value, tangent. In mode 1 it is four: time, value, in-tangent, out-tangent.
    const struct Case {
        const char* name;
        std::vector<float> values;
        AnimParam channel;
        float time;
        float expected;
    } cases[] = {
        {"before the first key: the last key", {5, 1, 0, 9, 2, 0}, {2, 0, 0}, 2.0f, 2.0f},
        {"NaN: the last key", {0, 1, 0, 9, 2, 0}, {2, 0, 0}, kNaN, 2.0f},
        {"out-tangent of the first key, in-tangent of the second",
         {0, 0, 99, 30, 30, 0, -30, 99},
         {2, 0, 1},
         15.0f,
         7.5f},
        {"one tangent per key", {0, 0, 30, 30, 0, 30}, {2, 0, 0}, 15.0f, 0.0f},
        {"second interval", {0, 0, 0, 10, 1, 0, 20, 3, 0}, {3, 0, 0}, 20.0f, 3.0f},
        {"keys after an offset", {7, 7, 0, 0, 0, 30, 4, 0}, {2, 2, 0}, 30.0f, 4.0f},
    };
    // Halfway between two keys the tangents weigh 1/8 and -1/8. The four-float case gives 30/8 -
    // (-30)/8 = 7.5, and a 99 in the result would mean the wrong tangent was taken. With one
    // tangent of 30 on both keys they cancel: 30/8 - 30/8 = 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimValues list;
        for (const float v : c.values) list.append(v);
        EXPECT_FLOAT_EQ(evalKeyCurve(c.time, c.channel, list), c.expected);
    }
}

TEST(AnimDck, ChannelsWithoutDataTakeTheirDefaults) {
    AnimShape target(2);
    // The constructor links the animation's joints by the shape's parent indices, so this has to
    // be set before `empty` is built.
    target.shape.joints[1].parentIndex = 0;
    AnimDck empty(&target.shape, 2);
    EXPECT_EQ(empty.joints[1].parent, &empty.joints[0]);
    EXPECT_EQ(empty.joints[0].parent, nullptr);
    EXPECT_EQ(empty.numFrames, 0);
    const AnimJoint::SRT srt = evalAt(empty, 1, 3.0f);
    EXPECT_EQ(srt.scale.y, 1.0f);
    EXPECT_EQ(srt.rotation.x, 0.0f);
    EXPECT_EQ(srt.translation.z, 1.0f);  // translation too defaults to 1
}

TEST(AnimDck, ConstantGroupsFreezeAndJointsGetSlots) {
    AnimFileDesc desc = sampleKeyedRotation();
    desc.numJoints = 3;
    AnimJointDesc constant;
    // One value at offset 0 makes a channel constant, so this joint has no channel that changes
    // with the frame.
    for (auto& ch : constant.channels) ch = AnimChannelDesc{1, 0, 0};
    constant.index = 0;
    AnimJointDesc animated = desc.joints[0];
    animated.index = 1;
    AnimJointDesc second = animated;
    second.index = 2;
    desc.joints = {constant, animated, second};
    AnimShape target(3);
    AnimData* data = readText(target, animText(desc, true), "anim/three.dck");
    ASSERT_NE(data, nullptr);
    // Only joints with a changing channel get a slot, numbered in joint order: joint 0 is constant
    // and takes none, so joint 1 gets slot 0 and joint 2 slot 1.
    EXPECT_EQ(data->numAnimatedJoints, 2);
    EXPECT_EQ(data->jointSlots[1], 0);
    EXPECT_EQ(data->jointSlots[2], 1);
    EXPECT_TRUE(data->joints[0].fullyConstant());

    // The flags are read after a first evaluation, which also stores the scale of 1 that the last
    // check expects to find kept. Rotation must stay unfrozen because its z channel has two keys.
    evalAt(*data, 1, 15.0f);
    const std::uint16_t frozen = AnimJoint::kScaleFrozen | AnimJoint::kTranslationFrozen;
    EXPECT_EQ(data->joints[1].flags & (frozen | AnimJoint::kRotationFrozen), frozen);
    // A frozen group is not evaluated again.
    data->scaleValues->values[0] = 5.0f;
    EXPECT_EQ(evalAt(*data, 1, 20.0f).scale.x, 1.0f);
}

// Poses joint 0 of `kept` at `frame` under `parent` and checks the matrix, to the bit, against
// a fresh evaluation of `fresh`; returns the fresh values.
AnimJoint::SRT expectPosedAsFresh(AnimData& kept, AnimData& fresh, const Matrix4f& parent, float frame) {
    Matrix4f out;
    // The pose comes from `kept`, whose joint may hold results of earlier calls; the reference
    // values come from the other animation, so computing them cannot disturb what is being tested.
    kept.makeSRT(0, parent, out, kept.joints[0], frame);
    const AnimJoint::SRT expected = evalAt(fresh, 0, frame);
    Matrix4f local;
    local.makeSRT(expected.scale, expected.rotation, expected.translation);
    Matrix4f want;
    parent.multiplyTo(local, want);
    // The bits are compared because == takes -0.0 and 0.0 as equal. The fourth row is not compared
    // here.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(out.m[r][c]), std::bit_cast<std::uint32_t>(want.m[r][c]));
    }
    return expected;
}

// A joint keeps the local matrix of its last frame: whatever the order of the frames asked
// for, and whatever was evaluated in between, the result is that of a fresh evaluation.
TEST(AnimDck, KeptLocalMatrixMatchesAFreshEvaluation) {
    AnimShape target(1);
    // The sample's rotations are degrees, but the binary form takes them as radians, so frame 15
    // gives 45 radians. That does no harm here: what counts is that both copies agree.
    AnimData* kept = readBinary(target, animBinary(sampleKeyedRotation(), true), true);
    AnimData* fresh = readBinary(target, animBinary(sampleKeyedRotation(), true), true);
    Matrix4f parent;
    // Unequal scales, a rotation about two axes and a translation make a mistake in the local
    // matrix or in the order of multiplication show up in the product.
    parent.makeSRT(Vector3f{2.0f, 1.0f, 0.5f}, Vector3f{0.3f, 0.0f, -1.0f}, Vector3f{4.0f, 5.0f, 6.0f});
    // Frame 15 is asked for again straight away and again after the joint was moved to 20. The
    // steps at -0.0 and 0.0 follow one another because they compare equal and yet differ in their
    // bits.
    const struct Step {
        float frame;
        float evaluatedBetween;  // a direct evaluation of another frame afterwards, or NaN for none
    } steps[] = {{15.0f, kNaN}, {15.0f, 20.0f}, {15.0f, kNaN}, {20.0f, kNaN},
                 {-0.0f, kNaN}, {0.0f, 7.0f},   {0.0f, kNaN}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.frame);
        AnimJoint& joint = kept->joints[0];
        const AnimJoint::SRT expected = expectPosedAsFresh(*kept, *fresh, parent, step.frame);
        if (!std::isnan(step.evaluatedBetween)) evalAt(*kept, 0, step.evaluatedBetween);
        // The matrix may have been reused while the values stand at the frame evaluated in
        // between. Asking for the values at the step's frame must bring them back, for example
        // from 20 to 15 in the second step.
        kept->evalJointSRT(0, joint, step.frame);
        EXPECT_EQ(joint.srt.rotation.z, expected.rotation.z);
    }
}

// Creatures sharing an animation take the joint back and forth between their frames, with
// direct evaluations of other frames in between: each pose and its values are a fresh
// evaluation's.
TEST(AnimDck, FramesAskedInTurnPoseAsAFreshEvaluation) {
    AnimShape target(1);
    AnimData* kept = readBinary(target, animBinary(sampleKeyedRotation(), true), true);
    AnimData* fresh = readBinary(target, animBinary(sampleKeyedRotation(), true), true);
    Matrix4f parent;
    parent.makeSRT(Vector3f{2.0f, 1.0f, 0.5f}, Vector3f{0.3f, 0.0f, -1.0f}, Vector3f{4.0f, 5.0f, 6.0f});
    // Frames 15 and 20 take turns, so a result has to be found again, or redone, after another
    // frame was posed. A direct step at 7 or 9 then moves the values away from the poses that came
    // before it.
    const struct Step {
        float frame;
        bool direct;  // a direct evaluation, which leaves the values at another frame than the pose
    } steps[] = {{15.0f, false}, {20.0f, false}, {15.0f, false}, {20.0f, false}, {7.0f, true},
                 {15.0f, false}, {20.0f, false}, {-0.0f, false}, {0.0f, false},  {-0.0f, false},
                 {0.0f, false},  {9.0f, true},   {-0.0f, false}, {0.0f, false},  {-0.0f, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.frame << (step.direct ? " direct" : ""));
        AnimJoint& joint = kept->joints[0];
        if (step.direct) {
            evalAt(*kept, 0, step.frame);
            // A direct step checks nothing itself; its effect shows in the pose of the next step.
            continue;
        }
        const AnimJoint::SRT expected = expectPosedAsFresh(*kept, *fresh, parent, step.frame);
        // expectPosedAsFresh checks the matrix alone. The joint's values must match too, even when
        // the matrix was a kept one and the values had been left at another frame.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(joint.srt.rotation.z),
                  std::bit_cast<std::uint32_t>(expected.rotation.z));
    }
}

// A creature's kept local matrices pose its joint to the bit as a fresh evaluation does, in a
// chain and in the drawn pose, whatever animation and frame each pose asks for and whatever the
// shared joint evaluated in between.
TEST(JointLocals, KeptLocalMatricesPoseAsAFreshEvaluation) {
    ambrel::test::ScopedTestSystem system;
    ambrel::test::HeadlessGraphics gfx;
    AnimFileDesc waveDesc = sampleKeyedRotation();
    // The two animations share their key times and differ in this value, so at frame 20 a matrix
    // kept for one is wrong for the other.
    waveDesc.rotation[5] = 45.0f;  // its second key
    AnimShape kept(1);
    AnimShape fresh(1);
    AnimData* const anims[2] = {readBinary(kept, animBinary(sampleKeyedRotation(), true), true),
                                readBinary(kept, animBinary(waveDesc, true), true)};
    AnimData* const freshAnims[2] = {readBinary(fresh, animBinary(sampleKeyedRotation(), true), true),
                                     readBinary(fresh, animBinary(waveDesc, true), true)};
    for (AnimShape* target : {&kept, &fresh}) target->shape.matrixCount = 1;
    Matrix4f base;
    base.makeSRT(Vector3f{2.0f, 1.0f, 0.5f}, Vector3f{0.3f, 0.0f, -1.0f}, Vector3f{4.0f, 5.0f, 6.0f});
    // Frame 20 is asked for in animation 0, then 1, then 0 again: the frame alone does not
    // identify a kept matrix, the animation has to match as well. The same holds for the last two
    // steps at 0.0.
    const struct Step {
        int anim;  // 0 or 1: two animations of the one joint
        float frame;
    } steps[] = {{0, 15.0f}, {0, 15.0f}, {0, 20.0f}, {1, 20.0f}, {0, 20.0f}, {0, -0.0f}, {0, 0.0f}, {1, 0.0f}};
    // One object serves all the steps and forget() is not called between them, so a stale matrix
    // has to be recognised by what is asked for, not by a new tick.
    JointLocals locals;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.anim << " at " << step.frame);
        kept.context.data = anims[step.anim];
        fresh.context.data = freshAnims[step.anim];
        kept.context.frame = fresh.context.frame = step.frame;
        Matrix4f chain;
        // The chain comes first and the drawn pose second with the same locals, so the pose may
        // use what the chain kept. The reference shape is posed without locals.
        kept.shape.calcJointChain(base, 0, 0, &chain, &locals);
        Matrix4f want;
        fresh.shape.calcJointChain(base, 0, 0, &want);
        // A copy, as the step is const and updateAnim takes the frame by pointer.
        float frame = step.frame;
        kept.shape.updateAnim(gfx, base, &frame, nullptr, &locals);
        fresh.shape.updateAnim(gfx, base, &frame, nullptr);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(chain.m[r][c]), std::bit_cast<std::uint32_t>(want.m[r][c]));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(kept.shape.animMatrices[0].m[r][c]),
                          std::bit_cast<std::uint32_t>(fresh.shape.animMatrices[0].m[r][c]));
            }
        }
        // The animations' own joints move on: what the creature kept must not depend on them.
        for (AnimData* anim : anims) evalAt(*anim, 0, 7.0f);
    }
}

// What a creature kept is used until its next tick forgets it, then the joint is evaluated anew,
// also when the count of ticks wraps round.
TEST(JointLocals, ForgottenLocalMatricesAreEvaluatedAnew) {
    ambrel::test::ScopedTestSystem system;
    AnimShape target(1);
    AnimData* const anim = readBinary(target, animBinary(sampleKeyedRotation(), true), true);
    target.shape.matrixCount = 1;
    target.context.data = anim;
    target.context.frame = 15.0f;
    // The two frames must give different values: the checks below tell an evaluation from a reuse
    // by which of them the joint holds.
    const float atPose = evalAt(*anim, 0, 15.0f).rotation.z;
    const float elsewhere = evalAt(*anim, 0, 7.0f).rotation.z;
    ASSERT_NE(atPose, elsewhere);
    Matrix4f base;
    base.makeIdentity();
    // The starting counts cover a new object at 0 and both sides of the wrap. With two forget()
    // calls, 0xfffffffe goes on to 0xffffffff and 0, and 0xffffffff to 0 and 1. In no case may an
    // old or empty entry pass for a current one.
    for (const std::uint32_t firstTick : {0u, 0xfffffffeu, 0xffffffffu}) {
        SCOPED_TRACE(firstTick);
        JointLocals locals;
        locals.tick = firstTick;
        for (int tick = 0; tick < 3; ++tick) {
            // The first round runs without forget(), so a new object has to evaluate its first
            // pose at whatever count it starts.
            if (tick > 0) locals.forget();
            // The first pose of a tick has to evaluate and moves the joint from frame 7 to 15. The
            // second is served from the kept matrix, so the joint stays at 7, where the direct
            // evaluation left it.
            for (const bool kept : {false, true}) {
                // The shared joint moves on between poses: only an evaluation brings it back.
                evalAt(*anim, 0, 7.0f);
                Matrix4f chain;
                target.shape.calcJointChain(base, 0, 0, &chain, &locals);
                EXPECT_EQ(anim->joints[0].srt.rotation.z, kept ? elsewhere : atPose) << tick << " " << kept;
            }
        }
    }
}

TEST(AnimDck, SharedRotationValuesAreConvertedOnce) {
    AnimFileDesc desc = sampleKeyedRotation();
    desc.rotation.push_back(90.0f);  // value 7: a constant shared by rx and ry
    desc.joints[0].channels[AnimJoint::kRx] = AnimChannelDesc{1, 7, 0};
    desc.joints[0].channels[AnimJoint::kRy] = AnimChannelDesc{1, 7, 0};
    desc.joints[0].channels[AnimJoint::kTx] = AnimChannelDesc{1, 0, 0};
    AnimFileDesc twice = desc;
    twice.joints[0].channels[AnimJoint::kRx] = AnimChannelDesc{2, 1, 0};  // rx shares rz's keys
    // Text values are degrees. A shared 90 becomes 1.5707964 when converted once; twice would
    // leave about 0.027. In the second file two channels share whole keys, where the key times, 0
    // and 30, must stay frames and not be converted.
    for (const AnimFileDesc* d : {&desc, &twice}) {
        AnimShape target(1);
        AnimData* data = readText(target, animText(*d, true), "anim/shared.dck");
        ASSERT_NE(data, nullptr);
        const AnimJoint::SRT srt = evalAt(*data, 0, 15.0f);
        EXPECT_FLOAT_EQ(srt.rotation.z, kQuarterTurn);
        EXPECT_FLOAT_EQ(srt.rotation.x, d == &desc ? 1.5707964f : kQuarterTurn);
    }
}

// Builds a one-joint animation in which rz and tx have one sample per frame. The other channels
// are constants at offset 0, so rx and ry hold the first rotation and ty and tz the first
// translation.
AnimFileDesc perFrame(std::vector<float> rotation, std::vector<float> translation, int frames) {
    AnimFileDesc d;
    d.numFrames = frames;
    d.scale = {1.0f};
    d.rotation = std::move(rotation);
    d.translation = std::move(translation);
    AnimJointDesc joint;
    for (auto& ch : joint.channels) ch = AnimChannelDesc{1, 0, 0};
    // The sizes are read from the description, since the parameters have been moved from by now.
    joint.channels[AnimJoint::kRz] = AnimChannelDesc{int(d.rotation.size()), 0, 0};
    joint.channels[AnimJoint::kTx] = AnimChannelDesc{int(d.translation.size()), 0, 0};
    d.joints = {joint};
    return d;
}

TEST(AnimDca, CatmullRomSamples) {
    // From 3.0 to -3.0 the short way is up across pi, by about 0.283, so halfway is 3.1415927;
    // plain interpolation would give 0. Translation does not wrap: halfway from 0 to 2 is 1.
    const struct Case {
        const char* name;
        AnimFileDesc desc;
        float frame;
        float rz;
        float tx;
    } cases[] = {
        {"rotation wraps across +-pi", perFrame({3.0f, -3.0f}, {0.0f, 2.0f}, 2), 0.5f, 3.1415927f, 1.0f},
        {"last frame and beyond: last sample", perFrame({1, 2, 3}, {1, 2, 3}, 3), 2.5f, 3.0f, 3.0f},
        {"on a sample", perFrame({1, 2, 3, 4}, {4, 3, 2, 1}, 4), 1.0f, 2.0f, 3.0f},
        {"before the first sample: held", perFrame({1, 2, 3}, {5, 6, 7}, 3), -4.0f, 1.0f, 5.0f},
        {"NaN: the first sample", perFrame({1, 2, 3}, {5, 6, 7}, 3), kNaN, 1.0f, 5.0f},
        {"far beyond: last sample", perFrame({1, 2, 3}, {5, 6, 7}, 3), 1e30f, 3.0f, 7.0f},
    };
    // Frames outside the samples are held at the nearest end, unlike key curves, which give their
    // last key before the first one and for NaN. The frame 1e30 does not fit an int, so it cannot
    // simply be converted to a sample index.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimShape target(1);
        AnimData* data = readBinary(target, animBinary(c.desc, false), false);
        const AnimJoint::SRT srt = evalAt(*data, 0, c.frame);
        EXPECT_NEAR(srt.rotation.z, c.rz, 1e-5f);
        EXPECT_NEAR(srt.translation.x, c.tx, 1e-5f);
    }
}

TEST(AnimDca, TextRotationsAreConvertedAsRead) {
    AnimShape target(1);
    // A value other than 0, so that a reset would be noticed. Key-framed loads do reset the frame.
    target.context.frame = 5.0f;
    AnimData* data = readText(target, animText(perFrame({90.0f, 180.0f}, {0.0f, 0.0f}, 2), false), "anim/spin.dca");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(target.context.frame, 5.0f);  // a per-frame load leaves the frame
    EXPECT_FLOAT_EQ(evalAt(*data, 0, 0.0f).rotation.z, 1.5707964f);
}

TEST(AnimText, LogsAndJointCountMismatch) {
    // Sets how many scale values the file holds and whether it declares the sizes of its lists.
    // The count does not affect the pose, as all the values are 1.
    const auto withCount = [](int values, bool declare) {
        AnimFileDesc d = sampleKeyedRotation();
        d.declareSizes = declare;
        d.scale.assign(static_cast<std::size_t>(values), 1.0f);
        return d;
    };
    const struct Case {
        const char* name;
        std::string text;
        const char* path;
        int shapeJoints;
        bool loaded;
        std::vector<std::string> lines;
    } cases[] = {
        {"exact size logs nothing", animText(withCount(1, true), true), "a.dck", 1, true, {}},
        {"declared size above the values",
         [&] {
             // Changes the declared size to 100 and leaves the 99 values, so the two disagree. The
             // 7 is the length of "size 99". The lambda is called on the spot to give the case its
             // text.
             std::string t = animText(withCount(99, true), true);
             t.replace(t.find("size 99"), 7, "size 100");
             return t;
         }(),
         "a.dck",
         1,
         true,
         {"shapeBase: got 99 scaling values"}},
        {"no declared size",
         animText(withCount(99, false), true),
         "a.dck",
         1,
         true,
         {"shapeBase: got 99 scaling values", "shapeBase: got 7 rotation values", "shapeBase: got 1 translate values"}},
        {"key-framed with too few joints is dropped",
         animText(withCount(1, true), true),
         "anim/walk.dck",
         2,
         false,
         {"shapeBase: (anim/walk.dck) NUMJOINTS DOES NOT MATCH, THINGS MIGHT GO WRONG!!!",
          "shapeBase: returning NULL anim!!"}},
        {"per-frame with too few joints is kept",
         animText(perFrame({1}, {1}, 1), false),
         "anim/walk.dca",
         2,
         true,
         {"shapeBase: NUMJOINTS DOES NOT MATCH, THINGS MIGHT GO WRONG!!!"}},
        {"other extension reads nothing",
         animText(withCount(1, true), true),
         "anim/walk.txt",
         1,
         false,
         {"shapeBase: returning NULL anim!!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimShape target(c.shapeJoints);
        target.context.frame = 3.0f;
        ambrel::test::CapturedLog log;
        AnimData* data = readText(target, c.text, c.path);
        // The whole log is compared, so an extra line or another order fails as well as a missing
        // line.
        std::string expected;
        for (const auto& line : c.lines) expected += line + "\n";
        EXPECT_EQ(log.take(), expected);
        EXPECT_EQ(data != nullptr, c.loaded);
        // The context holds what the loader returned, null included when the animation is dropped.
        EXPECT_EQ(target.context.data, data);
        // A key-framed load sets the frame back to 0 even when the animation is then dropped for
        // its joint count, as in the walk.dck case.
        if (std::string(c.path).find(".dck") != std::string::npos) {
            EXPECT_EQ(target.context.frame, 0.0f);
        }
    }
}

TEST(AnimText, BrokenFilesAreRejectedWithTheirName) {
    AnimFileDesc base = sampleKeyedRotation();
    // Changes a copy of the valid sample, so each case breaks one thing and the expected message
    // can name exactly that.
    const auto mutated = [&](const std::function<void(AnimFileDesc&)>& change) {
        AnimFileDesc d = base;
        change(d);
        return d;
    };
    const struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"joint index beyond numjoints", animText(mutated([](AnimFileDesc& d) { d.joints[0].index = 3; }), true),
         "anim/bad.dck: joint 3 is outside the 1 joints of the animation"},
        {"channel past its list",
         animText(mutated([](AnimFileDesc& d) {
                      // Two keys of three floats from offset 5 would end at 11, past the 7
                      // rotation values. The limit is on the floats the keys take up, though the
                      // message gives the key count.
                      d.joints[0].channels[5] = AnimChannelDesc{2, 5, 0};
                  }),
                  true),
         "anim/bad.dck: joint 0 channel 5: 2 values from 5 pass the 7 values of its list"},
        {"constant past its list",
         animText(mutated([](AnimFileDesc& d) {
                      // A constant takes one float, and index 1 is already past a list of one
                      // value.
                      d.joints[0].channels[7] = AnimChannelDesc{1, 1, 0};
                  }),
                  true),
         "joint 0 channel 7: 1 values from 1 pass the 1 values"},
        {"negative offset",
         animText(mutated([](AnimFileDesc& d) {
                      d.joints[0].channels[0] = AnimChannelDesc{1, -1, 0};
                  }),
                  true),
         "joint 0 channel 0"},
        {"negative joint count", animText(mutated([](AnimFileDesc& d) { d.numJoints = -1; }), true),
         "anim/bad.dck: joint count -1 is outside 0..32767"},
        {"negative frame count", animText(mutated([](AnimFileDesc& d) { d.numFrames = -5; }), true),
         "anim/bad.dck: frame count -5 is outside"},
        {"parent beyond the joints", animText(mutated([](AnimFileDesc& d) { d.joints[0].parent = 4; }), true),
         "anim/bad.dck: joint 4 is outside"},
        {"declared size beyond the text", "<KEY_SCALING> { size 1000000 float 1 }",
         "value list size 1000000 does not fit"},
        {"joint before numjoints", "<JOINT> { index 0 sx_param 1 0 0 }", "joint 0 is outside the 0 joints"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimShape target(1);
        // The text is cut or damaged in the sense of its contents, so the rejection comes while
        // reading; nothing is evaluated. Some expected texts leave out the file name, as a part of
        // the message is enough to match.
        const std::string message = panicMessageOf([&] { readText(target, c.text, "anim/bad.dck"); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(AnimBinary, BrokenObjectsAreRejectedWithTheirName) {
    const std::vector<std::uint8_t> good = animBinary(sampleKeyedRotation(), true);
    // Overwrites bytes in place, so the length and the position of all later fields stay as the
    // layout below says. Numbers are big-endian: {0, 0, 0x03, 0xE8} is 1000.
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> out = good;
        for (std::size_t i = 0; i < bytes.size(); ++i) out[at + i] = bytes[i];
        return out;
    };
    // Layout: joints, frames, 1 scale value, 7 rotation values, 1 translation value, then the joint.
    constexpr std::size_t kScaleCount = 8;
    // Two header counts take 8 bytes; each list is a 4-byte count and its floats: 4 + 4, 4 + 28
    // and 4 + 4. The joint starts at 56 with its index and parent, then nine channels of 12 bytes.
    // The offset of channel 5 is therefore at 56 + 8 + 60 + 4 = 128.
    constexpr std::size_t kJoint = 8 + 8 + 32 + 8;
    const struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"cut inside a value", std::vector<std::uint8_t>(good.begin(), good.begin() + 6),
         "anim/bundle.arc: file ends early"},
        {"cut inside the values", std::vector<std::uint8_t>(good.begin(), good.begin() + 20),
         "7 animation value records need at least"},
        {"cut inside the joints", std::vector<std::uint8_t>(good.begin(), good.end() - 10),
         "1 animation joint records need at least"},
        {"negative value count", patched(kScaleCount, {0xFF, 0xFF, 0xFF, 0xFF}), "negative animation value count -1"},
        {"more joints than the data", patched(0, {0, 0, 0x03, 0xE8}), "1000 animation joint records need at least"},
        {"joint count beyond slots", patched(0, {0, 1, 0, 0}), "joint count 65536 is outside 0..32767"},
        {"parent outside", patched(kJoint + 4, {0, 0, 0, 3}), "animation joint parent 3 is outside 0..0"},
        {"joint index outside", patched(kJoint, {0, 0, 0, 1}), "animation joint index 1 is outside 0..0"},
        {"offset past its list", patched(kJoint + 8 + 5 * 12 + 4, {0, 0, 0, 4}), "joint 0 channel 5: 2 values from 4"},
        {"frame count beyond any animation", patched(4, {0x7F, 0, 0, 0}), "frame count 2130706432 is outside"},
    };
    // The cut at 20 bytes falls right after the rotation count, so 7 is read and found to need
    // more data than remain. Counts are checked against the rest of the data or a fixed range
    // before they are used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimShape target(1);
        const std::string message = panicMessageOf([&] { readBinary(target, c.bytes, true); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// Damaged copies of valid animations in all four forms either load (and evaluate at any frame)
// or are rejected with a message; any out-of-bounds access shows up under the sanitizers.
TEST(AnimData, MutatedAnimationsLoadOrFailCleanly) {
    AnimFileDesc keyed = sampleKeyedRotation();
    // Adds a channel with four floats per key, two keys filling the eight translation values, so
    // that the damage reaches both tangent modes.
    keyed.joints[0].channels[AnimJoint::kTy] = AnimChannelDesc{2, 0, 1};
    keyed.translation = {0, 1, -1, 2, 30, 3, 1, 0};
    const AnimFileDesc frames = perFrame({10, 20, 170, -170}, {1, 2, 3, 4}, 4);
    const std::string dck = animText(keyed, true);
    const std::string dca = animText(frames, false);
    const std::vector<std::uint8_t> dckBinary = animBinary(keyed, true);
    const std::vector<std::uint8_t> dcaBinary = animBinary(frames, false);

    // The fixed seed makes the rounds the same on each run, so a failing round can be repeated. A
    // change in the number or order of random() calls gives other damage from there on.
    std::mt19937 random(77031u);
    constexpr int kRounds = 4000;
    constexpr float kFrames[] = {0.0f, 0.5f, 7.25f, 30.0f, -2.0f, kNaN, 1e9f};
    int loaded = 0;
    int rejected = 0;
    PanicCatcher catcher;
    for (int round = 0; round < kRounds; ++round) {
        // The forms take turns, 1000 rounds each: 0 key-framed text, 1 per-frame text, 2
        // key-framed binary, 3 per-frame binary.
        const int form = round % 4;
        std::vector<std::uint8_t> bytes;
        if (form == 0) bytes.assign(dck.begin(), dck.end());
        if (form == 1) bytes.assign(dca.begin(), dca.end());
        if (form == 2) bytes = dckBinary;
        if (form == 3) bytes = dcaBinary;
        const int edits = 1 + int(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
                case 0:
                    bytes[at] = std::uint8_t(random());
                    break;
                case 1:
                    bytes[at] ^= std::uint8_t(1u << (random() % 8));
                    break;
                case 2:
                    // Picks one of 14 characters that mean something in the text form, so that
                    // numbers and braces change in ways the parser gets further with than with
                    // random bytes.
                    bytes[at] = std::uint8_t("0123456789-{} "[random() % 14]);
                    break;
                default:
                    bytes[at] = 0xFF;
                    break;
            }
        }
        // One round in ten is cut short, possibly to nothing. This has to follow the edits, which
        // take a remainder by the size and could not work on empty data.
        if (random() % 10 == 0) bytes.resize(random() % bytes.size());
        AnimShape target(1);
        try {
            AnimData* data = nullptr;
            if (form < 2) {
                data = readText(target, std::string(bytes.begin(), bytes.end()), form == 0 ? "f.dck" : "f.dca");
            } else {
                data = readBinary(target, bytes, form == 2, "f.arc");
            }
            if (data != nullptr) {
                // Damage can change the joint count, so the loop goes by the loaded animation and
                // not by the one-joint shape. A null result, such as a dropped key-framed file,
                // counts as loaded.
                for (int j = 0; j < data->numJoints; ++j) {
                    for (const float f : kFrames) evalAt(*data, j, f);
                }
            }
            ++loaded;
        } catch (const Panic& panic) {
            const std::string message = panic.what();
            EXPECT_TRUE(message.find("f.dck: ") != std::string::npos || message.find("f.dca: ") != std::string::npos ||
                        message.find("f.arc: ") != std::string::npos)
                << message;
            ++rejected;
        }
    }
    // Both outcomes must occur, or the rounds would have tested just one of the two paths.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(rejected, 0);
}

class LoadAnimDataTest : public ambrel::test::OpenFileTest {};

TEST_F(LoadAnimDataTest, OpensThroughTheSystemOrLogsTheMissingFile) {
    // The file is written below dataDir and opened without that prefix, so the load also checks
    // that the path is resolved against the data directory.
    writeDiscFile("dataDir/anim/turn.dck", [] {
        const std::string text = animText(sampleKeyedRotation(), true);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }());
    AnimShape target(1);
    AnimData* data = loadAnimData(&target.shape, "anim/turn.dck", true);
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(evalAt(*data, 0, 15.0f).rotation.z, kQuarterTurn);

    // Capturing starts after the good load, so the log holds the failed one. Failing to open gives
    // null and keeps the earlier animation attached.
    ambrel::test::CapturedLog log;
    EXPECT_EQ(loadAnimData(&target.shape, "anim/missing.dck", true), nullptr);
    EXPECT_NE(log.take().find("shapeBase: failed to open anim/missing.dck"), std::string::npos);
    EXPECT_EQ(target.context.data, data);  // the shape is untouched
}

}  // namespace
