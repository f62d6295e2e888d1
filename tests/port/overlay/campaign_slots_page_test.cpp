/*
 * Drives the campaign slots page and the modifiers page through their input functions and checks
 * the shared menu state, the slot files on disk and the loaded campaign. The fixture fills the
 * state with one campaign in a temporary folder. Tests write slot files directly, open the page so
 * that it summarises them, and then send one press at a time. Since the page works from summaries,
 * a file written while it is open needs a refresh before the next press. The state is global, so
 * it is put back to its defaults after each test.
 */
#include "game/port/menus/campaign_slots_page.h"

#include <gtest/gtest.h>

#include "game/audio/system_sounds.h"
#include "game/custom/campaign_request.h"
#include "game/custom/custom_map_catalogue.h"
#include "game/custom/loaded_campaign.h"
#include "game/port/menus/modifiers_page.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::menu {
namespace {

// Sum of the sounds played: 1 for a copy sound and 100 for another. A value of 1 therefore means
// one copy sound and nothing else.
int gSounds = 0;

class CampaignSlotsPageTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        gSounds = 0;
        vaudio::SystemSoundHooks sounds;
        sounds.playSysSeByIndex = [](int row) { gSounds += row == kCopySound ? 1 : 100; };
        vaudio::setSystemSoundHooks(sounds);
        platform::createDirectories(path("camp"));
        // Slot files go below the user folder, so it must point into the temporary folder before a
        // test saves.
        setUserFolder(path("user"));
        CustomMapsState& s = customMapsState();
        s = CustomMapsState{};
        s.open = true;
        CampaignEntry camp;
        camp.id = "camp";
        camp.folder = path("camp");
        // The campaign entry itself has the single zone z1; the z2 that save() writes exists only
        // in the slot.
        camp.campaign.zones.resize(1);
        camp.campaign.zones[0].id = "z1";
        camp.zones.resize(1);
        camp.partTotal = 12;
        camp.coop = true;
        s.campaigns = {camp};
    }
    // Hooks, menu state, request and loaded campaign outlive the fixture, so each is reset here,
    // before the base class finishes with the temporary folder.
    void TearDown() override {
        vaudio::setSystemSoundHooks({});
        customMapsState() = CustomMapsState{};
        campaignRequest = CampaignRequest{};
        loadedCampaign() = LoadedCampaign{};
        setUserFolder("user");
        TempDirTest::TearDown();
    }
    std::string slotPath(int slot) { return campaignSlotPath(customMapsState().campaigns[0], slot); }
    // Writes the file directly, without the page knowing. The assertion ends only this helper, not
    // the test that called it.
    void save(int slot, int day) {
        CampaignSlot state;
        state.day = day;
        state.players = 2;
        state.parts = {"a", "b"};
        state.budlet = {1, 2, 3};
        state.zones["z1"] = {true, true, true, 2, 0, ""};
        state.zones["z2"] = {true, false, false, -1, 0, ""};
        writeCampaignSlot(slotPath(slot), state);
        ASSERT_TRUE(platform::fileExists(slotPath(slot)));
    }
    // Each helper sets one of the seven flags: down is the second, confirm the fourth, copy the
    // sixth and erase the seventh.
    void copy() { campaignSlotsInput(false, false, false, false, false, true, false); }
    void erase() { campaignSlotsInput(false, false, false, false, false, false, true); }
    void down() { campaignSlotsInput(false, true, false, false, false, false, false); }
    void confirm() { campaignSlotsInput(false, false, false, true, false, false, false); }
};

TEST_F(CampaignSlotsPageTest, SlotFilesRoundTripAndAreSummarised) {
    save(1, 7);
    CampaignSlot back;
    ASSERT_TRUE(readCampaignSlot(slotPath(1), back));
    EXPECT_EQ(back.day, 7);
    EXPECT_EQ(back.zones.size(), 2u);
    // Slots count from 0 in the code and from 1 in file names, so slot 1 is slot2.txt.
    EXPECT_EQ(slotPath(1), path("user") + "/saves/campaigns/camp/slot2.txt");
    openCampaignSlots(0);
    const CampaignSlotSummary& s = customMapsState().summaries[1];
    EXPECT_TRUE(s.hasSave);
    EXPECT_EQ(s.players, 2);
    EXPECT_EQ(s.parts, 2);
    // The summary adds up the three counts: 1 + 2 + 3 = 6.
    EXPECT_EQ(s.budlet, 6);
    EXPECT_EQ(s.zones, 2);
    EXPECT_EQ(s.completed, 1);
    EXPECT_FALSE(customMapsState().summaries[0].hasSave);
}

TEST_F(CampaignSlotsPageTest, TheZoneMapsSlotStateRoundTripsWhole) {
    CampaignSlot state;
    state.day = 3;
    // The number needs more than 32 bits, so a narrowed one would show. The text contains '=', ';'
    // and spaces, which the slot file must keep as plain content.
    state.zones["z1"] = {true, true, false, 1, 0x0123456789abcdefull, "day=1;onions=1 2 3"};
    state.zone = "z1";
    state.onions = {true, false, true};
    state.budlet = {4, 5, 6};
    // Each row adds up to the matching budlet count: 1 + 2 + 1 = 4, then 5, then 6.
    state.budletStages = {{{1, 2, 1}, {5, 0, 0}, {0, 0, 6}}};
    state.started = true;
    state.ending = 0;
    state.diary = "1001";
    state.mods = MissionMods{150, 2, false, 200};
    writeCampaignSlot(slotPath(2), state);
    CampaignSlot back;
    ASSERT_TRUE(readCampaignSlot(slotPath(2), back));
    state.stagesRead = true;  // the read found all nine
    EXPECT_EQ(back, state);
}

TEST_F(CampaignSlotsPageTest, CopyFillsTheFirstEmptySlotAndDoesNothingWhenAllAreUsed) {
    save(2, 5);
    openCampaignSlots(0);
    // Two presses move the highlight from slot 0 to slot 2, the one with a save to copy.
    down();
    down();
    copy();
    EXPECT_EQ(gSounds, 1);
    CampaignSlot copied;
    ASSERT_TRUE(readCampaignSlot(slotPath(0), copied));
    EXPECT_EQ(copied.day, 5);
    // The copy took slot 0, so this save fills the last free one. The refresh that follows tells
    // the page about it.
    save(1, 3);
    refreshSlotSummaries();
    copy();
    EXPECT_EQ(gSounds, 1);  // all three in use: no copy, no sound
}

TEST_F(CampaignSlotsPageTest, EraseNeedsTwoPressesOnTheSameSlot) {
    save(0, 4);
    save(1, 4);
    openCampaignSlots(0);
    // The first press only arms slot 0. Moving away disarms it (-1), so slot 1 needs two presses
    // of its own.
    erase();
    EXPECT_EQ(customMapsState().eraseArmed, 0);
    down();
    EXPECT_EQ(customMapsState().eraseArmed, -1);
    erase();
    erase();
    EXPECT_FALSE(platform::fileExists(slotPath(1)));
    EXPECT_TRUE(platform::fileExists(slotPath(0)));
    EXPECT_FALSE(customMapsState().summaries[1].hasSave);
}

TEST_F(CampaignSlotsPageTest, AnUnreadableSlotIsNeverOverwrittenOrStartedOver) {
    save(1, 2);
    // Two MiB of line breaks. The file exists but is refused as a slot, which must count neither
    // as empty nor as a save.
    const std::string tooLarge(std::size_t(1) << 21, '\n');  // no slot file is that long
    ASSERT_TRUE(platform::replaceFile(slotPath(0), tooLarge));
    openCampaignSlots(0);
    EXPECT_TRUE(customMapsState().summaries[0].unreadable);
    down();
    copy();  // the first slot with no file is 2, not the unreadable 0
    EXPECT_TRUE(platform::fileExists(slotPath(2)));
    EXPECT_EQ(*platform::readTextFile(slotPath(0)), tooLarge);
    // Moves back up to the unreadable slot 0; confirming there must leave the page open with an
    // error and the file untouched.
    campaignSlotsInput(true, false, false, false, false, false, false);
    confirm();
    EXPECT_EQ(customMapsState().page, kPageCampaignSlots);
    EXPECT_FALSE(customMapsState().packErrorText.empty());
    EXPECT_EQ(*platform::readTextFile(slotPath(0)), tooLarge);
}

// A new game whose slot file cannot be written is logged and played from memory; the campaign stays
// playable.
TEST_F(CampaignSlotsPageTest, AFailedStartIsReportedAndLeavesTheCampaignPlayable) {
    CustomMapsState& s = customMapsState();
    ASSERT_TRUE(platform::replaceFile(path("file"), std::string_view("x")));
    setUserFolder(path("file"));  // a file where the saves folder would be: nothing can be written
    s.page = kPageModifiers;
    // Sets by hand what choosing an empty slot would leave behind, so the test can begin at the
    // modifiers page.
    s.campaignStart = true;
    s.campaign = 0;
    s.slot = 1;
    test::StderrCapture log;
    modifiersPageInput(false, false, false, false, true, false);
    // The log counts slots from 1, so index 1 appears as \"ranura 2\". The second line shows that
    // the campaign starts in spite of the failed write.
    EXPECT_EQ(log.take(),
              "[campaign] no se puede guardar en " + slotPath(1) + "\n[campaign] camp, ranura 2: día 1, 0 piezas\n");
    EXPECT_FALSE(s.open);
    EXPECT_TRUE(campaignLoaded());
    EXPECT_EQ(s.campaigns[0].error, "") << "the failed write is the slot's, not the campaign's";
}

TEST_F(CampaignSlotsPageTest, ConfirmStartsASavedSlotOrOpensTheModifiersForAnEmptyOne) {
    save(0, 9);
    openCampaignSlots(0);
    confirm();
    EXPECT_EQ(customMapsState().result, 1);
    EXPECT_FALSE(customMapsState().open);
    EXPECT_TRUE(campaignLoaded());
    EXPECT_EQ(loadedCampaign().slotIndex, 0);
    EXPECT_EQ(loadedCampaign().slot.day, 9);
    // Starting the save closed the menu, so it is opened again by hand. The highlight is still on
    // slot 0, and one press down reaches the empty slot 1.
    customMapsState().open = true;
    down();
    campaignSlotsInput(false, false, true, false, false, false, false);
    EXPECT_EQ(customMapsState().newGamePlayers, 2);
    confirm();
    EXPECT_EQ(customMapsState().page, kPageModifiers);
    EXPECT_TRUE(customMapsState().campaignStart);
}

}  // namespace
}  // namespace ambrel::menu

namespace ambrel::menu {
namespace {

TEST(ModifiersPageTest, ValuesWrapAndACampaignStartHasThreeRows) {
    CustomMapsState& s = customMapsState();
    s = CustomMapsState{};
    s.open = true;
    s.page = kPageModifiers;
    s.campaignStart = true;
    EXPECT_EQ(modifierRowCount(), 3);
    // Up from row 0 wraps to the last of three rows, index 2, whose value the next press changes.
    modifiersPageInput(true, false, false, false, false, false);
    EXPECT_EQ(s.modifierRow, 2);
    modifiersPageInput(false, false, false, true, false, false);
    EXPECT_EQ(s.modifiers.carrySpeed, 150);
    s.modifierRow = 0;
    s.modifiers.enemyHealth = 120;  // not in the list: counts as 50
    // Counted as 50, the value steps left past the start of the list and wraps to 200.
    modifiersPageInput(false, false, true, false, false, false);
    EXPECT_EQ(s.modifiers.enemyHealth, 200);
    s.modifierRow = 1;
    modifiersPageInput(false, false, true, false, false, false);
    EXPECT_EQ(s.modifiers.extraDays, 5);
    modifiersPageInput(false, false, false, false, false, true);
    EXPECT_EQ(s.page, kPageCampaignSlots);
    s.campaignStart = false;
    EXPECT_EQ(modifierRowCount(), 4);
    // This test has no fixture, so it clears the global menu state itself.
    s = CustomMapsState{};
}

}  // namespace
}  // namespace ambrel::menu
