// The campaigns of user/campaigns: which folders are listed and in what order, and what a campaign
// whose zone maps fail to load still knows of its zones.
#include "game/custom/campaign_catalogue.h"

#include <gtest/gtest.h>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/mission_start.h"
#include "maplib/document/map_json.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel {
namespace {

// Writes small campaign folders below a temporary directory, reads them back and checks the
// resulting entries together with the captured log. scanCampaigns fills a global catalogue from
// the user folder, so the fixture redirects that folder and restores it afterwards;
// loadCampaignFolder reads a given folder into an entry the caller owns. Both keep an entry whose
// content failed and put the reason in its error text.
class CampaignCatalogueTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setUserFolder(path("user"));
    }
    void TearDown() override {
        setUserFolder("user");
        TempDirTest::TearDown();
    }
    // A playable campaign of one survive zone.
    void writeCampaignJson(const std::string& name) {
        Campaign c;
        CampaignZone z;
        z.id = "z";
        c.zones = {z};
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(test::writeCampaignFolder(path("user/campaigns/" + name), c, {test::customMissionMapDoc()}));
    }
};

TEST_F(CampaignCatalogueTest, CampaignFoldersAreListedByNameAndEverythingElseIsSkipped) {
    scanCampaigns();
    EXPECT_TRUE(campaignCatalogue().empty()) << "no user/campaigns folder";
    // Written in reverse, so the sorted result cannot come from the order of creation.
    for (const char* name : {"b", "a2", "a"}) writeCampaignJson(name);
    ASSERT_TRUE(platform::replaceFile(path("user/campaigns/notes.txt"), std::string_view("{}")));
    ASSERT_TRUE(platform::createDirectories(path("user/campaigns/empty")));
    ASSERT_TRUE(platform::createDirectories(path("user/campaigns/broken")));
    ASSERT_TRUE(platform::replaceFile(path("user/campaigns/broken/campaign.json"), std::string_view("{ not")));
    test::StderrCapture log;
    scanCampaigns();
    std::vector<std::string> ids;
    for (const CampaignEntry& e : campaignCatalogue()) ids.push_back(e.id);
    // A folder counts once it holds a campaign.json, even an unreadable one; the plain file and
    // the empty folder do not.
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "a2", "b", "broken"}));
    const CampaignEntry& broken = campaignCatalogue()[3];
    // The document could not supply a name, so the folder's name is used.
    EXPECT_EQ(broken.campaign.name, "broken");
    EXPECT_NE(broken.error, "");
    EXPECT_EQ(campaignCatalogue()[0].error, "");
    EXPECT_TRUE(campaignCatalogue()[0].coop);
    EXPECT_EQ(log.take(), "") << "a document that does not parse is listed, not logged";
}

TEST_F(CampaignCatalogueTest, TheFirstFailingZoneIsNamedAndEveryZoneIsStillListed) {
    Campaign c;
    CampaignZone x, y, z;
    x.id = "x";
    y.id = "y";
    z.id = "z";
    c.zones = {x, y, z};
    MapDoc survive = test::customMissionMapDoc();
    survive.story.parts = {StoryPart{"uf07", 0, 0}};
    // Only z's map is written.
    ASSERT_TRUE(test::writeCampaignFolder(path("camp"), c, {}));
    ASSERT_TRUE(platform::createDirectories(path("camp/zones/z")));
    const std::string text = writeMapJson(survive);
    ASSERT_TRUE(platform::replaceFile(path("camp/zones/z/map.json"), text));
    CampaignEntry entry;
    test::StderrCapture log;
    ASSERT_TRUE(loadCampaignFolder(path("camp"), entry));
    // Zone y has no map either, but only the first failure reaches the error and the log.
    EXPECT_EQ(entry.error, "x: no se encuentra " + path("camp/zones/x/map.json"));
    EXPECT_EQ(log.take(), "[campaign] camp: " + entry.error + "\n");
    ASSERT_EQ(entry.zones.size(), 3u);
    for (int i : {0, 1}) {
        // A fingerprint of 0 and an empty part list mark a zone whose map could not be read.
        EXPECT_EQ(entry.zones[std::size_t(i)].fingerprint, 0u) << i;
        EXPECT_TRUE(entry.zones[std::size_t(i)].partIds.empty()) << i;
    }
    // The fingerprint covers the document's text, so it is compared with the very string that was
    // written.
    EXPECT_EQ(entry.zones[2].fingerprint, mapFingerprint(text));
    EXPECT_NE(mapFingerprint(text + " "), mapFingerprint(text)) << "one byte more, even white space";
    EXPECT_EQ(entry.zones[2].partIds, std::vector<std::string>{"uf07"});
    EXPECT_FALSE(entry.zones[2].hasGoal) << "a survive map is a zone to explore";
    // Only z could be read, so the total is 0 + 0 + 1 and says nothing of parts in the other two.
    EXPECT_EQ(entry.partTotal, 1);
    EXPECT_FALSE(entry.coop) << "no validation ran";
}

}  // namespace
}  // namespace ambrel
