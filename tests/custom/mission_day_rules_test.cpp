// A mission day's rules frame by frame: the triggers with their matching, cooldowns and limits,
// the time limit and countdowns, the objective and the losing rules; then the end of the mission
// with its medal, records, result line and end action.
#include "game/custom/mission_day_rules.h"

#include <gtest/gtest.h>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_day_end.h"
#include "game/custom/mission_end.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_state.h"
#include "game/custom/mission_state_file.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// These numbers go raw into MapDef, whose `type` fields are plain integers, so a wrong code here
// compiles and simply sets up a different trigger.
constexpr std::int32_t kTime = 5, kAfter = 6;                                            // condition codes
constexpr std::int32_t kMessage = 0, kSpawn = 2, kWin = 5, kEndDay = 7, kCountdown = 8;  // action codes

// `count` is the amount the condition waits for and `index` points at another trigger.
// condition(kTime, 2) is met once the day is 2 seconds old; condition(kAfter, 10, 1) is met 10
// seconds after trigger 1 fired.
MapDef::Condition condition(std::int32_t type, std::int32_t count, std::int32_t index = 0) {
    MapDef::Condition c;
    c.type = type;
    c.count = count;
    c.index = index;
    return c;
}

// `seconds` and `then` matter to a countdown: how long it runs and what happens when it runs out.
// In these tests `then` 0 ends nothing and 3 asks for the end of the day. Other actions leave both
// at 0.
MapDef::Action action(std::int32_t type, const std::string& text = "", std::int32_t seconds = 0,
                      std::int32_t then = 0) {
    MapDef::Action a;
    a.type = type;
    a.text = text;
    a.seconds = seconds;
    a.then = then;
    return a;
}

// The rules work on global state, so the fixture owns the map and lends out its address. A test
// edits `map`, calls start() and then drives frames with run() or nights with endMissionDay().
class MissionDayRulesTest : public test::TempDirTest {
protected:
    // The user folder moves into the temporary one so that saved days and records land there,
    // under saves/maps/trial, a name taken from missionId. The default map is survived for 3 days;
    // tests that need another objective change it before start().
    void SetUp() override {
        TempDirTest::SetUp();
        setUserFolder(path("user"));
        missionId = "trial";
        map.objective = kObjectiveSurvive;
        map.days = 3;
    }
    // The globals outlive the fixture: a missionMapDef left set would point at a destroyed `map`,
    // and modifiers or a path left over would change which rules and files the next test uses.
    void TearDown() override {
        missionMapDef = nullptr;
        missionMapState = kMissionToLoad;
        missionId.clear(), missionPath.clear(), campaignZoneFlag = false;
        currentMissionState = MissionState{};
        missionModifiers = MissionMods{};
        missionOutcome() = MissionOutcome{};
        setMissionActive(false);
        setUserFolder("user");
        TempDirTest::TearDown();
    }
    // A fresh mission of the map at `day`, its day's rules begun.
    void start(std::int32_t day = 1) {
        // The map is put in place directly, without reading a file. missionModifiers is left alone
        // here, so a test can set modifiers first and keep them over several starts.
        missionMapDef = &map;
        missionMapState = kMissionLoaded;
        setMissionActive(true);
        MissionState& s = currentMissionState;
        s = MissionState{};
        s.day = day;
        // One slot for each trigger and construction. The sizes come from the map as it is now, so
        // the map's lists have to be filled before start() is called.
        s.triggers.assign(map.triggers.size(), 0);
        s.triggerCounts.assign(map.triggers.size(), 0);
        s.objects.assign(map.constructions.size(), 0);
        // Comes last because the day's rules begin on the map and the cleared progress set above.
        beginMissionDayRules();
    }
    // Frames of `dt` seconds with `total` Budlet; the log they write.
    std::string run(int frames, float dt = 1.0f, std::int32_t total = 10) {
        test::StderrCapture log;
        MissionWorldView view;
        // The whole total is placed under one colour, so the view and the separate total agree.
        view.budlet[1] = total;
        for (int i = 0; i < frames; ++i) updateMission(dt, total, 0, view);
        return log.take();
    }
    MapDef map;
};

// The position in `map.triggers` is each trigger's identity: events, counts and flags are checked
// by it, and `after` refers to `always` as number 1. Reordering the list changes what the test
// means.
TEST_F(MissionDayRulesTest, TriggersFireByTheirMatchCooldownAndTimes) {
    MapDef::Trigger never;  // "any" of no conditions
    never.matchAny = true;
    never.actions = {action(kSpawn)};
    MapDef::Trigger always;  // "all" of no conditions: on the first frame, once per mission
    always.actions = {action(kSpawn), action(kMessage, "hola")};
    MapDef::Trigger thrice;
    // Met from the first frame, so only the cooldown and the limit space the firings: 1, 31 and 61
    // seconds. A fourth would be due at 91, which the 100 frames pass, so the limit of 3 is really
    // tested.
    thrice.conditions = {condition(kTime, 0)};
    thrice.repeat = true;
    thrice.cooldown = 30;
    thrice.times = 3;
    thrice.actions = {action(kSpawn)};
    MapDef::Trigger after;  // 10 s after the one-shot fired today
    // Index 1 is `always`, which fires at 1 second, so the day's end is requested at 1 + 10 = 11.
    after.conditions = {condition(kAfter, 10, 1)};
    after.actions = {action(kEndDay)};
    map.triggers = {never, always, thrice, after};
    start();
    std::vector<std::pair<int, int>> events;
    std::vector<float> thriceAt;
    float clock = 0.0f;
    bool endDay = false;
    for (int frame = 0; frame < 100; ++frame) {
        // One frame at a time, with the events drained after each, so that `clock` is the second
        // in which an event happened.
        run(1);
        clock += 1.0f;
        std::int32_t trigger = 0, index = 0;
        // Starts as true so that the check below proves the call wrote it: none of these triggers
        // is a wave.
        bool wave = true;
        while (takeTriggerEvent(trigger, index, wave)) {
            events.emplace_back(trigger, index);
            EXPECT_FALSE(wave);
            if (trigger == 2) thriceAt.push_back(clock);
        }
        // Asked on every frame: a request that was not cleared by taking it would show up again in
        // frame 12 and trip the check inside.
        if (takeEndDayRequest()) {
            EXPECT_FALSE(endDay) << "taken once";
            endDay = true;
            EXPECT_EQ(clock, 11.0f);
        }
    }
    EXPECT_TRUE(endDay);
    // `always` and `thrice` both fire on the first frame; the earlier one in the list has to be
    // queued first.
    EXPECT_EQ(events.front(), (std::pair<int, int>{1, 0})) << "in list order";
    EXPECT_EQ(thriceAt, (std::vector<float>{1.0f, 31.0f, 61.0f}));
    EXPECT_EQ(currentMissionState.triggerCounts, (std::vector<std::int32_t>{0, 1, 3, 1}));
    // The flags only tell whether a trigger has ever fired: `thrice` has 1 here but 3 in the
    // counts.
    EXPECT_EQ(currentMissionState.triggers, (std::vector<std::uint8_t>{0, 1, 1, 1}));
    EXPECT_EQ(missionOutcome().banner, "hola");

    // Day 2 keeps the flags: nothing fires again.
    const MissionState carried = currentMissionState;
    // The day's clock begins again but the progress is not cleared. The time conditions come true
    // a second time, and only the carried flags and counts keep the triggers quiet.
    beginMissionDayRules();
    run(100);
    std::int32_t trigger = 0, index = 0;
    bool wave = false;
    EXPECT_FALSE(takeTriggerEvent(trigger, index, wave));
    EXPECT_EQ(currentMissionState.triggerCounts, carried.triggerCounts);
}

// Each part changes the map and calls start() again, so progress and clock begin anew. With frames
// of one second, the number of frames is the number of seconds.
TEST_F(MissionDayRulesTest, TheTimeLimitAndCountdownsDecideByTheirEnd) {
    MapDef::Trigger win;
    win.conditions = {condition(kTime, 2)};
    win.actions = {action(kWin)};
    MapDef::Trigger second;  // the win decided the frame: never evaluated
    second.conditions = {condition(kTime, 0)};
    second.actions = {action(kSpawn)};
    map.triggers = {win, second};
    map.timeLimit = 60;
    // An end of 1 makes running out of time a failure, as the second part shows.
    map.timeLimitEnd = 1;
    start();
    // The clock is filled when the day's rules begin, before any frame has run.
    EXPECT_EQ(missionOutcome().timeLeft, 60.0f);
    // At 1 second the win's condition of 2 is not met, so nothing is logged; the next frame
    // reaches it.
    EXPECT_EQ(run(1), "");
    EXPECT_FALSE(missionEnded());
    EXPECT_EQ(run(1), "[mission] día 1: cumplida\n");
    EXPECT_TRUE(missionEnded());
    EXPECT_EQ(missionOutcome().result, kMissionComplete);
    EXPECT_EQ(currentMissionState.triggerCounts, (std::vector<std::int32_t>{1, 1})) << "fired on the first frame";

    map.triggers = {};
    start();
    // 59 frames leave one second. Two more are run and still give a single log line, so a mission
    // that is already decided does not report again.
    run(59);
    EXPECT_FALSE(missionEnded());
    EXPECT_EQ(run(2), "[mission] día 1: fallida: sin Budlet\n");
    EXPECT_EQ(missionResultText(false), "MISSION FAILED");

    // A countdown replaces the limit; running out with no end leaves none.
    MapDef::Trigger countdown;
    countdown.conditions = {condition(kTime, 0)};
    // 5 seconds with `then` 0: the 7 frames go past its end without deciding the mission, and
    // timeLeft becomes -1, which stands for no clock.
    countdown.actions = {action(kCountdown, "", 5, 0)};
    map.triggers = {countdown};
    start();
    run(7);
    EXPECT_FALSE(missionEnded());
    EXPECT_EQ(missionOutcome().timeLeft, -1.0f);
    // A text box holds the clock.
    countdown.actions = {action(kCountdown, "¡Corre!", 3, 3), action(1, "lee")};
    map.triggers = {countdown};
    start();
    // Ten frames are far more than the 3 seconds of the countdown, yet no day end is requested
    // while the message is open.
    run(10);
    EXPECT_FALSE(takeEndDayRequest());
    EXPECT_EQ(missionOutcome().banner, "¡Corre!");
    // An empty message is how the rules see the text box as closed. The clock then runs on, and 4
    // frames are enough for its 3 seconds.
    missionOutcome().message.clear();
    run(4);
    EXPECT_TRUE(takeEndDayRequest());
}

// Covers two separate losses: having no Budlet left, and, with the no-losses modifier, having
// fewer than the day's start and gains add up to.
TEST_F(MissionDayRulesTest, LosingRulesFailTheMission) {
    start();
    // The first frame has 10, so the next one is a drop from some to none.
    run(1, 1.0f, 10);
    EXPECT_EQ(run(1, 1.0f, 0), "[mission] día 1: fallida: sin Budlet\n");
    EXPECT_EQ(missionResultText(false), "MISSION FAILED: NO BUDLET LEFT");
    // No losses: the day starts with 10; a frame then reports the day's gains and the total.
    missionModifiers.noLosses = true;
    // The mission fails when the total is below 10 plus what was gained. With 2 gained the bar is
    // 12, so 12 passes and 11 fails; with none gained 9 fails and 11 passes.
    const struct {
        const char* what;
        std::int32_t gained;
        std::int32_t total;
        bool fails;
    } cases[] = {
        {"two plucked, both counted as gained", 2, 12, false},
        {"two gained and one of them died", 2, 11, true},
        {"one died with nothing gained", 0, 9, true},
        {"a gain raises the bar", 1, 11, false},
        {"a gain missing from the total is a loss", 1, 10, true},
        {"more than the gains counted", 0, 11, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        // This frame gives the day its starting count of 10. The gains are recorded only
        // afterwards, so that they raise the bar above that count.
        run(1, 1.0f, 10);
        recordMissionDayCounts(c.gained, 0);
        run(1, 1.0f, c.total);
        EXPECT_EQ(missionEnded(), c.fails);
        if (c.fails) {
            // The argument picks the language: true gives the Spanish line, false the English one.
            EXPECT_EQ(missionResultText(true), "MISIÓN FALLIDA: HA CAÍDO UN BUDLET");
        }
    }
}

// The single trigger wins on the first frame, so each start() and run(1) below is one whole won
// mission, and the total given to run() is its score.
TEST_F(MissionDayRulesTest, AWinGivesItsMedalAndKeepsTheBestRecords) {
    // A threshold of 0 means the medal is not offered: 70 and 99 are above silver's 0 but still
    // give bronze.
    map.medalBronze = 40, map.medalSilver = 0, map.medalGold = 100;
    map.triggers.resize(1);
    map.triggers[0].conditions = {condition(kTime, 0)};
    map.triggers[0].actions = {action(kWin)};
    // medalFor() is asked before the first start(), so the map has to be put in place by hand.
    missionMapDef = &map;
    missionMapState = kMissionLoaded;
    // -1 is no medal, 0 bronze and 2 gold. A threshold is reached by equalling it: 39 misses
    // bronze by one and 100 is already gold.
    const std::pair<std::int32_t, std::int32_t> medals[] = {{39, -1}, {70, 0}, {99, 0}, {100, 2}, {500, 2}};
    for (const auto& [score, medal] : medals) EXPECT_EQ(medalFor(score), medal) << score;
    map.medalBronze = 0, map.medalGold = 0;
    EXPECT_EQ(medalFor(500), -1);
    map.medalBronze = 40, map.medalGold = 100;

    // The first win: no new record yet, the saved day is gone.
    ASSERT_TRUE(saveMissionText(missionStatePath(), "day=3\n"));
    start(3);
    // 70 Budlet on day 3: the medal, the count and the day in the records file all come from this
    // one win.
    run(1, 1.0f, 70);
    EXPECT_EQ(missionResultText(false), "MISSION COMPLETE! - Bronze");
    EXPECT_FALSE(platform::fileExists(missionStatePath()));
    const std::string records = path("user/saves/maps/trial/solo-records.txt");
    EXPECT_EQ(platform::readTextFile(records).value_or(""), "wins=1\nmedal=0\nbudlet=70\ndays=3\n");
    // Fewer Budlet but a day less beats it; the higher count stays.
    start(2);
    // 50 Budlet on day 2 improves only the days. Each record is kept by itself, so the file joins
    // 70 from the first win with 2 from this one, while wins goes up to 2.
    run(1, 1.0f, 50);
    EXPECT_EQ(missionResultText(false), "MISSION COMPLETE! - Bronze - NEW RECORD!");
    EXPECT_EQ(platform::readTextFile(records).value_or(""), "wins=2\nmedal=0\nbudlet=70\ndays=2\n");
    EXPECT_EQ(readMissionRecords("trial", 1).wins, 2);
    // The file has no such item, so the fallback given by the caller comes back.
    EXPECT_EQ(readRecordValue(records, "gold", 7), 7);

    // Runs with modifiers keep their own; a mission from a path keeps none.
    missionModifiers.noLosses = true;
    start();
    // Gold beats the earlier bronze, but no new record is announced, because this is the first win
    // in the file for runs with modifiers.
    run(1, 1.0f, 100);
    EXPECT_EQ(missionResultText(true), "¡MISIÓN CUMPLIDA! - Oro");
    EXPECT_EQ(readMissionRecords("trial", 1).medal, 2);
    EXPECT_TRUE(platform::fileExists(path("user/saves/maps/trial/solo-mods-records.txt")));
    // The current modifiers choose the file that is read. Clearing them brings back the plain
    // records, still at 2 wins.
    missionModifiers = MissionMods{};
    EXPECT_EQ(readMissionRecords("trial", 1).wins, 2);
    // missionId is still "trial", so it is the path alone that keeps this win out of the records.
    missionPath = "trial.json";
    start();
    run(1, 1.0f, 100);
    EXPECT_EQ(missionResultText(false), "MISSION COMPLETE! - Gold");
    EXPECT_EQ(readMissionRecords("trial", 1).wins, 2);
}

// The end action goes through a global slot: the menu's choice is put in by setMissionEndAction()
// and taken out by takeMissionEndAction(), which gives 0 when there is nothing to take.
TEST_F(MissionDayRulesTest, TheResultIsOfferedAndItsEndActionTakenOnce) {
    start();
    EXPECT_TRUE(missionOutcome().overlayEnabled);
    EXPECT_EQ(takeMissionEndAction(), 0) << "the result is open";
    failMission(kFailByRule);
    EXPECT_TRUE(missionOutcome().promptUp) << "the result menu is offered";
    EXPECT_EQ(takeMissionEndAction(), 0) << "nothing chosen";
    setMissionEndAction(kEndRetry);
    EXPECT_EQ(takeMissionEndAction(), kEndRetry);
    // Taking the action empties the slot; otherwise one choice to retry would be acted on again.
    EXPECT_EQ(takeMissionEndAction(), 0);
}

// endMissionDay() gets the night's Budlet and the number lost, and then decides between a failure,
// a win and a next day. The cases follow the order in which those are settled.
TEST_F(MissionDayRulesTest, SunsetCarriesTheMissionOnUntilItsLastDay) {
    map.objective = kObjectiveParts;
    // One part that is never collected, so the objective stays open and only the days can end the
    // mission.
    map.storyParts = {MapDef::Part{}};
    // Three colours with three stages each. The sums per colour are 1, 4 + 2 = 6 and 0, which is
    // the "onions=1 6 0" expected in the saved file.
    const std::int32_t tonight[9] = {1, 0, 0, 4, 2, 0, 0, 0, 0};
    const std::int32_t none[9] = {};
    for (const std::int32_t extra : {0, 2}) {
        SCOPED_TRACE(extra);
        missionModifiers.extraDays = extra;
        start();
        int days = 0;
        // The limit of 10 keeps a mission that never ends from hanging the test; the check on
        // `days` then fails instead.
        for (; days < 10 && !missionEnded(); ++days) {
            // A day can be ended only once after its rules have begun, so each night needs its own
            // beginning.
            beginMissionDayRules();
            test::StderrCapture log;
            endMissionDay(tonight, 1);
            if (missionOutcome().result == kMissionDayEnded) {
                // The day is read after the call, when it has already moved on: the first night
                // logs day 2.
                EXPECT_EQ(log.take(), "[mission] día " + std::to_string(currentMissionState.day) + ": fin del día\n");
                missionOutcome().result = kMissionPlaying;  // the next day's rules open it again
            }
        }
        // The map gives 3 days and the modifier adds to them: 3 nights without extra days, 5 with
        // two.
        EXPECT_EQ(days, 3 + extra);
        EXPECT_EQ(missionResultText(false), "MISSION FAILED: OUT OF TIME");
        EXPECT_FALSE(platform::fileExists(missionStatePath())) << "a finished mission keeps no day";
    }
    // The saved day: the next one with tonight's Onions.
    missionModifiers = MissionMods{};
    start();
    endMissionDay(tonight, 2);
    EXPECT_EQ(missionResultText(false), "END OF DAY 1 - BUDLET LOST: 2");
    const std::string saved = platform::readTextFile(missionStatePath()).value_or("");
    // The line breaks on both sides make this match the whole item, so that "day=2" cannot be
    // found inside a longer number.
    EXPECT_NE(saved.find("\nday=2\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nonions=1 6 0\nonst=1 0 0 4 2 0 0 0 0\n"), std::string::npos) << saved;
    // A second night without a new beginning is ignored: the day does not move to 3, and the empty
    // Onions do not fail the mission.
    endMissionDay(none, 0);
    EXPECT_EQ(currentMissionState.day, 2) << "once per day";
    // No Budlet tonight fails before the day limit; a survived last day is won.
    start(3);
    // Both failures apply here, the last day and no Budlet. The text shows which one is settled
    // first.
    endMissionDay(none, 0);
    EXPECT_EQ(missionResultText(false), "MISSION FAILED: NO BUDLET LEFT");
    map.objective = kObjectiveSurvive;
    start(3);
    endMissionDay(tonight, 5);
    EXPECT_EQ(missionOutcome().result, kMissionComplete);
    // A mission from a path saves no day.
    missionPath = "trial.json";
    // The day still advances in memory. The win just above has removed the earlier saved day, so a
    // file found here could only come from this night.
    start();
    endMissionDay(tonight, 0);
    EXPECT_EQ(currentMissionState.day, 2);
    EXPECT_FALSE(platform::fileExists(missionStatePath()));
}

// The opening words take 23 bytes in UTF-8 and the letters 175, which makes 198. The two bytes of
// "é" would be 199 and 200, so a cut after 199 has to drop the whole character.
TEST_F(MissionDayRulesTest, ALongCampaignEndingIsCutBetweenCharacters) {
    LoadedCampaign& campaign = loadedCampaign();
    campaign.loaded = true;
    // The 199th byte of the line falls inside the "é".
    campaign.entry.campaign.endingGood = std::string(175, 'a') + "\u00e9" + std::string(300, 'b');
    MissionOutcome& shown = missionOutcome();
    // The outcome is filled in by hand: a zone's ended day with campaign ending 1 is what selects
    // endingGood.
    shown.campaignZone = true;
    shown.result = kMissionDayEnded;
    shown.campaignEnding = 1;
    const std::string text = missionResultText(true);
    EXPECT_EQ(text, "\u00a1CAMPA\u00d1A COMPLETADA! " + std::string(175, 'a'));
    // The same character is kept when the line is short, so it was the length that removed it
    // above.
    campaign.entry.campaign.endingGood = "\u00e9";
    EXPECT_EQ(missionResultText(true), "\u00a1CAMPA\u00d1A COMPLETADA! \u00e9");
    // TearDown does not reset the campaign, so the test has to do it, or later tests would find it
    // loaded.
    loadedCampaign() = LoadedCampaign{};
}

}  // namespace
}  // namespace ambrel
