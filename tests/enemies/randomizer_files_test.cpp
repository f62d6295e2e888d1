// The randomizer's spoiler: written only for a spoiler run, its head and one line per catalogued
// part, naming where each part went. The audit: once per process when its switch asks, every
// generator of the story stages' files with its details and the counts.
#include "game/enemies/randomizer_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/enemies/enemy_generator.h"
#include "game/port/randomizer_run.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/flow/stage_info.h"
#include "game/world/gen_objects.h"
#include "game/world/generator.h"
#include "platform/system_info.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/randomizer_run_scope.h"
#include "tests/support/served_files.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Reads back what writeSpoiler leaves in the temporary directory. The tests steer it through the
// flags of the run header.
class RandomizerSpoilerTest : public TempDirTest {
protected:
    // Gives an empty string when the file is missing, so a spoiler that was not written fails the
    // comparisons instead of crashing.
    std::string spoiler() {
        std::ifstream in(path("randomizer_spoiler.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Of these flags, 0x200 asks for the spoiler and 0x001 shuffles the parts; the second test
    // clears each in turn.
    RandomizerRunScope run_{0x215};
};

TEST_F(RandomizerSpoilerTest, TheSpoilerNamesWhereEachPartWent) {
    randomizer::writeSpoiler();
    const std::string text = spoiler();
    // A reverse search from position 0 can match only at the very start, so this checks the whole
    // head and the first rows as a prefix.
    EXPECT_EQ(text.rfind("Randomizer version: 1\nCatalog version: 1\nSeed: 0123-4567-89AB-CDEF\nFlags: 00000215\n"
                         "Manifest hash: 97a84f179b4c2891\nManifest attempts: 1\n\n[Pieces]\n"
                         "Impact Site / init.gen #0: ust5 (collected at start)\n"
                         "Impact Site / init.gen #3 (enemy, was un12): un04 \n"
                         "Forest of Hope / init.gen #0 (ground, was uf01): uf05 \n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("Final Trial / init.gen #4 (boss, was un11): uf11 \n"), std::string::npos) << text;
}

TEST_F(RandomizerSpoilerTest, WithThePartsVanillaEachPartStaysAndWithoutTheFlagNoFileIsWritten) {
    // 0x215 without its lowest bit: the spoiler is still asked for, but the parts stay where they
    // were.
    randomizer::runHeader().randomizerFlags = 0x214;
    randomizer::writeSpoiler();
    std::istringstream lines(spoiler());
    int rows = 0;
    for (std::string line; std::getline(lines, line);) {
        // Rows without an earlier part, such as one collected at the start, have nothing to
        // compare and are passed over.
        const auto was = line.find(", was ");
        if (was == std::string::npos) continue;
        ++rows;
        // Takes the four letters after ", was " and the four after "): ". A shuffled row like
        // "(enemy, was un12): un04" would compare un12 with un04 and fail; here both must be the
        // same.
        EXPECT_EQ(line.substr(was + 6, 4), line.substr(line.find("): ") + 3, 4)) << line;
    }
    // Without the count, a spoiler with no rows would pass the loop above.
    EXPECT_EQ(rows, 29);

    // The file from the first half must go, or it would be taken for one written by the next call.
    std::remove(path("randomizer_spoiler.txt").c_str());
    randomizer::runHeader().randomizerFlags = 0x015;
    randomizer::writeSpoiler();
    EXPECT_FALSE(std::ifstream(path("randomizer_spoiler.txt")).good());
}

std::string fileText(const std::string& name) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two story stages (one without a folder, which is skipped) and a stage past the story; the Forest
// of Hope has an init file, a damaged day file and a range file; its other day files are missing.
class RandomizerAuditTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // An earlier test of this program may have left factories on a heap that is gone (the
        // whole program runs as one test under wine): these are made afresh.
        forgetGenFactories();
        GeneratorMgr factories;  // makes the part factories
        // Has to follow the GeneratorMgr above, which makes the factories that this fills.
        registerGameCoreGenObjects(GenObjectTeki::factoryMember());
        // The first configuration is filled in and counts as a ship part. The second gets only an
        // id, so its name and carriers show the defaults.
        configs_[0].id = FourCharId{"uf05"};
        configs_[0].name.value = String{0, const_cast<char*>("Gluon Drive")};
        configs_[0].maxCarriers.value = 20;
        configs_[1].id = FourCharId{"pr05"};
        // The manager only borrows the fixture's array, so TearDown detaches it before the members
        // are destroyed.
        pellets_.configs = configs_;
        pellets_.configCount = 2;
        savedPellets_ = pelletMgr;
        pelletMgr = &pellets_;
        forest_.courseId = 1;
        forest_.stageName = "Forest of Hope";
        forest_.fileName = "stages/forest.ini";
        // The name is relative to the stage's folder, which comes from the stage file's name up to
        // its dot: stages/forest.ini gives stages/forest/.
        range_.fileName = "extra.gen";
        range_.firstDay = 2;
        range_.lastDay = 4;
        range_.dayLimit = 1;
        forest_.genFiles.add(&range_);
        noFolder_.courseId = 0;
        noFolder_.fileName = "stages/impact";
        arena_.courseId = 5;
        arena_.fileName = "stages/arena.ini";
        // The list links the fixture's own members, so TearDown must take them out again before
        // they are destroyed.
        for (StageInfo* stage : {&noFolder_, &forest_, &arena_}) stageList().add(stage);

        GenRecord grumpet;
        grumpet.position = {1.0f, 2.0f, 3.0f};
        // Carries uf05 as its drop, which makes this generator the first of the two part
        // locations.
        grumpet.object = genTeki(3, GenTekiPersonality{3, 0, "uf05"});
        grumpet.area = genCircleArea(50.0f);
        grumpet.type = genOneType({}, 2, 0);
        GenRecord boss;
        boss.flags = 0x1a;
        // The last argument is the configuration index; 0 picks uf05, so the boss is the second
        // part location though the part is the same.
        boss.object = genBoss(1, 1, 2, 3, 0);
        boss.area = genPointArea();
        boss.type = genOneType();
        GenRecord pellet;
        pellet.object = genPellet("none");
        pellet.area = genPointArea();
        pellet.type = genOneType();
        files_.add("stages/forest/init.gen", genFile({kGenVersion01, {}, 0.0f, {grumpet, boss, pellet}, {}}));
        // Announces 70000 generators while holding none; the audit reports the count as invalid
        // and leaves the file out of its totals.
        files_.add("stages/forest/5.gen", genFile({kGenVersion00, {}, 0.0f, {}, 70000u}));
        GenRecord item;
        item.object = genItem("bomb");
        item.area = genPointArea();
        item.type = genOneType();
        files_.add("stages/forest/extra.gen", genFile({kGenVersion00, {}, 0.0f, {item}, {}}));
        // The file is there on purpose: its absence from the audit then shows that the stage was
        // skipped, not that nothing could be read.
        files_.add("stages/arena/init.gen", genFile({kGenVersion01, {}, 0.0f, {item}, {}}));
    }
    void TearDown() override {
        for (StageInfo* stage : {&noFolder_, &forest_, &arena_}) stage->remove();
        pellets_.configs = nullptr;
        pellets_.configCount = 0;
        pelletMgr = savedPellets_;
        platform::unsetEnv("BUDL_RND_AUDIT");
        forgetGenFactories();  // they lie on the test's heap
        TempDirTest::TearDown();
    }

    ScopedTestSystem system_;
    ServedFiles files_;
    PelletMgr pellets_;
    PelletMgr* savedPellets_ = nullptr;
    PelletConfig configs_[2];
    StageInfo noFolder_, forest_, arena_;
    GenFileInfo range_;
};

// One process: the switch's values in turn, then the stage loads after the audit has run.
TEST_F(RandomizerAuditTest, TheSwitchAsksForOneAuditOfEveryStoryGenerator) {
    // A leading 0 keeps the audit off even with text after it. These calls must not use up the one
    // audit of the process, or the real one below would write nothing.
    for (const char* off : {"0", "0yes"}) {
        platform::setEnv("BUDL_RND_AUDIT", off);
        randomizer::writeAudit();
        EXPECT_FALSE(std::ifstream(path("randomizer_audit.txt")).good()) << off;
    }
    platform::setEnv("BUDL_RND_AUDIT", "1");
    StderrCapture err;
    randomizer::writeAudit();
    // The two files are init.gen and extra.gen, with 3 + 1 generators; the parts are those of the
    // grumpet and the boss.
    EXPECT_EQ(err.take(), "[RND audit] wrote randomizer_audit.txt: 2 files, 4 generators, 2 part locations\n");
    const std::string text = fileText(path("randomizer_audit.txt"));
    const std::string head =
        "# Randomizer generator audit (algorithm 1, catalog 1)\n"
        "# stage\tfile\tindex\tobject\tx\ty\tz\tarea\ttype\tflags\tdetails\n"
        "\n## stage 1 Forest of Hope (stages/forest/)\n"
        "# stages/forest/init.gen: 3 generators\n"
        "1\tinit.gen\t0\tteki\t1.0\t2.0\t3.0\tarea=circ r=50\ttype=1one resurrect=2 carry=0\tflags=0"
        "\tteki=3:Dwarf Grumpet drop=uf05 PART \"Gluon Drive\" carry=1-20 pelletKind=3 pelletColor=0\t<<PART>>\n"
        "1\tinit.gen\t1\tboss\t0.0\t0.0\t0.0\tarea=pint\ttype=1one resurrect=0 carry=0\tflags=1a"
        "\tboss=1:Burrowing Hookneck items=1/2/3 cfgIdx=0 drop=uf05 PART \"Gluon Drive\" carry=1-20\t<<PART>>\n"
        "1\tinit.gen\t2\tpelt\t0.0\t0.0\t0.0\tarea=pint\ttype=1one resurrect=0 carry=0\tflags=0\tpellet=none cfgIdx=0\n"
        "# stages/forest/5.gen: invalid generator count 70000\n"
        "# range file extra.gen days 2-4 limit 1\n"
        "# stages/forest/extra.gen: 1 generators\n"
        "1\textra.gen\t0\titem\t0.0\t0.0\t0.0\tarea=pint\ttype=1one resurrect=0 carry=0\tflags=0\titem=14\n";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NE(text.find("\n## totals: 2 files, 4 generators, 2 part locations\n## teki spawns by type\n0\t"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n3\tDwarf Grumpet\t1\tpool\n"), std::string::npos) << text;
    EXPECT_NE(text.find("## boss spawns by GenBossID\n0\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\n1\tBurrowing Hookneck\t1\n"), std::string::npos) << text;
    // Compares everything from the heading to the end of the text, so the list must close the file
    // and hold uf05 alone, without pr05.
    EXPECT_EQ(text.substr(text.find("## registered ship parts\n")),
              "## registered ship parts\n0\tuf05 PART \"Gluon Drive\" carry=1-20\n");
    EXPECT_EQ(text.find("stages/impact"), std::string::npos) << "a stage file without a dot has no folder";
    EXPECT_EQ(text.find("arena"), std::string::npos) << "only the story stages are audited";

    // With the file gone and the switch still on, only a second audit could bring it back.
    std::remove(path("randomizer_audit.txt").c_str());
    randomizer::writeAudit();
    EXPECT_FALSE(std::ifstream(path("randomizer_audit.txt")).good()) << "the audit runs once per process";
}

TEST_F(RandomizerAuditTest, PelletIdsAreDescribedByTheirConfigurations) {
    EXPECT_STREQ(randomizer::describePelletId(0).text, "none");
    EXPECT_STREQ(randomizer::describePelletId(FourCharId{"none"}.value).text, "none");
    EXPECT_STREQ(randomizer::describePelletId(FourCharId{"pr05"}.value).text, "pr05 \"new\" carry=1-1");
    EXPECT_STREQ(randomizer::describePelletId(FourCharId{"un01"}.value).text, "un01(?)");
    // An id is written byte by byte from the top: 0x01 cannot be printed and becomes a dot, 0x41
    // to 0x43 are ABC, and the question mark tells that no configuration has this id.
    EXPECT_STREQ(randomizer::describePelletId(0x01414243).text, ".ABC(?)");
}

}  // namespace
}  // namespace ambrel::test
