/*
 * Runs the challenge result as a state machine that the caller drives through step(), while
 * update() advances the panes and draw() paints them. start() must come first, because it copies
 * in the scores and puts the title layout above the screen. The number callbacks hold a pointer to
 * shownScore, so changing that one field is what makes the digits count. The rows and the counting
 * state talk through ranking.flags: bit 0 lets the celebration run and bit 1 lets A or Start open
 * the save.
 */
#include "game/screens/draw_cm_result.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawCMresult"};

constexpr float kHalfPi = 1.5707963f;
constexpr float kWaitSeconds = 0.1f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kScreenHeight = 480.0f;
constexpr float kRowsDelay = 1.0f;
constexpr int kRankX = 338, kRankY = 102;
constexpr int kBestX = 433, kBestY = 44;
constexpr int kRecordEffects[] = {14, 13, 12};
constexpr int kRowEffects[] = {16, 15};
constexpr std::uint32_t kDecide = Controller::kA | Controller::kStart;

}  // namespace

// Each digit callback keeps the address of shownScore, so this object must stay where it was
// built. Both digit sets watch the same value and differ only in the last argument, which is true
// for the second set.
DrawCMresult::DrawCMresult()
    : titleScreen("screen/blo/cha_re.blo"),
      rankScreen("screen/blo/cha_rank.blo"),
      bestScreen("screen/blo/cha_best.blo") {
    rankScreen.screen.search(Q2DPane::tagOf("rank"), true)->move(kRankX, kRankY);
    bestScreen.screen.search(Q2DPane::tagOf("best"), true)->move(kBestX, kBestY);
    title.init(&titleScreen.screen);
    ranking.init(&rankScreen.screen);
    ranking.state = -1;
    best.init(&bestScreen.screen);
    loadNumberTextures();
    static constexpr const char* kDigits[2][3] = {{"bigl", "bigc", "bigr"}, {"sbil", "sbic", "sbir"}};
    static constexpr int kPlaces[3] = {100, 10, 1};
    for (int s = 0; s < 2; ++s) {
        for (int d = 0; d < 3; ++d) {
            Q2DPane* pane = titleScreen.screen.search(Q2DPane::tagOf(kDigits[s][d]), true);
            if (pane->kind != Q2DPane::kPicture) {
                kLog.print("This pane type is [%d]. not [%d] \n", pane->kind, int(Q2DPane::kPicture));
                kLog.error("Can't set Call Back class.");
            }
            auto* callback = new NumberPicCallBack<int>();
            callback->init(pane, &shownScore, kPlaces[d], s == 1);
            pane->callBack = callback;
        }
    }
    particles.init(8, 128, 128);
    const Q2DPane* area = titleScreen.screen.search(Q2DPane::tagOf("g_sp"), true);
    graph.setup(area->rect.x0, area->rect.y0, area->rect.x1, area->rect.y1, ResultGraphDay{});
    save.message.setVisible(false);
}

void DrawCMresult::start(const CMresultInfo& info) {
    particles.manager.killAll();
    // The banner goes straight into its drop state with zero times, so no sweep is asked for here.
    title.timer = title.duration = 0.0f;
    title.state = CMtitle::kDrop;
    title.pane->scale[0] = title.pane->scale[1] = title.pane->scale[2] = 1.0f;
    if (best.anchor != nullptr) best.anchor->hide();
    // The value -1 lies outside the table's two documented states, 0 and 1, and marks rows that
    // have not been started yet.
    ranking.state = -1;
    for (int i = 0; i < CMrankTable::kRows; ++i) {
        ranking.rows[i].pane->hide();
        ranking.rows[i].score = info.best[i];
    }
    shownScore = 0;
    score = info.score;
    state = kWaiting;
    rank = info.rank;
    timer = 0.0f;
    celebrated = false;
    // One screen height up is where the slide's formula begins at time zero, so the first sliding
    // frame continues from here without a jump.
    titleScreen.screen.move(0, -int(kScreenHeight));
    for (int i = 0; i < 5; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "p_m%d", i);
        if (Q2DPane* picture = titleScreen.screen.search(Q2DPane::tagOf(name), false))
            picture->setVisible(i == info.course);
    }
    for (DrawScreen* s : {&titleScreen, &rankScreen, &bestScreen}) Q2DPane::makeResidentTree(&s->screen);
    loadNumberTextures();
    graphAlpha = 0;
    graphMode = 0;
    save.mode = DrawOptionSave::kIdle;
    save.message.setVisible(false);
}

void DrawCMresult::startRows() { ranking.startRows(kRowsDelay); }

// Handles one state per call and returns true only when the save ended as saved or given up. A
// null controller counts as nothing pressed.
bool DrawCMresult::step(Controller* controller) {
    const float dt = gsys->frameDt;
    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    switch (state) {
        case kWaiting:
            timer += dt;
            if (timer > kWaitSeconds) {
                state = kSlidingIn;
                timer = 0.0f;
            }
            return false;
        case kSlidingIn:
            timer += dt;
            if (timer <= kSlideSeconds) {
                // The sine makes the layout arrive fast and settle slowly. The timer needs no
                // division because the slide lasts exactly one second: at 0.5 the factor is 1 -
                // 0.707, which gives y = -141.
                titleScreen.screen.move(0, roundHalfAway((1.0f - std::sin(kHalfPi * timer)) * -kScreenHeight));
            } else {
                state = kCounting;
                timer = kSlideSeconds;
                titleScreen.screen.move(0, 0);
                // A score of zero never enters the counting branch below, so its rows have to be
                // started here or they would never come.
                if (score == 0) startRows();
            }
            return false;
        case kCounting:
            // Counts one point per call. Pressing A or Start jumps to the end, and either way the
            // rows start exactly when shownScore reaches score.
            if (shownScore < score) {
                if ((pressed & kDecide) != 0) {
                    playSysSeByIndex(kSeRowDecide1);
                    shownScore = score;
                    startRows();
                } else if (++shownScore == score) {
                    startRows();
                }
                // The celebration runs once, between the two row flags; celebrated keeps later
                // calls in that window from repeating the effects.
                vaudio::playSystemSe(vaudio::SYSSE_CMENU_SELECT);
            } else if ((ranking.flags & 1) != 0 && (ranking.flags & 2) == 0 && !celebrated) {
                celebrated = true;
                best.startPop();
                graphMode = 1;
                if (rank >= 0) {
                    if (Q2DPane* mark = titleScreen.screen.search(Q2DPane::tagOf("bi_w"), false)) {
                        for (int effect : kRecordEffects) particles.createGenerator(effect, paneEffectPosition(mark));
                    }
                    char name[16];
                    // The layout numbers its rows from 1 while rank starts at 0, so rank 2 looks
                    // for "m3_w".
                    std::snprintf(name, sizeof name, "m%d_w", rank + 1);
                    if (Q2DPane* row = rankScreen.screen.search(Q2DPane::tagOf(name), false)) {
                        for (int effect : kRowEffects) particles.createGenerator(effect, paneEffectPosition(row));
                    }
                    vaudio::playSystemSe(vaudio::SYSSE_CHG_HISCORE);
                }
            } else if ((ranking.flags & 2) != 0 && (pressed & kDecide) != 0) {
                playSysSeByIndex(kSeRowDecide1);
                save.start();
                state = kSaving;
            }
            return false;
        case kSaving:
            // Zero means the save dialogue is still running; its mode is read only after that.
            if (save.update(controller) == 0) return false;
            switch (save.mode) {
                case DrawOptionSave::kDeclined:
                    // shownScore, celebrated and the flags are left alone, so counting resumes
                    // past the celebration.
                    state = kCounting;  // A offers the save again
                    return false;
                case DrawOptionSave::kSaved:
                case DrawOptionSave::kGaveUp:
                    return true;
                case DrawOptionSave::kNotSaved:
                    save.start();
                    return false;
                default:
                    kLog.print("Illegal mode:%d \n", save.mode);
                    kLog.error("Illegal mode:%d \n", save.mode);
                    return false;
            }
        default:
            return false;
    }
}

void DrawCMresult::update() {
    titleScreen.update();
    rankScreen.update();
    bestScreen.update();
    title.update();
    ranking.update();
    best.update();
    // Only the particles are tied to the first draw pass; the screens and the graph's alpha step
    // on every call.
    if (ambrel::det::isFirstDrawPass()) particles.update();
    // The bounds keep the 8-bit alpha from wrapping round. At one step a call a full fade takes
    // 255 calls.
    if (graphMode == 1 && graphAlpha < 255) ++graphAlpha;
    if (graphMode == 2 && graphAlpha > 0) --graphAlpha;
}

void DrawCMresult::draw(Graphics& gfx) {
    titleScreen.draw();
    rankScreen.draw();
    bestScreen.draw();
    // The port is set after the three screens are drawn, and the graph is shifted by the menu
    // offset to match its wider virtual width.
    Q2DPerspGraph port(ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
    port.setPort();
    graph.draw(graphAlpha, ambrel::view::menuOffsetX());
    particles.draw(gfx);
    if (save.mode != DrawOptionSave::kIdle && save.mode != DrawOptionSave::kDeclined) save.draw(gfx);
}

}  // namespace zen
