/*
 * Runs the falling-letter title with one mode for the whole show and a separate state for each
 * letter. The constructor loads both layouts; start() picks one, lifts its letters above their
 * places and staggers them by index. step() then advances the time, moves the letters and finally
 * updates the screen, so the panes are updated with their new positions. The letters already move
 * during the opening wait, as the mode only decides when input and the time limit count. No method
 * here turns the mode off again after start(), so the owner has to act on the result.
 */
#include "game/screens/draw_game_over.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/port/random_streams.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kGravity = 7200.0f;
constexpr float kFrames = 30.0f;  // velocities are per 1/30 s
constexpr float kMostDrift = 10.0f;
constexpr float kKickTurn = 0.31415927f;
constexpr float kKickGrow = -0.2f;
constexpr float kFallScale = 0.5f;
constexpr std::uint32_t kEndKeys = Controller::kA | Controller::kStart;
constexpr const char* kLayouts[2] = {"screen/blo/gameover.blo", "screen/blo/gameove2.blo"};

float uiRandom() { return static_cast<float>(ambrel::det::randUi()) / static_cast<float>(ambrel::det::randMax()); }

// Brings an angle into the range from 0 up to, but not including, a full turn, which the spring in
// the resting state relies on. The order of the loops matters: a tiny negative angle can round to
// exactly a full turn in the first, and the second then makes it 0.
float wrapAngle(float a) {
    while (a < 0.0f) a += kTwoPi;
    while (a >= kTwoPi) a -= kTwoPi;
    return a;
}

void setScale(Q2DPane* pane, float s) {
    for (float& v : pane->scale) v = s;
}

// Letters turn and scale about a point halfway across and three quarters down: 16, 30 for a pane
// of 32 by 40.
void pivot(Q2DPane* pane) {
    pane->pivotX = static_cast<std::int16_t>(pane->width() / 2);
    pane->pivotY = static_cast<std::int16_t>(std::lround(0.75f * static_cast<float>(pane->height())));
}

}  // namespace

DrawGameOver::DrawGameOver() {
    for (int v = 0; v < 2; ++v) {
        lists[v].screen = std::make_unique<DrawScreen>(kLayouts[v]);
        lists[v].letters = collectGameOverLetters(lists[v].screen->screen, false);
        // The motion array has room for kMostLetters, and later loops trust this count.
        lists[v].letters.count = std::min(lists[v].letters.count, kMostLetters);
        for (int i = 0; i < lists[v].letters.count; ++i) lists[v].motion[i].vx = uiRandom() * 10.0f - 5.0f;
    }
    mode = kOff;
}

void DrawGameOver::start(int which) {
    mode = kWaiting;
    time = 0.0f;
    length = kLength;
    ended = 0;
    variant = which == 1 ? 1 : 0;
    LetterList& list = lists[variant];
    for (int i = 0; i < list.letters.count; ++i) {
        GameOverLetter& letter = list.letters.letters[i];
        Motion& m = list.motion[i];
        letter.state = kLetterWaiting;
        m = Motion{};
        letter.delay = kLetterDelayStep * static_cast<float>(i);
        letter.x = kLetterStartX;
        letter.y = static_cast<float>(letter.designY) - kLetterDrop;
        letter.pane->move(static_cast<int>(kLetterStartX), static_cast<int>(std::lround(letter.y)));
        m.vx = uiRandom() * 10.0f - 5.0f;
    }
}

bool DrawGameOver::step(Controller* controller) {
    if (mode == kOff) return false;
    const float dt = gsys->frameDt;
    time += dt;
    bool result = false;
    if (mode == kWaiting) {
        // The time restarts here, so the 40 s limit is counted from the end of the wait and an
        // untouched show lasts about 42 s from start().
        if (time > kWaitSeconds) {
            mode = kRunning;
            time = 0.0f;
        }
    } else if (time > length) {
        time = length;
        result = true;
    } else {
        // A key press is not remembered: update() overwrites `ended` on its next call. The time
        // limit, once passed, keeps returning true.
        result = controller != nullptr && (controller->pressed & kEndKeys) != 0;
    }
    LetterList& list = lists[variant];
    for (int i = 0; i < list.letters.count; ++i) {
        GameOverLetter& letter = list.letters.letters[i];
        Motion& m = list.motion[i];
        Q2DPane* pane = letter.pane;
        switch (letter.state) {
            case kLetterWaiting:
                m.time += dt;
                if (m.time > letter.delay) {
                    letter.state = kFalling;
                    m.time = 0.0f;
                    m.scale = kFallScale;
                    setScale(pane, kFallScale);
                }
                break;
            case kFalling:
                // At 1/30 s a frame this adds 8 to the speed, so the letter drops 8 on the first
                // frame and 16 on the second.
                m.vy += kGravity * dt * dt;
                letter.y += m.vy * dt * kFrames;
                letter.x += m.vx * dt * kFrames;
                if (letter.y > static_cast<float>(letter.designY)) {
                    letter.y = static_cast<float>(letter.designY);
                    // Each landing steers the letter towards its place. At 1/30 s, a letter 15 to
                    // the left gets a vx of 5 and a turn of 0.5 radians a frame. The upward speed
                    // is 0.4 to 0.6 of the speed at impact.
                    m.vx = std::clamp((static_cast<float>(letter.designX) - letter.x) / 3.0f * dt * kFrames,
                                      -kMostDrift, kMostDrift);
                    m.vy = (uiRandom() * 0.2f - 0.6f) * m.vy;
                    m.turn = 0.1f * m.vx * dt * kFrames;
                }
                pane->move(static_cast<int>(std::lround(letter.x)), static_cast<int>(std::lround(letter.y)));
                pivot(pane);
                pane->angle = wrapAngle(pane->angle + m.turn);
                pane->rotationAxis = Q2DPane::kAxisZ;
                m.time += dt;
                if (m.time > kFallSeconds) {
                    letter.state = kResting;
                    m.time = 0.0f;
                    m.turn = m.grow = 0.0f;
                }
                break;
            case kResting: {
                m.time += dt;
                if (m.time > kKickSeconds) {
                    m.time = 0.0f;
                    m.turn = kKickTurn;
                    m.grow = kKickGrow;
                }
                const float a = pane->angle;
                // A damped spring turns the letter upright by the shorter way: below half a turn
                // it pulls towards 0, otherwise towards a full turn.
                m.turn = (a < kPi ? m.turn - a * dt : m.turn + (kTwoPi - a) * dt) * 0.95f;
                pane->angle = wrapAngle(a + m.turn);
                pivot(pane);
                // The scale springs towards 1, growing from the 0.5 used in the fall. A kick of
                // -0.2 at scale 1 is damped to -0.17 in the same frame, giving 0.83.
                m.grow = ((1.0f - m.scale) * dt * 4.0f + m.grow) * 0.85f;
                m.scale += m.grow;
                setScale(pane, m.scale);
                break;
            }
            default:
                break;
        }
    }
    list.screen->update();
    return result;
}

void DrawGameOver::draw(Graphics& /*gfx*/) {
    if (mode != kOff) lists[variant].screen->draw();
}

}  // namespace zen
