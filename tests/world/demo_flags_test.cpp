// The player state's demo flags and result flags, and the open direction a cut scene faces.
#include "game/world/core/demo_flags.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/world/player_state.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// The smallest creature that can be built. The base class is constructed before props, so its
// constructor receives only the address of a member that comes to life afterwards.
class Thing : public Creature {
public:
    Thing() : Creature(&props) {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    CreatureProp props;
};

TEST(DemoFlagsTest, AFlagIsSetOnceAndOnlyItsFirstSettingLogs) {
    ScopedTestSystem system;
    gsys->debugPrint = 1;
    DemoFlags flags;
    flags.entries[5].name = "first ship part";
    flags.entries[5].index = 5;
    EXPECT_FALSE(flags.isFlag(5));
    std::string printed;
    {
        StdoutCapture out;
        flags.setFlag(5, nullptr);
        flags.setFlag(5, nullptr);
        // The log is flushed while the capture is still in place, so that buffered lines land in
        // printed.
        system.log.flush();
        printed = out.take();
    }
    EXPECT_TRUE(flags.isFlag(5));
    const std::string line = "demoFlag: FLAG <first ship part> SET";
    const std::size_t first = printed.find(line);
    ASSERT_NE(first, std::string::npos) << printed;
    EXPECT_EQ(printed.find(line, first + 1), std::string::npos) << "logged twice";
    flags.setFlagOnly(63);
    EXPECT_TRUE(flags.isFlag(63));
    // Eight flags share a byte: 63 is byte 63 / 8 = 7, bit 63 % 8 = 7, hence 0x80.
    EXPECT_EQ(flags.bits[7], 0x80);
    // kMaxFlags is the first number past the table; after setting it, asking for it still gives
    // false.
    flags.setFlag(DemoFlags::kMaxFlags, nullptr);
    EXPECT_FALSE(flags.isFlag(DemoFlags::kMaxFlags)) << "outside the table";
    gsys->debugPrint = 0;
}

// The list's entries go in index order: one out of order stops the game.
TEST(DemoFlagsTest, EntriesAreAddedInIndexOrder) {
    ScopedTestSystem system;
    DemoFlags flags;
    DemoFlags::Entry* first = flags.addEntry(0, "camera", 0, 0);
    DemoFlags::Entry* second = flags.addEntry(1, "tutorial", 44, 1);
    ASSERT_EQ(second, &flags.entries[1]);
    EXPECT_EQ(first->index, 0);
    EXPECT_STREQ(second->name, "tutorial");
    EXPECT_EQ(second->cutScene, 44);
    EXPECT_EQ(second->partNumber, 0);
    EXPECT_EQ(second->option, 1);
    PanicCatcher catcher;
    // Two entries are in, so 2 is the next index; 3 leaves a gap and ends in a panic, whose
    // message is caught here.
    const std::string message = panicMessageOf([&] { flags.addEntry(3, "late", 0, 0); });
    EXPECT_NE(message.find("登録は順序よく!"), std::string::npos) << message;
}

TEST(DemoFlagsTest, ResultFlagsGoFromReachedToPassed) {
    ResultFlags flags;
    // An identity map, so flag 6 uses slot 6 and the byte checked below can be worked out.
    for (int i = 0; i < ResultFlags::kSlots; ++i) flags.slotOf[i] = i;
    flags.setOn(6);
    EXPECT_EQ(flags.state(6), ResultFlags::kOn);
    flags.setState(6, ResultFlags::kSeen);
    EXPECT_EQ(flags.state(6), ResultFlags::kSeen);
    flags.setOn(6);
    EXPECT_EQ(flags.state(6), ResultFlags::kSeen) << "setOn only moves a flag from none";
    // Each state takes two bits, four to a byte: slot 6 is byte 6 / 4 = 1, shifted by (6 % 4) * 2
    // = 4, and kSeen as 2 gives 2 << 4 = 0x20.
    EXPECT_EQ(flags.states[1], 0x20);
}

TEST(DemoFlagsTest, TheResultFlagsListEveryRowByCategoryWithItsPages) {
    ScopedTestSystem system;
    gsys->debugPrint = 1;
    ResultFlags flags;
    flags.reset();
    // The only flag set here is 3, so the row expected as SEEN, and one of the two expected as ON,
    // get their state from reset().
    flags.setOn(3);
    std::string printed;
    {
        StdoutCapture out;
        flags.dump();
        system.log.flush();
        printed = out.take();
    }
    gsys->debugPrint = 0;
    // Rows in table order, numbered within their category; pages are the gap to the next flag id.
    for (const char* line :
         {"resultFlag: ******* CURRENT RESULT FLAGS STATUS ***********",
          "resultFlag:  ENUM_RESULT_GEN_G00_P00 = OFF : 2 pages", "resultFlag:  ENUM_RESULT_GEN_G01_P00 = ON : 2 pages",
          "resultFlag:  ENUM_RESULT_SET_G00_P00 = SEEN : 2 pages",
          "resultFlag:  ENUM_RESULT_TEK_G17_P00 = OFF : 1 pages",
          "resultFlag:  ENUM_RESULT_ETC_G26_P00 = ON : 1 pages"}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    }
    std::size_t rows = 0;
    for (std::size_t at = printed.find("ENUM_RESULT_"); at != std::string::npos;
         at = printed.find("ENUM_RESULT_", at + 1))
        ++rows;
    EXPECT_EQ(rows, 75u);
}

TEST(DemoFlagsTest, OnFlatGroundTheFirstDirectionWins) {
    ScopedTestSystem system;
    Thing thing;
    // A later direction has to score better to replace the one held, so a tie over level ground
    // ends with direction 0.
    EXPECT_EQ(DemoFlags::openDirection(thing), 0) << "equal scores keep the lower direction";
}

}  // namespace
}  // namespace ambrel::test
