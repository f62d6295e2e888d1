/*
 * Checks how an imported model is fitted to the game's 12-joint skeleton, on a hand-built
 * reference and a stick figure made of points. The tests follow the order of the work. The model
 * is turned and placed on the reference's floor, markers are found from its shape, limbs may be
 * straightened, and the fit then gives joint positions and weights for posing. Markers have to be
 * placed before a fit, which reads them from its settings. Left is +x throughout.
 */
#include "tools/rozodevoda/fit/skeleton_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tools/rozodevoda/fit/placement.h"
#include "tools/rozodevoda/fit/posing.h"

namespace {

using mm::Vec3f;

constexpr float kTol = 1e-4f;

// A reference skeleton 12 high to the top of its body, stem joints above the head; joint 4's
// vertices (the stem) stand above the body.
mm::RefModel referenceModel() {
    mm::RefModel ref;
    const Vec3f joints[12] = {{0, 5, 0},  {0, 5, 0},  {0, 10, 0}, {0, 11, 0}, {0, 12, 0},    {0, 13, 0},
                              {0, 14, 0}, {-3, 9, 0}, {3, 9, 0},  {0, 5, 0},  {-1.5f, 5, 0}, {1.5f, 5, 0}};
    // The bind matrices hold translations alone, so expected positions can be read straight from
    // the table above.
    for (int j = 0; j < 12; ++j) ref.jointMatrices[static_cast<std::size_t>(j)] = mm::translationMatrix(joints[j]);
    // The stem is the chain 4, 5, 6 on joint 2, the arms 7 and 8 hang on joint 1, and the legs 10
    // and 11 on joint 9. Each parent comes before its children.
    ref.parents = {-1, 0, 1, 2, 2, 4, 5, 1, 1, 0, 9, 9};
    const auto corner = [](Vec3f p, int joint) {
        mm::ImpVertex v;
        v.pos = p;
        v.joints = {joint, 0, 0, 0};
        v.weights = {1, 0, 0, 0};
        return v;
    };
    // The body: one triangle from the floor to the top of the head; the arm: one reaching down.
    ref.verts = {corner({-1, 0, 0}, 1), corner({1, 0, 0}, 1),     corner({0, 12, 0}, 2),
                 corner({-3, 9, 0}, 7), corner({-3.5f, 6, 0}, 7), corner({-2.5f, 6, 0}, 7),
                 corner({0, 12, 0}, 4), corner({0.2f, 13, 0}, 5), corner({0, 14, 0}, 6)};
    ref.triMaterial = {0, 0, 1};
    ref.boundsMin = {-3.5f, 0, 0};
    ref.boundsMax = {1, 14, 0};
    // Lower than boundsMax, which includes the stem up to 14. Models are scaled to this height,
    // not to the whole 14.
    ref.bodyTop = 12.0f;
    return ref;
}

// A figure of points (each a triangle of one corner thrice): two legs at x = +-0.2 up to 0.9,
// a torso from 0.9 to 1.5, a head to 1.8, and arms hanging down or spread to x = +-0.9.
mm::ImpModel figure(bool spread, float depth = 0.0f) {
    mm::ImpModel model;
    const auto point = [&](float x, float y, float z) {
        mm::ImpVertex v;
        v.pos = {x, y, z};
        // Three equal corners keep the list a valid set of triangles while the shape is carried by
        // positions alone.
        model.verts.insert(model.verts.end(), 3, v);
        model.triMaterial.push_back(0);
    };
    for (float y = 0.0f; y < 0.9f; y += 0.01f) {
        point(-0.2f, y, 0.0f);
        point(0.2f, y, 0.0f);
    }
    for (float y = 0.9f; y <= 1.8f; y += 0.01f)
        for (float x = -0.2f; x <= 0.21f; x += 0.05f) point(x, y, 0.0f);
    if (spread) {
        for (float x = 0.25f; x <= 0.901f; x += 0.01f) {
            point(x, 1.4f, 0.0f);
            point(-x, 1.4f, 0.0f);
        }
    } else {
        for (float y = 0.95f; y <= 1.4f; y += 0.01f) {
            point(0.3f, y, 0.0f);
            point(-0.3f, y, 0.0f);
        }
    }
    // One far point on the floor stretches the figure along z without changing its height, which
    // is what the lying-down test needs.
    if (depth > 0.0f) point(0.0f, 0.0f, depth);
    model.materials.resize(1);
    return model;
}

TEST(PlacementTest, OrientationTurnsByQuarterFacingAndLying) {
    struct Case {
        bool facing;
        int quarter;
        bool lying;
        Vec3f in;
        Vec3f out;
    };
    // Quarter 1 turns +x to -z and quarter -1 turns it to +z. In the third case the half turn for
    // the facing and two quarters add up to a full turn, so the point comes back unchanged.
    const Case cases[] = {
        {false, 0, false, {1, 2, 3}, {1, 2, 3}},
        {true, 0, false, {1, 2, 3}, {-1, 2, -3}},  // a VRM 0 model is turned half a revolution
        {true, 2, false, {1, 2, 3}, {1, 2, 3}},
        {false, 1, false, {1, 0, 0}, {0, 0, -1}},
        {false, -1, false, {1, 0, 0}, {0, 0, 1}},
        {false, 0, true, {1, 2, 3}, {1, 3, -2}},  // lying with the head towards +Z stands up
    };
    for (const Case& c : cases) {
        const Vec3f p = mm::transformPoint(mm::orientationMatrix(c.facing, c.quarter, c.lying), c.in);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.out[k], kTol) << c.facing << c.quarter << c.lying << k;
    }
}

TEST(PlacementTest, ThePlacedModelStandsOnTheReferenceFloorAsTallAsItsBody) {
    mm::ImpModel model = figure(false);
    // Moves the figure away from the origin, so the placement has to bring its feet back to the
    // reference's floor and centre.
    for (mm::ImpVertex& v : model.verts) v.pos = mm::add(v.pos, {10.0f, 3.0f, -4.0f});
    const mm::RefModel ref = referenceModel();
    mm::FitSettings settings;
    settings.offsetY = 0.5f;
    const ambrel::Mtx34 m = mm::placementMatrix(model, ref, settings);
    // The figure's 1.8 is scaled to the body's 12, and the offset then lifts everything by 0.5:
    // the feet come to 0.5 and the head to 12.5.
    EXPECT_NEAR(mm::transformPoint(m, {10.0f, 3.0f, -4.0f})[1], 0.5f, kTol);
    EXPECT_NEAR(mm::transformPoint(m, {10.0f, 4.8f, -4.0f})[1], 12.5f, kTol);
    EXPECT_NEAR(mm::transformPoint(m, {10.0f, 3.0f, -4.0f})[0], 0.0f, kTol);
    settings.scale = 0.0f;  // never below 0.05
    EXPECT_NEAR(mm::transformPoint(mm::placementMatrix(model, ref, settings), {10.0f, 4.8f, -4.0f})[1],
                0.5f + 12.0f * 0.05f, kTol);
    // A built model is in game space already: only its scale and offsets apply.
    settings.fromAhm = true;
    settings.scale = 2.0f;
    settings.offsetZ = 1.0f;
    // (1, 1, 1) times 2, plus 0.5 on y and 1 on z, is (2, 2.5, 3). Nothing is centred or scaled to
    // the body's height here.
    const Vec3f p = mm::transformPoint(mm::placementMatrix(model, ref, settings), {1.0f, 1.0f, 1.0f});
    EXPECT_NEAR(p[0], 2.0f, kTol);
    EXPECT_NEAR(p[1], 2.5f, kTol);
    EXPECT_NEAR(p[2], 3.0f, kTol);
}

TEST(PlacementTest, AutoOrientLaysALongMeshDown) {
    const mm::RefModel ref = referenceModel();
    // Twice as long as high counts as lying and one and a half times does not, so the limit is
    // somewhere between the two.
    for (const auto& [length, lying] : {std::pair{2.0f * 1.8f, true}, std::pair{1.5f * 1.8f, false}}) {
        mm::FitSettings settings;
        // These values differ from the defaults to show that orienting a model resets the scale
        // and drops hand-placed markers.
        settings.scale = 3.0f;
        settings.markersCustom = true;
        mm::autoOrient(figure(false, length), ref, settings);
        EXPECT_EQ(settings.lyingDown, lying) << length;
        EXPECT_EQ(settings.scale, 1.0f);
        EXPECT_FALSE(settings.markersCustom);
    }
}

TEST(PlacementTest, SkinnedModelWhoseLeftArmLiesRightIsTurnedAround) {
    mm::ImpModel model = figure(false);
    model.hasSkeleton = true;
    mm::ImpBone hips{"Hips", "", -1, {0, 0.9f, 0}};
    // The left arm's bone lies at negative x, the right side in game space, so the model faces
    // backwards and needs two quarters, half a turn.
    mm::ImpBone arm{"LeftArm", "", 0, {-0.3f, 1.4f, 0}};
    model.bones = {hips, arm};
    mm::FitSettings settings;
    mm::autoOrient(model, referenceModel(), settings);
    EXPECT_EQ(settings.quarter, 2);
    // The settings still hold quarter 2 from the first call. Getting 0 shows that the turn is
    // worked out afresh and not added to the old one.
    model.bones[1].pos[0] = 0.3f;
    mm::autoOrient(model, referenceModel(), settings);
    EXPECT_EQ(settings.quarter, 0);
}

TEST(PlacementTest, MarkersFollowTheShapeOfLegsTorsoAndArms) {
    const mm::RefModel ref = referenceModel();
    mm::FitSettings settings;
    // The scale is 6.67, so the legs at 0.2 end at about 1.33 from the middle.
    const float s = 12.0f / 1.8f;  // placed units per model unit
    const mm::MarkerSet down = mm::autoPlaceMarkers(figure(false), ref, settings);
    const auto& d = down.points;
    EXPECT_NEAR(d[mm::kLHip][0], 0.2f * s, 0.01f);
    EXPECT_NEAR(d[mm::kRHip][0], -0.2f * s, 0.01f);
    EXPECT_NEAR(d[mm::kLHip][1], 0.89f * s, 0.05f * s);  // the last slice through two legs
    // The foot marker sits at 4% of the body's height: 0.04 × 12 = 0.48.
    EXPECT_NEAR(d[mm::kLFoot][1], 0.04f * 12.0f, kTol);
    EXPECT_NEAR(d[mm::kHeadTop][1], 12.0f, kTol);
    EXPECT_GT(d[mm::kLHand][1], d[mm::kLHip][1]);
    EXPECT_LT(d[mm::kLHand][1], d[mm::kLHip][1] + 0.1f * 12.0f);  // hanging hands sit just above the crotch
    EXPECT_GT(d[mm::kLHand][0], 0.0f);
    // The reference's stem rises 2 above its head, scaled by the placed height over the
    // reference's. Both are 12 here, so the tip is at 14.
    EXPECT_NEAR(d[mm::kStemTip][1], 12.0f + 2.0f * (12.0f / 12.0f), kTol);

    const mm::MarkerSet spread = mm::autoPlaceMarkers(figure(true), ref, settings);
    // The hand marker lies at 88% of the arm's reach, not at its very end: 0.88 × 0.9 × 6.67 is
    // about 5.28.
    EXPECT_NEAR(spread.points[mm::kLHand][0], 0.88f * 0.9f * s, 0.02f);
    EXPECT_NEAR(spread.points[mm::kLHand][1], 1.4f * s, 0.02f);
    EXPECT_NEAR(spread.points[mm::kRHand][0], -0.88f * 0.9f * s, 0.02f);

    // A model without vertices has no bounds to divide by and gives markers at the origin.
    EXPECT_EQ(mm::autoPlaceMarkers(mm::ImpModel{}, ref, settings).points[mm::kHeadTop], (Vec3f{0, 0, 0}));
}

TEST(PlacementTest, APositionThatIsNotANumberTakesNoPartInThePlacement) {
    mm::ImpModel model = figure(false);
    mm::ImpVertex bad;
    // The product overflows a float to infinity. NaN makes comparisons false and infinity would
    // stretch the bounds without limit, so both kinds of bad number are covered.
    bad.pos = {NAN, 1e30f * 1e30f, 0.0f};
    model.verts.insert(model.verts.end(), 3, bad);
    model.triMaterial.push_back(0);
    const mm::MarkerSet m = mm::autoPlaceMarkers(model, referenceModel(), mm::FitSettings{});
    for (const Vec3f& p : m.points)
        for (const float c : p) EXPECT_TRUE(std::isfinite(c));
    // The good points still give the full height, so the bad ones were left out of the bounds as
    // well.
    EXPECT_NEAR(m.points[mm::kHeadTop][1], 12.0f, kTol);
}

bool nearMatrix(const ambrel::Mtx34& a, const ambrel::Mtx34& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a.m[r][c] - b.m[r][c]) > kTol) return false;
    return true;
}

TEST(PosingTest, TheReferenceSkeletonReproducesTheGamesAnimation) {
    const mm::RefModel ref = referenceModel();
    mm::JointPositions fitted;
    // The fitted joints are the reference's own, so the skinning must come out as plain animation:
    // the pose times the inverse bind matrix.
    for (int j = 0; j < 12; ++j) fitted[static_cast<std::size_t>(j)] = mm::translationOf(ref.jointMatrices[j]);
    std::vector<ambrel::Mtx34> pose;
    // Each joint gets a different turn (0.1 × j), so a mix-up of two joints shows.
    for (int j = 0; j < 12; ++j)
        pose.push_back(ambrel::mulMtx(ambrel::srtMatrix({1, 1, 1}, {0.1f * j, 0.2f, 0}, {0, 0.5f, 0}),
                                      ref.jointMatrices[static_cast<std::size_t>(j)]));
    std::vector<ambrel::Mtx34> skinning;
    mm::poseModel(ref, fitted, pose, skinning);
    ASSERT_EQ(skinning.size(), 12u);
    for (std::size_t j = 0; j < 12; ++j)
        EXPECT_TRUE(nearMatrix(skinning[j], ambrel::mulMtx(pose[j], mm::inverse(ref.jointMatrices[j])))) << j;

    // A longer arm keeps the animated turn and moves by the fitted offset.
    fitted[8] = mm::add(fitted[8], {1.0f, 0.0f, 0.0f});
    mm::poseModel(ref, fitted, pose, skinning);
    const Vec3f moved = mm::transformPoint(skinning[8], fitted[8]);
    // Where the game's own animation puts joint 8. The longer arm has to end there plus the
    // offset.
    const Vec3f game = mm::transformPoint(ambrel::mulMtx(pose[8], mm::inverse(ref.jointMatrices[8])),
                                          mm::translationOf(ref.jointMatrices[8]));
    // The offset is turned by joint 1, the parent of joint 8. transformDir leaves out the
    // translation, which would otherwise be counted twice.
    const Vec3f offset = mm::transformDir(pose[1], {1.0f, 0.0f, 0.0f});
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(moved[k], game[k] + offset[k], kTol);
}

TEST(PosingTest, ASingularMatrixInvertsToTheIdentity) {
    ambrel::Mtx34 flat;
    // Row 1 sends every point to y = 4, so the matrix has no inverse. Returning the identity keeps
    // NaN out of the poses built from it.
    flat.m[1] = {0, 0, 0, 4};
    EXPECT_TRUE(nearMatrix(mm::inverse(flat), ambrel::Mtx34::identity()));
    // The uneven scale makes this a test of a full inverse; transposing the rotation part would
    // not undo it.
    const ambrel::Mtx34 m = ambrel::srtMatrix({2, 1, 1}, {0.3f, 0.1f, -0.2f}, {1, 2, 3});
    EXPECT_TRUE(nearMatrix(ambrel::mulMtx(m, mm::inverse(m)), ambrel::Mtx34::identity()));
}

TEST(PosingTest, StraighteningTurnsALimbAboutItsRootOntoTheGamesDirection) {
    const mm::RefModel ref = referenceModel();  // the right arm points down from (-3, 9, 0)
    struct Case {
        Vec3f hand;
        Vec3f expectedHand;
        bool identity;
    };
    // The turn keeps the limb's length: each hand that starts 2 from the shoulder ends 2 below it.
    const Case cases[] = {
        {{-3, 9, 0}, {-3, 9, 0}, true},    // on the shoulder: nothing happens
        {{-3, 7, 0}, {-3, 7, 0}, true},    // already the game's way
        {{-3, 11, 0}, {-3, 7, 0}, false},  // the opposite way: half a turn
        {{-5, 9, 0}, {-3, 7, 0}, false},
    };
    for (const Case& c : cases) {
        mm::MarkerSet markers;
        markers.points[mm::kRShoulder] = {-3, 9, 0};
        markers.points[mm::kRHand] = c.hand;
        mm::MarkerSet copy = markers;
        std::array<ambrel::Mtx34, 12> limbs{};
        // The context reads the limb from the untouched markers and writes the moved points to the
        // copy and the turn to limbs, so straightening one limb does not disturb the input of
        // another.
        mm::LimbContext context{markers, ref, limbs, copy};
        mm::straightenLimb(context, 7, mm::kRShoulder, mm::kRHand);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(copy.points[mm::kRHand][k], c.expectedHand[k], kTol) << c.hand[1];
        if (c.identity) {
            EXPECT_TRUE(nearMatrix(limbs[7], ambrel::Mtx34::identity()));
        }
    }
}

// The settings come by value and the reference is the same for every fit, so tests can change one
// setting and fit again.
mm::FitResult fit(const mm::ImpModel& model, mm::FitSettings settings) {
    return mm::fitSkeleton(model, referenceModel(), settings);
}

TEST(SkeletonFitTest, AModelWithoutBonesIsWeightedFromItsMarkers) {
    const mm::ImpModel model = figure(false);
    mm::FitSettings settings;
    // Without bones the joints are taken from these markers, so they have to be set before the
    // fit.
    settings.markers = mm::autoPlaceMarkers(model, referenceModel(), settings);
    const mm::FitResult r = fit(model, settings);
    ASSERT_EQ(r.verts.size(), model.verts.size());
    EXPECT_FALSE(r.usesSkeleton);
    EXPECT_EQ(r.recognisedShare, 0.0f);
    EXPECT_TRUE(r.note.empty());
    EXPECT_EQ(r.autoWeighted, static_cast<std::int32_t>(model.verts.size()));
    EXPECT_EQ(r.stemTriangles, 0);
    for (const mm::ImpVertex& v : r.verts) {
        // Skinning adds up the weighted joints, so a sum other than 1 would pull the vertex
        // towards the origin or away from it.
        EXPECT_NEAR(v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3], 1.0f, 1e-4f);
        for (int k = 0; k < 4; ++k)
            if (v.weights[k] > 0.0f) {
                // Joint 3 of the game skeleton gets no weight from automatic weighting.
                EXPECT_NE(v.joints[k], 3);
            }
    }
    // A foot on the left and the tip of the right hand.
    const auto firstJointAt = [&](Vec3f p) {
        // The fit keeps the vertices in order, so the model's index also finds the fitted vertex.
        // The exact comparison works because both sides hold the same literals.
        for (std::size_t i = 0; i < model.verts.size(); ++i)
            if (model.verts[i].pos == p) return r.verts[i].joints[0];
        return -1;
    };
    EXPECT_EQ(firstJointAt({0.2f, 0.0f, 0.0f}), 11);
    EXPECT_EQ(firstJointAt({-0.2f, 0.0f, 0.0f}), 10);
    EXPECT_EQ(r.jointPos[1], settings.markers.points[mm::kPelvis]);
    EXPECT_EQ(r.jointPos[8], settings.markers.points[mm::kLShoulder]);
    EXPECT_EQ(r.jointPos[10], settings.markers.points[mm::kRHip]);
    // The captain's stem joints keep the reference's offsets, scaled to the model.
    const float scale = (settings.markers.points[mm::kHeadTop][1] - 0.0f) / 12.0f;
    // Joint 6 is at 14 and joint 2 at 10 in the reference, so the distance between them is 4 times
    // the model's scale.
    EXPECT_NEAR(r.jointPos[6][1] - r.jointPos[2][1], 4.0f * scale, 1e-3f);
    EXPECT_NEAR(r.boundsMax[1], 12.0f, kTol);
}

TEST(SkeletonFitTest, OwnBoneWeightsAreSummedPerGameJointAndUnknownBonesCounted) {
    mm::ImpModel model = figure(false);
    model.hasSkeleton = true;
    for (const auto& [names, note, share] :
         {std::tuple{std::vector<std::string>{"Hips", "LeftArm", "Spine"}, "", 1.0f},
          std::tuple{std::vector<std::string>{"A", "B", "C"}, "3 unrecognised bones (they follow the body)", 0.0f}}) {
        model.bones.clear();
        for (const std::string& name : names) model.bones.push_back({name, "", -1, {0, 1, 0}});
        for (std::size_t i = 0; i < model.verts.size(); ++i) {
            // A point's three corners follow each other in the list, so each goes to another bone
            // and all three bones carry a third of the vertices. Vertex 1 therefore belongs to
            // bone 1, which the last check uses.
            model.verts[i].joints = {static_cast<std::int32_t>(i % 3), 0, 0, 0};
            model.verts[i].weights = {1.0f, 0.0f, 0.0f, 0.0f};
        }
        mm::FitSettings settings;
        settings.markers = mm::autoPlaceMarkers(model, referenceModel(), settings);
        const mm::FitResult r = fit(model, settings);
        EXPECT_TRUE(r.usesSkeleton);
        // Every vertex has a weight of its own, so none is weighted automatically, even where no
        // bone name is recognised.
        EXPECT_EQ(r.autoWeighted, 0);
        EXPECT_EQ(r.note, note);
        EXPECT_NEAR(r.recognisedShare, share, kTol);
        ASSERT_EQ(r.boneTargets.size(), 3u);
        EXPECT_EQ(r.verts[1].joints[0], r.boneTargets[1].gameJoint);
    }
}

TEST(SkeletonFitTest, ABudletWithoutAStemGetsTheGamesStem) {
    const mm::ImpModel model = figure(false);
    mm::FitSettings settings;
    settings.budletTarget = true;
    // A material index that neither the figure nor the reference uses, so finding it on the last
    // triangle shows that the setting was applied.
    settings.stemMaterial = 4;
    settings.markers = mm::autoPlaceMarkers(model, referenceModel(), settings);
    const mm::FitResult r = fit(model, settings);
    // The reference has one stem triangle, the one on joints 4 to 6, and it is added after the
    // model's own.
    EXPECT_EQ(r.stemTriangles, 1);
    ASSERT_EQ(r.triMaterial.size(), model.triMaterial.size() + 1);
    EXPECT_EQ(r.triMaterial.back(), 4);
    EXPECT_EQ(r.restPos.size(), r.verts.size());
    // A budlet's stem runs between its markers, from the head top to the stem tip, where the
    // captain's keeps the reference's offsets.
    EXPECT_EQ(r.jointPos[4], settings.markers.points[mm::kHeadTop]);
    EXPECT_EQ(r.jointPos[6], settings.markers.points[mm::kStemTip]);
    // The stem's top corner moves with joint 6 to the stem tip.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.verts.back().pos[k], settings.markers.points[mm::kStemTip][k], 1e-3f);

    // The stem needs both settings: it is left out when adding is switched off and also when the
    // target is not a budlet.
    settings.addStem = false;
    EXPECT_EQ(fit(model, settings).stemTriangles, 0);
    settings.addStem = true;
    settings.budletTarget = false;
    EXPECT_EQ(fit(model, settings).stemTriangles, 0);
}

TEST(SkeletonFitTest, StraightenedArmsMoveTheirHandsOntoTheGamesLine) {
    // The arms are spread level, so straightening has to turn them down by a quarter; hanging arms
    // would hardly change.
    const mm::ImpModel model = figure(true);
    mm::FitSettings settings;
    settings.markers = mm::autoPlaceMarkers(model, referenceModel(), settings);
    settings.straightenArms = true;
    const mm::FitResult r = fit(model, settings);
    const Vec3f shoulder = settings.markers.points[mm::kRShoulder];
    // The moved hand is in the result's markers. The markers in the settings keep their places and
    // give the shoulder to compare with.
    const Vec3f hand = r.markers.points[mm::kRHand];
    EXPECT_NEAR(hand[0], shoulder[0], 1e-3f);  // the game's right arm points straight down
    EXPECT_LT(hand[1], shoulder[1]);
    // The limb turns about its root, so the shoulder joint stays on its marker.
    EXPECT_EQ(r.jointPos[7], shoulder);
    // An empty model gives an empty result, with straightening still switched on.
    EXPECT_EQ(mm::fitSkeleton(mm::ImpModel{}, referenceModel(), settings).verts.size(), 0u);
}

}  // namespace
