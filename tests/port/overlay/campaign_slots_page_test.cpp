#include "game/port/menus/campaign_slots_page.h"

#include <gtest/gtest.h>

#include "game/audio/system_sounds.h"
#include "game/custom/campaign_request.h"
#include "game/port/menus/modifiers_page.h"
#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::menu {
namespace {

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
        CustomMapsState& s = customMapsState();
        s = CustomMapsState{};
        s.open = true;
        s.campaigns = {CampaignEntry{path("camp"), "Camp", 12, true, "", "", "", "", "", "", 0, {}}};
    }
    void TearDown() override {
        vaudio::setSystemSoundHooks({});
        customMapsState() = CustomMapsState{};
        campaignRequest = CampaignRequest{};
        TempDirTest::TearDown();
    }
    std::string slotPath(int slot) { return campaignSlotPath(customMapsState().campaigns[0], slot); }
    void save(int slot, int day) {
        CampaignSlotState state;
        state.day = day;
        state.players = 2;
        state.parts = {"a", "b"};
        state.budlet = {1, 2, 3};
        state.zones = {{"z1", {true, true, true}, 2}, {"z2", {true, false, false}, -1}};
        ASSERT_TRUE(writeCampaignSlot(slotPath(slot), state));
    }
    void copy() { campaignSlotsInput(false, false, false, false, false, true, false); }
    void erase() { campaignSlotsInput(false, false, false, false, false, false, true); }
    void down() { campaignSlotsInput(false, true, false, false, false, false, false); }
    void confirm() { campaignSlotsInput(false, false, false, true, false, false, false); }
};

TEST_F(CampaignSlotsPageTest, SlotFilesRoundTripAndAreSummarised) {
    save(1, 7);
    CampaignSlotState back;
    ASSERT_TRUE(readCampaignSlot(slotPath(1), back));
    EXPECT_EQ(back.day, 7);
    EXPECT_EQ(back.zones.size(), 2u);
    EXPECT_EQ(slotPath(1), path("camp") + "/slot1.txt");
    openCampaignSlots(0);
    const CampaignSlotSummary& s = customMapsState().summaries[1];
    EXPECT_TRUE(s.hasSave);
    EXPECT_EQ(s.players, 2);
    EXPECT_EQ(s.parts, 2);
    EXPECT_EQ(s.budlet, 6);
    EXPECT_EQ(s.zones, 2);
    EXPECT_EQ(s.completed, 1);
    EXPECT_FALSE(customMapsState().summaries[0].hasSave);
}

TEST_F(CampaignSlotsPageTest, TheZoneMapsSlotStateRoundTripsWhole) {
    CampaignSlotState state;
    state.day = 3;
    state.zones = {{"z1", {true, true, false}, 1}};
    state.currentZone = "z1";
    state.newlyUnlocked = {"z2", "z3"};
    state.diary = {"Day one, the landing.", "a line\nbroken"};
    state.extraDays = 2;
    ASSERT_TRUE(writeCampaignSlot(slotPath(2), state));
    CampaignSlotState back;
    ASSERT_TRUE(readCampaignSlot(slotPath(2), back));
    state.diary[1] = "a line broken";  // one line per entry
    EXPECT_EQ(back, state);
}

TEST_F(CampaignSlotsPageTest, CopyFillsTheFirstEmptySlotAndDoesNothingWhenAllAreUsed) {
    save(2, 5);
    openCampaignSlots(0);
    down();
    down();
    copy();
    EXPECT_EQ(gSounds, 1);
    CampaignSlotState copied;
    ASSERT_TRUE(readCampaignSlot(slotPath(0), copied));
    EXPECT_EQ(copied.day, 5);
    save(1, 3);
    refreshSlotSummaries();
    copy();
    EXPECT_EQ(gSounds, 1);  // all three in use: no copy, no sound
}

TEST_F(CampaignSlotsPageTest, EraseNeedsTwoPressesOnTheSameSlot) {
    save(0, 4);
    save(1, 4);
    openCampaignSlots(0);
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
    ASSERT_TRUE(platform::replaceFile(slotPath(0), std::string_view("players banana\n")));
    openCampaignSlots(0);
    EXPECT_TRUE(customMapsState().summaries[0].unreadable);
    down();
    copy();  // the first slot with no file is 2, not the unreadable 0
    EXPECT_TRUE(platform::fileExists(slotPath(2)));
    EXPECT_EQ(*platform::readTextFile(slotPath(0)), "players banana\n");
    campaignSlotsInput(true, false, false, false, false, false, false);
    confirm();
    EXPECT_EQ(customMapsState().page, kPageCampaignSlots);
    EXPECT_FALSE(customMapsState().status.empty());
    EXPECT_EQ(*platform::readTextFile(slotPath(0)), "players banana\n");
}

// A new game whose slot file cannot be written is reported on the page; the campaign stays playable.
TEST_F(CampaignSlotsPageTest, AFailedStartIsReportedAndLeavesTheCampaignPlayable) {
    CustomMapsState& s = customMapsState();
    s.campaigns[0].folder = path("gone");  // no folder: the slot file cannot be written
    s.page = kPageModifiers;
    s.campaignStart = true;
    s.campaign = 0;
    s.slot = 1;
    modifiersPageInput(false, false, false, false, true, false);
    EXPECT_EQ(s.status, "no se puede escribir la ranura");
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.campaigns[0].error, "") << "the failed start is the slot's, not the campaign's";
}

TEST_F(CampaignSlotsPageTest, ConfirmStartsASavedSlotOrOpensTheModifiersForAnEmptyOne) {
    save(0, 9);
    openCampaignSlots(0);
    confirm();
    EXPECT_EQ(customMapsState().result, 1);
    EXPECT_FALSE(customMapsState().open);
    EXPECT_EQ(campaignRequest.statePath, slotPath(0));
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
    modifiersPageInput(true, false, false, false, false, false);
    EXPECT_EQ(s.modifierRow, 2);
    modifiersPageInput(false, false, false, true, false, false);
    EXPECT_EQ(s.modifiers.carrySpeed, 150);
    s.modifierRow = 0;
    s.modifiers.enemyHealth = 120;  // not in the list: counts as 50
    modifiersPageInput(false, false, true, false, false, false);
    EXPECT_EQ(s.modifiers.enemyHealth, 200);
    s.modifierRow = 1;
    modifiersPageInput(false, false, true, false, false, false);
    EXPECT_EQ(s.modifiers.extraDays, 5);
    modifiersPageInput(false, false, false, false, false, true);
    EXPECT_EQ(s.page, kPageCampaignSlots);
    s.campaignStart = false;
    EXPECT_EQ(modifierRowCount(), 4);
    s = CustomMapsState{};
}

}  // namespace
}  // namespace ambrel::menu
