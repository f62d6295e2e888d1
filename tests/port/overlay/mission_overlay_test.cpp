// The mission's result and message prompts and the result banner: which end options a result
// offers, a direction moving between them and confirm handing the chosen one to the missions, a
// trigger message dismissed, and the banner of each kind of result.
#include "game/port/menus/mission_overlay.h"

#include <gtest/gtest.h>

#include "game/audio/system_sounds.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/result_prompts.h"

namespace ambrel::menu {
namespace {

// The hook lambdas capture nothing and work on these globals; SetUp clears all three, so no test
// sees the input, choice or sounds of an earlier one.
MenuSignals gSignals;
std::int32_t gTaken = 0;
std::vector<int> gSounds;

// Surrounds the prompts with recording hooks: input comes from gSignals, each system sound is
// noted by its row, and the end option handed over lands in gTaken.
class MissionOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSignals = {};
        gTaken = 0;
        gSounds.clear();
        MenuHooks h;
        h.readSourceSignals = [](bool, int, bool) { return gSignals; };
        setMenuHooks(h);
        vaudio::SystemSoundHooks sounds;
        sounds.playSysSeByIndex = [](int row) { gSounds.push_back(row); };
        vaudio::setSystemSoundHooks(sounds);
        missionEndOptionTaker = [](std::int32_t option) { gTaken = option; };
        setMissionActive(true);
        missionOutcome() = MissionOutcome{};
        resetMissionOverlay();
    }
    // The hooks, the active flag and the outcome are shared by the whole process, so each is put
    // back for the tests that follow.
    void TearDown() override {
        setMenuHooks({});
        vaudio::setSystemSoundHooks({});
        missionEndOptionTaker = nullptr;
        setMissionActive(false);
        missionOutcome() = MissionOutcome{};
        resetMissionOverlay();
    }
    // Runs one input pass with the given signals. The result tells whether a prompt was up in that
    // pass, not whether something was chosen.
    static bool step(MenuSignals in) {
        gSignals = in;
        return resultPromptsInput();
    }
};

TEST_F(MissionOverlayTest, EachResultOffersItsEndOptions) {
    struct Case {
        bool zone;
        std::int32_t result, ending;
        std::vector<std::int32_t> options;
    };
    // Inside a campaign zone the way on is the zone map instead of the next day, and once the
    // campaign has an ending only the title is left, so the last case expects a single option.
    const Case cases[] = {
        {false, kMissionDayEnded, -1, {kEndNextDay, kEndBackToTitle}},
        {false, kMissionComplete, -1, {kEndRetry, kEndBackToTitle}},
        {false, kMissionFailed, -1, {kEndRetry, kEndBackToTitle}},
        {true, kMissionDayEnded, -1, {kEndToZoneMap, kEndBackToTitle}},
        {true, kMissionDayEnded, 1, {kEndBackToTitle}},
    };
    for (const Case& c : cases) {
        MissionOutcome& m = missionOutcome();
        m.campaignZone = c.zone;
        m.result = c.result;
        m.campaignEnding = c.ending;
        // The function fills at most two entries here and returns how many count; the comparison
        // below takes only those.
        std::int32_t options[2] = {};
        const int n = missionResultOptions(options);
        EXPECT_EQ(std::vector<std::int32_t>(options, options + n), c.options) << c.zone << " " << c.result;
    }
}

TEST_F(MissionOverlayTest, TheResultPromptWaitsThenMovesAndHandsOverTheChoice) {
    MissionOutcome& m = missionOutcome();
    m.result = kMissionComplete;
    m.secondsSinceResult = 1.7f;
    EXPECT_FALSE(step({})) << "the prompt waits 1.8 s after the result";
    m.secondsSinceResult = 1.8f;
    // The wait is inclusive: exactly 1.8 s is enough, and the direction given in that same pass
    // already moves the highlight from 0 to 1.
    EXPECT_TRUE(step(MenuSignals{.right = true}));
    EXPECT_EQ(missionOverlay().choice, 1);
    EXPECT_TRUE(step(MenuSignals{.confirm = true}));
    EXPECT_EQ(gTaken, kEndBackToTitle);
    // One sound for the move and one for the decision, in that order; the pass that came too early
    // played nothing.
    EXPECT_EQ(gSounds, (std::vector<int>{kSeRowMove1, kSeRowDecide1}));
    EXPECT_EQ(missionOverlay().choice, 0) << "the highlight returns to the first option";
    // The result is still set at this point, so it is the option already taken that keeps the
    // prompt from coming back.
    EXPECT_FALSE(step({})) << "an end action taken: the prompt no longer applies";

    m = MissionOutcome{};
    m.campaignZone = true;
    m.campaignEnding = 1;
    m.result = kMissionDayEnded;
    m.secondsSinceResult = 2.0f;
    step(MenuSignals{.left = true});
    EXPECT_EQ(missionOverlay().choice, 0) << "with one option the highlight stays";
    // A click decides just as confirm does.
    step(MenuSignals{.click = true});
    EXPECT_EQ(gTaken, kEndBackToTitle);
}

TEST_F(MissionOverlayTest, AMessageIsDismissedAndNothingAppliesOutsideAMission) {
    MissionOutcome& m = missionOutcome();
    m.message = "Find the Onion";
    // A pass without input returns true and leaves the text alone: a message holds the prompt
    // until the player dismisses it.
    EXPECT_TRUE(step({}));
    EXPECT_EQ(m.message, "Find the Onion");
    // Back dismisses a message too, with the same sound as a decision.
    EXPECT_TRUE(step(MenuSignals{.back = true}));
    EXPECT_TRUE(m.message.empty());
    EXPECT_EQ(gSounds, (std::vector<int>{kSeRowDecide1}));
    m.message = "Again";
    // With the mission inactive the confirm is ignored, and the message stays as it was instead of
    // being cleared unseen.
    setMissionActive(false);
    EXPECT_FALSE(step(MenuSignals{.confirm = true}));
    EXPECT_EQ(m.message, "Again");
}

TEST_F(MissionOverlayTest, TheBannerNamesTheResult) {
    MissionOutcome& m = missionOutcome();
    EXPECT_EQ(missionResultText(false), "") << "no result yet";
    m.result = kMissionComplete;
    // Medal 2 reads as Gold; with -1 below the medal part is left out altogether, separator
    // included.
    m.medal = 2;
    m.newRecord = true;
    EXPECT_EQ(missionResultText(false), "MISSION COMPLETE! - Gold - NEW RECORD!");
    m.medal = -1;
    m.newRecord = false;
    EXPECT_EQ(missionResultText(true), "¡MISIÓN CUMPLIDA!");
    m.result = kMissionDayEnded;
    // The day counter already stands on the coming day when a day has ended, so day 3 gives "END
    // OF DAY 2".
    m.day = 3;
    m.stats.lostAtSunset = 4;
    EXPECT_EQ(missionResultText(false), "END OF DAY 2 - BUDLET LOST: 4");
    m.result = kMissionFailed;
    m.failReason = 2;
    EXPECT_EQ(missionResultText(false), "MISSION FAILED: A BUDLET WAS LOST");
    m.failReason = 7;
    EXPECT_EQ(missionResultText(true), "MISIÓN FALLIDA: SIN BUDLET");
    // The result is still a failure with reason 7, yet the campaign's ending decides the text:
    // ending 0 in a zone takes precedence over the reason.
    m.campaignZone = true;
    m.campaignEnding = 0;
    EXPECT_EQ(missionResultText(false), "OUT OF DAYS");
}

}  // namespace
}  // namespace ambrel::menu
