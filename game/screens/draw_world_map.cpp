/*
 * Drives the map on which the player picks a course: a ship icon flies between places while title,
 * monitor picture and part icons follow it. start() resets everything and update() runs one state
 * at a time, from the opening through kRunning to the pause, confirm, diary and leaving states.
 * Most states end in a shared tail of updateShip(), updateDrawers() and commonTail(), after which
 * the ship's mode and the wipe decide the next state. update() returns true when the map is done,
 * with the choice in `result`. The small yes/no window comes first and works on its own.
 */
#include "game/screens/draw_world_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/port/random_streams.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/screen_game_queries.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawWorldMap"};

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kDegree = kPi / 180.0f;
constexpr float kScreenW = 640.0f;
constexpr float kScreenH = 480.0f;
constexpr float kCentreX = 320.0f;
constexpr float kCentreY = 240.0f;
constexpr int kCourses = 5;

// Loaded by position, so the order must match the Drawer values used as indices into `drawers`.
constexpr const char* kDrawerFiles[DrawWorldMap::kDrawers] = {
    "screen/blo/w_wipe.blo",  "screen/blo/w_icon.blo",  "screen/blo/w_title.blo",
    "screen/blo/w_moni.blo",  "screen/blo/w_data1.blo", "screen/blo/w_data2.blo",
    "screen/blo/w_point.blo", "screen/blo/w_line.blo",  "screen/blo/w_back.blo",
};

// Screen particle table entries of the map.
constexpr int kEffectRocket = 45;  // "rktin1"
constexpr int kEffectExhaustFront = 48;
constexpr int kEffectExhaustSide = 49;
constexpr int kEffectOnionGlow = 50;
constexpr int kEffectShootingStar = 51;
constexpr std::uint32_t kGeneratorShownFlag = GeneratorParams::kVisible;

// Thirty parts in all; the index is the course number, as it is for partsFound and kDefaultFound.
constexpr int kPartsPerCourse[kCourses] = {2, 8, 9, 10, 1};
constexpr int kDefaultFound[kCourses] = {1, 2, 3, 4, 0};
constexpr int kDefaultCounters[5] = {30, 29, 999, 999, 999};
constexpr std::uint8_t kOnionBits[3] = {1, 2, 4};
constexpr std::uint8_t kAllOnionsBits = 1 | 4;  // blue and yellow join the red one

constexpr float kOpeningSeconds = 1.0f;
constexpr float kWipeSeconds = 0.5f;
constexpr float kMonitorSeconds = 0.25f;
constexpr float kMonitorFlat = 0.05f;
constexpr float kTitleInSeconds = 0.25f;
constexpr float kTitleOutSeconds = 0.5f;
constexpr float kTitleY = 30.0f;
constexpr float kTitleLeft = 40.0f;
constexpr float kTitleRise = 320.0f;
constexpr float kConfirmSeconds = 0.25f;
constexpr int kPointerRadius = 8;  // hover radius around an option
constexpr float kConfirmSwing = 100.0f;
constexpr float kStarBurstRate = 200.0f;
constexpr float kStarRate = 0.2f;
constexpr float kStarBurstFall = 0.25f;
constexpr float kBobSeconds = 0.8f;
constexpr float kFormationRadius = 60.0f;
// Applied to the base rates while the ship departs; the usual factors in updateShip() reach 2 at
// most.
constexpr float kExhaustFastFactor[2] = {4.0f, 5.0f};
// The exhausts' emitters are this part of the ship's scale: the front one smaller than the side one.
constexpr float kExhaustScale[2] = {0.5f, 0.7f};

Q2DPicture* pictureNamed(Q2DScreen& screen, const char* name, const char* failure) {
    Q2DPane* pane = screen.search(Q2DPane::tagOf(name), true);
    if (pane->kind != Q2DPane::kPicture) {
        kLog.print(failure, name);
        kLog.error(failure, name);
    }
    return static_cast<Q2DPicture*>(pane);
}

Q2DPicture* callbackPicture(Q2DScreen& screen, const char* name) {
    Q2DPane* pane = screen.search(Q2DPane::tagOf(name), true);
    if (pane->kind != Q2DPane::kPicture) {
        kLog.print("This pane type is [%d]. not [%d] \n", pane->kind, int(Q2DPane::kPicture));
        kLog.error("Can't set Call Back class.");
    }
    return static_cast<Q2DPicture*>(pane);
}

Q2DTextBox* textBoxNamed(Q2DScreen& screen, const char* name, const char* failure) {
    Q2DPane* pane = screen.search(Q2DPane::tagOf(name), true);
    if (pane->kind != Q2DPane::kTextBox) {
        kLog.print("%s", failure);
        kLog.error("%s", failure);
    }
    return static_cast<Q2DTextBox*>(pane);
}

// Brings a wrapped angle above pi to the negative side, so 270 degrees becomes -90. A turn towards
// a target then takes the shorter way round.
float wrapSigned(float a) {
    a = wrapAngle(a);
    return a > kPi ? a - kTwoPi : a;
}

float randomUnit() { return float(ambrel::det::randUi()) / float(ambrel::det::randMax()); }

// The controller must not be null; the callers test it first. The pointer hook is asked only when
// B is not pressed.
bool backPressed(Controller* controller) {
    if ((controller->pressed & Controller::kB) != 0) return true;
    const MenuPointerHooks& pointer = menuPointerHooks();
    return pointer.takePointerBack != nullptr && pointer.takePointerBack();
}

// Gives a point for the particles, whose y runs upwards while the panes' y runs down: a pane
// centred at y 100 yields 380.
Vector3f paneCentre(const Q2DPane* pane) {
    return Vector3f{float(pane->rect.x0 + pane->width() / 2), kScreenH - float(pane->rect.y0 + pane->height() / 2),
                    0.0f};
}

Vector3f panePosition(const Q2DPane* pane) { return Vector3f{float(pane->rect.x0), float(pane->rect.y0), 0.0f}; }

void placePane(Q2DPane* pane, const Vector3f& at) { pane->move(roundHalfAway(at.x), roundHalfAway(at.y)); }

int dayNumber() {
    const ScreenGameQueries& q = screenGameQueries();
    return q.dayNumber != nullptr ? q.dayNumber() : 1;
}

// Pictures with more than one texture are left as they are.
void setDigit(Q2DPicture* picture, int digit) {
    if (picture->textureCount <= 1) picture->texture = digitTexture(digit, false);
}

}  // namespace

// The variable is read once, on the first call, and later changes to it have no effect. Unset,
// empty or starting with 0 means off, so "01" is off and "1" is on.
bool worldMapUnlockAll() {
    static const bool on = [] {
        const char* value = std::getenv("BUDLET_UNLOCK_ALL");
        return value != nullptr && value[0] != '\0' && value[0] != '0';
    }();
    return on;
}

// --- the yes/no window ---------------------------------------------------------------------------

WorldMapConfirm::WorldMapConfirm() : screen("screen/blo/w_ok.blo") {
    screen.screen.pivotToCentre();
    Q2DTextBox* highlight = textBoxNamed(screen.screen, "se_c", "tag<se_c> pane is not text box.\n");
    highlightTop = highlight->colour;
    highlightBottom = highlight->gradientColour;
    Q2DPane* all = screen.screen.search(Q2DPane::tagOf("pall"), true);
    char name[8];
    for (int k = 0; k < 2; ++k) {
        std::snprintf(name, sizeof name, "he%02d", k);
        items[k].text = textBoxNamed(screen.screen, name, "This pane is not Text Box.\n");
        items[k].top = items[k].text->colour;
        items[k].bottom = items[k].text->gradientColour;
        std::snprintf(name, sizeof name, "i%02dl", k);
        leftIcons[k] = pictureNamed(screen.screen, name, "pane [%s] is not picture.\n");
        std::snprintf(name, sizeof name, "i%02dr", k);
        rightIcons[k] = pictureNamed(screen.screen, name, "pane [%s] is not picture.\n");
        for (Q2DPane* pane : {static_cast<Q2DPane*>(items[k].text), static_cast<Q2DPane*>(leftIcons[k]),
                              static_cast<Q2DPane*>(rightIcons[k])}) {
            // Texts, icons and cursors all get the same parent, so the position of an icon can be
            // handed to a cursor unchanged. The icons themselves are hidden and only mark where
            // the cursors go.
            Q2DPane::moveUnder(pane, all);
        }
        leftIcons[k]->hide();
        rightIcons[k]->hide();
    }
    leftCursor.init(&screen.screen, all, 'l', 10.0f);
    rightCursor.init(&screen.screen, all, 'r', 50.0f);
    reset();
}

// Closed also means parked: the window is moved to the right by the full width plus the extra
// width of a wide view, so it is out of sight even there.
void WorldMapConfirm::reset() {
    state = kClosed;
    timer = 0.0f;
    cursor = kYes;
    screen.screen.move(ambrel::view::menuExtraWidth() + Q2DScreen::kWidth, 0);
    leftCursor.moveTo(float(leftIcons[0]->rect.x0), float(leftIcons[0]->rect.y0));
    rightCursor.moveTo(float(rightIcons[0]->rect.x0), float(rightIcons[0]->rect.y0));
}

// Starts from reset() so that timer and cursor are fresh, then undoes the hide() of the last
// closing. The colours are set outright, with row 0 fully highlighted, so no blend from the last
// use is left.
void WorldMapConfirm::open() {
    reset();
    screen.screen.scale[0] = screen.screen.scale[1] = screen.screen.scale[2] = 1.0f;
    screen.screen.show();
    items[0].blend = MenuItem::kFullBlend;
    items[1].blend = 0.0f;
    items[0].text->colour = highlightTop;
    items[0].text->gradientColour = highlightBottom;
    items[1].text->colour = items[1].top;
    items[1].text->gradientColour = items[1].bottom;
    state = kOpening;
}

// Returns true once, in the call in which the closing movement ends; the caller then reads
// `cursor` for the answer. A null controller stops the input but not the movements.
bool WorldMapConfirm::update(Controller* controller) {
    const float dt = gsys->frameDt;
    Q2DPane& root = screen.screen;
    root.rotationAxis = Q2DPane::kAxisY;
    bool closed = false;
    if (state == kOpening) {
        timer += dt;
        if (timer >= kConfirmSeconds) {
            state = kOpen;
            timer = 0.0f;
            root.move(0, 0, 0.0f);
            root.angle = 0.0f;
        } else {
            // The window swings in like a door, with 4 being one over kConfirmSeconds. At the
            // start it is edge on at x 100 and depth -100; halfway, at 0.125 seconds, x is about
            // 44, depth -10 and the angle 26 degrees; at the end all three are 0.
            const float a = std::sin(4.0f * timer * kHalfPi) * kHalfPi;
            root.move(roundHalfAway(kConfirmSwing * std::cos(a)), 0, kConfirmSwing * std::sin(a) - kConfirmSwing);
            root.angle = kHalfPi - a;
        }
    } else if (state == kOpen && controller != nullptr) {
        const int before = cursor;
        if ((controller->pressed & Controller::kStickDown) != 0) cursor = (cursor + 1) % 2;
        // With two rows, up and down both lead to the other one, so the same step serves for both.
        if ((controller->pressed & Controller::kStickUp) != 0) cursor = (cursor + 1) % 2;
        bool clicked = false;
        const MenuPointerHooks& pointer = menuPointerHooks();
        PointerTarget targets[2];
        const std::uint8_t enabled[2] = {1, 1};
        for (int k = 0; k < 2; ++k) {
            const Q2DRect& b = items[k].text->bounds;
            targets[k] = {b.x0, b.y0, b.x1, b.y1};
        }
        float px = 0.0f, py = 0.0f;
        if (pointer.pointerOverTarget != nullptr && ambrel::view::pointerToVirtual(false, px, py)) {
            const int over = pointer.pointerOverTarget(px, py, targets, enabled, 2, kPointerRadius);
            // A pointer resting on a row wins over the stick, and a click, tested next, wins over
            // both.
            if (over >= 0) cursor = over;
        }
        if (ambrel::view::pointerToVirtual(true, px, py)) {
            const PointerHit hit = pointerClickTarget(px, py, targets, enabled, 2);
            if (hit.index >= 0) cursor = hit.index, clicked = true;
        }
        for (int k = 0; k < 2; ++k) blendItemColours(items[k], k == cursor, highlightTop, highlightBottom);
        // Compared with the value before all input, so the sound and the glide start once per
        // change, whether stick or pointer caused it.
        if (cursor != before) {
            playSysSeByIndex(kSeRowMove1);
            for (SpectrumCursorMgr* c : {&leftCursor, &rightCursor}) {
                const Q2DPicture* icon = c == &leftCursor ? leftIcons[cursor] : rightIcons[cursor];
                c->moveTimer = 0.0f;
                c->moveDuration = 0.5f;
                c->moveStart[0] = float(c->panes[0]->rect.x0);
                c->moveStart[1] = float(c->panes[0]->rect.y0);
                c->moveTarget[0] = float(icon->rect.x0);
                c->moveTarget[1] = float(icon->rect.y0);
            }
        }
        // Back wins over a decision made in the same frame, and it forces the answer to kNo
        // whichever row was selected.
        const bool back = backPressed(controller);
        if (((controller->pressed & (Controller::kA | Controller::kStart)) != 0 || clicked) && !back) {
            playSysSeByIndex(kSeRowDecide1);
            state = kClosing;
            timer = 0.0f;
        } else if (back) {
            playSysSeByIndex(kSeRowCancel);
            cursor = kNo;
            state = kClosing;
            timer = 0.0f;
        }
    } else if (state == kClosing) {
        timer += dt;
        // Runs from 0 to 1, slowly at first. The timer is limited so that a long last frame can't
        // push the window past its end position.
        const float g = 1.0f - std::cos(4.0f * std::min(timer, kConfirmSeconds) * kHalfPi);
        // The answer shows in the way out: yes slides the window up by a screen height, no swings
        // it on to the other side, to x -100 and an angle of -90 degrees.
        if (cursor == kYes) {
            root.move(0, roundHalfAway(-kScreenH * g));
        } else {
            const float a = g * kHalfPi + kHalfPi;
            root.move(roundHalfAway(kConfirmSwing * std::cos(a)), 0, kConfirmSwing * std::sin(a) - kConfirmSwing);
            root.angle = kHalfPi - a;
        }
        if (timer >= kConfirmSeconds) {
            root.hide();
            state = kClosed;
            closed = true;
        }
    }
    leftCursor.update();
    rightCursor.update();
    screen.update();
    return closed;
}

// --- the map -------------------------------------------------------------------------------------

DrawWorldMap::DrawWorldMap(WorldMapProgress* progress) : progress_(progress) {
    particles.init(96, 500, 650);
    for (int i = 0; i < kDrawers; ++i) drawers[i] = new DrawScreen(kDrawerFiles[i]);
    Q2DScreen& back = drawers[kBack]->screen;
    back.pivotX = static_cast<std::int16_t>(kCentreX);
    back.pivotY = static_cast<std::int16_t>(kCentreY);
    // The background is widened about its centre to fill a wide view: a virtual width of 800 gives
    // a scale of 1.25.
    back.scale[0] = float(ambrel::view::menuVirtualWidth()) / kScreenW;
    drawers[kData1]->screen.pivotToCentre();

    // Places and their open rule.
    bool open[kCourses] = {true, true, true, true, true};
    if (progress_ != nullptr && !worldMapUnlockAll()) {
        if (progress_->allOnions) {
            // This writes to the player's own masks, not to a copy, so it lasts beyond the map.
            if (progress_->onionMask != nullptr) *progress_->onionMask |= kAllOnionsBits;
            if (progress_->onionShown != nullptr) *progress_->onionShown |= kAllOnionsBits;
        }
        for (int c = 0; c < kCourses; ++c) {
            // The bit is set before it is read below, so unlockZones opens each course at once. A
            // null courseMask leaves them all closed.
            if (progress_->unlockZones && progress_->courseMask != nullptr) *progress_->courseMask |= 1 << c;
            open[c] = progress_->courseMask != nullptr && ((*progress_->courseMask >> c) & 1) != 0;
        }
    }
    places.build(drawers[kPoint]->screen, drawers[kLine]->screen, open);

    for (int w = 0; w < 4; ++w) {
        char name[8];
        std::snprintf(name, sizeof name, "wp%02d", w);
        wipe[w].picture = pictureNamed(drawers[kWipe]->screen, name, "pane [%s] is not picture.\n");
        wipe[w].home = panePosition(wipe[w].picture);
    }

    // Counters and the day.
    loadNumberTextures();
    if (progress_ == nullptr) {
        kLog.print("WARNING! playerState ptr is NULL.\n");
        std::copy(std::begin(kDefaultCounters), std::end(kDefaultCounters), counters);
    } else {
        counters[0] = progress_->partRecords;
        counters[1] = progress_->partsCollected;
        for (int c = 0; c < 3; ++c) counters[2 + c] = progress_->onionBudlets[c];
    }
    static constexpr const char* kCounterPanes[5][3] = {
        {"rt_l", "rt_r", nullptr}, {"ro_l", "ro_r", nullptr}, {"bp_l", "bp_c", "bp_r"},
        {"rp_l", "rp_c", "rp_r"},  {"yp_l", "yp_c", "yp_r"},
    };
    Q2DScreen& data = drawers[kData1]->screen;
    for (int v = 0; v < 5; ++v) {
        const int digits = kCounterPanes[v][2] != nullptr ? 3 : 2;
        for (int d = 0; d < digits; ++d) {
            Q2DPicture* picture = callbackPicture(data, kCounterPanes[v][d]);
            // Each digit picture shows one decimal place of its counter: with three panes the
            // places are 100, 10 and 1, with two they are 10 and 1. The callback gets the
            // counter's address, not its value.
            const int place = digits == 3 ? (d == 0 ? 100 : d == 1 ? 10 : 1) : (d == 0 ? 10 : 1);
            auto* callback = new NumberPicCallBack<int>();
            callback->init(picture, &counters[v], place);
            picture->callBack = callback;
            picture->pivotToCentre();
        }
    }
    dayDigits[0] = callbackPicture(data, "dc_c");
    dayDigits[1] = callbackPicture(data, "dc_l");
    dayDigits[2] = callbackPicture(data, "dc_r");
    updateDate();
    static constexpr const char* kOnionMarkPanes[3] = {"p_bc", "p_rc", "p_yc"};
    for (int c = 0; c < 3; ++c) onionMarks[c] = pictureNamed(data, kOnionMarkPanes[c], "pane [%s] is not picture.\n");

    // The ship and its Onions.
    Q2DScreen& icons = drawers[kIcon]->screen;
    Q2DPane* shipPane = icons.search(Q2DPane::tagOf("ri"), true);
    if (shipPane->kind != Q2DPane::kPicture) kLog.error("Illegal initilize.\n");
    ship.picture = static_cast<Q2DPicture*>(shipPane);
    static constexpr const char* kOnionPanes[3] = {"ci_b", "ci_r", "ci_y"};
    for (int c = 0; c < 3; ++c) {
        Q2DPane* pane = icons.search(Q2DPane::tagOf(kOnionPanes[c]), true);
        if (pane->kind != Q2DPane::kPicture) kLog.error("Illegal initialize.");
        ship.onions[c].picture = static_cast<Q2DPicture*>(pane);
    }

    // Titles, monitor pictures and ship-part icons.
    for (int p = 1; p <= kCourses; ++p) {
        char name[8];
        std::snprintf(name, sizeof name, "map%d", p);
        titles[p - 1].picture = pictureNamed(drawers[kTitle]->screen, name, "pane [%s] is not picture.\n");
        std::snprintf(name, sizeof name, "mi_%d", p);
        monitor[p - 1] = pictureNamed(drawers[kMonitor]->screen, name, "pane [%s] is not picture.\n");
        monitor[p - 1]->pivotToCentre();
    }
    Q2DScreen& parts = drawers[kData2]->screen;
    // Counts the icons the layout has by trying "pa00", "pa01" and so on until a name isn't found.
    // The other methods loop to this count, so the numbers in the layout must have no gaps.
    for (partIconCount = 0; partIconCount < kMaxPartIcons; ++partIconCount) {
        char name[16];
        std::snprintf(name, sizeof name, "pa%02d", partIconCount);
        if (parts.search(Q2DPane::tagOf(name), false) == nullptr) break;
    }
    for (int i = 0; i < partIconCount; ++i) {
        for (int found = 0; found < 2; ++found) {
            char name[8];
            std::snprintf(name, sizeof name, found != 0 ? "pa%02d" : "pn%02d", i);
            Q2DPane* pane = parts.search(Q2DPane::tagOf(name), true);
            if (pane->kind != Q2DPane::kPicture) {
                kLog.print("not picture pane.\n");
                kLog.error("not picture pane.\n");
            }
            pane->show();
            if (pane->parent() != nullptr) Q2DPane::moveUnder(pane, pane->parent());
            (found != 0 ? partFound : partMissing)[i] = static_cast<Q2DPicture*>(pane);
        }
    }
}

DrawWorldMap::~DrawWorldMap() {
    for (DrawScreen*& drawer : drawers) {
        delete drawer;
        drawer = nullptr;
    }
}

// Days below 10 use the single centre digit, the others the left and right pair: day 7 shows in
// the centre, day 23 as 2 and 3. A negative day shows as 0.
void DrawWorldMap::updateDate() {
    day = dayNumber();
    const bool oneDigit = day < 10;
    dayDigits[0]->setVisible(oneDigit);
    dayDigits[1]->setVisible(!oneDigit);
    dayDigits[2]->setVisible(!oneDigit);
    if (oneDigit) {
        setDigit(dayDigits[0], std::max(day, 0));
    } else {
        setDigit(dayDigits[1], (day / 10) % 10);
        setDigit(dayDigits[2], day % 10);
    }
}

// The factors apply to the stored base rates, not to the current ones, so calling this repeatedly
// does not make them pile up.
void DrawWorldMap::setExhaust(float first, float second) {
    for (int k = 0; k < 2; ++k) {
        if (ship.exhaust[k] != nullptr) ship.exhaust[k]->rate = ship.baseRate[k] * (k == 0 ? first : second);
    }
}

// Sets the ship to rest and creates its generators anew: one glow for each onion and two exhausts.
void DrawWorldMap::initShip() {
    ship.position = panePosition(ship.picture);
    ship.scale = 1.0f;
    ship.departing = ship.secondLeg = false;
    ship.target = ship.velocity = ship.anchorVelocity = Vector3f{0.0f, 0.0f, 0.0f};
    ship.turnSpeed = 0.0f;
    ship.mode = WorldMapShip::kHovering;
    for (WorldMapOnion& onion : ship.onions) {
        onion.position = onion.velocity = Vector3f{0.0f, 0.0f, 0.0f};
        onion.look = Vector3f{0.0f, 15.0f, 0.0f};
        // A random start keeps the three from bobbing in step.
        onion.bob = randomUnit() * kBobSeconds;
        onion.glow = particles.createGenerator(kEffectOnionGlow, onion.position);
    }
    for (int k = 0; k < 2; ++k) {
        if (ship.exhaust[k] != nullptr) ship.exhaust[k]->finish();
        ship.exhaust[k] = particles.createGenerator(k == 0 ? kEffectExhaustFront : kEffectExhaustSide, ship.position);
        if (ship.exhaust[k] != nullptr) {
            // Not shown until updateShip() has put the exhaust at the ship's rear. The base values
            // below must be taken now, from the fresh generator, because updateShip() overwrites
            // rate, size and radius.
            ship.exhaust[k]->state &= ~kGeneratorShownFlag;
            ship.baseRate[k] = ship.exhaust[k]->rate;
            ship.baseSize[k] = ship.exhaust[k]->size;
            ship.baseRadius[k] = ship.exhaust[k]->radius;
        }
    }
    for (int c = 0; c < 3; ++c) {
        bool on = true;
        if (progress_ != nullptr) {
            // With progress but no mask, no onion is shown; without progress all three are.
            // Clearing the glow pointer tells updateFormation() to leave it alone.
            const std::uint8_t mask = progress_->onionMask != nullptr ? *progress_->onionMask : 0;
            on = (mask & kOnionBits[c]) != 0;
            if (on) kLog.print("color %d : %x is on\n", c, mask);
        }
        ship.onions[c].picture->setVisible(on);
        if (!on && ship.onions[c].glow != nullptr) {
            ship.onions[c].glow->finish();
            ship.onions[c].glow = nullptr;
        }
    }
}

void DrawWorldMap::flyTo(Q2DPane* target) {
    ship.target = panePosition(target);
    ship.mode = WorldMapShip::kFlying;
}

// May be called again for each visit to the map. The mode is 0 for a plain start, or 1 to 4 to
// show the opening of the course with that index first.
void DrawWorldMap::start(int mode, int placeNo) {
    result = kResultNone;
    state = kOpening;
    openingTimer = 0.0f;
    particles.manager.killAll();
    // killAll() has just ended these generators, so the old pointers must go before initShip()
    // would call finish() on them.
    for (int g = 0; g < 2; ++g) ship.exhaust[g] = nullptr;
    for (WorldMapOnion& onion : ship.onions) onion.glow = nullptr;
    for (DrawScreen* drawer : drawers) Q2DPane::makeResidentTree(&drawer->screen);
    initShip();
    if (placeNo < 0 || placeNo >= kCourses) {
        kLog.print("unknown place no : %d \n", placeNo);
        placeNo = 0;
    }
    places.selectCourse(placeNo);
    ship.position = panePosition(places.current->pad);
    placePane(ship.picture, ship.position);
    // The ship starts at the pad with scale 0 and grows to full size on its flight to the
    // waypoint.
    ship.scale = 0.0f;
    for (WorldMapOnion& onion : ship.onions) {
        onion.position = ship.position + Vector3f{0.0f, 20.0f, 0.0f};
        onion.look = onion.position + Vector3f{0.0f, 15.0f, 0.0f};
        onion.picture->scale[0] = onion.picture->scale[1] = 0.0f;
    }
    ship.anchor = ship.position;
    if (!ship.departing && !ship.secondLeg) {
        playSysSeByIndex(kSeRowSelectMove);
        flyTo(places.current->waypoint);
    }
    startMode = mode;
    if (mode >= 1 && mode <= 4) {
        places.mode = WorldMapPlaces::kModeOpening;
        // The new place is hidden here and appears during kCourseOpening. Mode 4 adds a burst of
        // shooting stars.
        WorldMapPlace* opened = places.placeOfCourseIndex(mode);
        opened->openingState = 1;
        opened->openingTimer = 0.0f;
        opened->showPictures(false);
        if (mode == 4) {
            starRate = kStarBurstRate;
            starBurst = true;
        }
    } else if (mode != 0) {
        kLog.print("unknown startMode %d \n", mode);
        kLog.error("unknown startMode %d \n", mode);
    }
    for (Q2DPicture* picture : monitor) picture->hide();
    monitorState = 1;
    monitorTimer = 0.0f;
    monitorIndex = 0;
    monitorReopen = false;
    if (progress_ != nullptr) {
        const std::uint8_t mask = progress_->onionMask != nullptr ? *progress_->onionMask : 0;
        for (int c = 0; c < 3; ++c) {
            const bool on = (mask & kOnionBits[c]) != 0;
            onionMarks[c]->setVisible(on);
            if (on) kLog.print("color %d : %x is on\n", c, mask);
        }
    }
    for (WorldMapSlide& title : titles) {
        title.picture->move(int(kScreenW), int(kScreenH));
        title.picture->hide();
        title.state = 0;
    }
    titleShown = -1;
    showPartIcons(places.current->course);
    // The ship is in flight by now, so this call returns early; the title and the monitor open
    // once it hovers. The part icons are set directly for that reason.
    followCurrentPlace();
    // The opening wipe: every picture at the screen centre, opening out to its layout place.
    for (WorldMapSlide& w : wipe) {
        w.start =
            Vector3f{kCentreX - float(w.picture->width()) / 2.0f, kCentreY - float(w.picture->height()) / 2.0f, 0.0f};
        w.end = w.home;
        placePane(w.picture, w.start);
    }
    wipeDuration = kOpeningSeconds;
    wipeTimer = 0.0f;
    wipeState = 2;
}

// Mode 1 closes the wipe from the layout places to the centre, mode 2 opens it again. It only sets
// the course; commonTail() moves the pictures.
void DrawWorldMap::startWipe(int wipeMode, float duration) {
    for (WorldMapSlide& w : wipe) {
        const Vector3f centre{kCentreX - float(w.picture->width()) / 2.0f, kCentreY - float(w.picture->height()) / 2.0f,
                              0.0f};
        w.start = wipeMode == 1 ? w.home : centre;
        w.end = wipeMode == 1 ? centre : w.home;
    }
    wipeState = wipeMode;
    wipeTimer = 0.0f;
    wipeDuration = duration;
}

// Puts away title, monitor picture and part icons when another place is selected.
// followCurrentPlace() brings up the new ones when the ship gets there.
void DrawWorldMap::closePlaceViews() {
    if (monitorState == 2) {
        // An opening monitor isn't cut off: the flag makes commonTail() go on to closing as soon
        // as the opening is finished.
        monitorReopen = true;
    } else {
        monitorState = 1;
        monitorTimer = 0.0f;
    }
    if (titleShown >= 0) {
        WorldMapSlide& title = titles[WorldMapPlaces::placeOfCourse(titleShown) - 1];
        title.start = panePosition(title.picture);
        title.end = title.start - Vector3f{0.0f, kTitleRise, 0.0f};
        title.state = 2;
        title.timer = 0.0f;
        // No course has the number -1, so the next title is shown even if it is the same one
        // again.
        titleShown = -1;
    }
    for (int i = 0; i < partIconCount; ++i) {
        partFound[i]->hide();
        partMissing[i]->hide();
    }
}

// Called in each commonTail(), it does its work only when something is out of date: the monitor is
// closed or closing, or the title belongs to another course. It waits while the ship is on its
// way, except during a departure.
void DrawWorldMap::followCurrentPlace() {
    if (places.current == nullptr) return;
    if (ship.mode != WorldMapShip::kHovering && !ship.departing) return;
    const int course = places.current->course;
    if (monitorState == 1) {
        monitorState = 2;
        monitorTimer = 0.0f;
        monitorIndex = course;
        kLog.print("openMapImage %d \n", course);
    }
    if (titleShown != course) {
        const float offset = float(ambrel::view::menuOffsetX());
        // Titles are stored by place number and monitor pictures by course, hence the conversion
        // here and not for monitorIndex.
        WorldMapSlide& title = titles[WorldMapPlaces::placeOfCourse(course) - 1];
        title.start = Vector3f{kScreenW + offset, kTitleY, 0.0f};
        // The offset moves the end point left in a wide view, so the title keeps its distance from
        // the edge.
        title.end = Vector3f{kTitleLeft - offset, kTitleY, 0.0f};
        title.state = 1;
        title.timer = 0.0f;
        title.picture->show();
        placePane(title.picture, title.start);
        titleShown = course;
    }
    showPartIcons(course);
}

// The first icons count as found and the rest of the course's parts as missing. Without progress,
// course 1 has 2 of 8: icons 0 and 1 are shown as found, 2 to 7 as missing, and the others are
// hidden.
void DrawWorldMap::showPartIcons(int course) {
    const int count = kPartsPerCourse[course];
    const int found = progress_ != nullptr ? progress_->partsFound[course] : kDefaultFound[course];
    for (int i = 0; i < partIconCount; ++i) {
        partFound[i]->setVisible(i < count && i < found);
        partMissing[i]->setVisible(i < count && i >= found);
    }
}

void DrawWorldMap::updateShip() {
    const float dt = gsys->frameDt;
    // The number of sixtieths of a second in this frame. Most steps below are given per sixtieth
    // and multiplied by it.
    const float f = dt * 60.0f;
    if (ship.mode == WorldMapShip::kHovering) {
        const Vector3f d = ship.target - ship.position;
        // A damped pull towards the target. The speed is then held between 0.5 and 1, so the ship
        // keeps drifting about its waypoint and never stands still; a speed near zero gets a fixed
        // direction, as it can't be scaled up.
        ship.velocity.x = 0.92f * (d.x * 0.8f * dt + ship.velocity.x);
        ship.velocity.y = 0.92f * (d.y * 0.8f * dt + ship.velocity.y);
        ship.velocity.z *= 0.92f;
        const float s = ship.velocity.length();
        if (s < 1e-6f) {
            ship.velocity = Vector3f{0.0f, 0.5f, 0.0f};
        } else if (s > 1.0f) {
            ship.velocity = ship.velocity * (1.0f / s);
        } else if (s < 0.5f) {
            ship.velocity = ship.velocity * (0.5f / s);
        }
        ship.position = ship.position + ship.velocity;
        // Turns the icon back upright, by at most one degree per sixtieth added to the turning
        // speed.
        float w = wrapSigned(-ship.rotation);
        if (std::fabs(w) > kDegree) w = w > 0.0f ? kDegree * f : -kDegree * f;
        ship.turnSpeed = std::clamp((w + ship.turnSpeed) * 0.9999f, -5.0f * kDegree, 5.0f * kDegree);
        ship.rotation = wrapAngle(ship.rotation + ship.turnSpeed);
    } else if (ship.mode == WorldMapShip::kFlying) {
        // The picture points up at rotation 0, which is a heading of -90 degrees because y runs
        // down the screen.
        const float heading = ship.rotation - kHalfPi;
        const float dx = ship.target.x - ship.position.x;
        const float dy = ship.target.y - ship.position.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float error = wrapSigned(std::atan2(dy, dx) - heading);
        // Slows down over the last 300 units: 100 units away the ship moves 5 per sixtieth, from
        // 300 on the full 15.
        float speed = std::min(15.0f * d / 300.0f, 15.0f);
        float maxTurn = 10.0f * kDegree;
        float wanted = 1.0f;
        bool arrived = false;
        if (ship.departing) {
            ship.timer += dt;
            // A departing ship first turns slowly and then ever faster: 2 degrees per sixtieth
            // after a tenth of a second, 20 after one second. Beyond nine seconds it flies
            // straight on.
            maxTurn = ship.timer * 20.0f > 180.0f ? 0.0f : ship.timer * 20.0f * kDegree;
            speed *= 1.5f;
            // The ship shrinks as it nears the pad and is gone within 10 units of it.
            wanted = d < 10.0f ? 0.0f : std::min(d / 300.0f, 1.0f);
        }
        const float turn = std::fabs(error) > maxTurn ? (error > 0.0f ? maxTurn * f : -maxTurn * f) : error;
        ship.rotation = wrapAngle(heading + turn + kHalfPi);
        ship.position.x = std::clamp(ship.position.x + std::cos(heading + turn) * speed * f, -100.0f, 740.0f);
        ship.position.y = std::clamp(ship.position.y + std::sin(heading + turn) * speed * f, -100.0f, 580.0f);
        // Snapping to the exact value matters: the arrival test below compares the scale with 0
        // and 1 for equality.
        if (std::fabs(ship.scale - wanted) <= 0.02f) {
            ship.scale = wanted;
        } else {
            ship.scale += ship.scale < wanted ? 0.02f * f : -0.02f * f;
        }
        arrived = ship.departing ? (d < 10.0f && ship.scale == 0.0f) : (d < 20.0f && ship.scale == 1.0f);
        if (arrived) {
            // A departure confirmed in mid-flight begins here: the ship has reached the waypoint
            // and now gets the pad stored in secondTarget as its new target.
            if (ship.secondLeg) {
                ship.secondLeg = false;
                ship.departing = true;
                ship.timer = 0.0f;
                ship.target = ship.secondTarget;
                vaudio::playSystemSe(vaudio::SYSSE_SELECT_DECIDE);
                setExhaust(kExhaustFastFactor[0], kExhaustFastFactor[1]);
            } else if (ship.departing) {
                ship.mode = WorldMapShip::kDeparted;
            } else {
                ship.mode = WorldMapShip::kHovering;
                ship.turnSpeed = 0.0f;
            }
        }
    }
    placePane(ship.picture, ship.position);
    ship.picture->pivotToCentre();
    ship.picture->rotationAxis = Q2DPane::kAxisZ;
    ship.picture->angle = ship.rotation;
    ship.picture->scale[0] = ship.picture->scale[1] = ship.scale;
    updateFormation();
    // Exhaust at the ship's rear.
    const float heading = ship.rotation - kHalfPi;
    // The picture's centre, moved back by half its size along the heading. At rotation 0 and full
    // scale this is the middle of the lower edge, and kScreenH minus y turns it into the
    // particles' coordinates.
    const Vector3f rear{ship.position.x + float(ship.picture->width()) / 2.0f -
                            std::cos(heading) * float(ship.picture->width()) / 2.0f * ship.scale,
                        kScreenH - (ship.position.y + float(ship.picture->height()) / 2.0f -
                                    std::sin(heading) * float(ship.picture->height()) / 2.0f * ship.scale),
                        0.0f};
    // Backwards along the heading, with y turned up as the particles have it.
    const Vector3f backwards{-std::cos(heading), std::sin(heading), 0.0f};
    for (int k = 0; k < 2; ++k) {
        particleGenerator* g = ship.exhaust[k];
        if (g == nullptr) continue;
        g->position = rear;
        g->emitDirection = backwards;
        g->state |= kGeneratorShownFlag;
        g->radius = ship.baseRadius[k] * kExhaustScale[k] * ship.scale;
        g->size = ship.baseSize[k] * ship.scale * ship.scale;
        const bool moving = ship.mode != WorldMapShip::kHovering;
        // While departing, the rates given by setExhaust() must stand, so they are not written
        // here. Otherwise the front exhaust doubles in flight and the side one drops to a quarter
        // when hovering.
        if (!ship.departing) g->rate = ship.baseRate[k] * (k == 0 ? (moving ? 2.0f : 1.0f) : (moving ? 1.0f : 0.25f));
    }
}

// Makes three onions trail the ship on a circle, each a third of a turn from the next, with a
// swing of their own.
void DrawWorldMap::updateFormation() {
    const float dt = gsys->frameDt;
    const float f = dt * 60.0f;
    const Vector3f s = ship.position + Vector3f{0.0f, 20.0f, 0.0f};
    // The anchor is a weight on a string: it moves on with its speed and is then pulled back to
    // the circle around the ship. The correction is added to its speed, so it swings when the ship
    // turns.
    const Vector3f predicted = ship.anchor + ship.anchorVelocity * f;
    Vector3f slots[3] = {s, s, s};
    const Vector3f away = predicted - s;
    const float length = away.length();
    if (length >= 1e-6f) {
        const Vector3f d = away * (kFormationRadius * ship.scale / length);
        const float c = std::cos(2.0f * kPi / 3.0f);
        const float n = std::sin(2.0f * kPi / 3.0f);
        // With the anchor 60 units straight below, the offsets are (0, 60), (-52, -30) and (52,
        // -30). If the anchor falls on the ship's centre there is no direction to use, and all
        // three head for the ship.
        slots[0] = s + d;
        slots[1] = s + Vector3f{d.x * c - d.y * n, d.x * n + d.y * c, 0.0f};
        slots[2] = s + Vector3f{d.x * c + d.y * n, -d.x * n + d.y * c, 0.0f};
        for (Vector3f& slot : slots) slot.z = 0.0f;
        const Vector3f anchor = s + d;
        ship.anchorVelocity = ship.anchorVelocity + (anchor - predicted);
        ship.anchor = anchor;
    }
    for (int i = 0; i < 3; ++i) {
        WorldMapOnion& onion = ship.onions[i];
        const Vector3f r = slots[i] - onion.position;
        const float dist = r.length();
        // An onion closes a thirtieth of its distance per sixtieth, at most 15 units: 90 away it
        // moves 3. The test on dist avoids dividing by zero.
        if (dist > 0.0f) onion.position = onion.position + r * (std::min(dist / 300.0f * 10.0f, 15.0f) * f / dist);
        onion.picture->move(int(onion.position.x), int(onion.position.y));
        onion.look.y += dt * 180.0f;  // pulled down the screen: the icon hangs below its ship
        Vector3f offset = onion.look - onion.position;
        const float ol = offset.length();
        if (ol < 1e-6f) {
            offset = Vector3f{0.0f, 15.0f, 0.0f};
        } else if (ol < 10.0f || ol > 20.0f) {
            // Keeps the look point 10 to 20 units from the icon; its direction alone sets the
            // tilt, and straight below means none.
            offset = offset * ((ol < 10.0f ? 10.0f : 20.0f) / ol);
        }
        onion.look = onion.position + offset;
        onion.picture->rotationAxis = Q2DPane::kAxisZ;
        onion.picture->angle = std::atan2(offset.y, offset.x) - kHalfPi;
        onion.bob = std::fmod(onion.bob + dt, kBobSeconds);
        const float b = std::sin(onion.bob / kBobSeconds * kTwoPi);
        // Width and height change against each other, between 0.8 and 1 at full ship scale, so the
        // icon squashes and stretches.
        onion.picture->scale[0] = ship.scale * 0.9f + 0.1f * b;
        onion.picture->scale[1] = ship.scale * 0.9f - 0.1f * b;
        if (onion.glow != nullptr) {
            onion.glow->position =
                Vector3f{onion.position.x + float(onion.picture->width()) / 2.0f, kScreenH - onion.position.y, 0.0f};
        }
    }
}

void DrawWorldMap::updateDrawers() {
    for (DrawScreen* drawer : drawers) drawer->update();
    updateDate();
}

// Moves the parts that run alike in most states. followCurrentPlace() comes before the monitor
// step, so a view it opens moves in the same frame.
void DrawWorldMap::commonTail() {
    const float dt = gsys->frameDt;
    if (ambrel::det::isFirstDrawPass()) particles.update();
    followCurrentPlace();
    // Monitor.
    Q2DPicture* picture = monitor[std::clamp(monitorIndex, 0, kCourses - 1)];
    // State 1 is closing or closed, 2 opening, and 0 fully open.
    if (monitorState == 1) {
        monitorTimer += dt;
        if (monitorTimer >= kMonitorSeconds) {
            monitorTimer = kMonitorSeconds;
            picture->hide();
        } else {
            // Falls from 1 to 0 in a quarter second. First the height shrinks to a flat line, then
            // the line narrows: at 0.0625 seconds the scale is 1 by 0.5, at 0.1875 it is 0.5 by
            // 0.05.
            const float c = 1.0f - 4.0f * monitorTimer;
            picture->show();
            picture->scale[0] = 2.0f * c <= 1.0f ? 2.0f * c : 1.0f;
            picture->scale[1] = 2.0f * c <= 1.0f ? kMonitorFlat : std::max(2.0f * c - 1.0f, kMonitorFlat);
        }
    } else if (monitorState == 2) {
        monitorTimer += dt;
        picture->show();
        if (monitorTimer >= kMonitorSeconds) {
            monitorTimer = 0.0f;
            picture->scale[0] = picture->scale[1] = 1.0f;
            monitorState = monitorReopen ? 1 : 0;
            monitorReopen = false;
        } else {
            // The same in reverse: the line widens up to 0.125 seconds, then the height grows.
            const float k = 8.0f * monitorTimer;
            picture->scale[0] = k <= 1.0f ? k : 1.0f;
            picture->scale[1] = k <= 1.0f ? kMonitorFlat : std::max(k - 1.0f, kMonitorFlat);
        }
    } else {
        picture->show();
        picture->scale[0] = picture->scale[1] = 1.0f;
    }
    // Wipe.
    wipeRunning = false;
    if (wipeState == 1 || wipeState == 2) {
        const bool ends = wipeTimer + dt >= wipeDuration;
        wipeTimer = std::min(wipeTimer + dt, wipeDuration);
        const float t = wipeTimer / wipeDuration;
        const float f = wipeState == 1 ? std::sin(t * kHalfPi) : (1.0f - std::cos(t * kPi)) / 2.0f;
        const float alpha = wipeState == 1 ? 255.0f * f : 255.0f * (1.0f - f);
        for (WorldMapSlide& w : wipe) {
            placePane(w.picture, w.start * (1.0f - f) + w.end * f);
            w.picture->alpha = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
        }
        // Still true in the frame in which the wipe ends and false from the next one, so update()
        // changes state only after the final position has been drawn.
        wipeRunning = true;
        if (ends) wipeState = 0;
    }
    // Titles.
    for (WorldMapSlide& title : titles) {
        if (title.state == 0) continue;
        title.timer += dt;
        const float duration = title.state == 1 ? kTitleInSeconds : kTitleOutSeconds;
        const float t = std::min(title.timer, duration);
        // The factors 4 and 2 are one over the two durations, so the sine reaches 1 exactly at the
        // end.
        const float e = std::sin((title.state == 1 ? 4.0f : 2.0f) * t * kHalfPi);
        placePane(title.picture, title.start * (1.0f - e) + title.end * e);
        if (title.timer >= duration) {
            if (title.state == 2) title.picture->hide();
            title.state = 0;
        }
    }
}

void DrawWorldMap::shootingStars() {
    // The rate is a chance in percent per update: 0.2 gives a star about once in 500 updates,
    // while the burst's 200 gives one each time. It falls by 0.25 per update, so stars stay
    // certain for the first 400.
    if (starRate > randomUnit() * 100.0f) {
        const float offset = float(ambrel::view::menuOffsetX());
        const float z = -(randomUnit() * 150.0f);
        const float y = 500.0f - randomUnit() * 50.0f;
        const float x = randomUnit() * (kScreenW + 2.0f * offset) - offset;
        particles.createGenerator(kEffectShootingStar, Vector3f{x, y, z});
    }
    if (starBurst) {
        starRate -= kStarBurstFall;
        if (starRate < 0.0f) {
            starBurst = false;
            starRate = kStarRate;
        }
    }
}

// A hovering ship leaves at once. One still in flight first finishes its way to the waypoint, and
// updateShip() starts the departure there.
void DrawWorldMap::startDeparture() {
    if (ship.secondLeg) return;
    if (ship.mode == WorldMapShip::kHovering) {
        ship.departing = true;
        ship.timer = 0.0f;
        playSysSeByIndex(kSeRowSelectDecide);
        setExhaust(kExhaustFastFactor[0], kExhaustFastFactor[1]);
        flyTo(places.current->pad);
    } else {
        ship.secondLeg = true;
        ship.secondTarget = panePosition(places.current->pad);
    }
}

void DrawWorldMap::cancelDeparture() {
    ship.departing = false;
    ship.secondLeg = false;
    // Back to the base rates; from the next updateShip() on, the usual factors apply again because
    // departing is off.
    setExhaust(1.0f, 1.0f);
    flyTo(places.current->waypoint);
    playSysSeByIndex(kSeRowCancel);
}

bool DrawWorldMap::update(Controller* controller) {
    const float dt = gsys->frameDt;
    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    switch (state) {
        case kNotStarted:
            return false;
        // Slides the screens in from the sides over one second. commonTail() isn't called in this
        // state, so the opening wipe begins only when the screens are in place.
        case kOpening: {
            openingTimer = std::min(openingTimer + dt, kOpeningSeconds);
            const float c = 1.0f - std::sin(openingTimer * kHalfPi);
            for (Drawer d : {kPoint, kLine, kMonitor}) {
                Q2DScreen& s = drawers[d]->screen;
                s.move(roundHalfAway(-2.0f * float(s.width()) * c), s.rect.y0);
            }
            Q2DScreen& partsScreen = drawers[kData2]->screen;
            partsScreen.move(roundHalfAway(2.0f * float(partsScreen.width()) * c), partsScreen.rect.y0);
            Q2DScreen& titleScreen = drawers[kTitle]->screen;
            titleScreen.move(roundHalfAway(-2.0f * float(titleScreen.width()) * c),
                             roundHalfAway(-2.0f * float(titleScreen.height()) * c));
            Q2DScreen& data = drawers[kData1]->screen;
            // The data panel shrinks from eleven times its size to normal.
            data.scale[0] = data.scale[1] = data.scale[2] = 10.0f * c + 1.0f;
            confirm.reset();
            updateDrawers();
            if (openingTimer >= kOpeningSeconds) state = startMode != 0 ? kCourseOpening : kRunning;
            return false;
        }
        case kCourseOpening:
            places.update(controller, false, &particles);
            updateShip();
            updateDrawers();
            commonTail();
            if ((places.events & WorldMapPlaces::kOpeningDone) != 0) {
                WorldMapPlace* opened = places.placeOfCourseIndex(startMode);
                // If the ship was at another place, that place's title and monitor must go before
                // the new one is selected.
                if (opened != places.current) closePlaceViews();
                places.select(opened);
                playSysSeByIndex(kSeRowSelectMove);
                if (!ship.departing && !ship.secondLeg) flyTo(opened->waypoint);
                state = kRunning;
            }
            return false;
        case kRunning: {
            // Once a departure is confirmed, going back, the diary and a change of place are
            // locked; pausing and cancelling are still possible.
            const bool leaving = ship.departing || ship.secondLeg;
            if ((pressed & Controller::kStart) != 0) {
                pause.open();
                pauseResult = 0;
                state = kPaused;
                return false;
            }
            if (!leaving && controller != nullptr && backPressed(controller)) {
                playSysSeByIndex(kSeRowCancel);
                result = kResultBack;
                state = kNotStarted;
                return true;
            }
            if (!leaving && (pressed & Controller::kY) != 0) {
                startWipe(1, kWipeSeconds);
                playSysSeByIndex(kSeRowYMenuSelect);
                state = kClosingForDiary;
                return false;
            }
            shootingStars();
            places.update(controller, !leaving, &particles);
            if ((places.events & WorldMapPlaces::kChanged) != 0) {
                playSysSeByIndex(kSeRowSelectMove);
                flyTo(places.current->waypoint);
                closePlaceViews();
            }
            if ((places.events & WorldMapPlaces::kConfirm) != 0) {
                confirm.open();
                state = kConfirming;
            }
            if ((places.events & WorldMapPlaces::kCancel) != 0 && leaving) cancelDeparture();
            break;
        }
        case kPaused: {
            // While paused, nothing else on the map is updated.
            const bool closed = pause.menu.update(controller);
            const float ratio = std::clamp(pause.menu.progress, 0.0f, 1.0f);
            if (pause.menu.mode == DrawMenu::kOpening) pause.back->alpha = static_cast<std::uint8_t>(127.0f * ratio);
            if (pause.menu.mode == DrawMenu::kClosing) {
                pause.back->alpha = static_cast<std::uint8_t>(127.0f * (1.0f - ratio));
            }
            if (closed) {
                pause.back->hide();
                // Cancelling counts as 1, the same as choosing item 0, and both resume the map;
                // the items are numbered one higher than the menu has them.
                pauseResult = pause.menu.cancelled != 0 ? 1 : pause.menu.result() + 1;
                if (pauseResult == 2) {  // item 1: quit
                    result = kResultQuit;
                    state = kNotStarted;
                    return true;
                }
                state = kRunning;
            }
            return false;
        }
        case kConfirming:
            if (confirm.update(controller)) {
                if (confirm.cursor == WorldMapConfirm::kYes) startDeparture();
                state = kRunning;
            }
            break;
        case kClosingForDiary:
            break;
        case kDiary:
            // If start() left the diary inactive, as on day 1, this is true on the first call and
            // the map comes back right away.
            if (diary.update(controller) == uxDrawSelectDiary::kInactive) {
                startWipe(2, kWipeSeconds);
                playSysSeByIndex(kSeRowYMenuSelect);
                state = kBackFromDiary;
            }
            return false;
        case kBackFromDiary:
        case kLeaving:
            break;
        default:
            kLog.print("unknown state %d \n", state);
            return false;
    }
    updateShip();
    updateDrawers();
    commonTail();
    if (state == kRunning && ship.mode == WorldMapShip::kDeparted) {
        result = places.current->course;
        // The old generators are told to finish before the rocket is created, so that the rocket
        // isn't among them.
        particles.manager.finishAll(false);
        particles.createGenerator(kEffectRocket, paneCentre(places.current->marker));
        startWipe(1, kWipeSeconds);
        // The wipe has only just been started and wipeRunning is still false from commonTail().
        // The else-if chain keeps the kLeaving test from passing in this same call, which would
        // skip the wipe.
        state = kLeaving;
    } else if (state == kClosingForDiary && !wipeRunning) {
        diary.start(progress_ != nullptr ? &progress_->diary : nullptr);
        state = kDiary;
    } else if (state == kBackFromDiary && !wipeRunning) {
        state = kRunning;
    } else if (state == kLeaving && !wipeRunning) {
        particles.manager.killAll();
        state = kNotStarted;
        return true;
    }
    return false;
}

// The diary replaces the whole map. On the map the wipe comes last, so it covers particles and the
// yes/no window too; the pause menu lies on top of either.
void DrawWorldMap::draw(Graphics& gfx) {
    if (state == kDiary) {
        diary.draw(gfx);
    } else {
        for (Drawer d : {kBack, kLine, kPoint, kData1, kData2, kMonitor, kIcon, kTitle}) drawers[d]->draw();
        particles.draw(gfx);
        if (confirm.state != WorldMapConfirm::kClosed) confirm.screen.draw();
        drawers[kWipe]->draw();
    }
    if (pause.menu.mode != DrawMenu::kClosed) {
        pause.menu.draw();
        ambrel::view::beginVirtualScreen(ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
    }
}

}  // namespace zen
