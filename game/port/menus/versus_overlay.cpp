/*
 * Draws the layer over a two-captain match and keeps its timing, sounds and pause hold in step
 * with the match. Each draw call takes a fresh match view, clears the state when the match number
 * changes, and stops early while a menu is open or the game does not seem to run. Otherwise it
 * reacts to changes of countdown and winner, then draws either the score line or the result
 * screen. Outside deterministic play the timing rests on the millisecond clock and the overlay
 * pauses the game itself. In deterministic play the result delay and the frame test count ticks,
 * and the pause is only read.
 */
#include "game/port/menus/versus_overlay.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "game/audio/system_sounds.h"
#include "game/port/coop_state.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/overlay/overlay_renderer.h"
#include "game/port/run_mode.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/versus_match.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::menu {

namespace {

VersusOverlayState gState;
// The last stamp is kept as milliseconds and as a tick, one for each kind of play. The separate
// flag is needed because 0 is also a possible clock value.
std::uint32_t gStamp = 0;
std::uint32_t gStampTick = 0;
bool gStamped = false;

constexpr std::uint32_t kFreshMs = 250;         // a stamp this old still means the game runs
constexpr std::uint32_t kResultDelayMs = 2500;  // the result screen follows the winner by 2.5 s
constexpr double kResultDelaySeconds = 2.5;
constexpr int kNoRendererMode = 2;  // 1/30 s per tick without a system
constexpr int kCountdownSound = 0x115, kStartSound = 0x125, kWinnerSound = 0x11b;
constexpr int kLowTimeSeconds = 31;
constexpr ui::Rgba kWhite{255, 255, 255, 255};
constexpr ui::Rgba kLowTime{255, 120, 90, 255};
constexpr ui::Rgba kPlayer1{120, 175, 255, 255};
constexpr ui::Rgba kPlayer2{205, 130, 255, 255};
constexpr ui::Rgba kYellow{255, 229, 120, 255};
constexpr ui::Rgba kOutline{8, 12, 28, 255};
constexpr ui::Rgba kLight{214, 224, 245, 255};
constexpr ui::Rgba kRowLabel{170, 180, 200, 255};
constexpr ui::Rgba kMuted{150, 165, 195, 255};
constexpr ui::Rgba kRocketHigh{170, 230, 170, 255};
constexpr ui::Rgba kRocketMid{255, 210, 90, 255};
constexpr ui::Rgba kRocketLow{255, 100, 80, 255};

std::uint32_t now() { return overlayClock != nullptr ? overlayClock() : SDL_GetTicks(); }
bool es() { return spanishText(); }
const char* pick(const char* english, const char* spanish) { return es() ? spanish : english; }

bool menusOpen() {
    const overlay::FrameHooks& h = overlay::frameHooks();
    return (h.settingsPanelOpen != nullptr && h.settingsPanelOpen()) || overlay::optionsOverlay.open;
}

void centred(int cx, int y, const char* text, ui::Rgba colour) {
    ui::drawTextf(cx - ui::menuTextWidth(text) / 2, y, "%s", colour, kOutline, text);
}

void setGamePaused(bool on) {
    if (vs::matchHost().setPaused != nullptr) vs::matchHost().setPaused(on);
}

// Dims the whole screen, then lays everything out from the screen centre, so the 520 by 330 window
// stays centred at each resolution.
void drawResult(BGXGraphics& r, const vs::MatchView& m, int width, int height) {
    const int cx = width / 2, cy = height / 2;
    r.setColour(Colour{0, 0, 0, 150});
    r.fillRect(RectArea{0, 0, width, height});
    ui::drawWindow(cx - 260, cy - 165, 520, 330, 22);
    ui::drawTitle(cx - 260, cy - 165, 520, pick("Result", "Resultado"));
    char line[96];
    // Callers come here only with a winner of 0 or more, so a value other than 0 and 1 means a
    // draw.
    if (m.winner == 0 || m.winner == 1) {
        std::snprintf(line, sizeof line, pick("PLAYER %d WINS", "GANA EL JUGADOR %d"), m.winner + 1);
    } else {
        std::snprintf(line, sizeof line, "%s", pick("DRAW", "EMPATE"));
    }
    const ui::Rgba winnerColour = m.winner == 0 ? kPlayer1 : m.winner == 1 ? kPlayer2 : kYellow;
    ui::drawText(cx - ui::textWidth(line, 20) / 2, cy - 117, line, winnerColour, 20, 30);
    centred(cx, cy - 79,
            m.rocketDestroyed ? pick("Rocket destroyed", "Cohete destruido") : pick("Time up", "Fin del tiempo"),
            kLight);
    ui::drawTextf(cx - 10, cy - 47, "P1", kPlayer1, kOutline);
    ui::drawTextf(cx + 120, cy - 47, "P2", kPlayer2, kOutline);
    const char* labels[] = {pick("Points", "Puntos"), pick("Parts", "Piezas"), pick("Rocket", "Cohete"),
                            pick("Budlet alive", "Budlet vivos")};
    for (int row = 0; row < 4; ++row) {
        const int y = cy - 19 + 25 * row;
        ui::drawTextf(cx - 210, y, "%s", kRowLabel, kOutline, labels[row]);
        for (int p = 0; p < 2; ++p) {
            // Row 2 gets a 0 here that is never printed: the branch below writes the rocket's
            // percentage instead.
            const int value = row == 0 ? m.points[p] : row == 1 ? m.parts[p] : row == 3 ? m.alive[p] : 0;
            if (row == 2) {
                std::snprintf(line, sizeof line, "%d%%", rocketPercent(m.rocket[p], m.rocketMax));
            } else {
                std::snprintf(line, sizeof line, "%d", value);
            }
            ui::drawTextf(p == 0 ? cx - 10 : cx + 120, y, "%s", kWhite, kOutline, line);
        }
    }
    // In deterministic play the highlighted choice comes from the match view, not from this
    // overlay's own state.
    const int choice = det::isDeterministic() ? m.sharedChoice : gState.choice;
    const char* options[] = {pick("Rematch", "Revancha"), pick("Back to title", "Volver al título")};
    for (int i = 0; i < 2; ++i) {
        if (i == choice) {
            std::snprintf(line, sizeof line, "> %s <", options[i]);
        } else {
            std::snprintf(line, sizeof line, "%s", options[i]);
        }
        centred(i == 0 ? cx - 130 : cx + 130, cy + 113, line, i == choice ? kYellow : kMuted);
    }
}

void drawHud(const vs::MatchView& m, int width, int height) {
    const int cx = width / 2, cy = height / 2;
    // Rounds the remaining seconds up, so the clock reaches 0:00 only when time is practically
    // over: with 0.5 s left, 1.499 is cut to 1 and shows 0:01. The lower bound of 0 covers a match
    // that runs past its duration.
    const int left = std::max(0, int(m.duration - m.elapsed + 0.999f));
    char clock[16];
    std::snprintf(clock, sizeof clock, "%d:%02d", left / 60, left % 60);
    const int clockWidth = ui::menuTextWidth(clock);
    ui::drawTextf(cx - clockWidth / 2, 10, "%s", left < kLowTimeSeconds ? kLowTime : kWhite, kOutline, clock);
    char score[32];
    std::snprintf(score, sizeof score, "P1  %d", m.points[0]);
    // Player 1's score ends 24 pixels left of the clock and player 2's starts 24 pixels right of
    // it, so both move outward as the clock text widens. The rocket lines below reuse the same two
    // x positions.
    const int p1x = cx - clockWidth / 2 - 24 - ui::menuTextWidth(score);
    ui::drawTextf(p1x, 10, "%s", kPlayer1, kOutline, score);
    std::snprintf(score, sizeof score, "%d  P2", m.points[1]);
    const int p2x = cx + clockWidth / 2 + 24;
    ui::drawTextf(p2x, 10, "%s", kPlayer2, kOutline, score);
    if (m.rocketRule) {
        for (int p = 0; p < 2; ++p) {
            const int pct = rocketPercent(m.rocket[p], m.rocketMax);
            // The limits themselves fall to the lower colour: 50 is drawn as middle and 25 as low.
            const ui::Rgba colour = pct > 50 ? kRocketHigh : pct > 25 ? kRocketMid : kRocketLow;
            std::snprintf(score, sizeof score, pick("ROCKET %d%%", "COHETE %d%%"), pct);
            ui::drawTextf(p == 0 ? p1x : p2x, 36, "%s", colour, kOutline, score);
        }
    }
    // The status text waits until the countdown is negative, so it never shares the screen with
    // the digits or START!.
    if (m.countdown < 0 && m.statusTime > 0.0f && m.status != nullptr && m.status[0] != '\0') {
        centred(cx, int(0.3 * height), m.status, kYellow);
    }
    if (m.countdown > 0) {
        const char* digit = countdownDigit(m.countdown);
        ui::drawText(cx - ui::textWidth(digit, 64) / 2, cy - 48, digit, kWhite, 64, 96);
    } else if (m.countdown == 0) {
        ui::drawText(cx - ui::textWidth("START!", 48) / 2, cy - 36, "START!", kYellow, 48, 72);
    }
}

}  // namespace

const char* countdownDigit(int value) {
    if (value == 3) return "3";
    if (value == 2) return "2";
    return "1";
}

void markGameFrame() {
    gStamp = now();
    gStamped = true;
    gStampTick = det::currentTick();
}
std::uint32_t gameFrameStamp() { return gStamped ? gStamp : 0; }

VersusOverlayState& versusOverlay() { return gState; }

// The negated test also sends a NaN maximum to 0. Adding 0.999 before the cut keeps a nearly
// destroyed rocket off 0: 1 of 300 hit points gives 1.332, shown as 1, while 150 of 300 stays at
// 50.
int rocketPercent(float hp, float maximum) {
    if (!(maximum > 0.0f)) return 0;
    return int(hp * 100.0f / maximum + 0.999f);
}

bool versusResultShown() {
    if (!coop::isTwoCaptainMode()) return false;
    const vs::MatchView m = vs::matchView();
    if (m.winner < 0) return false;
    if (det::isDeterministic()) {
        if (m.winnerTick < 0) return false;
        const int mode = gsys != nullptr ? gsys->frameRateMode : kNoRendererMode;
        // The subtraction is signed, so a current tick before the winner's tick gives a negative
        // time and no result screen. With a step of 1/30 s the delay lasts about 75 ticks.
        const double elapsed = double(std::int64_t(det::currentTick()) - m.winnerTick) * double(det::fixedStep(mode));
        return elapsed >= kResultDelaySeconds;
    }
    // The unsigned difference stays right when the millisecond counter wraps. An announcement of 0
    // means no winner has been announced yet.
    return gState.announced != 0 && now() - gState.announced >= kResultDelayMs;
}

void drawVersusOverlay() {
    if (!coop::isTwoCaptainMode()) return;
    const vs::MatchView m = vs::matchView();
    if (m.match != gState.match) {
        gState = VersusOverlayState{};
        gState.match = m.match;
    }
    const bool deterministic = det::isDeterministic();
    const std::uint32_t t = now();
    if (menusOpen()) {
        // Only the first frame with a menu open sets the start, so the whole stay in the menu is
        // measured.
        if (!deterministic && gState.pauseStart == 0) gState.pauseStart = t;
        return;
    }
    if (!deterministic && gState.pauseStart != 0) {
        constexpr double kMsPerSecond = 1000.0;
        // Hands the time spent in the menu to the match in seconds: 3500 ms becomes 3.5.
        vs::addPauseTime(double(t - gState.pauseStart) / kMsPerSecond);
    }
    gState.pauseStart = 0;
    if (!deterministic) {
        // While the overlay holds the pause, stamps may go stale, so the hold itself counts as
        // running. Without that the overlay would stop here and could not release its own pause.
        const bool fresh = gStamped && t - gStamp <= kFreshMs;
        if (!fresh && !gState.holdsPause) return;
    } else {
        // Deterministic play accepts a stamp only from the current tick, or a pause reported by
        // the host.
        const bool held = vs::matchHost().paused != nullptr && vs::matchHost().paused();
        if (!held && !(gStamped && gStampTick == det::currentTick())) return;
    }
    // Sounds follow a change of value, not a frame, so a digit shown for many frames sounds once.
    // A change to a negative value is silent.
    if (m.countdown != gState.countdownSeen) {
        if (m.countdown > 0) playSysSeByIndex(kCountdownSound);
        if (m.countdown == 0) playSysSeByIndex(kStartSound);
        gState.countdownSeen = m.countdown;
    }
    const bool winner = m.winner >= 0;
    if (winner && !gState.winnerKnown) {
        playSysSeByIndex(kWinnerSound);
        // A clock reading of 0 is stored as 1, because 0 stands for no announcement.
        gState.announced = t != 0 ? t : 1;
    }
    gState.winnerKnown = winner;
    if (!deterministic) {
        // The game is held during the positive countdown and again once a winner is known. At 0
        // the hold ends, so START! shows over a running game. The host is called only when the
        // wish changes, not on every frame.
        const bool hold = m.countdown > 0 || winner;
        if (hold != gState.holdsPause) setGamePaused(hold);
        gState.holdsPause = hold;
    }
    // This exit comes after the sounds and the pause, so those keep working without a renderer or
    // font.
    BGXGraphics* r = gsys != nullptr ? gsys->renderer : nullptr;
    if (r == nullptr || ui::loadConsoleFont() == nullptr) return;
    const int width = r->screenWidth, height = r->screenHeight;
    ui::beginTextLayer(width, height);
    r->setOrthogonal(RectArea{0, 0, width, height});
    // Until the delay has passed after a win, the score line stays on screen.
    if (versusResultShown()) {
        drawResult(*r, m, width, height);
    } else {
        drawHud(m, width, height);
    }
    ui::endTextLayer();
}

void resetVersusOverlay() {
    gState = VersusOverlayState{};
    gStamp = gStampTick = 0;
    gStamped = false;
}

}  // namespace ambrel::menu
