/*
 * Gathers the figures of an ended day or finished game and builds the day-over screen that shows
 * them. Each builder fills a plain record, makes a heap object that wraps one screen and returns
 * it as a DayOverScreen. The account screen and the challenge window are started by their
 * builders, while the final result waits for its start call. The figures come from shared globals
 * (playerState, GameStat and gameflow()), so a builder must run while these still hold the day
 * that ended.
 */
#include "game/world/flow/day_over_screens.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/port/card/save_requests.h"
#include "game/port/env_switch.h"
#include "game/screens/draw_cm_result.h"
#include "game/screens/draw_select_diary.h"
#include "game/screens/final_result_sequence.h"
#include "game/screens/ux_scr_result_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prms.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/heap_new.h"

namespace {

constexpr int kFileSlots = 3;  // the card's three game files
// The game statistics' colour order.
enum Colour { kBlue, kRed, kYellow };

class AccountScreen final : public DayOverScreen {
public:
    explicit AccountScreen(const std::vector<std::string>& pages) : screen(pages) {}
    int update(Controller* controller) override { return screen.update(controller); }
    void draw(Graphics& gfx) override { screen.draw(gfx); }

    zen::uxScrResultMgr screen;
};

// The window's step answers its close; its per-frame animation runs in every state but saving.
class ChallengeResult final : public DayOverScreen {
public:
    // The step runs first, so the state tested below is the one it has just set: a step that
    // enters saving already skips the animation in the same frame.
    int update(Controller* controller) override {
        const bool closed = screen.step(controller);
        if (screen.state != zen::DrawCMresult::kSaving) screen.update();
        return closed ? 1 : 0;
    }
    void draw(Graphics& gfx) override { screen.draw(gfx); }

    zen::DrawCMresult screen;
};

class FinalResult final : public DayOverScreen {
public:
    explicit FinalResult(const zen::FinalResultRecord& record) : sequence(&record) {}
    void start() override { sequence.start(); }
    // The step is read after the sequence has updated, so the caller sees the step reached in this
    // frame, not the one before.
    int update(Controller* controller) override {
        sequence.update(controller);
        return sequence.step;
    }
    void draw(Graphics& gfx) override { sequence.draw(gfx); }

    zen::FinalResultSequence sequence;
};

constexpr std::int32_t kEmptyLostEntry = 9999;

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_RESULTS=1 the game's final
// result is printed when its screen is built (read once), so that a scripted ending can be checked
// for what the screen shows.
bool finalResultReportsOn() {
    // Both variables must be exactly 1. The static keeps the first answer, so a later change of
    // the environment has no effect.
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_RESULTS");
    return on;
}

int colourCount(const GameStat::Counter& counter, Colour colour) { return counter.values[colour]; }

// What the account screen shows of the day that just ended.
zen::ResultDay resultDay() {
    zen::ResultDay day;
    const PlayerState* player = playerState;
    // Without a player state the day keeps its default values, and the statistics and the save
    // file are not looked at either.
    if (player == nullptr) return day;
    day.hasPlayerState = true;
    day.day = gameflow().day;
    day.partsCollected = player->partsCollected;
    day.partsTotal = PlayerState::kShipParts;
    // A colour's count is its container count plus its formation count: 30 in the container and 12
    // in the formation show as 42.
    day.red = colourCount(GameStat::container, kRed) + colourCount(GameStat::formation, kRed);
    day.blue = colourCount(GameStat::container, kBlue) + colourCount(GameStat::formation, kBlue);
    day.yellow = colourCount(GameStat::container, kYellow) + colourCount(GameStat::formation, kYellow);
    day.born = GameStat::born.total();
    day.victims = GameStat::victim.total();
    day.lost = GameStat::lostInTheDay();
    day.bornInAll = player->budletBorn;
    day.lostInAll = player->budletDied;
    day.colourMask = player->containerFlag;
    // The result is used as a file slot, so it is held to 0..2: a stored 7 gives 2 and a negative
    // value gives 0.
    day.saveFile = std::clamp<int>(ambrel::card::runningPlayState()[1], 0, kFileSlots - 1);
    day.graph.hasPlayerState = true;
    day.graph.tutorial = player->inTutorial();
    // The graph's hours are the clock's, its counts those the player state kept hour by hour.
    if (const GamePrms* prms = gameflow().parameters) {
        // The conversion drops the fraction, so a day starting at 7.5 is drawn from hour 7.
        // Without parameters the graph keeps its default hours.
        day.graph.firstHour = int(prms->dayStartHour.value);
        day.graph.lastHour = int(prms->dayEndHour.value);
    }
    // The callback captures nothing and reads the global on each call. If the player state is gone
    // by then it answers false and leaves count as it was.
    day.graph.hourCount = [](int colour, int hour, std::int32_t& count) {
        return playerState != nullptr && playerState->hourCount(colour, hour, count);
    };
    // Bit c of the mask stands for colour c in the Colour order: a mask of 5 turns on 0 and 2,
    // blue and yellow.
    for (int c = 0; c < GameStat::kColours; ++c) day.graph.colourOn[c] = (player->containerFlag >> c) & 1;
    return day;
}

}  // namespace

const char* dayResultText(int page) {
    // Built on the first call and not changed afterwards, so the returned pointers stay valid.
    // Page 0 is stored even when it is "END", which keeps the index equal to the page number and
    // the list from being empty. The first "END" after page 0 stops the loop.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int n = 0;; ++n) {
            const std::string name = zen::diaryPageName(n);
            if (name == "END" && n != 0) break;
            out.push_back(name == "END" ? name : "screen/blo/" + name + ".blo");
        }
        return out;
    }();
    // With three stored names, page 2 gives the last one, while pages 0, 3 and -1 give the first.
    if (page <= 0 || page >= static_cast<int>(names.size())) return names[0].c_str();
    return names[static_cast<std::size_t>(page)].c_str();
}

DayOverScreen* buildDayAccountScreen(const char* const* texts, int count) {
    std::vector<std::string> pages;
    // A null text becomes "END", since a std::string cannot be made from a null pointer.
    for (int i = 0; i < count; ++i) pages.emplace_back(texts[i] != nullptr ? texts[i] : "END");
    auto* account = ambrel::heapObject<AccountScreen>(pages);
    // The counts are taken here, at building time. Later changes to the statistics do not alter
    // the figures already copied.
    account->screen.start(resultDay());
    return account;
}

DayOverScreen* buildDayChallengeResult(const ChallengeRecord& record) {
    zen::CMresultInfo info;
    info.course = record.course;
    info.score = record.score;
    info.rank = record.place;
    for (int i = 0; i < 5; ++i) info.best[i] = static_cast<int>(record.topScores[i]);
    auto* window = ambrel::heapObject<ChallengeResult>();
    window->screen.start(info);
    return window;
}

// The order matters: the result is gathered first, then checkHiscore enters it, then the tables
// are copied so that they include it. Call this once for a finished game, because each call enters
// the result again.
zen::FinalResultRecord finishedGameRecord(GamePrefs& prefs) {
    zen::FinalResultRecord record;
    const PlayerState* player = playerState;
    record.parts = player != nullptr ? player->partsCollected : 0;
    record.day = gameflow().day;
    record.born = player != nullptr ? player->budletBorn : 0;
    record.lost = player != nullptr ? player->budletDied : 0;
    record.total = prefs.total;
    const GamePrefs::Places places = prefs.checkHiscore({record.parts, record.day, record.born, record.lost});
    record.partsRank = static_cast<std::int16_t>(places.parts);
    record.bornRank = static_cast<std::int16_t>(places.born);
    record.lostRank = static_cast<std::int16_t>(places.lost);
    for (int i = 0; i < zen::FinalResultRecord::kEntries; ++i) {
        record.tableParts[i] = static_cast<std::int16_t>(prefs.parts[i]);
        record.tableDays[i] = static_cast<std::int16_t>(prefs.days[i]);
        record.tableBorn[i] = static_cast<std::int16_t>(prefs.born[i]);
        // The empty mark has to be tested before the conversion: 9999 fits in 16 bits and would
        // otherwise show as a real count.
        record.tableLost[i] = prefs.lost[i] == kEmptyLostEntry ? zen::FinalResultRecord::kEmptyEntry
                                                               : static_cast<std::int16_t>(prefs.lost[i]);
    }
    return record;
}

DayOverScreen* buildDayFinalResult() {
    const zen::FinalResultRecord record = finishedGameRecord(gameflow().gamePrefs);
    if (finalResultReportsOn()) {
        std::printf("[netplay-test] final result: %d parts on day %d, place %d in the parts table\n", record.parts,
                    record.day, record.partsRank);
        std::fflush(stdout);
    }
    return ambrel::heapObject<FinalResult>(record);
}
