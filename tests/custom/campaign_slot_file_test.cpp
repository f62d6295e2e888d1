// A campaign's slot file: the new game's file line by line, what a read makes of short, damaged
// or out-of-order lines, and writes that are refused or cannot be made.
#include <gtest/gtest.h>

#include <functional>

#include "game/custom/campaign_slots.h"
#include "game/custom/custom_map_catalogue.h"
#include "game/custom/loaded_campaign.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// The catalogue entry is built in memory, so these tests need no campaign folder on disk; only the
// user folder lies in the temporary directory. The loaded campaign and the user folder outlive a
// test, hence TearDown puts both back.
class CampaignSlotFileTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setUserFolder(path("user"));
        entry.id = "tales";
        entry.folder = path("tales");
        CampaignZone river, cave, bay;
        river.id = "river";
        cave.id = "cave";
        // The one zone with a condition: a new game has no parts, so cave begins locked and its
        // line starts with 0, while bay and river start with 1.
        cave.unlock.all = {CampaignUnlockCondition{"parts", 2, "", -1}};
        bay.id = "bay";
        entry.campaign.zones = {river, cave, bay};
        entry.campaign.startZone = "river";
        entry.zones.resize(3);
    }
    void TearDown() override {
        loadedCampaign() = LoadedCampaign{};
        setUserFolder("user");
        TempDirTest::TearDown();
    }
    CampaignEntry entry;
};

TEST_F(CampaignSlotFileTest, ANewGameWritesItsSlotAtOnceInZoneIdOrder) {
    test::StderrCapture log;
    // Slot indexes count from 0, file names and the log from 1: index 0 gives slot1.txt and ranura
    // 1. The true among the modifiers must come out as 0 in mods=150 2 0 100.
    ASSERT_TRUE(entry.startSlot(0, 1, MissionMods{150, 2, true, 100}));
    EXPECT_EQ(log.take(), "[campaign] tales, ranura 1: día 1, 0 piezas\n");
    const std::string file = path("user/saves/campaigns/tales/slot1.txt");
    EXPECT_EQ(campaignSlotPath(entry, 0), file);
    const std::optional<std::string> text = platform::readTextFile(file);
    ASSERT_TRUE(text.has_value());
    std::string lines = *text;
    std::erase(lines, '\r');  // a Windows host ends its text lines with CR LF
    // The entry lists river, cave, bay, yet the z. lines come out as bay, cave, river. The whole
    // text is compared, so a line added to the writer or moved in it must be changed here too.
    EXPECT_EQ(lines,
              "players=1\nday=1\nzone=river\nonions=0 1 0\nbudlet=0 0 0\nbudletst=0 0 0 0 0 0 0 0 0\nstarted=0\n"
              "parts=\nending=-1\ndiary=\nmods=150 2 0 100\n"
              "z.bay=1 0 0 -1 0000000000000000\nz.cave=0 0 0 -1 0000000000000000\n"
              "z.river=1 0 0 -1 0000000000000000\n");
    EXPECT_FALSE(loadedCampaign().slot.mods.noLosses) << "a campaign never keeps it";
    EXPECT_FALSE(loadedCampaign().noSave);
    EXPECT_EQ(loadedCampaign().slotIndex, 0);
}

TEST_F(CampaignSlotFileTest, AReadKeepsWhatEachLineGivesAndDefaultsTheRest) {
    // Whole records are compared, so a field the text should not touch is caught as well. An empty
    // expect means the values are turned down: day=0, day=-3 and players=3 leave the defaults.
    const struct Case {
        const char* text;
        std::function<void(CampaignSlot&)> expect;  // turns the defaults into what the text reads as
    } cases[] = {
        {"day=0\n", [](CampaignSlot&) {}},
        {"day=-3\nplayers=3\n", [](CampaignSlot&) {}},
        {"players=2\nday= 7x\n", [](CampaignSlot& s) { s.players = 2, s.day = 7; }},
        {"onions=1 0\n",
         [](CampaignSlot& s) {
             s.onions = {true, false, false};
         }},
        {"budlet=4 5 6\n",
         [](CampaignSlot& s) {
             // Without a budletst line each total goes to its kind's first stage: 4 becomes 4 0 0.
             s.budlet = {4, 5, 6}, s.budletStages = {{{4, 0, 0}, {5, 0, 0}, {6, 0, 0}}};
         }},
        {"budlet=4 5 6\nbudletst=1 2 3 4 5 6 7 8 9\n",
         [](CampaignSlot& s) {
             // With both lines present neither corrects the other: 1+2+3 is 6, yet the first total
             // stays 4.
             s.budlet = {4, 5, 6}, s.budletStages = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}, s.stagesRead = true;
         }},
        {"parts=a,,b,\n",
         [](CampaignSlot& s) {
             s.parts = {"a", "b"};
         }},
        {"z.forest=1 1\n", [](CampaignSlot& s) { s.zones["forest"] = {true, true, false, -1, 0, ""}; }},
        {"r.forest=day=2;x=1\nz.forest=1 0 1 2 00000000000000ff\n",
         [](CampaignSlot& s) { s.zones["forest"] = {true, false, true, 2, 0xff, "day=2;x=1"}; }},
        {"mods=50 3 1 200\n",
         [](CampaignSlot& s) {
             s.mods = MissionMods{50, 3, false, 200};
         }},
        {"zone=a=b\nstarted=1\nending=1\ndiary=10\nnoise\nwhat=ever\n",
         [](CampaignSlot& s) { s.zone = "a=b", s.started = true, s.ending = 1, s.diary = "10"; }},
    };
    // Some readings in the table are easy to break: day= 7x gives 7, a short z. line leaves its
    // missing fields at false, -1 and 0, the last z. field is hexadecimal (ff is 255), an r. line
    // may come before its z. line, and zone=a=b is split at the first = only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(platform::replaceFile(path("slot.txt"), std::string_view(c.text)));
        CampaignSlot read;
        read.day = 99;  // replaced whole by the read
        ASSERT_TRUE(readCampaignSlot(path("slot.txt"), read));
        CampaignSlot expected;
        c.expect(expected);
        EXPECT_EQ(read, expected);
    }
    CampaignSlot kept;
    kept.day = 5;
    EXPECT_FALSE(readCampaignSlot(path("none.txt"), kept));
    EXPECT_EQ(kept.day, 5) << "a missing file leaves the record as it was";
}

TEST_F(CampaignSlotFileTest, ATestRunWritesNothingAndAFailedWriteIsLogged) {
    const std::string file = path("user/saves/campaigns/tales/slot1.txt");
    ASSERT_TRUE(platform::createDirectories(path("user/saves/campaigns/tales")));
    ASSERT_TRUE(platform::replaceFile(file, std::string_view("day=4\n")));
    CampaignSlot slot;
    loadedCampaign().noSave = true;
    test::StderrCapture log;
    writeCampaignSlot(file, slot);
    EXPECT_EQ(*platform::readTextFile(file), "day=4\n");
    loadedCampaign().noSave = false;
    ASSERT_TRUE(platform::replaceFile(path("plain"), std::string_view("x")));
    writeCampaignSlot(path("plain/slot1.txt"), slot);  // under a file: no folder can be made
    // The capture spans both writes, so this equality also shows that the one stopped by noSave
    // logged nothing.
    EXPECT_EQ(log.take(), "[campaign] no se puede guardar en " + path("plain/slot1.txt") + "\n");
    EXPECT_EQ(*platform::readTextFile(path("plain")), "x");
}

}  // namespace
}  // namespace ambrel
