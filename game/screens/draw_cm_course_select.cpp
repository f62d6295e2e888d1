/*
 * Runs a course selection screen in stages: a title sweeps across and drops into place, then the
 * course list, the ranking rows and the best display open together, and the player picks a course
 * or cancels. DrawCMcourseSelect owns these parts and updates them in turn. A flag raised by the
 * title starts the menu, and a flag raised by the menu reloads the scores. The parts move on
 * timers fed by the frame time, and start must run before each new showing.
 */
#include "game/screens/draw_cm_course_select.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/port/random_streams.h"
#include "game/port/speedrun_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/draw_world_map.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawCMcourseSelect"};

constexpr float kHalfPi = 1.5707963f;
constexpr float kSweepSeconds = 2.5f;
constexpr float kDropSeconds = 0.5f;
constexpr float kSweepY = 240.0f;
constexpr float kDropFrom = -480.0f;
constexpr float kSlideAway = 640.0f;
// With the delay of 0.5 the first row takes 1.5 seconds and the fifth 0.5, so the table fills from
// the bottom up.
constexpr float kRowDurations[CMrankTable::kRows] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
constexpr float kRowsDelay = 0.5f;
constexpr float kFirstSlideSeconds = 1.0f;
constexpr float kSlideStepSeconds = 0.5f;
constexpr float kCursorGrowSeconds = 1.0f;
constexpr int kAlwaysOpen = 2;  // courses 0..2
constexpr int kOpeningEffects[] = {25, 26, 27, 28, 29, 30, 31, 32};
constexpr int kRankX = 355, kRankY = 234;
constexpr int kBestX = 405, kBestY = 164;
constexpr float kPi = 3.14159265f;
constexpr float kMaxTilt = 0.2617994f;  // 15 degrees
constexpr float kBalloonReach = 5.0f;   // radii it may drift from home
constexpr float kBalloonDamping = 0.99f;

float randomUnit() { return float(ambrel::det::randUi()) / float(ambrel::det::randMax()); }

// A quarter sine that starts fast and settles gently: half the time already gives about 0.71 of
// the way. A duration of 0 counts as finished, which avoids the division.
float sinEase(float timer, float duration) { return duration > 0.0f ? std::sin(kHalfPi * timer / duration) : 1.0f; }

Vector3f positionOf(const Q2DPane* pane) { return Vector3f{float(pane->rect.x0), float(pane->rect.y0), 0.0f}; }

Q2DTextBox* textBox(Q2DPane* pane, const char* failure) {
    // static_cast checks nothing at run time, so the pane's kind is compared first. The pane must
    // not be null.
    if (pane->kind != Q2DPane::kTextBox) {
        kLog.print("%s", failure);
        kLog.error("%s", failure);
    }
    return static_cast<Q2DTextBox*>(pane);
}

Q2DPicture* picture(Q2DPane* pane, const char* name) {
    if (pane->kind != Q2DPane::kPicture) {
        kLog.print("pane [%s] is not picture.\n", name);
        kLog.error("pane [%s] is not picture.\n", name);
    }
    return static_cast<Q2DPicture*>(pane);
}

}  // namespace

BalloonPane::BalloonPane(Q2DPane* pane) {
    pane->pivotToCentre();
    pane->rotationAxis = Q2DPane::kAxisZ;
    home = position = positionOf(pane);
    newTarget();
    // Picks a lean between -15 and 15 degrees; a random value of 0.75 gives 7.5.
    tilt = (2.0f * randomUnit() - 1.0f) * kMaxTilt;
}

void BalloonPane::newTarget() {
    const float u = randomUnit(), v = randomUnit();
    // The two axes are drawn separately, so targets fill a square around home, not a circle. home
    // must be set before this is called.
    target = home + Vector3f{(2.0f * u - 1.0f) * radius, (2.0f * v - 1.0f) * radius, 0.0f};
}

int BalloonPane::update(Q2DPane* pane) {
    const float dt = gsys->frameDt;
    if ((target - position).length() < radius) newTarget();
    const float k = (0.1f * randomUnit() + 0.1f) * dt;
    // The velocity is a distance per update, pulled towards the target and then damped by 1
    // percent on each call. The pull k lies between 0.1 and 0.2 times the frame time, which makes
    // the drift uneven.
    velocity = (velocity + (target - position) * k) * kBalloonDamping;
    position = position + velocity;
    const Vector3f away = position - home;
    const float distance = away.length();
    // Puts a pane that strayed too far back on the circle of 5 radii around home. With a radius of
    // 4 the limit is 20, so an offset of 25 is scaled by 0.8.
    if (distance > kBalloonReach * radius) position = home + away * (kBalloonReach * radius / distance);
    pane->move(roundHalfAway(position.x), roundHalfAway(position.y));
    float d = wrapAngle(tilt - pane->angle);
    // Takes the shorter way round: a difference of 6.0 becomes about -0.28.
    if (d > kPi) d -= 2.0f * kPi;
    // The spin builds up towards the tilt and is not damped, so the pane swings past it and keeps
    // rocking.
    spin += 0.1f * dt * d;
    pane->angle = wrapAngle(pane->angle + spin);
    return 1;
}

void CMtitle::init(Q2DPane* root) {
    pane = root->search(Q2DPane::tagOf("titl"), true);
    pane->pivotToCentre();
    home = positionOf(pane);
    Q2DPane* mark = root->search(Q2DPane::tagOf("mark"), true);
    balloon = new BalloonPane(mark);
    mark->callBack = balloon;
}

void CMtitle::startSweep() {
    timer = 0.0f;
    duration = kSweepSeconds;
    state = kSweep;
    pane->scale[0] = pane->scale[1] = pane->scale[2] = 2.0f;
}

void CMtitle::update() {
    // Rewritten on each update, so bit 0, set when the sweep ends, lasts until the next call.
    // DrawCMcourseSelect reads it before it updates the title again.
    flags = 2;
    const float dt = gsys->frameDt;
    const float m = float(ambrel::view::menuOffsetX());
    if (state == kSweep) {
        timer += dt;
        if (timer <= duration) {
            const float p = timer / duration;
            // Moves from right to left: with m at 0, x goes from 2560 through 320 at half time to
            // -1920. A wider menu offset lengthens the path at both ends.
            pane->move(roundHalfAway((2560.0f + 8.0f * m) * (1.0f - p) - (1920.0f + 7.0f * m) * p), int(kSweepY));
        } else {
            timer = 0.0f;
            duration = kDropSeconds;
            state = kDrop;
            pane->scale[0] = pane->scale[1] = pane->scale[2] = 1.0f;
            flags |= 1;
        }
    } else if (state == kDrop) {
        timer += dt;
        float y = home.y;
        if (timer <= duration) {
            const float s = sinEase(timer, duration);
            y = s * home.y + (1.0f - s) * kDropFrom;
        } else {
            // The state stays kDrop, so later updates come back here and keep the title at its
            // home height.
            timer = duration;
        }
        pane->move(int(home.x), roundHalfAway(y));
    }
}

void CMrankTable::init(Q2DPane* root) {
    for (int i = 0; i < kRows; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%dban", i + 1);
        CMrankRow& row = rows[i];
        row.pane = root->search(Q2DPane::tagOf(name), true);
        row.pane->pivotToCentre();
        row.home = positionOf(row.pane);
        static constexpr const char* kDigits[3] = {"%di_l", "%di_c", "%di_r"};
        static constexpr int kPlaces[3] = {100, 10, 1};
        for (int d = 0; d < 3; ++d) {
            std::snprintf(name, sizeof name, kDigits[d], i + 1);
            Q2DPane* digit = root->search(Q2DPane::tagOf(name), true);
            if (digit->kind != Q2DPane::kPicture) {
                kLog.print("This pane type is [%d]. not [%d] \n", digit->kind, int(Q2DPane::kPicture));
                kLog.error("Can't set Call Back class.");
            }
            auto* callback = new NumberPicCallBack<int>();
            // The callback gets the address of the score, so loadScores only has to write the new
            // number into the row.
            callback->init(digit, &row.score, kPlaces[d]);
            digit->callBack = callback;
        }
    }
}

void CMrankTable::startRows(float baseDelay) {
    state = 0;
    flags = 0;
    for (int i = 0; i < kRows; ++i) {
        CMrankRow& row = rows[i];
        row.pane->show();
        row.state = 1;
        row.timer = 0.0f;
        // The delay is added to the length of the slide; the rows all start moving at once and
        // differ in when they arrive.
        row.duration = baseDelay + kRowDurations[i];
        row.start = row.home + Vector3f{kSlideAway, 0.0f, 0.0f};
        row.target = row.home;
    }
}

void CMrankTable::update() {
    if (state < 0) return;  // not started
    if (state == 1) {
        flags |= 2;
    } else {
        bool still = true;
        // Tested before the rows move, so the finished flag comes one update after the last row
        // lands. The duration test keeps a table whose rows were never timed from counting as
        // finished.
        for (const CMrankRow& row : rows) still = still && row.state == 0;
        if (still && rows[0].duration > 0.0f) {
            flags |= 1;
            state = 1;
        }
    }
    for (CMrankRow& row : rows) {
        if (row.state != 1) continue;
        row.timer += gsys->frameDt;
        float s = 1.0f;
        if (row.timer <= row.duration) {
            s = sinEase(row.timer, row.duration);
        } else {
            row.state = 0;
            row.timer = row.duration;
        }
        const Vector3f at = row.start * (1.0f - s) + row.target * s;
        row.pane->move(roundHalfAway(at.x), roundHalfAway(at.y));
    }
}

// Moves the slide by one tick and returns true once it is at rest. On the last step s is 1, so the
// picture lands exactly on its target.
bool CourseSlide::step() {
    if (state == 0) return true;
    timer += gsys->frameDt;
    float s = 1.0f;
    if (timer <= duration) {
        s = sinEase(timer, duration);
    } else {
        state = 0;
        timer = duration;
    }
    const Vector3f at = start * (1.0f - s) + target * s;
    picture->move(roundHalfAway(at.x), roundHalfAway(at.y));
    return state == 0;
}

DrawCMCSmenu::DrawCMCSmenu() : DrawMenuBase("screen/blo/cha_map.blo", true, true) {
    Q2DPane* root = screen.search(Q2DPane::tagOf("root"), true);
    root->pivotToCentre();
    char name[16];
    // Counts the rows by looking for he00, he01 and so on, up to 32. The first gap ends the list,
    // so the pane numbers must have no holes.
    while (itemCount < 32) {
        std::snprintf(name, sizeof name, "he%02d", itemCount);
        if (screen.search(Q2DPane::tagOf(name), false) == nullptr) break;
        ++itemCount;
    }
    if (itemCount == 0) kLog.error("select icon panes are missing (he00)\n");
    Q2DTextBox* highlight = textBox(screen.search(Q2DPane::tagOf("se_c"), true), "tag<se_c> pane is not text box.\n");
    selectedTop = highlight->colour;
    selectedBottom = highlight->gradientColour;
    rows = new MenuRow[std::size_t(itemCount)];
    for (int i = 0; i < itemCount; ++i) {
        MenuRow& row = rows[i];
        std::snprintf(name, sizeof name, "he%02d", i);
        row.item.text = textBox(screen.search(Q2DPane::tagOf(name), true), "This pane is not Text Box.\n");
        row.item.top = row.item.text->colour;
        row.item.bottom = row.item.text->gradientColour;
        std::snprintf(name, sizeof name, "hm%02d", i);
        if (Q2DPane* shadow = screen.search(Q2DPane::tagOf(name), false); shadow != nullptr) {
            row.item.second = textBox(shadow, "This pane is not Text Box.\n");
            row.item.second->colour.a = kSecondTopAlpha;
            row.item.second->gradientColour.a = kSecondBottomAlpha;
        }
        std::snprintf(name, sizeof name, "i%02dl", i);
        row.leftIcon = picture(screen.search(Q2DPane::tagOf(name), true), name);
        std::snprintf(name, sizeof name, "i%02dr", i);
        row.rightIcon = picture(screen.search(Q2DPane::tagOf(name), true), name);
        for (Q2DPicture* icon : {row.leftIcon, row.rightIcon}) {
            // The icons are not shown but mark where the cursors belong. They are moved under root
            // before their corners are read for the cursors, which were set up with the same root.
            icon->hide();
            Q2DPane::moveUnder(icon, root);
        }
    }
    leftCursor.init(&screen, root, 'l', 10.0f);
    rightCursor.init(&screen, root, 'r', 50.0f);
    leftCursor.moveTo(float(rows[0].leftIcon->rect.x0), float(rows[0].leftIcon->rect.y0));
    rightCursor.moveTo(float(rows[0].rightIcon->rect.x0), float(rows[0].rightIcon->rect.y0));
    decideMask = Controller::kA | Controller::kStart;
    cancelMask = Controller::kB;
    for (int k = 0; k < kCourses; ++k) {
        std::snprintf(name, sizeof name, "p_m%d", k);
        slides[k].picture = picture(screen.search(Q2DPane::tagOf(name), true), name);
        slides[k].home = positionOf(slides[k].picture);
    }
}

bool DrawCMCSmenu::courseOpen(int course) const {
    if (course <= kAlwaysOpen) return true;
    // This comes before the unlock switches, so a course above kLastOpenable stays closed whatever
    // they say. Below it, the bit number in openMask is the course number: 0x8 opens course 3.
    if (course > kLastOpenable) return false;
    return unlockAll || worldMapUnlockAll() || ambrel::speedrun::isChallengeCategory() ||
           ((openMask >> course) & 1) != 0;
}

void DrawCMCSmenu::start() {
    currentIndex = 0;
    result = 0;
    reset(1);
    setMode(kOpeningMode);
}

void DrawCMCSmenu::setMode(int newMode) {
    DrawMenuBase::setMode(newMode);
    if (newMode != kOpeningMode) return;
    for (int k = 0; k < itemCount && k < kCourses; ++k) {
        CourseSlide& slide = slides[k];
        const bool open = courseOpen(k);
        rows[k].item.enabled = open ? 1 : 0;
        slide.picture->setVisible(open);
        if (!open) {
            // A closed course is marked as at rest; otherwise openingStep would wait for it and
            // the menu would not open.
            slide.state = 0;
            continue;
        }
        slide.start = slide.home - Vector3f{kSlideAway, 0.0f, 0.0f};
        slide.target = slide.home;
        slide.picture->move(int(slide.start.x), int(slide.start.y));
        slide.state = 1;
        slide.timer = 0.0f;
        // Later courses take longer: course 0 arrives after 1 second and course 2 after 2.
        slide.duration = kFirstSlideSeconds + kSlideStepSeconds * float(k);
    }
    for (SpectrumCursorMgr* cursor : {&leftCursor, &rightCursor}) {
        // The cursors start at size 0 and stay unseen until openingStep gives them a growth to
        // full size.
        for (int i = 0; i < cursor->count; ++i) cursor->panes[i]->scale[0] = cursor->panes[i]->scale[1] = 0.0f;
    }
}

bool DrawCMCSmenu::openingStep(Controller*) {
    for (int k = 0; k < kCourses; ++k) {
        if (slides[k].state != 0) return false;
    }
    for (SpectrumCursorMgr* cursor : {&leftCursor, &rightCursor}) {
        cursor->scaleTimer = 0.0f;
        cursor->scaleDuration = kCursorGrowSeconds;
        cursor->scaleStart = cursor->count > 0 ? cursor->panes[0]->scale[0] : 0.0f;
        cursor->scaleEnd = 1.0f;
    }
    setMode(kSelectMode);
    return false;
}

bool DrawCMCSmenu::update(Controller* controller) {
    // The slides move before openingStep looks at them, so the last arrival opens the menu on the
    // same update. While the menu is opening the controller is not read.
    for (CourseSlide& slide : slides) slide.step();
    if (mode == kOpeningMode) {
        flags = 0;
        openingStep(controller);
        Q2DPane::update(&screen);
        leftCursor.update();
        rightCursor.update();
        return false;
    }
    return DrawMenuBase::update(controller);
}

DrawCMcourseSelect::DrawCMcourseSelect()
    : titleScreen("screen/blo/cha_sel.blo"),
      rankScreen("screen/blo/cha_rank.blo"),
      bestScreen("screen/blo/cha_best.blo") {
    const int offset = ambrel::view::menuOffsetX();
    rankScreen.screen.search(Q2DPane::tagOf("rank"), true)->move(offset + kRankX, kRankY);
    bestScreen.screen.search(Q2DPane::tagOf("best"), true)->move(offset + kBestX, kBestY);
    hint = titleScreen.screen.search(Q2DPane::tagOf("abtn"), true);
    hint->hide();
    Q2DPane::setAlpha(hint, 0);
    particles.init(16, 1024, 1);
    title.init(&titleScreen.screen);
    ranking.init(&rankScreen.screen);
    best.init(&bestScreen.screen);
}

void DrawCMcourseSelect::loadScores(int course) {
    kLog.print("stage : %d \n", course);
    for (int i = 0; i < CMrankTable::kRows; ++i) {
        // Without a score callback the rows show 0.
        ranking.rows[i].score = bestScore != nullptr ? bestScore(course, i) : 0;
        kLog.print("score:%d\n", ranking.rows[i].score);
    }
}

void DrawCMcourseSelect::start() {
    state = kTitleEntering;
    particles.manager.killAll();
    result = -1;
    title.startSweep();
    // These pictures and the ranking rows stay hidden while the title sweeps by; menu.start and
    // startRows show them again.
    for (CourseSlide& slide : menu.slides) slide.picture->hide();
    for (SpectrumCursorMgr* cursor : {&menu.leftCursor, &menu.rightCursor}) {
        // Zero timers and durations drop any cursor movement left over from an earlier showing.
        cursor->moveTimer = cursor->moveDuration = 0.0f;
        cursor->scaleTimer = cursor->scaleDuration = 0.0f;
        cursor->scaleStart = 0.0f;
        for (int i = 0; i < cursor->count; ++i) cursor->panes[i]->scale[0] = cursor->panes[i]->scale[1] = 0.0f;
    }
    for (CMrankRow& row : ranking.rows) row.pane->hide();
    if (best.anchor != nullptr) best.anchor->hide();
    loadScores(menu.currentIndex);
    for (int effect : kOpeningEffects) particles.createGenerator(effect, Vector3f{320.0f, 240.0f, 0.0f});
    hintAlpha = 0;
    Q2DPane::setAlpha(hint, 0);
    kLog.print("start! \n");
}

bool DrawCMcourseSelect::update(Controller* controller) {
    // Reads the flag from the previous update, since the title is updated further down; the menu
    // therefore opens one update after the sweep ends.
    if (state == kTitleEntering && (title.flags & 1) != 0) {
        state = kMenuRunning;
        menu.start();
        ranking.startRows(kRowsDelay);
        best.startPop();
    } else if (state == kMenuRunning) {
        const bool finished = menu.update(controller);
        if ((menu.flags & DrawMenuBase::kMovedFlag) != 0) {
            kLog.print("change score! \n");
            loadScores(menu.currentIndex);
        }
        // The hint fades in by one alpha step per update, not by time, so it takes 255 updates to
        // become solid.
        if (hintAlpha < 255) ++hintAlpha;
        hint->show();
        Q2DPane::setAlpha(hint, hintAlpha);
        if (finished) {
            result = menu.result == -1 ? kCancelled : menu.result;
            state = kFinished;
        }
    }
    title.update();
    ranking.update();
    best.update();
    titleScreen.update();
    rankScreen.update();
    bestScreen.update();
    // Particles advance on the first draw pass alone, so a tick with two passes does not run them
    // at double speed.
    if (ambrel::det::isFirstDrawPass()) particles.update();
    return state == kFinished;
}

void DrawCMcourseSelect::draw(Graphics& gfx) {
    // Drawn from back to front: the particles lie behind everything and the title comes out on
    // top.
    particles.draw(gfx);
    menu.draw();
    rankScreen.draw();
    bestScreen.draw();
    titleScreen.draw();
}

}  // namespace zen
