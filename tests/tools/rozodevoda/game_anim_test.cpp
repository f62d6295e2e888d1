/*
 * Checks how channel references are sampled from a flat pool of floats, how a bundle file of
 * animations is loaded, and how a pose is built from an animation. The sampling tests pass a pool,
 * a reference made of count, offset and tangent flag, a time, and a fallback that comes back when
 * the reference does not fit. The loading tests write a bundle into a temporary folder and read it
 * back from disk. The pose test fills its animation by hand and needs no file.
 */
#include "tools/rozodevoda/fit/game_anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/support/anim_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/texture_writer.h"

namespace {

using ambrel::test::AnimChannelDesc;
using ambrel::test::AnimFileDesc;
using ambrel::test::AnimJointDesc;
using ambrel::test::BundleWriter;
using mm::ChannelRef;

TEST(KeyedChannelTest, SamplesConstantsHermiteKeysAndBadReferences) {
    // Keys (0, 0, tangent 0), (30, 3, tangent 0), then a constant 7 stored last.
    const std::vector<float> values = {0, 0, 0, 30, 3, 0, 7};
    // With tangent flag 0 a key is three floats, so two keys from offset 0 take floats 0 to 5 of
    // the seven. With flag 1 a key is four floats, since the in and out tangents are separate.
    const ChannelRef two{2, 0, 0};
    const ChannelRef constant{1, 6, 0};
    struct Case {
        ChannelRef channel;
        float time;
        float expected;
    };
    // The bound is offset plus count times stride against seven floats. {1, 6, 0} needs 6 + 3 = 9
    // and gets the fallback, while {1, 3, 1} needs 3 + 4 = 7, fits, and reads float 3, which is
    // 30. For 0x40000001 keys of four floats a 32-bit product would be 4 and would pass.
    const Case cases[] = {
        {two, 0.0f, 0.0f},
        {two, 15.0f, 1.5f},  // halfway with flat tangents
        {two, 30.0f, 3.0f},
        {two, -5.0f, 3.0f},  // before the first key: the last key's value
        {two, 40.0f, 3.0f},
        {constant, 99.0f, -1.0f},  // one key needs a whole key's room, stored last too
        {{1, 4, 0}, 99.0f, 3.0f},  // a constant is its first float, whatever the time
        {{1, 3, 1}, 99.0f, 30.0f},
        {{3, 0, 0}, 1.0f, -1.0f},  // three keys do not fit
        {{0, 0, 0}, 1.0f, -1.0f},
        {{2, -1, 0}, 1.0f, -1.0f},
        // A count whose stride times count wraps to a small bound in 32 bits.
        {{0x40000001, 0, 1}, 1.0f, -1.0f},
        {{0x40000001, 0, 0}, 1.0f, -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(mm::sampleKeyedChannel(values, c.channel, c.time, -1.0f), c.expected, 1e-5f)
            << c.channel.count << " at " << c.time;
    // With in and out tangents a rising out-tangent lifts the curve before its middle.
    const std::vector<float> tangents = {0, 0, 0, 30, 30, 1, 0, 0};
    // The first key is (0, 0, in 0, out 30) and the second (30, 1, in 0, out 0), so time 5 is a
    // sixth of the way between them.
    EXPECT_GT(mm::sampleKeyedChannel(tangents, {2, 0, 1}, 5.0f, 0.0f), 0.0f);
}

TEST(FrameChannelTest, InterpolatesFramesAndWrapsAngles) {
    const std::vector<float> ramp = {0, 1, 2, 3};
    // A frame channel holds one float per frame, so time 1.5 mixes frames 1 and 2. Times outside
    // the range clamp at both ends, unlike the keyed sampler, which answers an early time with its
    // last key.
    EXPECT_NEAR(mm::sampleFrameChannel(ramp, {4, 0, 0}, 1.5f, false, -1.0f), 1.5f, 1e-5f);
    EXPECT_EQ(mm::sampleFrameChannel(ramp, {4, 0, 0}, 9.0f, false, -1.0f), 3.0f);
    EXPECT_EQ(mm::sampleFrameChannel(ramp, {1, 2, 0}, 0.7f, false, -1.0f), 2.0f);
    EXPECT_EQ(mm::sampleFrameChannel(ramp, {4, 0, 0}, -2.5f, false, -1.0f), 0.0f);
    EXPECT_EQ(mm::sampleFrameChannel(ramp, {5, 0, 0}, 1.0f, false, -1.0f), -1.0f);
    // Offset 1 plus count 0x7fffffff overflows a signed 32-bit sum, so the range check must not
    // add them in that type.
    EXPECT_EQ(mm::sampleFrameChannel(ramp, {0x7fffffff, 1, 0}, 1.0f, false, -1.0f), -1.0f);
    // From 3.1 to -3.1 the short way is through pi.
    const std::vector<float> turn = {3.1f, -3.1f};
    // The short way is 2 pi - 6.2, about 0.083, which puts the middle at pi; fabs accepts either
    // sign of it. Without the angle flag the plain mean, 0, comes back.
    const float middle = mm::sampleFrameChannel(turn, {2, 0, 0}, 0.5f, true, 0.0f);
    EXPECT_GT(std::fabs(middle), 3.1f);
    EXPECT_NEAR(mm::sampleFrameChannel(turn, {2, 0, 0}, 0.5f, false, 0.0f), 0.0f, 1e-5f);
}

// A bundle entry of 12 joints: joint 0's translation x runs 0..frames-1 per frame.
AnimFileDesc walk(int joints, int frames) {
    AnimFileDesc d;
    d.numJoints = joints;
    d.numFrames = frames;
    // Pools that start with the neutral value let the reference {1, 0, 0} serve any channel: it
    // reads scale 1, rotation 0 or translation 0.
    d.scale = {1.0f};
    d.rotation = {0.0f};
    for (int f = 0; f < frames; ++f) d.translation.push_back(static_cast<float>(f));
    for (int j = 0; j < joints; ++j) {
        AnimJointDesc joint;
        joint.index = j;
        joint.parent = j - 1;
        for (int c = 0; c < 9; ++c) joint.channels[static_cast<std::size_t>(c)] = AnimChannelDesc{1, 0, 0};
        if (j == 0) joint.channels[6] = AnimChannelDesc{frames, 0, 0};
        d.joints.push_back(joint);
    }
    return d;
}

class AnimationBundleTest : public ambrel::test::TempDirTest {
protected:
    // Each call replaces the same file. The temporary stream is destroyed at the end of its
    // statement, which flushes and closes it before the path is loaded.
    std::string write(const std::vector<std::uint8_t>& bytes) {
        const std::string file = path("bluModel.anm");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
};

// Five entries give two animations: the texture is skipped, the eleven-joint entry is passed over
// for its joint count, and the last entry, eight bytes short, does not undo what was read before
// it.
TEST_F(AnimationBundleTest, KeepsTwelveJointAnimationsUntilTheFirstDamage) {
    const auto good = ambrel::test::animBinary(walk(12, 20), false);
    auto cut = ambrel::test::animBinary(walk(12, 20), true);
    cut.resize(cut.size() - 8);
    const std::string file =
        write(BundleWriter()
                  .object(BundleWriter::kDcaAnimation, "anims/walk.dca", good)
                  .object(BundleWriter::kTextureImage, "tex.bti", {1, 2, 3, 4})
                  .object(BundleWriter::kDcaAnimation, "eleven", ambrel::test::animBinary(walk(11, 20), false))
                  .object(BundleWriter::kDckAnimation, "anims\\run.dck", ambrel::test::animBinary(walk(12, 5), true))
                  .object(BundleWriter::kDckAnimation, "cut.dck", cut)
                  .file());
    // Starting with three blank elements shows that loading replaces the list and does not append
    // to it.
    std::vector<mm::GameAnim> anims(3);
    std::string error;
    ASSERT_TRUE(mm::loadAnimations(file, anims, error)) << error;
    ASSERT_EQ(anims.size(), 2u);
    EXPECT_EQ(anims[0].name, "anims/walk.dca");
    EXPECT_EQ(anims[0].shortName, "walk");
    EXPECT_FALSE(anims[0].keyed);
    EXPECT_EQ(anims[0].frameCount, 20);
    EXPECT_EQ(anims[0].tracks.size(), 12u);
    EXPECT_EQ(anims[1].shortName, "run");
    EXPECT_TRUE(anims[1].keyed);
}

// A file that opens but yields nothing empties the caller's list, while a file that is not found
// leaves the list as it was.
TEST_F(AnimationBundleTest, FailuresNameTheFile) {
    const auto eleven = ambrel::test::animBinary(walk(11, 20), false);
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* ending;
    };
    const Case cases[] = {
        {BundleWriter().object(BundleWriter::kDcaAnimation, "eleven", eleven).file(), ": no animations"},
        {BundleWriter()
             .object(BundleWriter::kDcaAnimation, "zero", ambrel::test::animBinary(walk(12, 0), false))
             .file(),
         ": no animations"},
        {BundleWriter().object(1, "big", {1, 2, 3, 4}, 100000).file(), ": no animations"},
        {{0x80, 0, 0, 1}, ": no animations"},
        {{0, 0}, ": no animations"},
    };
    for (const Case& c : cases) {
        const std::string file = write(c.bytes);
        std::vector<mm::GameAnim> anims(2);
        std::string error;
        EXPECT_FALSE(mm::loadAnimations(file, anims, error));
        EXPECT_EQ(error, file + c.ending);
        EXPECT_TRUE(anims.empty());
    }
    std::vector<mm::GameAnim> kept(2);
    std::string error;
    EXPECT_FALSE(mm::loadAnimations(path("none.anm"), kept, error));
    EXPECT_EQ(error, path("none.anm") + ": not found");
    EXPECT_EQ(kept.size(), 2u);
}

// Scale 1 and rotation 0 make each joint a pure translation, so the expected entries are plain
// sums. Time 45 wraps over 20 frames to frame 5, the root's x. The child adds its own y 2 to the
// root's y 2, which gives 4.
TEST(EvalPoseTest, LoopsTheAnimationAndChainsParentsBeforeChildren) {
    mm::GameAnim anim;
    anim.frameCount = 20;
    anim.scaleValues = {1.0f};
    anim.rotationValues = {0.0f};
    for (int f = 0; f < 20; ++f) anim.translationValues.push_back(static_cast<float>(f));
    anim.translationValues.push_back(2.0f);  // a constant for the child's y
    mm::JointTrack root;
    for (auto& c : root.channels) c = {1, 0, 0};
    root.channels[6] = {20, 0, 0};
    // Float 20 is the 2 pushed after frames 0 to 19; the child copied from this track keeps the
    // same local y.
    root.channels[7] = {1, 20, 0};
    root.channels[8] = {1, 0, 0};
    for (int c = 0; c < 3; ++c) root.channels[static_cast<std::size_t>(c)] = {1, 0, 0};
    mm::JointTrack child = root;
    child.channels[6] = {1, 0, 0};
    anim.tracks = {root, child, child};
    std::vector<ambrel::Mtx34> pose;
    // Joint 2's parent stands after it: it is a root.
    mm::evalPose(anim, 45.0f, {-1, 0, 3, 2}, pose);
    ASSERT_EQ(pose.size(), 4u);
    EXPECT_NEAR(pose[0].m[0][3], 5.0f, 1e-4f);
    EXPECT_NEAR(pose[1].m[0][3], 5.0f, 1e-4f);
    EXPECT_NEAR(pose[1].m[1][3], 4.0f, 1e-4f);
    EXPECT_NEAR(pose[2].m[1][3], 2.0f, 1e-4f);
    EXPECT_NEAR(pose[3].m[1][3], 2.0f, 1e-4f);  // no track: the identity under joint 2
    // Negative times clamp and do not wrap: -7 gives frame 0, not frame 13.
    mm::evalPose(anim, -7.0f, {-1}, pose);
    EXPECT_NEAR(pose[0].m[0][3], 0.0f, 1e-5f);
}

}  // namespace
