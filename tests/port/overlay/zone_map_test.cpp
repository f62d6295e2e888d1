// The campaign zone map on a small campaign: reveal timing, the cursor's choice of the next item,
// the ship's flight before a zone starts, locked zones and the back dialog.
#include "game/port/menus/zone_map.h"

#include <gtest/gtest.h>

#include "game/custom/loaded_campaign.h"

namespace ambrel::menu {
namespace {

// Stands still unless a test moves it, so presses made in a row share one time.
std::uint32_t gNow = 10000;
std::string gStartedZone;

class ZoneMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        gNow = 10000;
        gStartedZone.clear();
        zoneMapClock = [] { return gNow; };
        // Records the map path in place of starting a mission and reports success. The paths equal
        // the zone ids, so a test can compare with "b".
        startZoneMission = [](const std::string& mapPath, int, std::string&) {
            gStartedZone = mapPath;
            return true;
        };
        LoadedCampaign& c = loadedCampaign();
        c = LoadedCampaign{};
        c.loaded = true;
        c.entry.folder = "campaign";
        c.entry.zones.resize(3);
        for (const char* id : {"a", "b", "c"}) c.entry.zones[std::size_t(id[0] - 'a')].mapPath = id;
        auto zone = [](const char* id, double x, double y) {
            CampaignZone z;
            z.id = id;
            z.name = id;
            z.x = x;
            z.y = y;
            return z;
        };
        // Positions are fractions of the picture: on the 400 x 300 one set by open(), a is at (80,
        // 150), b at (320, 150) and c at (200, 60).
        c.entry.campaign.zones = {zone("a", 0.2, 0.5), zone("b", 0.8, 0.5), zone("c", 0.5, 0.2)};
        // Zone c needs 3 parts and gets no entry in the slot below, which leaves it the one locked
        // zone.
        c.entry.campaign.zones[2].unlock.all.push_back(CampaignUnlockCondition{"parts", 3, "", -1});
        c.entry.campaign.startZone = "a";
        c.slot.day = 2;
        c.slot.zones["a"] = {true, true, false, -1, 0, ""};
        c.slot.zones["b"] = {true, false, false, -1, 0, ""};
    }
    void TearDown() override {
        zoneMapClock = nullptr;
        startZoneMission = nullptr;
        loadedCampaign() = LoadedCampaign{};
        resetZoneMap();
    }
    // Opens the map over a 400 x 300 picture at the origin.
    static void open() {
        openZoneMap();
        ZoneMapState& m = zoneMap();
        // Set after openZoneMap() because no frame is drawn here to place the picture; clicks are
        // given in these coordinates.
        m.mapX = m.mapY = 0;
        m.mapW = 400;
        m.mapH = 300;
    }
    static void press(ZoneSignals in) { zoneMapStepInput(in, gNow); }
};

TEST_F(ZoneMapTest, NewlyUnlockedZonesAreRevealedInTurnAndConfirmSkipsToTheEnd) {
    loadedCampaign().newZones = {1, 2};
    open();
    struct Case {
        std::uint32_t after;  // ms after opening
        int zone;
        bool running;
        float progress;
    };
    // A reveal lasts 900 ms and the next begins as it ends: zone 1 runs from 400 to 1300 ms, zone
    // 2 from 1300 to 2200. At 1300 zone 1 is done while zone 2 already counts as running at
    // progress 0.
    const Case cases[] = {
        {0, 1, true, 0.0f},  // the 400 ms delay: not begun
        {400 + 450, 1, true, 0.5f},  {400 + 900, 1, false, 1.0f},  {400 + 900, 2, true, 0.0f},
        {400 + 1350, 2, true, 0.5f}, {400 + 1800, 2, false, 1.0f},
    };
    const std::uint32_t opened = gNow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // Starts at 1 so that an expected 0 proves the call wrote the progress.
        float p = 1.0f;
        EXPECT_EQ(zoneRevealProgress(c.zone, p, opened + c.after), c.running);
        EXPECT_FLOAT_EQ(p, c.progress);
    }
    float p = 1.0f;
    EXPECT_FALSE(zoneRevealProgress(0, p, opened)) << "a zone not revealed";
    // 500 ms is inside zone 1's reveal, so confirm also has to finish zone 2, which has not begun.
    gNow = opened + 500;
    press({.confirm = true});
    EXPECT_FALSE(zoneRevealProgress(2, p, gNow)) << "confirm jumps to the end";
    // The finished list is dropped by the next step, even without input. The campaign's newZones
    // is emptied too, so reopening the map has nothing to reveal again.
    press({});
    EXPECT_TRUE(zoneMap().reveal.empty());
    EXPECT_TRUE(loadedCampaign().newZones.empty());
}

TEST_F(ZoneMapTest, TheCursorPrefersANearerUnlockedZoneAndKeepsWithinSixtyDegrees) {
    open();
    ASSERT_EQ(zoneMap().cursor, 0);
    // From a (80, 150): b straight right at 240, locked c up-right at 150 (x 1.6 for being locked).
    EXPECT_EQ(zoneNeighbour(0, 1, 0), 1);
    // Seen from a, c is 120 right and 90 up, about 53 degrees off straight up and so within the
    // limit; b at 90 degrees is not.
    EXPECT_EQ(zoneNeighbour(0, 0, -1), 2);
    EXPECT_EQ(zoneNeighbour(0, -1, 0), -1) << "nothing to the left";
    EXPECT_EQ(zoneNeighbour(1, 0, 1), -1) << "nothing below";
}

TEST_F(ZoneMapTest, AnotherUnlockedZoneIsFlownToBeforeItStarts) {
    open();
    press({.right = true});
    ASSERT_EQ(zoneMap().cursor, 1);
    press({.confirm = true});
    EXPECT_EQ(zoneMap().travel, 1);
    press({.left = true, .confirm = true});
    EXPECT_EQ(zoneMap().cursor, 1) << "nothing moves during the flight";
    const std::uint32_t started = gNow;
    // The flight takes 1300 ms. The step returns -1 while there is nothing to report and 1 once
    // the zone has started, which also closes the map and stores the zone in the slot.
    EXPECT_EQ(zoneMapStepAt(started + 1299), -1);
    EXPECT_EQ(zoneMapStepAt(started + 1300), 1);
    EXPECT_FALSE(zoneMap().open);
    EXPECT_EQ(gStartedZone, "b");
    EXPECT_EQ(loadedCampaign().slot.zone, "b");
}

TEST_F(ZoneMapTest, ALockedZoneShowsWhatItNeedsAndBackAsksFirst) {
    open();
    press({.up = true});
    ASSERT_EQ(zoneMap().cursor, 2);
    press({.confirm = true});
    EXPECT_EQ(zoneMap().travel, -1);
    EXPECT_EQ(zoneMap().message, "Collect 3 ship parts");
    press({.back = true});
    EXPECT_TRUE(zoneMap().backDialog);
    // Back inside the dialog cancels it, so the dialog has to be opened again before confirm can
    // leave the map with result 0.
    press({.back = true});
    EXPECT_FALSE(zoneMap().backDialog);
    press({.back = true});
    press({.confirm = true});
    EXPECT_FALSE(zoneMap().open);
    EXPECT_EQ(zoneMapStepAt(gNow), 0);
}

TEST_F(ZoneMapTest, AClickOnAnotherZoneSelectsItAndStartsTheFlightInTheSameFrame) {
    open();
    // The click must move the cursor before confirm is handled; otherwise confirm would act on a,
    // where the cursor starts.
    press({.confirm = true, .clicked = true, .x = 320, .y = 150});  // b; the click is also confirm
    EXPECT_EQ(zoneMap().cursor, 1);
    EXPECT_EQ(zoneMap().travel, 1);
}

TEST(ZoneMapFitTest, ATallPictureIsFittedByHeightAndCentred) {
    int x = 0, y = 0, w = 0, h = 0;
    // Full height 400 gives a width of 400 * 100 / 200 = 200. The 400 left over is split evenly,
    // so x is 200 past the margin of 16.
    fitWorldMap(600, 400, 100, 200, x, y, w, h);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(x, 16 + 200);
    EXPECT_EQ(y, 16);
    // 400 * 4 / 3 is 533.3, cut to 533, which still fits into 600.
    fitWorldMap(600, 400, 0, 0, x, y, w, h);  // no picture: 4:3
    EXPECT_EQ(w, 533);
    EXPECT_EQ(h, 400);
}

}  // namespace
}  // namespace ambrel::menu
