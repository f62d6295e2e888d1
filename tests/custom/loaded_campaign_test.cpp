// The campaign being played: read from its folder's campaign.json and a slot file, its zones'
// progress and what a locked zone needs, and a zone's start.
#include "game/custom/loaded_campaign.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

class LoadedCampaignTest : public test::TempDirTest {
protected:
    void TearDown() override {
        forgetCampaign();
        startZoneMission = nullptr;
        TempDirTest::TearDown();
    }
    // A campaign folder with two zones, the second needing two parts or the first completed.
    std::string writeCampaignFolder() {
        Campaign c;
        c.name = "Prueba";
        c.nameEn = "Trial";
        CampaignZone a, b;
        a.id = "a";
        a.name = "Orilla";
        b.id = "b";
        b.name = "Cueva";
        b.unlock.any = {UnlockRule{"parts", 2, "", -1}, UnlockRule{"zone", 1, "a", -1}};
        c.zones = {a, b};
        c.startZone = "a";
        const std::string folder = path("camp");
        EXPECT_TRUE(platform::createDirectories(folder));
        EXPECT_TRUE(platform::replaceFile(folder + "/campaign.json", writeCampaign(c)));
        return folder;
    }
};

TEST_F(LoadedCampaignTest, ACampaignLoadsWithANewSlotAndItsZonesAskWhatTheyNeed) {
    const std::string folder = writeCampaignFolder();
    std::string error;
    ASSERT_TRUE(loadCampaign(folder, folder + "/slot0.txt", error)) << error;
    LoadedCampaign& c = loadedCampaign();
    EXPECT_TRUE(c.loaded);
    EXPECT_EQ(c.slot.day, 1) << "a missing slot file is a new game";
    EXPECT_EQ(displayName(c.document.name, c.document.nameEn, false), "Trial");
    EXPECT_EQ(displayName(c.document.name, c.document.nameEn, true), "Prueba");
    EXPECT_EQ(zoneUnlockText(1, false), "2 ship parts or complete Orilla");
    EXPECT_EQ(zoneUnlockText(1, true), "2 piezas de la nave o completar Orilla");

    c.slot.zones = {{"a", {true, false, false}, -1}};
    EXPECT_TRUE(zoneUnlocked(0));
    EXPECT_FALSE(zoneUnlocked(1));
    std::string why;
    EXPECT_FALSE(startCampaignZone(1, why));
    EXPECT_EQ(why, "2 ship parts or complete Orilla");
    EXPECT_FALSE(startCampaignZone(0, why)) << "no mission start is installed";
    startZoneMission = [](const std::string&, const std::string& zone, int players, std::string&) {
        return zone == "a" && players == 1;
    };
    EXPECT_TRUE(startCampaignZone(0, why));
    CampaignSlotState saved;
    ASSERT_TRUE(readCampaignSlot(folder + "/slot0.txt", saved));
    EXPECT_EQ(saved.currentZone, "a") << "the slot keeps where the ship stands";
}

TEST_F(LoadedCampaignTest, AMissingOrBrokenDocumentLoadsNothing) {
    std::string error;
    EXPECT_FALSE(loadCampaign(path("nothing"), path("nothing/slot0.txt"), error));
    EXPECT_FALSE(loadedCampaign().loaded);
    ASSERT_TRUE(platform::createDirectories(path("bad")));
    ASSERT_TRUE(platform::replaceFile(path("bad/campaign.json"), "{ not json"));
    EXPECT_FALSE(loadCampaign(path("bad"), path("bad/slot0.txt"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(loadedCampaign().loaded);
    std::string why;
    EXPECT_FALSE(startCampaignZone(0, why));
    EXPECT_EQ(why, "no hay campaña");
}

}  // namespace
}  // namespace ambrel
