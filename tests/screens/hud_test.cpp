// The HUD: its three screens and their zoom, the damage flash, and the pane callbacks driven by
// the game's state through the screen queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/screens/draw_game_info.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/screen_game_queries.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

// Drives a real DrawGameInfo frame by frame against a made-up game state and checks timers, pane
// visibility, textures, colours and sounds after each step. Tests change gWorld, and the lambdas
// installed through worldQueries read it back whenever the HUD asks, so a change takes effect at
// the next update(). The fixture must write the textures and layouts, install the queries and
// sound hook and set the frame time before makeHud builds a HUD. Results are read straight from
// the HUD's public fields and from panes looked up by tag.
constexpr float kFrame = 1.0f / 60.0f;

// The game state the HUD reads, as a test sets it.
struct World {
    bool manager = true;
    bool captain = true;
    zen::CaptainView view{100.0f, 100.0f, false, 0};
    bool hold = false;
    float clock = 12.0f;
    int day = 1;
    bool twoCaptains = false;
    bool mission = false;
    int captainId = 0;
};
// Shared by all tests of the fixture and reached by lambdas without captures; SetUp puts the
// defaults back so one test's state cannot leak into the next.
World gWorld;
std::vector<int> gSystemSounds;

// The lambdas read gWorld when they are called, not when they are installed, so a test can change
// the world between two updates without setting the queries again.
zen::ScreenGameQueries worldQueries() {
    zen::ScreenGameQueries q;
    q.hasCaptainManager = [] { return gWorld.manager; };
    // The captain index is ignored, and the view is written even when the result is false.
    q.captain = [](int, zen::CaptainView& out) {
        out = gWorld.view;
        return gWorld.captain;
    };
    q.messageHold = [] { return gWorld.hold; };
    // The clock and the day time share one value, so a test moves both by setting gWorld.clock.
    q.clockTime = [] { return gWorld.clock; };
    q.dayTime = [] { return gWorld.clock; };
    q.dayNumber = [] { return gWorld.day; };
    q.twoCaptainMode = [] { return gWorld.twoCaptains; };
    q.missionActive = [] { return gWorld.mission; };
    // Half of the 100 that fills the field outside two-captain mode, which lets the field window
    // test tell the two limits apart.
    q.versusCreatureLimit = [] { return 50; };
    q.captainOf = [](int) { return gWorld.captainId; };
    return q;
}

// A renderer that keeps the rectangles filled and their colours.
class FlashGraphics : public HeadlessGraphics {
public:
    // The colour is the one in force at the moment of the fill. Both lists grow together, so
    // areas[i] was filled with colours[i].
    void fillRect(const RectArea& area) override {
        areas.push_back(area);
        colours.push_back(primaryColour);
    }
    std::vector<RectArea> areas;
    std::vector<Colour> colours;
};

class HudTest : public ScreenTest {
protected:
    // A failed ASSERT in here leaves SetUp early and the test body is skipped, but TearDown still
    // runs.
    void SetUp() override {
        ScreenTest::SetUp();
        for (int d = 0; d < zen::kDigitCount; ++d) {
            // Two textures per digit, matching the two that digitTexture(d, false) and
            // digitTexture(d, true) tell apart in the day number test.
            writeDataFile("screen/otona_tex/" + std::to_string(d) + "_64.bti", btiFile(BtiHeader{}));
            writeDataFile("screen/otona_tex/" + std::to_string(d) + "_sha64.bti", btiFile(BtiHeader{}));
        }
        for (const char* icon :
             {"budl0", "bp_l64", "bp_b64", "bp_f64", "bp_lb64", "bp_bb64", "bp_fb64", "rp_l64", "rp_b64", "rp_f64",
              "rp_lb64", "rp_bb64", "rp_fb64", "yp_l64", "yp_b64", "yp_f64", "yp_lb64", "yp_bb64", "yp_fb64"}) {
            writeDataFile(std::string("screen/otona_tex/") + icon + ".bti", btiFile(BtiHeader{}));
        }
        for (const char* name : {"play09.blo", "play10.blo", "play_day.blo", "play_cha.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder));
        }
        gWorld = World{};
        gSystemSounds.clear();
        zen::setScreenGameQueries(worldQueries());
        vaudio::setSystemSoundHooks({[](int id) { gSystemSounds.push_back(id); }, nullptr});
        // Tests that count frames rely on this step: 120 updates make two seconds. The zoom test
        // replaces it with a coarser one.
        gsys->frameDt = kFrame;
    }
    // The HUD is a local of the test body, so it is already destroyed when the queries and hooks
    // are taken away here.
    void TearDown() override {
        zen::setScreenGameQueries({});
        vaudio::setSystemSoundHooks({});
        ScreenTest::TearDown();
    }
    // The capture lives until the function returns, so it swallows what the constructor prints and
    // nothing from later updates.
    std::unique_ptr<zen::DrawGameInfo> makeHud(bool challenge = false) {
        StdoutCapture quiet;
        return std::make_unique<zen::DrawGameInfo>(challenge);
    }
    // The cast is unchecked: the caller has to name the pane's real kind or a base of it, as the
    // sun test does with Q2DPane for "suni".
    template <typename T = Q2DPicture>
    static T* pane(const std::unique_ptr<zen::HudScreen>& s, const char* tag) {
        return static_cast<T*>(s->screen.search(Q2DPane::tagOf(tag), true));
    }
};

TEST_F(HudTest, AHurtCaptainStartsTwoSecondsOfFlashDrawnAtAlpha111OnItsFirstFrame) {
    auto hud = makeHud();
    hud->update();
    EXPECT_EQ(hud->flashTime, 0.0f);
    // The state alone counts as a hurt here; the view's damaged flag stays false.
    gWorld.view.stateId = 7;  // flattened
    hud->update();
    // The timer is set to 2 and loses a frame within the same update: 2 - 1/60 = 1.9833.
    EXPECT_FLOAT_EQ(hud->flashTime, 2.0f - kFrame);
    FlashGraphics gfx;
    zen::drawDamageFlash(hud->flashTime, gfx);
    ASSERT_EQ(gfx.colours.size(), 1u);
    EXPECT_EQ(gfx.colours[0].a, 111);
    EXPECT_EQ(gfx.colours[0].r, 235);
    EXPECT_EQ(gfx.colours[0].g, 96);
    EXPECT_EQ(gfx.areas[0].x2, gfx.screenWidth);

    // Back to an unhurt state, so the flash can run out. The count starts at 1 because the update
    // that started the flash already used a frame, and the limit of 200 ends the loop if the timer
    // never reaches zero.
    gWorld.view.stateId = 0;
    int frames = 1;
    while (hud->flashTime > 0.0f && frames < 200) {
        hud->update();
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 1);  // gone two seconds after the hurt

    gWorld.hold = true;  // a message window holds the game: the flash neither starts nor fades
    gWorld.view.damaged = true;
    hud->update();
    EXPECT_EQ(hud->flashTime, 0.0f);
    gWorld.hold = false;
    // The damage flag is still set, so the flash starts on the first update after the hold ends.
    // The next hold must then leave the timer exactly as it was, hence the exact comparison.
    hud->update();
    const float started = hud->flashTime;
    gWorld.hold = true;
    hud->update();
    EXPECT_EQ(hud->flashTime, started);
}

TEST_F(HudTest, ScreensZoomInAndOutAndHideWhenGone) {
    auto hud = makeHud();
    zen::HudScreen* s = hud->timeScreen.get();
    hud->update();
    EXPECT_FALSE(s->screen.isVisible());  // hidden until asked to appear
    s->appear();
    EXPECT_EQ(s->screen.scale[0], 2.0f);
    // Quarter seconds add up exactly in floating point, so the end of the half-second zoom falls
    // on a known update.
    gsys->frameDt = 0.25f;
    hud->update();
    // Half of the zoom has passed, a quarter of the way round pi: 2 - sin(pi/4) = 1.2929. At the
    // full half second the sine is 1 and the scale is 1.
    EXPECT_NEAR(s->screen.scale[0], 2.0f - std::sin(3.14159265f / 4), 1e-5f);
    hud->update();
    hud->update();
    EXPECT_EQ(s->state, zen::HudScreen::kShown);
    EXPECT_EQ(s->screen.scale[1], 1.0f);
    s->vanish();
    hud->update();
    hud->update();
    EXPECT_FLOAT_EQ(s->screen.scale[0], 2.0f);  // twice its size after 0.5 s
    hud->update();
    // The state changes one update before the visibility does: this update ends the zoom with the
    // screen still visible, and the next one hides it.
    EXPECT_EQ(s->state, zen::HudScreen::kHidden);
    EXPECT_TRUE(s->screen.isVisible());
    hud->update();
    EXPECT_FALSE(s->screen.isVisible());

    hud->appear(1.5f);
    EXPECT_EQ(hud->captainScreen->duration, 1.5f);
    EXPECT_EQ(hud->countsScreen->state, zen::HudScreen::kZoomingIn);
}

TEST_F(HudTest, TheDayNumberShowsOneCentredDigitBelowTenAndTwoFromTen) {
    auto challenge = makeHud(true);  // built without the day-number panes its layout lacks
    EXPECT_EQ(challenge->countsScreen->screen.search(Q2DPane::tagOf("dc_c"), false), nullptr);
    auto hud = makeHud();
    gWorld.day = 9;
    hud->update();
    EXPECT_TRUE(pane(hud->countsScreen, "dc_c")->isVisible());
    EXPECT_EQ(pane(hud->countsScreen, "dc_c")->texture, zen::digitTexture(9, false));
    EXPECT_EQ(pane(hud->countsScreen, "dcsc")->texture, zen::digitTexture(9, true));
    EXPECT_FALSE(pane(hud->countsScreen, "dc_l")->isVisible());
    // The same HUD goes from 9 to 10, so the change has to hide the centred pair as well as fill
    // the side panes with 1 and 0.
    gWorld.day = 10;
    hud->update();
    EXPECT_FALSE(pane(hud->countsScreen, "dc_c")->isVisible());
    EXPECT_FALSE(pane(hud->countsScreen, "dcsc")->isVisible());
    EXPECT_EQ(pane(hud->countsScreen, "dc_l")->texture, zen::digitTexture(1, false));
    EXPECT_EQ(pane(hud->countsScreen, "dc_r")->texture, zen::digitTexture(0, false));
    EXPECT_EQ(pane(hud->countsScreen, "dcsr")->texture, zen::digitTexture(0, true));
    EXPECT_TRUE(pane(hud->countsScreen, "dcsl")->isVisible());
}

TEST_F(HudTest, TheSunCrossesTheBarByDayAndTheMoonComesBackByNight) {
    int x = 0, y = 0;
    const struct {
        float clock;
        int x;
    } path[] = {{7.0f, 100}, {13.0f, 300}, {19.0f, 500}, {1.0f, 300}, {22.0f, 400}};
    for (const auto& p : path) {
        zen::skyPoint(p.clock, 100, 20, 500, 40, x, y);
        EXPECT_EQ(x, p.x) << p.clock;
    }
    auto hud = makeHud();
    Q2DPicture* sun = pane(hud->timeScreen, "sun1");
    Q2DPicture* moon = pane(hud->timeScreen, "moon");
    Q2DPane* base = pane<Q2DPane>(hud->timeScreen, "suni");
    const Q2DRect stat = pane(hud->timeScreen, "stat")->rect;
    gWorld.clock = 7.0f;
    hud->update();
    EXPECT_EQ(base->rect.x0, (stat.x0 + stat.x1) / 2 - base->width() / 2);  // the sun base on the start mark

    gWorld.clock = 18.75f;  // a quarter hour before sundown: the sun's alpha at half
    hud->update();
    // The angle moves on after the alpha is worked out, so one step is taken off to get the angle
    // that was used. The pulse lies between 127 and 255 before the halving.
    const float s = std::sin(2.0f * (sun->angle - 0.017453292f));
    EXPECT_EQ(sun->alpha, static_cast<int>(std::lround((64.0f * s + 191.0f) * 0.5f)));
    EXPECT_FALSE(moon->isVisible());
    gWorld.clock = 19.25f;
    hud->update();
    EXPECT_FALSE(sun->isVisible());
    EXPECT_TRUE(moon->isVisible());
    EXPECT_EQ(moon->alpha, 128);  // 127.5 rounded half up
    gWorld.clock = 1.0f;
    hud->update();
    EXPECT_EQ(moon->alpha, 255);
}

TEST_F(HudTest, TheFieldWindowTurnsRedWhileTheFieldIsFull) {
    auto hud = makeHud();
    Q2DPicture* window = pane(hud->countsScreen, "w_01");
    auto* warning = static_cast<zen::MapBudletWindowCallBack*>(window->callBack);
    EXPECT_EQ(pane(hud->countsScreen, "w_00")->white, (q2d::Rgba{153, 255, 153, 255}));
    hud->counts.field = 100;
    int frames = 0;
    int reddest = 255;
    while (frames < 150) {
        hud->update();
        ++frames;
        // One frame more than the 60 of a full second, to allow for rounding in the summed frame
        // times.
        if (frames == 61) {
            EXPECT_EQ(warning->level, 1.0f);  // fully on within one second
        }
        // Green falls as the window reddens, so its lowest value over the run marks the peak of
        // the pulse wherever in the 150 frames that comes.
        reddest = std::min<int>(reddest, window->white.g);
    }
    EXPECT_LE(reddest, 51);  // the pulse reaches (255, 50, 50)
    hud->counts.field = 99;
    // One below the limit is enough to end the warning, and the window must return to exact white,
    // not merely close to it.
    for (int f = 0; f < 150; ++f) hud->update();
    EXPECT_EQ(window->white, (q2d::Rgba{255, 255, 255, 255}));

    gWorld.twoCaptains = true;  // the versus rules' limit
    // Fifty would be far from full under the limit of 100, so the level can rise here only through
    // versusCreatureLimit.
    hud->counts.field = 50;
    hud->update();
    EXPECT_GT(warning->level, 0.0f);

    hud->counts.icon = 25;  // out of range: back to no Budl
    hud->update();
    EXPECT_EQ(hud->counts.icon, 0);
}

TEST_F(HudTest, ALowCaptainPulsesThePinchPanesAndBeatsOnceHurt) {
    auto hud = makeHud();
    auto* pinch = static_cast<zen::LifePinchCallBack*>(pane(hud->captainScreen, "pin1")->callBack);
    gWorld.view.health = 40.0f;
    hud->update();
    // The first low frame moves the angle by (9.425 + 15) / 180 = 0.1357.
    const float step = (0.1f * 30.0f * 3.14159265f + 15.0f) / 180.0f;
    EXPECT_NEAR(pinch->angle, step, 1e-5f);
    for (int f = 0; f < 200; ++f) hud->update();
    EXPECT_TRUE(gSystemSounds.empty());  // no heartbeat until the captain is hurt
    // The flag is up for a single update; the beats in the 40 frames after it show that the hurt
    // is remembered once the flag is down.
    gWorld.view.damaged = true;
    hud->update();
    gWorld.view.damaged = false;
    for (int f = 0; f < 40; ++f) hud->update();
    EXPECT_FALSE(gSystemSounds.empty());
    EXPECT_EQ(gSystemSounds[0], vaudio::SYSSE_VELKO_LIFEDIM);

    // A hurt above half health: one pulse that fades.
    auto* wobble = static_cast<zen::NaviIconCallBack*>(pane(hud->captainScreen, "li_i")->callBack);
    gWorld.view.health = 80.0f;
    gWorld.view.damaged = true;
    hud->update();
    // The level jumps to 250 at once while the pane's alpha is still 4, so the pulse swells from
    // almost nothing.
    EXPECT_EQ(pinch->level, 250.0f);
    EXPECT_EQ(pane(hud->captainScreen, "pin1")->alpha, 4);
    EXPECT_TRUE(wobble->active);
    gWorld.view.damaged = false;
    for (int f = 0; f < 18; ++f) hud->update();
    EXPECT_TRUE(wobble->active);  // three decaying cycles of six frames, ended once the angle passes 6 pi
    hud->update();
    EXPECT_FALSE(wobble->active);
    EXPECT_EQ(pane(hud->captainScreen, "li_i")->scale[0], 1.0f);
}

TEST_F(HudTest, ThePortraitKeepsItsOwnTextureWithoutArtAndFadesWhenTheCaptainFalls) {
    auto hud = makeHud();
    Q2DPicture* portrait = pane(hud->captainScreen, "navi");
    // Taken before the first update, while the pane still holds the texture its layout gave it.
    Texture* own = portrait->texture;
    gWorld.captainId = 2;
    hud->update();
    EXPECT_NE(portrait->texture, own);
    EXPECT_NE(portrait->texture, nullptr);
    gWorld.captainId = 12;  // an installed character whose art is missing
    hud->update();
    EXPECT_EQ(portrait->texture, own);
    gWorld.captainId = 9;  // the sporelet without its art
    hud->update();
    // The portrait borrows the picture already held by the Budl icon's callback, so the same
    // pointer is expected and not just an equal image.
    EXPECT_EQ(portrait->texture,
              pane(hud->countsScreen, "budl")->callBack != nullptr
                  ? static_cast<zen::BudlIconCallBack*>(pane(hud->countsScreen, "budl")->callBack)->textures[7]
                  : nullptr);
    gWorld.view.health = 0.0f;
    // A low starting alpha lets three updates finish the fade, which has to end on 0 exactly.
    portrait->alpha = 7;
    hud->update();
    hud->update();
    hud->update();
    EXPECT_EQ(portrait->alpha, 0);
}

TEST_F(HudTest, AMissingIconTextureOrAWrongPaneKindStops) {
    PanicCatcher catcher;
    // Replaces the good file from SetUp with an empty one: the file exists, but no texture can be
    // made from it.
    writeDataFile("screen/otona_tex/yp_fb64.bti", {});
    StdoutCapture quiet;
    // The panic comes from the constructor, before any update. The message names the path as it
    // was asked for, under screen/tex, although the file lies in screen/otona_tex.
    const std::string message = panicMessageOf([] { zen::DrawGameInfo hud(false); });
    EXPECT_NE(message.find("Can't load texture [screen/tex/yp_fb64.bti]"), std::string::npos) << message;
}

}  // namespace
}  // namespace ambrel::test
