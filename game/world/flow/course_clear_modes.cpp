/*
 * Runs game screens one at a time on a test bench. Each derived mode creates its screen in the
 * constructor, steps it from the controller, draws it and deletes it in the destructor. An update
 * asks about leaving first but still steps the screen on that frame, and hands the answer back at
 * the end. Button releases serve as bench controls, in many modes Y to start the screen again.
 * Without a controller the bench controls are idle, while the screens go on being stepped.
 */
#include "game/world/flow/course_clear_modes.h"

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/screens/draw_cm_course_select.h"
#include "game/screens/draw_cm_result.h"
#include "game/screens/draw_container.h"
#include "game/screens/draw_count_down.h"
#include "game/screens/draw_game_info.h"
#include "game/screens/draw_game_over.h"
#include "game/screens/draw_hi_score.h"
#include "game/screens/draw_hurry_up.h"
#include "game/screens/draw_menu.h"
#include "game/screens/draw_option_save.h"
#include "game/screens/draw_progressive.h"
#include "game/screens/draw_save_mes.h"
#include "game/screens/draw_ufo_parts.h"
#include "game/screens/draw_world_map.h"
#include "game/screens/final_result_sequence.h"
#include "game/screens/q2d_picture.h"
#include "game/world/flow/challenge_ranking.h"
#include "game/world/flow/game_flow.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

constexpr int kTestRestartMode = 4;   // X restarts the world map with course 4 just opened
constexpr int kTestRestartPlace = 2;  // and the ship at course 2
constexpr float kBackAlpha = 127.0f;
constexpr int kContainerKinds = 3;
constexpr int kFirstLetterSet = 0;   // "gameover.blo"
constexpr int kSecondLetterSet = 1;  // "gameove2.blo", running first
constexpr float kHiScoreFadeSeconds = 0.25f;
constexpr float kHiScorePopInterval = 0.25f;  // between the panes' pops, last pane first
constexpr Colour kBlack{0, 0, 0, 255};
constexpr Colour kHiScoreBackdrop{0, 0, 64, 255};
// At this step a full sweep from 0 to 1 takes about 1000 frames.
constexpr float kCountDownStep = 0.001f;  // per frame while Y or X is held
const ambrel::ModuleLog kLog{"GameCourseClearSection"};

}  // namespace

// Tests the release, not the press, of the buttons in the mode's leave mask. A true answer also
// plays the cancel sound, so an update should ask only once.
bool GameModeBase::leaving(Controller* controller) const {
    if (controller == nullptr || (controller->released & leaveMask) == 0) return false;
    playSysSeByIndex(kSeRowCancel);
    return true;
}

// A mode that adds nothing of its own can still be left.
bool GameModeBase::update(Controller* controller) { return leaving(controller); }

void GameModeBase::draw(Graphics&) {}

WorldMapMode::WorldMapMode() : GameModeBase("ワールドマップ") {
    map = new zen::DrawWorldMap(nullptr);
    map->start(0, 0);
}

WorldMapMode::~WorldMapMode() { delete map; }

bool WorldMapMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    // The restart comes before the step below, so the map is stepped in its new state on the same
    // frame.
    if (controller != nullptr && (controller->released & Controller::kX) != 0) {
        map->start(kTestRestartMode, kTestRestartPlace);
    }
    map->update(controller);
    return leave;
}

void WorldMapMode::draw(Graphics& gfx) { map->draw(gfx); }

WMPauseMode::WMPauseMode() : GameModeBase("ワールドマップポーズメニュー") {
    pause = new zen::PauseWindow();
    pause->open();
}

WMPauseMode::~WMPauseMode() { delete pause; }

bool WMPauseMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    if (controller != nullptr && (controller->released & Controller::kY) != 0) pause->open();
    zen::DrawMenu& menu = pause->menu;
    if (menu.update(controller)) {
        // The stored result counts from 1, and cancelling shares the value of the first choice: a
        // menu result of 0 and a cancel both give 1, while a menu result of 2 gives 3.
        result = menu.cancelled != 0 ? 1 : menu.result() + 1;
        pause->back->hide();
    }
    // The backdrop darkens along with the opening menu, up to about half opacity. Half way
    // through, 127 * 0.5 is cut to 63.
    if (menu.mode == zen::DrawMenu::kOpening)
        pause->back->alpha = static_cast<std::uint8_t>(kBackAlpha * menu.progress);
    if (menu.mode == zen::DrawMenu::kClosing) {
        // The same ramp backwards: at a progress of 0.25 the alpha is 127 * 0.75, cut to 95.
        pause->back->alpha = static_cast<std::uint8_t>(kBackAlpha * (1.0f - menu.progress));
    }
    return leave;
}

void WMPauseMode::draw(Graphics&) {
    if (pause->menu.mode != zen::DrawMenu::kClosed) pause->menu.draw();
    // Done even when the menu is closed, so that later drawing finds the menu's virtual screen set
    // up either way.
    ambrel::view::beginVirtualScreen(ambrel::view::menuVirtualWidth(), ambrel::view::kVirtualHeight);
}

ContainerMode::ContainerMode() : GameModeBase("バドレット出し入れ") {
    container = new zen::DrawContainer();
    container->start(0, 0, 0, 0, 0, 0, 0);
}

ContainerMode::~ContainerMode() { delete container; }

bool ContainerMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    if (controller != nullptr && (controller->released & Controller::kY) != 0) {
        const int was = counter;
        // The counter moves on with each Y release, but a container starts only when none is
        // active. From 0, Y opens kind 1; a Y while it is open moves the counter to 2 without a
        // restart, and the next Y after it closes opens kind 0.
        counter = (counter + 1) % kContainerKinds;
        if (!container->active) container->start((was + 1) % kContainerKinds, 0, 0, 0, 0, 0, 0);
    }
    if (container->active) container->update(moved);
    return leave;
}

void ContainerMode::draw(Graphics&) {
    if (!container->active) return;
    // The wide setting is shared view state, so it is switched on just for this draw and off again
    // for whatever draws next.
    ambrel::view::setHudWide(true);
    // Centres the 640-wide layout on the HUD: a virtual width of 854 gives an offset of (854 -
    // 640) / 2 = 107.
    container->screen.draw((ambrel::view::hudVirtualWidth() - 640) / 2, 0, &container->graph);
    ambrel::view::setHudWide(false);
}

CMcourseSelectMode::CMcourseSelectMode() : GameModeBase("チャレンジモード・コースセレクト") {
    select = new zen::DrawCMcourseSelect();
    // The courses open and the best scores as the game keeps them, as the map select shows them.
    select->menu.openMask = gameflow().challengeCourseMask;
    // Captures nothing and reads the preferences on each call, so scores entered later are seen
    // without making the screen again.
    select->bestScore = [](int course, int place) { return challengeBestScore(gameflow().gamePrefs, course, place); };
    select->start();
}

CMcourseSelectMode::~CMcourseSelectMode() { delete select; }

bool CMcourseSelectMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    if (controller != nullptr && (controller->released & Controller::kY) != 0) select->start();
    // A finished screen is not stepped any more; Y above starts it again before this test, so it
    // resumes on the same frame.
    if (select->state != zen::DrawCMcourseSelect::kFinished && select->update(controller)) {
        kLog.print("returnStatus:%d \n", select->result);
    }
    return leave;
}

void CMcourseSelectMode::draw(Graphics& gfx) { select->draw(gfx); }

namespace {

// Fixed sample values that need not agree with each other: a score of 0 would take no place in
// this table, yet the rank is 2.
zen::CMresultInfo testRecord() {
    zen::CMresultInfo info;
    info.course = 3;
    info.score = 0;
    info.rank = 2;
    const int best[5] = {982, 432, 353, 221, 123};
    for (int i = 0; i < 5; ++i) info.best[i] = best[i];
    return info;
}

}  // namespace

CMresultMode::CMresultMode() : GameModeBase("チャレンジモード・リザルト") {
    result = new zen::DrawCMresult();
    result->start(testRecord());
}

CMresultMode::~CMresultMode() { delete result; }

bool CMresultMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    if (controller != nullptr && (controller->released & Controller::kY) != 0) {
        result->start(testRecord());
        // Without this the restarted screen would never be stepped again, as the flag blocks the
        // call below.
        finished = false;
    }
    if (!finished && result->step(controller)) {
        kLog.print("finish \n");
        finished = true;
    }
    // This update is separate from the step above: it goes on after the finish, and is held back
    // while the screen is in its saving state.
    if (result->state != zen::DrawCMresult::kSaving) result->update();
    return leave;
}

void CMresultMode::draw(Graphics& gfx) { result->draw(gfx); }

UfoPartsMode::UfoPartsMode() : GameModeBase("ＵＦＯパーツ") {
    parts = new zen::DrawUfoParts();
    parts->start();
}

UfoPartsMode::~UfoPartsMode() { delete parts; }

bool UfoPartsMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    if (controller != nullptr && (controller->released & Controller::kY) != 0) parts->start();
    // A hidden screen is not updated. Y starts it before this test, so a restart takes effect at
    // once.
    if (parts->state != zen::DrawUfoParts::kHidden) parts->update(controller);
    return leave;
}

void UfoPartsMode::draw(Graphics& gfx) { parts->draw(gfx); }

GameOverMode::GameOverMode() : GameModeBase("ゲームオーバー") {
    letters = new zen::DrawGameOver();
    letters->start(kSecondLetterSet);
}

GameOverMode::~GameOverMode() { delete letters; }

bool GameOverMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    if (controller != nullptr && (controller->released & Controller::kY) != 0) {
        if (counter == 0) letters->start(kFirstLetterSet);
        counter = 1 - counter;
    }
    letters->step(controller);  // the bench keeps the letters up: their end is not taken
    return leave;
}

void GameOverMode::draw(Graphics& gfx) { letters->draw(gfx); }

FinalResultMode::FinalResultMode() : GameModeBase("ファイナルリザルト") {
    sequence = new zen::FinalResultSequence(nullptr);
    sequence->start();  // step 1, the final result 960 above the screen
}

FinalResultMode::~FinalResultMode() { delete sequence; }

bool FinalResultMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    if (controller != nullptr && (controller->released & Controller::kY) != 0) sequence->start();
    sequence->update(controller);
    // The step is tested on each frame, so the message repeats for as long as the sequence stays
    // finished.
    if (sequence->step == zen::FinalResultSequence::kFinished) kLog.print("Final Result Finish. \n");
    return leave;
}

void FinalResultMode::draw(Graphics& gfx) { sequence->draw(gfx); }

SaveFailureMode::SaveFailureMode() : GameModeBase("オプションセーブ") {
    save = new zen::DrawOptionSave();
    save->start();
}

SaveFailureMode::~SaveFailureMode() { delete save; }

bool SaveFailureMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    // Starts the screen over from whatever point it has reached; its own buttons are handled by
    // the update that follows.
    if (controller != nullptr && (controller->released & Controller::kY) != 0) save->start();
    save->update(controller);
    return leave;
}

void SaveFailureMode::draw(Graphics& gfx) { save->draw(gfx); }

SaveMesMode::SaveMesMode() : GameModeBase("セーブメッセージ") {
    message = new zen::DrawSaveMes();
    message->start();
}

SaveMesMode::~SaveMesMode() { delete message; }

bool SaveMesMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    const std::uint32_t released = controller != nullptr ? controller->released : 0;
    if ((released & Controller::kY) != 0) {
        // The bench plays the part of the save itself: Y reports success while the message waits
        // for a save, and otherwise begins the message again.
        if (message->mode == zen::DrawSaveMes::kWaitingForSave) {
            message->showSaved();
        } else {
            message->start();
        }
    }
    // Failure can be shown from any phase. It is handled after Y, so when both buttons are
    // released on one frame the failure is what remains.
    if ((released & Controller::kX) != 0) {
        message->showFailed();
        vaudio::playSystemSe(vaudio::SYSSE_CARDERROR);
    }
    message->update(controller);
    return leave;
}

void SaveMesMode::draw(Graphics&) { message->draw(); }

ProgressiveMode::ProgressiveMode() : GameModeBase("プログレッシブモード") {
    choice = new zen::DrawProgressive();
    choice->start();
    // The bench plays this sound itself with each start, here and on a Y release.
    playSysSeByIndex(kSeRowPause);
}

ProgressiveMode::~ProgressiveMode() { delete choice; }

bool ProgressiveMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    if (controller != nullptr && (controller->released & Controller::kY) != 0) {
        choice->start();
        playSysSeByIndex(kSeRowPause);
    }
    choice->update(controller);
    return leave;
}

void ProgressiveMode::draw(Graphics&) { choice->draw(); }

HiScoreMode::HiScoreMode() : GameModeBase("ハイスコア") {
    scores = new zen::DrawHiScore(zen::HiScoreTable{});
    open();
}

HiScoreMode::~HiScoreMode() { delete scores; }

// Rewinds the screen by setting its parts directly: the state, the wait of each pane and the fade.
// It serves both the first showing and each Y release.
void HiScoreMode::open() {
    scores->state = zen::DrawHiScore::kAppearing;
    for (int i = 0; i < scores->anims.count; ++i) {
        zen::PaneAnimList::Entry& entry = scores->anims.entries[i];
        entry.timer = 0.0f;
        // The last entry has no delay and the first waits longest: with four entries the delays
        // are 0.75, 0.5, 0.25 and 0 seconds.
        entry.delay = kHiScorePopInterval * float(scores->anims.count - i - 1);
        entry.stateOperation = zen::PaneAnimList::waitState;
    }
    scores->fade.start(1, kHiScoreFadeSeconds, kHiScoreFadeSeconds, kBlack, kBlack);
}

// The screen goes from appearing to shown when its fade ends, from shown to closing on B, and from
// closing to off when the second fade ends. It then stays off until Y opens it again.
bool HiScoreMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    if (controller != nullptr && (controller->released & Controller::kY) != 0) open();
    scores->screen.update();
    scores->anims.update();
    // Stepped before the state is examined, so the frame that ends the fade also changes the
    // state.
    if (scores->fade.running != 0) scores->fade.update();
    switch (scores->state) {
        case zen::DrawHiScore::kAppearing:
            if (scores->fade.running == 0) scores->state = zen::DrawHiScore::kShown;
            break;
        case zen::DrawHiScore::kShown:
            // B acts on the press here, unlike the bench's own controls, which wait for the
            // release.
            if (controller != nullptr && (controller->pressed & Controller::kB) != 0) {
                playSysSeByIndex(kSeRowCancel);
                scores->state = zen::DrawHiScore::kClosing;
                scores->fade.start(1, kHiScoreFadeSeconds, kHiScoreFadeSeconds, kBlack, kBlack);
            }
            break;
        case zen::DrawHiScore::kClosing:
            if (scores->fade.running == 0) scores->state = zen::DrawHiScore::kOff;
            break;
        default:
            break;
    }
    return leave;
}

void HiScoreMode::draw(Graphics& gfx) {
    if (scores->state != zen::DrawHiScore::kOff) {
        gfx.setPrimaryColour(kBlack);
        gfx.setSecondaryColour(kHiScoreBackdrop);
        gfx.fillRect(RectArea{0, 0, ambrel::view::menuVirtualWidth(), gfx.screenHeight});
        scores->screen.draw();
    }
    // Drawn last so that it covers both the backdrop and the panes.
    if (scores->fade.running != 0) scores->fade.draw(gfx);
}

CountDownMode::CountDownMode() : GameModeBase("カウントダウン") {
    countDown = new zen::DrawCountDown();
    countDown->hideAll();
    // The screen keeps a pointer to this mode's own clock, so the mode must stay where it is in
    // memory while the screen exists. The destructor deletes the screen before the members go
    // away.
    countDown->timeSource = &clock;
}

CountDownMode::~CountDownMode() { delete countDown; }

bool CountDownMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    if (controller != nullptr) {
        if ((controller->released & Controller::kA) != 0) value = 0.0f;
        // Y and X act for as long as they are held, and cancel each other out when held together.
        if ((controller->buttons & Controller::kY) != 0) value += kCountDownStep;
        if ((controller->buttons & Controller::kX) != 0) value -= kCountDownStep;
    }
    // The value wraps at both ends: holding X at 0 gives -0.001, which becomes 1, and passing 1
    // with Y returns to 0.
    if (value < 0.0f) value = 1.0f;
    if (value > 1.0f) value = 0.0f;
    // Maps 0 to 1 linearly onto the countdown's window: with a window from 10 to 20, a value of
    // 0.25 sets the clock to 12.5.
    clock = countDown->windowStart + value * (countDown->windowEnd - countDown->windowStart);
    countDown->update();
    return leave;
}

void CountDownMode::draw(Graphics& gfx) { countDown->draw(gfx); }

GameInfoMode::GameInfoMode() : GameModeBase("ゲーム情報") {
    info = new zen::DrawGameInfo(false);
    makeResident();
}

GameInfoMode::~GameInfoMode() { delete info; }

void GameInfoMode::makeResident() {
    // Borrowed pointers: the game info object owns the three screens.
    for (zen::HudScreen* s : {info->timeScreen.get(), info->captainScreen.get(), info->countsScreen.get()}) {
        Q2DPane::makeResidentTree(&s->screen);
    }
}

bool GameInfoMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    const std::uint32_t released = controller != nullptr ? controller->released : 0;
    zen::HudScreen* screens[] = {info->timeScreen.get(), info->captainScreen.get(), info->countsScreen.get()};
    if ((released & Controller::kY) != 0) {
        makeResident();
        // The panes are made resident again just above, before the three screens are told to
        // appear.
        for (zen::HudScreen* s : screens) s->appear();
    }
    // Handled after Y, so when both are released on one frame the screens are told to vanish last.
    if ((released & Controller::kX) != 0) {
        for (zen::HudScreen* s : screens) s->vanish();
    }
    info->update();
    return leave;
}

void GameInfoMode::draw(Graphics& gfx) { info->draw(gfx); }

HurryUpMode::HurryUpMode() : GameModeBase("Hurry Up!") {
    hurryUp = new zen::DrawHurryUp();
    hurryUp->start();
}

HurryUpMode::~HurryUpMode() { delete hurryUp; }

bool HurryUpMode::update(Controller* controller) {
    const bool leave = leaving(controller);
    // A restart is allowed at any moment, even while the message is still running, and is followed
    // by a normal update on the same frame.
    if (controller != nullptr && (controller->released & Controller::kY) != 0) hurryUp->start();
    hurryUp->update();
    return leave;
}

void HurryUpMode::draw(Graphics& gfx) { hurryUp->draw(gfx); }
