#pragma once
// The Versus match of two captains on one machine: its rules, clock, score, delivered pieces,
// rocket hit points, start countdown, winner and end-screen choice. The game core's Versus loop and
// the section flow call these; main thread only.
#include <cstdint>

namespace ambrel::vs {

struct Rules {
    float duration = 600.0f;          // match length, seconds
    bool rocketWin = true;            // destroying the other side's rocket wins
    float rocketHp = 100.0f;          // hit points of each rocket at the start
    float largePieceTime = 300.0f;    // match time of the large ship piece's release; negative: never
    std::int32_t creatureLimit = 50;  // Budlet per side
    float pelletInterval = 45.0f;     // seconds between periodic pellet drops; 0 or less: none
};
// Filled by the Versus setup before a match.
Rules& rules();

// What the match needs of the game around it; installed by the application. An empty entry
// stands for: no application yet, not paused, overlay closed, scene never drawn, no sound, the
// host's steady clock.
struct MatchHost {
    bool (*applicationExists)() = nullptr;
    int (*frameRateMode)() = nullptr;  // the shell's current frame-rate mode
    double (*wallClockSeconds)() = nullptr;
    bool (*paused)() = nullptr;  // the game's paused flag
    void (*setPaused)(bool on) = nullptr;
    bool (*overlayOpen)() = nullptr;             // the game's overlay flag
    std::int64_t (*sceneDrawnTick)() = nullptr;  // tick of the main game's last scene draw, -1 none
    void (*playSystemSound)(int index) = nullptr;
};
void setMatchHost(const MatchHost& host);
const MatchHost& matchHost();

void resetMatch();
void setPieceValue(std::uint32_t kind, std::int32_t points);
std::int32_t pieceValue(std::uint32_t kind);  // 0 for an unknown kind
void addPoints(int player, std::int32_t points);
void setAlive(int side, std::int32_t count);
std::uint32_t matchCount();
void advanceClock(float dt);
void damageRockets(float damage1, float damage2);
// A ship part delivered to the player's rocket mends a tenth of the rules' strength, up to it;
// nothing once the match is decided.
void healRocket(int player);
float rocketHp(int side);
bool takeLargePieceDue();
bool takePelletDue();

void startCountdown();
int countdownValue();  // 3, 2, 1, 0 (the start signal) or -1
bool isCountdownRunning();
// When 0 or more, the clock reads this instead of the ticks or the wall clock (the results screen
// freezes the clock); negative ends the override.
void setClockOverride(double seconds);

// Outside deterministic play the match clock does not run while the settings menu is over the
// match: the versus overlay adds each such pause here (reset with the match).
void addPauseTime(double seconds);
double pauseTime();

bool isMatchOver();
int winner();  // -1 none yet, 0 player 1, 1 player 2, 2 draw
void showBanner(const char* text, float seconds);
const char* bannerText();
void setNoShipParts(bool on);
bool noShipParts();
int takeEndChoice();  // 0 none, 1 rematch, 2 title; cleared by taking
void countTitleExit();
std::uint32_t titleExits();

// At the end of every application frame, in two-captain mode: holds the match during the countdown
// and after the end. Deterministic play runs it inside the application's frame, before the
// presentation; otherwise the main loop runs it after the frame.
void endOfTick();
// End-screen input of both controllers' button words.
void endScreenInput(std::uint32_t buttons1, std::uint32_t buttons2);

// A Versus map given on the command line: requested by the shell, taken by the title, then by the file select.
void requestVsMap();
bool vsMapRequested();
bool takeVsMapStart();
bool takeVsMapLoaded();
bool noPendingRematch();  // always false

// FNV-1a 64 of the rules and the match state, in the order of the state hashes.
std::uint64_t stateHash();

// What the versus overlay and its result prompt read of the match.
struct MatchView {
    std::uint32_t match = 0;  // changes at each new match
    std::int32_t points[2] = {0, 0};
    std::int32_t parts[2] = {0, 0};
    std::int32_t alive[2] = {0, 0};
    float rocket[2] = {0.0f, 0.0f};
    float rocketMax = 0.0f;
    bool rocketRule = false;
    std::int32_t winner = -1;
    bool rocketDestroyed = false;
    float duration = 0.0f;
    float elapsed = 0.0f;
    int countdown = -1;
    const char* status = "";
    float statusTime = 0.0f;
    std::int64_t winnerTick = -1;
    std::int32_t sharedChoice = 0;  // the result choice of deterministic play (0 Rematch, 1 Back to title)
};
MatchView matchView();
// The rematch prompt's answer outside deterministic play: 1 rematch, 2 back to the title.
void chooseEnd(int choice);

}  // namespace ambrel::vs
