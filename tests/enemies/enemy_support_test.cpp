#include "game/enemies/enemy_support.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/boss.h"
#include "game/enemies/boss_prop.h"
#include "game/world/budlet/budl.h"
#include "tests/support/module_prints.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"

namespace {

namespace es = enemy_support;

constexpr float kQuarterPi = 0.7853982f;

void expectColumn(const Matrix4f& m, int c, const Vector3f& v) {
    EXPECT_NEAR(m.m[0][c], v.x, 1e-5f) << c;
    EXPECT_NEAR(m.m[1][c], v.y, 1e-5f) << c;
    EXPECT_NEAR(m.m[2][c], v.z, 1e-5f) << c;
}

// The joint aims along the way to the target and keeps each column's length (its scale).
TEST(EnemySupportTest, AJointAimedAtATargetKeepsItsScale) {
    struct Case {
        Vector3f target, up;
        Vector3f columns[3];
    };
    const Case cases[] = {
        {{11.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}},
        {{1.0f, 2.0f, 13.0f}, {0.0f, 5.0f, 1.0f}, {{0, 0, 2}, {0, 3, 0}, {-4, 0, 0}}},
    };
    for (const Case& c : cases) {
        Matrix4f m{};
        m.makeIdentity();
        m.m[0][0] = 2.0f;
        m.m[1][1] = 3.0f;
        m.m[2][2] = 4.0f;
        es::lookAtJointMatrix(Vector3f{1.0f, 2.0f, 3.0f}, c.target, c.up, m);
        for (int k = 0; k < 3; ++k) expectColumn(m, k, c.columns[k]);
        expectColumn(m, 3, Vector3f{1.0f, 2.0f, 3.0f});
    }
}

// Angles are taken the shorter way round the heading; the half-angle itself is outside.
TEST(EnemySupportTest, TheHalfAngleTestGoesTheShorterWayRound) {
    struct Case {
        float heading, halfAngle, tx, tz;
        bool within;
    };
    const Case cases[] = {
        {0.0f, 0.5f, 0.0f, 10.0f, true},
        {0.0f, 0.5f, 10.0f, 0.0f, false},
        {6.1831853f, 0.5f, 2.0f, 10.0f, true},  // 2pi - 0.1 against about +0.2
        {0.0f, kQuarterPi, 10.0f, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tx);
        EXPECT_EQ(es::isWithinHalfAngle(0.0f, 0.0f, c.heading, c.halfAngle, c.tx, c.tz), c.within);
    }
}

class EnemySupportBossTest : public ::testing::Test {
protected:
    ambrel::test::ScopedTestSystem system_;
    BossKindProp props_{nullptr, 0};
    Boss boss_{&props_};
};

// Off its heading: the target more than a quarter turn of pi away from where the boss faces.
TEST_F(EnemySupportBossTest, ABossIsOffItsHeadingBeyondAQuarterOfPi) {
    struct Case {
        float face;
        Vector3f target;
        bool off;
    };
    const Case cases[] = {
        {0.0f, {1.0f, 0.0f, 10.0f}, false},
        {0.0f, {10.0f, 0.0f, 9.0f}, true},
        {6.2f, {0.5f, 0.0f, 10.0f}, false},  // the target just past 0, the heading just short of 2pi
        {3.0f, {0.0f, 0.0f, -10.0f}, false},
    };
    for (const Case& c : cases) {
        boss_.faceDirection = c.face;
        boss_.targetPosition = c.target;
        EXPECT_EQ(es::isOffHeading(boss_), c.off) << c.face;
    }
}

// A creature becomes the target only within every one of the reaches.
TEST_F(EnemySupportBossTest, ABossTakesATargetOnlyWithinEveryReach) {
    boss_.faceDirection = 0.0f;
    Budl budl(nullptr);
    const es::TargetReach reach{50.0f, 100.0f, 20.0f, 0.0f, 0.5f};
    struct Case {
        Vector3f at;
        bool taken;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 60.0f}, true},   {{0.0f, 0.0f, 120.0f}, false},  // too far from the boss
        {{0.0f, 30.0f, 60.0f}, false},                                 // too high
        {{40.0f, 0.0f, 20.0f}, false},                                 // off the half-angle
        {{0.0f, 0.0f, -60.0f}, false},                                 // behind, and far from the point
    };
    for (const Case& c : cases) {
        boss_.targetCreature = nullptr;
        budl.position = c.at;
        EXPECT_EQ(es::acquireBossTarget(boss_, budl, 0.0f, 70.0f, reach), c.taken) << c.at.z;
        EXPECT_EQ(boss_.targetCreature, c.taken ? &budl : nullptr);
    }
}

// Only a living sticker held in the mouth that carries an item arms the boss's mouth.
TEST_F(EnemySupportBossTest, AMouthIsArmedByALivingStickerInItHoldingAnItem) {
    Budl inMouth(nullptr), onBody(nullptr), item(nullptr);
    for (Budl* b : {&inMouth, &onBody, &item}) b->health = 1.0f;
    boss_.stickers = &onBody;
    onBody.nextSticker = &inMouth;
    inMouth.flags |= Creature::kHeldInMouth;
    onBody.holding.set(&item);
    EXPECT_FALSE(es::hasArmedMouthSticker(boss_));
    inMouth.holding.set(&item);
    EXPECT_TRUE(es::hasArmedMouthSticker(boss_));
    inMouth.health = 0.0f;
    EXPECT_FALSE(es::hasArmedMouthSticker(boss_));
    inMouth.holding.reset();
    onBody.holding.reset();
    boss_.stickers = nullptr;
}

// A drop of a size the table has no pellet of is told through the pellet module and drops nothing.
TEST_F(EnemySupportBossTest, ADropOfNoPelletIsToldByThePelletModule) {
    boss_.dropPelletColour = 1;
    ambrel::test::ModulePrints prints;
    ambrel::test::StdoutCapture out;
    boss_.dropPelletOfColour(Vector3f{}, 4);
    EXPECT_NE(out.take().find("pel: color(1) size(4) is not valid!\n"), std::string::npos);
}

}  // namespace
