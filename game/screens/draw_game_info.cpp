/*
 * Builds the in-game HUD from three pane layouts, zooms them in and out, and draws them over a red
 * flash that follows an injury. The constructor binds callbacks to named panes and gives the digit
 * callbacks the addresses of fields in `counts`, not their values. A frame runs update(), which
 * steps the three HudScreens and the flash timer, and then draw(). Both begin with serve(),
 * because hudPlayer and hudCounts are shared and can hold only one HUD at a time.
 */
#include "game/screens/draw_game_info.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_state.h"
#include "game/screens/draw_screen.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/screen_game_queries.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawGameInfo"};
constexpr float kHalfTurn = std::numbers::pi_v<float> / 2.0f;  // 90 degrees of the zoom's sine
constexpr float kDegree = 0.017453292f;
constexpr q2d::Rgba kCountsWhite{153, 255, 153, 255};
constexpr std::uint8_t kFlashRed = 235, kFlashGreen = 96, kFlashBlue = 96;
constexpr float kFlashAlphaPerSecond = 56.0f;
constexpr int kStatePressed = 7, kStateFlicked = 8, kStateStuck = 18, kStateBuried = 19;
constexpr std::uint32_t kFogOff = 0;

Q2DPane* find(Q2DScreen& screen, const char* tag) { return screen.search(Q2DPane::tagOf(tag), true); }

Q2DPane* requireKind(Q2DPane* pane, int kind) {
    if (pane->kind != kind) {
        kLog.print("This pane type is [%d]. not [%d] \n", pane->kind, kind);
        kLog.error("Can't set Call Back class.");
    }
    return pane;
}

// The callback comes from new and the pane stores a raw pointer, so ~HudScreen() has to release it
// through deleteCallBacks(). The default kind check is what lets callers cast the returned pane to
// Q2DPicture.
Q2DPane* attach(Q2DScreen& screen, const char* tag, Q2DPaneCallBack* callBack, int kind = Q2DPane::kPicture) {
    Q2DPane* pane = requireKind(find(screen, tag), kind);
    pane->callBack = callBack;
    return pane;
}

// The halving is done in integers before the conversion, so edges at 10 and 25 give 17, not 17.5.
void centreOf(Q2DScreen& screen, const char* tag, float out[2]) {
    const Q2DRect& r = find(screen, tag)->rect;
    out[0] = static_cast<float>((r.x0 + r.x1) / 2);
    out[1] = static_cast<float>((r.y0 + r.y1) / 2);
}

void digit(Q2DScreen& screen, const char* tag, std::int16_t* value, int place) {
    auto* callBack = new NumberPicCallBack<short>;
    callBack->init(requireKind(find(screen, tag), Q2DPane::kPicture), value, place);
}

void setScale(Q2DPane& pane, float s) { pane.scale[0] = pane.scale[1] = pane.scale[2] = s; }

const ScreenGameQueries& queries() { return screenGameQueries(); }

}  // namespace

HudScreen::HudScreen(const char* path) {
    screen.set(path, true, true);
    screen.pivotToCentre();
}

// This body runs before the members are destroyed, so the pane tree is still whole while its
// callbacks are deleted.
HudScreen::~HudScreen() { deleteCallBacks(&screen); }

void HudScreen::step() {
    Q2DPane::update(&screen);
    const float dt = gsys->frameDt;
    switch (state) {
        case kHidden:
            // A zoom out only sets this state when it ends; the hiding happens one step later, so
            // its last frame at scale 2 can still be drawn.
            screen.hide();
            break;
        case kZoomingIn:
            time += dt;
            if (time > duration) {
                time = duration;
                state = kShown;
            }
            setScale(screen, 2.0f - std::sin(kHalfTurn * time / duration));
            break;
        case kShown:
            setScale(screen, 1.0f);
            break;
        case kZoomingOut:
            time += dt;
            if (time > duration) {
                time = duration;
                state = kHidden;
            }
            setScale(screen, 1.0f + std::sin(kHalfTurn * time / duration));
            break;
        default:
            break;
    }
}

void HudScreen::appear() {
    screen.show();
    state = kZoomingIn;
    time = 0.0f;
    duration = kZoomSeconds;
    setScale(screen, 2.0f);
}

void HudScreen::vanish() {
    screen.show();
    state = kZoomingOut;
    time = 0.0f;
    duration = kZoomSeconds;
    setScale(screen, 1.0f);
}

DrawGameInfo::DrawGameInfo(bool challenge) {
    timeScreen = std::make_unique<HudScreen>("screen/blo/play09.blo");
    captainScreen = std::make_unique<HudScreen>("screen/blo/play10.blo");
    countsScreen = std::make_unique<HudScreen>(challenge ? "screen/blo/play_cha.blo" : "screen/blo/play_day.blo");
    kLog.print("PEACE\n");
    // The shared pointers are set before any callback is built, so a callback that reads them
    // early finds this HUD.
    serve();

    Q2DScreen& c = countsScreen->screen;
    Q2DPane* budl = attach(c, "budl", new BudlIconCallBack);
    static_cast<Q2DPicture*>(budl)->texture = static_cast<BudlIconCallBack*>(budl->callBack)->textures[0];
    budl->pivotToCentre();
    for (const char* tag : {"w_00", "x_00"}) {
        Q2DPane* pane = find(c, tag);
        if (pane->kind != Q2DPane::kPicture) continue;
        static_cast<Q2DPicture*>(pane)->white = kCountsWhite;
        static_cast<Q2DPicture*>(pane)->black = q2d::kClearBlack;
    }
    attach(c, "w_01", new MapBudletWindowCallBack);
    digit(c, "c_ml", &counts.party, 100);
    digit(c, "c_mc", &counts.party, 10);
    digit(c, "c_mr", &counts.party, 1);
    digit(c, "c_ll", &counts.field, 100);
    digit(c, "c_lc", &counts.field, 10);
    digit(c, "c_lr", &counts.field, 1);
    digit(c, "c_sl", &counts.total, 1000);
    digit(c, "c_sc", &counts.total, 100);
    digit(c, "c_sr", &counts.total, 10);
    digit(c, "c_s1", &counts.total, 1);

    Q2DScreen& t = timeScreen->screen;
    float start[2], goal[2];
    centreOf(t, "stat", start);
    centreOf(t, "goal", goal);
    attach(t, "suni", new SunBaseCallBack(start, goal));
    attach(t, "sunc", new SunCapsuleCallBack);
    Q2DPane* sun1 = attach(t, "sun1", new SunIcon1CallBack(kDegree));
    sun1->angle = std::numbers::pi_v<float>;
    sun1->pivotToCentre();
    sun1->rotationAxis = Q2DPane::kAxisZ;
    Q2DPane* sun2 = attach(t, "sun2", new SunIcon2CallBack(start, goal, -kDegree));
    sun2->angle = 0.0f;
    sun2->pivotToCentre();
    sun2->rotationAxis = Q2DPane::kAxisZ;
    attach(t, "moon", new MoonIconCallBack(start, goal));
    // The same tag names a digit in the counts layout. Here the pane is optional, so the result is
    // tested for null before it is hidden.
    if (Q2DPane* stray = t.search(Q2DPane::tagOf("c_lr"), false)) stray->hide();

    Q2DScreen& p = captainScreen->screen;
    for (const char* tag : {"li_i", "na_i"}) attach(p, tag, new NaviIconCallBack)->pivotToCentre();
    attach(p, "navi", new NaviTexCallBack);
    // This pane must be plain, not a picture. The gauge gets half its size, converted before
    // halving, so a height of 41 gives 20.5.
    Q2DPane* life = requireKind(find(p, "life"), Q2DPane::kPlain);
    life->callBack = new LifeIconCallBack(
        new LifeGauge(static_cast<float>(life->width()) / 2.0f, static_cast<float>(life->height()) / 2.0f));
    for (const char* tag : {"pin1", "pin2"}) {
        Q2DPane* pin = attach(p, tag, new LifePinchCallBack);
        static_cast<Q2DPicture*>(pin)->alpha = 0;
        pin->pivotToCentre();
    }

    // The date panes are needed only with the play_day layout. One DateCallBack hangs on "dc_c"
    // but receives the whole screen, and it runs once right here, after the number textures are
    // loaded, instead of waiting for the first step().
    if (!challenge) {
        for (const char* tag : {"dc_c", "dc_l", "dc_r", "dcsc", "dcsl", "dcsr"})
            requireKind(find(c, tag), Q2DPane::kPicture);
        loadNumberTextures();
        auto* date = new DateCallBack(&c);
        find(c, "dc_c")->callBack = date;
        date->update(nullptr);
    }
}

// The player number is copied, so a change of `player` reaches hudPlayer only at the next call.
// With several HUDs, the last one served wins.
void DrawGameInfo::serve() {
    hudPlayer = player;
    hudCounts = &counts;
}

// The time screen is left alone. `seconds` must be above zero, since HudScreen::step() divides by
// the duration.
void DrawGameInfo::appear(float seconds) {
    for (HudScreen* s : {captainScreen.get(), countsScreen.get()}) {
        Q2DPane::makeResidentTree(&s->screen);
        s->screen.show();
        s->state = HudScreen::kZoomingIn;
        s->time = 0.0f;  // an earlier zoom out may have left it at its end
        setScale(s->screen, 2.0f);
        s->duration = seconds;
    }
}

void DrawGameInfo::update() {
    serve();
    timeScreen->step();
    captainScreen->step();
    countsScreen->step();
    // A message hold freezes the flash timer and ignores new injuries, although the three screens
    // have already moved on.
    if (queries().messageHold != nullptr && queries().messageHold()) return;
    CaptainView captain;
    const bool exists = queries().hasCaptainManager != nullptr && queries().hasCaptainManager() &&
                        queries().captain != nullptr && queries().captain(player, captain);
    if (exists) {
        const bool hurt = captain.damaged || captain.stateId == kStatePressed || captain.stateId == kStateFlicked ||
                          captain.stateId == kStateStuck || captain.stateId == kStateBuried;
        // A running flash is not restarted. The exact comparison with zero works because the clamp
        // below stores exactly 0, so a captain who stays hurt starts a new flash when the old one
        // runs out. At 1/30 s a frame, the time left after the first update is about 1.967 s.
        if (hurt && flashTime == 0.0f) flashTime = kFlashSeconds;
    }
    flashTime -= gsys->frameDt;
    if (flashTime < 0.0f) flashTime = 0.0f;
}

void drawDamageFlash(float flashTime, Graphics& gfx) {
    const int width = ambrel::view::isHudWide() ? ambrel::view::hudVirtualWidth() : gfx.screenWidth;
    const RectArea area{0, 0, width, gfx.screenHeight};
    const bool lighting = gfx.setLighting(false);
    gfx.setFog(false);
    const int preset = gfx.setBlendPreset(0);
    gfx.useTexture(nullptr, 0);
    // The full 2 s give an alpha of 112 and 1 s gives 56. A time above about 4.5 s would no longer
    // fit the byte.
    const auto alpha = static_cast<std::uint8_t>(roundHalfAway(kFlashAlphaPerSecond * flashTime));
    gfx.setColour(Colour{kFlashRed, kFlashGreen, kFlashBlue, alpha});
    gfx.fillRect(area);
    gfx.setBlendPreset(preset);
    gfx.setLighting(lighting);
}

void DrawGameInfo::draw(Graphics& gfx) {
    serve();
    // This must be on before the flash is drawn, since drawDamageFlash() picks its width by
    // isHudWide().
    ambrel::view::setHudWide(true);
    const int w = std::max(Q2DScreen::kWidth, static_cast<int>(ambrel::view::hudVirtualWidth()));
    const RectArea area{0, 0, w, gfx.screenHeight};
    if (auto* renderer = dynamic_cast<BGXGraphics*>(&gfx)) {
        renderer->setOrthogonal(area);
    } else {
        Matrix4f projection;
        gfx.setOrthoRect(projection, area);
    }
    if (flashTime > 0.0f) drawDamageFlash(flashTime, gfx);
    ambrel::gx::setFog(kFogOff, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    ambrel::gx::setDepthMode(false, q2d::kLessEqual, false);
    Q2DPerspGraph port(w, Q2DScreen::kHeight);
    port.setPort();

    const bool twoCaptains = queries().twoCaptainMode != nullptr && queries().twoCaptainMode();
    const bool mission = queries().missionActive != nullptr && queries().missionActive();
    // With w at 854 and a layout 640 wide, the time bar moves right by 107, the captain screen
    // stays at the left edge and the counts move by 214 to the right edge.
    if (!twoCaptains) timeScreen->screen.draw((w - Q2DScreen::kWidth) / 2, 0, &port);
    captainScreen->screen.draw(0, 0, &port);

    constexpr int kMaxUpperPanes = 64;  // far more than a counts screen holds
    Q2DPane* hiddenUpper[kMaxUpperPanes];
    int hidden = 0;
    if (twoCaptains || mission) {
        Q2DPane* root = countsScreen->screen.search(Q2DPane::tagOf("ROOT"), false);
        if (root == nullptr) root = &countsScreen->screen;
        for (Q2DPane* c = root->firstChild(); c != nullptr && hidden < kMaxUpperPanes; c = c->nextSibling()) {
            // Only visible panes are hidden and remembered, because show() is called on them after
            // the draw and would otherwise reveal panes that were already hidden. A pane starting
            // at row 299 is hidden, one at 300 stays.
            if (c->rect.y0 <= kUpperCountsBelow && c->isVisible()) {
                c->hide();
                hiddenUpper[hidden++] = c;
            }
        }
    }
    countsScreen->screen.draw(w - Q2DScreen::kWidth, 0, &port);
    for (int i = 0; i < hidden; ++i) hiddenUpper[i]->show();
    ambrel::view::setHudWide(false);
}

}  // namespace zen
