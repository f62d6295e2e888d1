// The randomizer's pass over a generator file: enemy kinds and boss ids change by their own
// streams, the Final Trial's boss and the wisps wait for their flags, a catalogued part that is not
// where the catalogue says is left alone with one line, and nothing changes outside a run.
#include "game/enemies/randomizer_generator_pass.h"

#include <gtest/gtest.h>

#include <string>

#include "game/enemies/enemy_generator.h"
#include "game/enemies/teki_personality.h"
#include "game/port/randomizer_run.h"
#include "game/world/gen_objects.h"
#include "game/world/gen_types.h"
#include "game/world/generator.h"
#include "tests/support/output_capture.h"
#include "tests/support/randomizer_run_scope.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Parts shuffled, enemies and bosses in chaos; without the spoiler flag no spoiler file is written
// (it does not change a draw).
constexpr std::uint32_t kChaos = 0x015;

class RandomizerGeneratorPassTest : public ::testing::Test {
protected:
    void SetUp() override { Generator::currentDay = 1; }
    void TearDown() override { Generator::currentDay = 0; }
    // The manager's list is the generators in order.
    void link() {
        for (int i = 0; i + 1 < kGenerators; ++i) generators_[i].nextGenerator = &generators_[i + 1];
        manager_.generators = &generators_[0];
    }
    std::string pass(int stage, const char* file) {
        StderrCapture err;
        randomizer::applyToGenerators(stage, file, &manager_);
        return err.take();
    }

    static constexpr int kGenerators = 8;
    TempFolder folder_;
    ScopedTestSystem system_;
    RandomizerRunScope run_{kChaos};
    GeneratorMgr manager_;
    Generator generators_[kGenerators];
    GenObjectTeki grumpet_;
    GenObjectBoss hookneck_;
    GenObjectBoss emperor_;
    GenObjectTeki spawner_;
};

TEST_F(RandomizerGeneratorPassTest, EnemiesAndBossesChangeByTheirOwnStreams) {
    grumpet_.kind = 3;  // a Dwarf Grumpet without a part, at the day file's first generator
    generators_[0].genObject = &grumpet_;
    hookneck_.kind = 1;
    generators_[7].genObject = &hookneck_;
    link();
    const std::string log = pass(1, "3.gen");
    EXPECT_EQ(grumpet_.kind, 10);
    EXPECT_NE(log.find("[RND] stage 1 3.gen #0: Dwarf Grumpet -> Pearly Snapshell\n"), std::string::npos) << log;
    EXPECT_EQ(grumpet_.personality->getF(TekiPersonality::kSize), 1.0f);
    EXPECT_EQ(grumpet_.personality->getI(TekiPersonality::kParameter0), 0);

    // Stage 0's Burrowing Hookneck at #7 of init.gen becomes the Glintbug in chaos.
    grumpet_.kind = 3;
    hookneck_.kind = 1;
    pass(0, "init.gen");
    EXPECT_EQ(hookneck_.kind, 4);
    randomizer::runHeader().randomizerFlags = 0x00d;  // bosses shuffled among the true bosses
    hookneck_.kind = 1;
    pass(0, "init.gen");
    EXPECT_EQ(hookneck_.kind, 3);
}

TEST_F(RandomizerGeneratorPassTest, TheFinalBossAndTheWispsWaitForTheirFlags) {
    emperor_.kind = 3;
    generators_[0].genObject = &emperor_;
    spawner_.kind = 5;  // a Glimmerfly Spawner
    generators_[1].genObject = &spawner_;
    link();
    EXPECT_EQ(pass(4, "2.gen"), "");
    EXPECT_EQ(emperor_.kind, 3);
    EXPECT_EQ(spawner_.kind, 5);

    randomizer::runHeader().randomizerFlags = kChaos | 0x80 | 0x40;
    pass(4, "2.gen");
    EXPECT_TRUE(emperor_.kind != 3 || spawner_.kind != 5) << "with their flags both take part";
}

TEST_F(RandomizerGeneratorPassTest, APartNotWhereTheCatalogueSaysIsLeftWithOneLine) {
    // Stage 1's init.gen #0 holds a pellet in the catalogue; an enemy stands there instead.
    grumpet_.kind = 3;
    generators_[0].genObject = &grumpet_;
    link();
    const std::string log = pass(1, "init.gen");
    EXPECT_NE(log.find("[RND] catalog mismatch at stage 1 init.gen #0 (found ...., expected uf01); left vanilla\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(grumpet_.kind, 9) << "the enemy pass still runs";
}

TEST_F(RandomizerGeneratorPassTest, NothingChangesOutsideARun) {
    grumpet_.kind = 3;
    generators_[0].genObject = &grumpet_;
    link();
    randomizer::runHeader().randomizer = false;
    EXPECT_EQ(pass(1, "init.gen"), "");
    EXPECT_EQ(grumpet_.kind, 3);
    randomizer::runHeader().randomizer = true;
    randomizer::applyToGenerators(1, nullptr, &manager_);
    randomizer::applyToGenerators(1, "init.gen", nullptr);
    EXPECT_EQ(grumpet_.kind, 3);
}

}  // namespace
}  // namespace ambrel::test
