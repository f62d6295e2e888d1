/*
 * Runs the two-player match from one file-level state, which resetMatch prepares from the rules. A
 * countdown opens the match; advanceClock then adds up the elapsed time and decides the winner
 * when it runs out, unless damageRockets has decided earlier. The winner field switches from play
 * to result: once it is set, scoring, damage and healing do nothing. endOfTick pauses the game for
 * the countdown and the result, and stamps the tick from which endScreenInput counts its delay.
 * The answer waits in endChoice until takeEndChoice fetches it.
 */
#include "game/port/versus_match.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

#include "game/port/coop_state.h"
#include "game/port/env_switch.h"
#include "game/port/module_resets.h"
#include "game/port/run_mode.h"
#include "game/port/state_hash.h"

namespace ambrel::vs {

namespace {

constexpr int kNoWinner = -1;
constexpr int kDraw = 2;
constexpr int kChoiceRematch = 1;
constexpr int kChoiceTitle = 2;
constexpr int kCursorTitle = 1;
constexpr std::size_t kBannerCapacity = 64;  // 63 characters and the terminator
constexpr double kCountdownLeadIn = 0.6;     // seconds before the 3 shows
constexpr double kCountdownSignalEnd = 3.9;  // the start signal shows until here
constexpr double kCountdownNumbersEnd = 3.0;
constexpr double kEndScreenDelay = 2.5;  // seconds of ticks before the end screen takes input
constexpr std::uint32_t kDirectionMask = 0x780F00;
constexpr std::uint32_t kConfirmMask = 0x1001000;
constexpr int kConfirmSound = 273;
constexpr std::uint32_t kDebugPeriod = 150;  // ticks between two debug lines
constexpr int kNoApplicationMode = 2;        // the clock steps 1/30 s per tick before the application exists
constexpr float kStartRocketHp = 100.0f;

// requestVsMap sets 1, takeVsMapStart turns 1 into 2 and takeVsMapLoaded turns 2 into 3, so each
// stage is told to go ahead once per request and in this order.
enum MapStart : std::int32_t { kMapNone = 0, kMapRequested = 1, kMapTakenByTitle = 2, kMapTakenByFileSelect = 3 };

// A negative winner, countdownStart, clockOverride or endTick means "not set". Zero can't serve
// for that, being player 1, a valid time or a valid tick.
struct MatchState {
    float elapsed = 0.0f;
    std::int32_t pieces[2] = {0, 0};
    std::int32_t score[2] = {0, 0};
    float rocket[2] = {kStartRocketHp, kStartRocketHp};
    std::int32_t alive[2] = {0, 0};
    bool largePieceDone = false;
    float nextPelletTime = 0.0f;
    std::map<std::uint32_t, std::int32_t> pieceValues;  // ordered: the hash walks it by kind
    char bannerText[kBannerCapacity] = {};
    float bannerTimer = 0.0f;
    std::int32_t winner = kNoWinner;
    bool rocketDestroyed = false;
    std::int32_t endChoice = 0;
    std::int32_t endCursor = 0;
    bool countdownArmed = false;
    double countdownStart = -1.0;
    double clockOverride = -1.0;
    std::int64_t endTick = -1;
    bool endPaused = false;
    bool noShipParts = false;
    std::uint32_t matchCount = 0;
    std::uint32_t titleExits = 0;
    std::int32_t mapStart = kMapNone;
};

// Remembers that the environment was looked up, so endOfTick does it once and not every tick.
struct DebugSwitch {
    bool read = false;
    bool on = false;
};

Rules matchRules;
MatchState match;
double pausedSeconds = 0.0;  // wall-clock time the settings menu held the match (not hashed)
MatchHost host;
DebugSwitch debugSwitch;

double steadySeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Seconds per tick. The frame-rate mode is asked for only when the application exists; otherwise
// the fixed mode applies.
float tickStep() {
    const bool application = host.applicationExists != nullptr && host.applicationExists();
    const int mode = application && host.frameRateMode != nullptr ? host.frameRateMode() : kNoApplicationMode;
    return det::fixedStep(application ? mode : kNoApplicationMode);
}

// The override wins over everything. Deterministic play derives the time from the tick number, so
// it doesn't depend on the machine's speed; the pause time is taken off the wall clock alone.
double clockSeconds() {
    if (match.clockOverride >= 0.0) return match.clockOverride;
    if (det::isDeterministic()) return static_cast<double>(det::currentTick()) * static_cast<double>(tickStep());
    return (host.wallClockSeconds != nullptr ? host.wallClockSeconds() : steadySeconds()) - pausedSeconds;
}

// Seconds since the countdown's numbers began; starts the countdown's clock on its first query.
double countdownTime() {
    const double now = clockSeconds();
    // The query that starts the clock returns 0 - 0.6 = -0.6. In deterministic play a start of 0.0
    // is valid at tick 0, hence the test for a negative value.
    if (match.countdownStart < 0.0) match.countdownStart = now;
    return now - match.countdownStart - kCountdownLeadIn;
}

bool paused() { return host.paused != nullptr && host.paused(); }
void setPaused(bool on) {
    if (host.setPaused != nullptr) host.setPaused(on);
}

const char* winnerName(int w) {
    switch (w) {
        case 0:
            return "P1";
        case 1:
            return "P2";
        default:
            return "draw";
    }
}

void reportMatchOver(const char* reason) {
    std::fprintf(stderr, "[VS] match over (%s): winner %s, score %d - %d, pieces %d - %d, tick %u\n", reason,
                 winnerName(match.winner), match.score[0], match.score[1], match.pieces[0], match.pieces[1],
                 det::currentTick());
}

bool validSide(int side) { return side == 0 || side == 1; }

}  // namespace

Rules& rules() { return matchRules; }
void setMatchHost(const MatchHost& newHost) { host = newHost; }
const MatchHost& matchHost() { return host; }

// Reads the rules for the rocket strength, the large piece and the first pellet time, so they must
// be filled first. noShipParts, titleExits and mapStart are left alone and carry over from match
// to match.
void resetMatch() {
    match.elapsed = 0.0f;
    for (int side = 0; side < 2; ++side) {
        match.score[side] = 0;
        match.pieces[side] = 0;
        match.rocket[side] = matchRules.rocketHp;
        match.alive[side] = 0;
    }
    // A negative release time marks the piece as already released, so takeLargePieceDue never
    // reports it.
    match.largePieceDone = matchRules.largePieceTime < 0.0f;
    // The first drop comes one full interval into the match, not at time 0.
    match.nextPelletTime = matchRules.pelletInterval;
    match.pieceValues.clear();
    // Counted up, not cleared: readers of matchView recognise a new match by the changed number.
    ++match.matchCount;
    match.bannerText[0] = '\0';
    match.bannerTimer = 0.0f;
    match.winner = kNoWinner;
    match.rocketDestroyed = false;
    match.endChoice = 0;
    match.countdownArmed = false;
    match.endPaused = false;
    match.endCursor = 0;
    match.endTick = -1;
    match.countdownStart = -1.0;
    match.clockOverride = -1.0;
    pausedSeconds = 0.0;
}

void addPauseTime(double seconds) {
    if (seconds > 0.0) pausedSeconds += seconds;
}
double pauseTime() { return pausedSeconds; }

void setPieceValue(std::uint32_t kind, std::int32_t points) { match.pieceValues[kind] = points; }

std::int32_t pieceValue(std::uint32_t kind) {
    const auto it = match.pieceValues.find(kind);
    return it != match.pieceValues.end() ? it->second : 0;
}

void addPoints(int player, std::int32_t points) {
    // Pieces worth nothing are not counted as delivered either, and a decided match keeps its
    // final score.
    if (!validSide(player) || points <= 0 || match.winner != kNoWinner) return;
    match.score[player] += points;
    match.pieces[player] += 1;
    std::fprintf(stderr, "[VS] P%d +%d  (%d - %d)\n", player + 1, points, match.score[0], match.score[1]);
}

void setAlive(int side, std::int32_t count) {
    if (validSide(side)) match.alive[side] = count;
}

std::uint32_t matchCount() { return match.matchCount; }

void advanceClock(float dt) {
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (!(dt > 0.0f)) return;
    // Runs before the return below, so a banner also times out during the countdown and after the
    // end.
    if (match.bannerTimer > 0.0f) match.bannerTimer -= dt;
    // The match time stands still while 3, 2 or 1 shows, but already runs during the start signal,
    // whose value is 0.
    if (match.winner != kNoWinner || countdownValue() > 0) return;
    match.elapsed += dt;
    if (match.elapsed < matchRules.duration) return;
    // Clamped so that the last step can't show more than the match length. The score then decides,
    // next the rocket strength, then a draw: 40 - 40 with rockets at 80 and 60 goes to player 1.
    match.elapsed = matchRules.duration;
    if (match.score[0] != match.score[1]) {
        match.winner = match.score[0] > match.score[1] ? 0 : 1;
    } else if (match.rocket[0] != match.rocket[1]) {
        match.winner = match.rocket[0] > match.rocket[1] ? 0 : 1;
    } else {
        match.winner = kDraw;
    }
    reportMatchOver("time up");
}

// Takes both sides' damage in one call so that two rockets lost together make a draw; separate
// calls would give the win to whichever side was handled second. With the rocket rule off, rockets
// lose no strength at all.
void damageRockets(float damage1, float damage2) {
    if (match.winner != kNoWinner || !matchRules.rocketWin) return;
    const float damage[2] = {damage1, damage2};
    bool destroyed[2] = {false, false};
    for (int side = 0; side < 2; ++side) {
        if (damage[side] > 0.0f) match.rocket[side] = std::max(0.0f, match.rocket[side] - damage[side]);
        destroyed[side] = match.rocket[side] <= 0.0f;
    }
    if (!destroyed[0] && !destroyed[1]) return;
    // The side whose rocket is gone loses, so the index is swapped: side 0 destroyed makes side 1
    // the winner.
    match.winner = destroyed[0] && destroyed[1] ? kDraw : (destroyed[0] ? 1 : 0);
    match.rocketDestroyed = true;
    std::fprintf(stderr, "[VS] rocket destroyed: winner %d\n", match.winner);
    reportMatchOver("rocket");
}

void healRocket(int player) {
    if (!validSide(player) || match.winner != kNoWinner) return;
    const float most = matchRules.rocketHp;
    // With a strength of 100 a part adds 10, and 95 becomes 100, not 105.
    match.rocket[player] = std::min(most, match.rocket[player] + most * 10.0f / 100.0f);
}

float rocketHp(int side) { return validSide(side) ? match.rocket[side] : 0.0f; }

// True once per match, when the release time has been reached. Even a release time of 0 waits
// until the countdown's numbers are over.
bool takeLargePieceDue() {
    if (match.largePieceDone) return false;
    if (match.countdownArmed) {
        const double t = countdownTime();
        if (t < kCountdownNumbersEnd) return false;
        if (t >= kCountdownSignalEnd) match.countdownArmed = false;
    }
    if (matchRules.largePieceTime > match.elapsed) return false;
    match.largePieceDone = true;
    return true;
}

bool takePelletDue() {
    if (matchRules.pelletInterval <= 0.0f || match.nextPelletTime > match.elapsed || match.winner != kNoWinner) {
        return false;
    }
    // Advances from the planned time and not from the elapsed time, so late calls don't shift the
    // schedule. With an interval of 45 and 100 s elapsed, two calls return true (45, then 90) and
    // the third waits for 135.
    match.nextPelletTime += matchRules.pelletInterval;
    return true;
}

void startCountdown() {
    match.countdownArmed = true;
    // The clock starts at the next query, not here, so time spent before that query isn't taken
    // from the countdown.
    match.countdownStart = -1.0;
}

// Not a plain read: the first query starts the countdown's clock, and one from 3.9 on disarms it.
// The 3 also covers the lead-in, from -0.6 up to 1.0, so it lasts 1.6 s.
int countdownValue() {
    if (!match.countdownArmed) return -1;
    const double t = countdownTime();
    if (t < 1.0) return 3;
    if (t < 2.0) return 2;
    if (t < kCountdownNumbersEnd) return 1;
    if (t < kCountdownSignalEnd) return 0;
    match.countdownArmed = false;
    return -1;
}

// False during the start signal as well, while countdownValue still returns 0 and not -1.
bool isCountdownRunning() {
    if (!match.countdownArmed) return false;
    const double t = countdownTime();
    if (t < kCountdownNumbersEnd) return true;
    if (t >= kCountdownSignalEnd) match.countdownArmed = false;
    return false;
}

// All negative values are stored as -1, so the state hash doesn't depend on which one was passed.
void setClockOverride(double seconds) { match.clockOverride = seconds >= 0.0 ? seconds : -1.0; }

bool isMatchOver() { return match.winner != kNoWinner; }
int winner() { return match.winner; }

void showBanner(const char* text, float seconds) {
    const char* source = text != nullptr ? text : "";
    std::size_t length = 0;
    while (length + 1 < kBannerCapacity && source[length] != '\0') ++length;
    std::memcpy(match.bannerText, source, length);
    match.bannerText[length] = '\0';
    match.bannerTimer = seconds;
}
const char* bannerText() { return match.bannerText; }

void setNoShipParts(bool on) { match.noShipParts = on; }
bool noShipParts() { return match.noShipParts; }

int takeEndChoice() {
    const int choice = match.endChoice;
    // Cleared so that one answer is acted on once; endScreenInput ignores the buttons until this
    // is done.
    match.endChoice = 0;
    return choice;
}
void countTitleExit() { ++match.titleExits; }
std::uint32_t titleExits() { return match.titleExits; }

void endOfTick() {
    if (!coop::isTwoCaptainMode()) return;
    const std::uint32_t tick = det::currentTick();
    if (!debugSwitch.read) {
        debugSwitch.read = true;
        debugSwitch.on = det::envValue("BUDLET_NETPLAY_DEBUG_VS").has_value();
    }
    if (debugSwitch.on && tick % kDebugPeriod == 0) {
        const bool overlay = host.overlayOpen != nullptr && host.overlayOpen();
        std::fprintf(stderr,
                     "[VS] state tick %u: elapsed %.2f armed %d paused %d overlay %d score %d - %d pieces %d - %d "
                     "rocket %.1f - %.1f alive %d - %d\n",
                     tick, static_cast<double>(match.elapsed), match.countdownArmed ? 1 : 0, paused() ? 1 : 0,
                     overlay ? 1 : 0, match.score[0], match.score[1], match.pieces[0], match.pieces[1],
                     static_cast<double>(match.rocket[0]), static_cast<double>(match.rocket[1]), match.alive[0],
                     match.alive[1]);
    }
    if (!match.endPaused) {
        const std::int64_t drawn = host.sceneDrawnTick != nullptr ? host.sceneDrawnTick() : -1;
        // The first hold waits for a tick whose scene was drawn. Once held, this test is skipped,
        // so a paused game that draws no new scene still reaches the release below. With no hook,
        // -1 never equals a tick and nothing is held.
        if (drawn != static_cast<std::int64_t>(tick)) return;
    }
    if (countdownValue() <= 0) {
        if (match.winner == kNoWinner) {
            // Releases only a pause set here, so a pause from elsewhere survives. This already
            // happens at the start signal, as its value is 0.
            if (match.endPaused) {
                match.endPaused = false;
                setPaused(false);
            }
            return;
        }
        match.endPaused = true;
        // Repeated on every held tick, so the game stays paused if something else clears the flag.
        setPaused(true);
    } else {
        match.endPaused = true;
        setPaused(true);
        if (match.winner == kNoWinner) return;
    }
    // Stamped once per match; stamping it every tick would keep restarting the end screen's delay.
    if (match.endTick < 0) match.endTick = tick;
}

// Both controllers steer one shared cursor, in deterministic play only; otherwise the answer comes
// through chooseEnd.
void endScreenInput(std::uint32_t buttons1, std::uint32_t buttons2) {
    if (!det::isDeterministic() || !coop::isTwoCaptainMode() || match.winner == kNoWinner || match.endTick < 0 ||
        match.endChoice != 0) {
        return;
    }
    const auto ticksSinceEnd = static_cast<double>(static_cast<std::int64_t>(det::currentTick()) - match.endTick);
    // Counted in ticks, so input opens on the same tick wherever the match is replayed: with a
    // step of 1/30 s, 75 ticks after the end.
    if (ticksSinceEnd * static_cast<double>(tickStep()) < kEndScreenDelay) return;
    // Toggles once per call even if both players press a direction. It comes before the confirm
    // test, so a direction and a confirm in the same call choose the newly marked entry.
    if (((buttons1 | buttons2) & kDirectionMask) != 0) match.endCursor ^= 1;
    if (((buttons1 | buttons2) & kConfirmMask) == 0) return;
    if (host.playSystemSound != nullptr) host.playSystemSound(kConfirmSound);
    match.endChoice = match.endCursor == kCursorTitle ? kChoiceTitle : kChoiceRematch;
    std::fprintf(stderr, "[VS] end screen: %s (P%d), tick %u\n", match.endChoice == kChoiceTitle ? "title" : "rematch",
                 (buttons1 & kConfirmMask) != 0 ? 1 : 2, det::currentTick());
}

void requestVsMap() { match.mapStart = kMapRequested; }
bool vsMapRequested() { return match.mapStart == kMapRequested; }

bool takeVsMapStart() {
    if (match.mapStart != kMapRequested) return false;
    match.mapStart = kMapTakenByTitle;
    return true;
}

bool takeVsMapLoaded() {
    if (match.mapStart != kMapTakenByTitle) return false;
    match.mapStart = kMapTakenByFileSelect;
    return true;
}

bool noPendingRematch() { return false; }

// The order of the calls is part of the result: moving, adding or dropping one changes every hash.
// The banner's text, the match and title counters, the map request and the pause time are left
// out.
std::uint64_t stateHash() {
    det::StateHasher h;
    h.addF32(matchRules.duration);
    h.addFlag(matchRules.rocketWin);
    h.addF32(matchRules.rocketHp);
    h.addF32(matchRules.largePieceTime);
    h.addI32(matchRules.creatureLimit);
    h.addF32(matchRules.pelletInterval);
    h.addF32(match.elapsed);
    for (int side = 0; side < 2; ++side) {
        h.addI32(match.score[side]);
        h.addI32(match.pieces[side]);
        h.addF32(match.rocket[side]);
        h.addI32(match.alive[side]);
    }
    h.addFlag(match.largePieceDone);
    h.addF32(match.nextPelletTime);
    for (const auto& [kind, points] : match.pieceValues) {
        h.addU32(kind);
        h.addI32(points);
    }
    h.addF32(match.bannerTimer);
    h.addI32(match.winner);
    h.addFlag(match.rocketDestroyed);
    h.addI32(match.endChoice);
    h.addFlag(match.countdownArmed);
    // Set by the first countdown query, so runs being compared must make that query on the same
    // tick.
    h.addF64(match.countdownStart);
    h.addF64(match.clockOverride);
    h.addFlag(match.noShipParts);
    h.addFlag(match.endPaused);
    h.addI64(match.endTick);
    h.addI32(match.endCursor);
    return h.value();
}

MatchView matchView() {
    MatchView v;
    v.match = match.matchCount;
    for (int i = 0; i < 2; ++i) {
        v.points[i] = match.score[i];
        v.parts[i] = match.pieces[i];
        v.alive[i] = match.alive[i];
        v.rocket[i] = match.rocket[i];
    }
    v.rocketMax = matchRules.rocketHp;
    v.rocketRule = matchRules.rocketWin;
    v.winner = match.winner;
    v.rocketDestroyed = match.rocketDestroyed;
    v.duration = matchRules.duration;
    v.elapsed = match.elapsed;
    // Can start or disarm the countdown, so taking a view may change the hashed state.
    v.countdown = countdownValue();
    // Points into the match state, so a view that is kept shows the text of any later banner.
    v.status = match.bannerText;
    v.statusTime = match.bannerTimer;
    v.winnerTick = match.endTick;
    v.sharedChoice = match.endCursor;
    return v;
}

void chooseEnd(int choice) {
    // Other values are ignored, so a 0 can't wipe out an answer that hasn't been taken.
    if (choice == kChoiceRematch || choice == kChoiceTitle) match.endChoice = choice;
}

}  // namespace ambrel::vs

namespace ambrel::det::detail {
void resetVersus() {
    vs::matchRules = {};
    vs::match = {};
    // The hooks go too, so setMatchHost must be called again before the match can pause the game
    // or play sounds.
    vs::host = {};
    vs::debugSwitch = {};
}
}  // namespace ambrel::det::detail
