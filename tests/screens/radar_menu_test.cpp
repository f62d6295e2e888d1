// The Y menu's radar: world-to-map units, the zoom limits, scrolling refused at the edge of the
// stage's circle, the turn to the controls page and back, and the controls' highlight timing.
#include "game/screens/radar_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/gx/backends/gl_suppress.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {
namespace {

// Builds the radar menu on generated layouts and a replaced world, then checks its public fields
// after counted updates of scripted input. The open() helper runs the menu until the map is shown;
// tests of the construction, the opening fade or a missing radar build it by hand. A test that
// needs more in the world copies the installed hooks, alters the copy and sets it before building
// the menu, which keeps the captain at the origin. Updates advance 1/60 second, so the frame
// counts stand for times.
constexpr float kFrame = 1.0f / 60.0f;

class RadarMenuTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        for (const char* name : {"black.blo", "cont_y.blo", "m_menu2.blo", "cont_00.blo", "m_menu2m.blo", "p_map00.blo",
                                 "p_map03.blo", "p_map04.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        // The information face is read back by comparing its pictures with these textures, so they
        // have to exist before a menu is built.
        writeDigitTextures();
        // No GL context here: the faces' digits draw through the graphics layer, which only counts.
        gx::setGlSuppressed(true);
        zen::RadarWorld world;
        // A captain at the world origin facing 0 lets the expected positions be worked out from
        // mapX(0) and mapY(0).
        world.captain = [](int, float& x, float& z, float& facing) {
            x = 0.0f, z = 0.0f, facing = 0.0f;
            return true;
        };
        zen::setRadarWorld(world);
        // Both sound hooks do nothing, so scrolling and zooming in a test play no sounds.
        vaudio::setSystemSoundHooks({[](int) {}, [](int) {}});
        gsys->frameDt = kFrame;
    }
    void TearDown() override {
        gx::resetGlSuppression();
        // The menu is destroyed before the world hooks are emptied and before the base fixture
        // takes its system down.
        menu_.reset();
        zen::setRadarWorld({});
        vaudio::setSystemSoundHooks({});
        ScreenTest::TearDown();
    }
    void open(int stage) {
        {
            // This capture ends with its block, so it does not overlap the one that frame() opens
            // in the loop below.
            StdoutCapture quiet;
            menu_.emplace(0, stage);
            menu_->open();
        }
        for (int f = 0; f < 60 && menu_->map.mode != zen::RadarMap::kShown; ++f) frame();
        ASSERT_EQ(menu_->state, zen::RadarMenu::kStateOpen);
        ASSERT_EQ(menu_->map.mode, zen::RadarMap::kShown);
    }
    int frame(std::uint32_t pressed = 0, std::uint32_t held = 0, std::int8_t cStickY = 0) {
        pad_.pressed = pressed;
        // A newly pressed key also counts as held. Passing a key in `held` alone stands for one
        // that went down in an earlier frame, which is how the scrolling test pushes the stick.
        pad_.buttons = held | pressed;
        pad_.cStickY = cStickY;
        StdoutCapture quiet;
        return menu_->update(&pad_);
    }

    std::optional<zen::RadarMenu> menu_;
    Controller pad_;
};

TEST(RadarMap, TheWorldOriginLiesAtItsMapPoint) {
    // int() drops the fraction, so this pins whole map units only.
    EXPECT_EQ(int(zen::RadarMap::mapX(0.0f)), 1607);
    EXPECT_EQ(int(zen::RadarMap::mapY(0.0f)), 2467);
}

TEST_F(RadarMenuTest, TheMapAndCompassTurnWithTheCameraTheFinalTrialsCompassTheOtherWay) {
    constexpr float kPi = 3.14159265f;
    // The arguments are the camera's position and its target. The yaw runs from +z towards +x and
    // does not go negative: -x gives 1.5 pi and not -pi / 2. Height has no part in it, as the
    // third case shows, where the heights 9 and 0 still give pi.
    EXPECT_NEAR(zen::RadarMap::cameraYawOf({0, 0, 0}, {0, 0, 1}), 0.0f, 1e-5f);
    EXPECT_NEAR(zen::RadarMap::cameraYawOf({0, 0, 0}, {1, 0, 0}), kPi / 2.0f, 1e-5f);
    EXPECT_NEAR(zen::RadarMap::cameraYawOf({5, 9, 5}, {5, 0, 4}), kPi, 1e-5f);
    EXPECT_NEAR(zen::RadarMap::cameraYawOf({0, 0, 0}, {-1, 0, 0}), 1.5f * kPi, 1e-5f);
    // With the same camera the map turns by pi / 2 on both stages, while the compass stands at pi
    // / 2 on stage 0 and at 1.5 pi on stage 4.
    for (const auto& [stage, compassTurn] : {std::pair{0, 0.0f}, std::pair{4, kPi}}) {
        open(stage);
        Camera camera;
        camera.position = Vector3f{0.0f, 100.0f, 0.0f};
        camera.target = Vector3f{1.0f, 0.0f, 0.0f};
        HeadlessGraphics gfx;
        // The camera is handed to the graphics object alone, so it is draw() that takes the yaw
        // and turns the map and the compass; without the draw the angles below would not be set.
        gfx.currentCamera = &camera;
        {
            StdoutCapture quiet;
            menu_->draw(gfx);
        }
        EXPECT_NEAR(menu_->map.cameraYaw, kPi / 2.0f, 1e-5f) << stage;
        EXPECT_NEAR(menu_->map.stageMap->screen.angle, kPi / 2.0f, 1e-5f) << stage;
        EXPECT_NEAR(menu_->compass->angle, kPi / 2.0f + compassTurn, 1e-5f) << stage;
        EXPECT_TRUE(menu_->compass->isVisible());
        // The map turns about the view centre, the centre of the map window.
        const zen::RadarMap& map = menu_->map;
        // The pivot is an integer relative to the map's root, hence the subtraction and the
        // rounding.
        EXPECT_EQ(menu_->map.stageMap->screen.pivotX, int(std::lround(map.viewX - map.rootX)));
        EXPECT_EQ(map.alpha, 200) << "faded in to its target";
        menu_.reset();
    }
}

TEST_F(RadarMenuTest, IconsSitAtTheirMapPointsAndTheCaptainAtTheViewCentre) {
    zen::RadarWorld world = zen::radarWorld();
    // The return value decides whether a part is shown: parts 0 and 1 are, part 2 is not, although
    // its coordinates are filled in too.
    world.shipPart = [](int index, float& x, float& z) {
        x = z = 0.0f;  // not in the world: the world origin
        return index < 2;
    };
    // The hook writes x and z in pairs and one colour per creature, stays within `capacity` and
    // returns how many it wrote. Here that is three creatures at x = 0, 100 and 200 with colours
    // 0, 1 and -1, where -1 marks a sprout.
    world.creatures = [](float* xz, int* colours, int capacity) {
        const int count = std::min(capacity, 3);
        for (int i = 0; i < count; ++i)
            xz[2 * i] = 100.0f * float(i), xz[2 * i + 1] = 0.0f, colours[i] = i == 2 ? -1 : i;
        return count;
    };
    world.onion = [](int colour, float& x, float& z) {
        x = 540.0f, z = 0.0f;
        return colour == 1;
    };
    zen::setRadarWorld(world);
    open(0);
    const zen::RadarMap& map = menu_->map;
    EXPECT_TRUE(map.parts[0].shown && map.parts[1].shown);
    EXPECT_FALSE(map.parts[2].shown);
    EXPECT_EQ(int(map.parts[1].mapX), 1607);
    EXPECT_EQ(int(map.parts[1].mapY), 2467);
    // The icon's scale falls as the zoom grows: 7.5 / 2.0 = 3.75 at the opening zoom, 0.75 at the
    // largest zoom of 10.
    EXPECT_FLOAT_EQ(map.parts[0].scale, 7.5f / map.zoom);
    EXPECT_TRUE(map.dots[2].shown);
    EXPECT_EQ(map.dots[2].colour, 3) << "a sprout takes the fourth colour";
    EXPECT_FALSE(map.dots[3].shown) << "the rest of the pool stays hidden";
    EXPECT_FALSE(map.onions[0].shown);
    EXPECT_TRUE(map.onions[1].shown);
    EXPECT_FLOAT_EQ(map.onions[1].mapX, zen::RadarMap::mapX(540.0f));
    // The captain (at the world origin) lands on the view centre at the current zoom.
    EXPECT_FLOAT_EQ(map.rootX + zen::RadarMap::mapX(0.0f) * map.zoom / 10.0f, map.viewX);
    // A map point lies at the root plus the point times zoom / 10. At zoom 2.0 the origin's 2467
    // comes to about 493, so rootY is that much less than viewY.
    EXPECT_FLOAT_EQ(map.rootY + zen::RadarMap::mapY(0.0f) * map.zoom / 10.0f, map.viewY);
}

TEST_F(RadarMenuTest, WithoutTheRadarOnlyTheFrameAndTheControlsShow) {
    zen::RadarWorld world = zen::radarWorld();
    world.radarAvailable = [] { return false; };
    zen::setRadarWorld(world);
    {
        StdoutCapture quiet;
        menu_.emplace(0, 0);
        menu_->open();
    }
    EXPECT_EQ(menu_->map.mode, zen::RadarMap::kOff);
    // No update has run yet, so these panes must already be hidden by the constructor or open().
    for (const char* tag : {"idou", "zoom"}) {
        EXPECT_FALSE(menu_->faces[0].screen->screen.search(Q2DPane::tagOf(tag), true)->isVisible()) << tag;
    }
    // Thirty updates go past the opening fade, so the compass is checked in an open menu and not
    // in one still fading in.
    for (int f = 0; f < 30; ++f) frame();
    HeadlessGraphics gfx;
    {
        StdoutCapture quiet;
        menu_->draw(gfx);
    }
    EXPECT_FALSE(menu_->compass->isVisible());
}

// A course without a map of its own (a challenge or versus arena) shows the first course's map and
// scroll circle, not the last one's.
TEST_F(RadarMenuTest, ACourseWithoutItsOwnMapShowsTheFirstCoursesMap) {
    const int savedPrint = gsys->debugPrint;
    // The messages below are read back from the printed output, so debug printing is switched on
    // for the test and its old value restored at the end.
    gsys->debugPrint = 1;
    // Course 3 has its own map and keeps its number and circle. Course 5 falls back to stage 0 and
    // prints the unknown-map line, yet the header still names the course asked for, 5.
    for (const auto& [course, shown, unknown] : {std::tuple{3, 3, false}, std::tuple{5, 0, true}}) {
        StdoutCapture log;
        menu_.emplace(0, course);
        menu_->open();
        const std::string printed = log.take();
        EXPECT_EQ(menu_->map.stage, shown) << course;
        EXPECT_EQ(menu_->stageNumber, shown) << course;
        EXPECT_FLOAT_EQ(menu_->map.areaX, shown == 0 ? -698.0f : -480.0f) << course;
        const std::string header = "----- RADER MAP (" + std::to_string(course) + ") -----\n";
        EXPECT_NE(printed.find(header), std::string::npos) << printed;
        EXPECT_EQ(printed.find("----- UNKNOWN MAP !!! -----\n") != std::string::npos, unknown) << printed;
        EXPECT_NE(printed.find("uxRader start!\n"), std::string::npos) << printed;
        menu_.reset();
    }
    gsys->debugPrint = savedPrint;
}

// The information face shows the world's figures digit by digit (three digits at most, two for the
// ship parts), its titles hidden, between the "ScrInfo" lines; without a story 1 and 77 parts.
TEST_F(RadarMenuTest, TheInformationFaceShowsTheFigures) {
    // Finds the digit by texture identity: the picture's texture is compared with the ten digit
    // textures, and -1 means that none matched. The lambda looks at menu_ when called, so it also
    // reads the second menu built below.
    const auto digit = [&](const char* tag) {
        const auto* picture =
            static_cast<const Q2DPicture*>(menu_->faces[0].screen->screen.search(Q2DPane::tagOf(tag), true));
        for (int d = 0; d < 10; ++d) {
            if (picture->texture == zen::digitTexture(d, false)) return d;
        }
        return -1;
    };
    {
        StdoutCapture quiet;
        menu_.emplace(0, 0);
    }
    EXPECT_EQ(digit("rt_l") * 10 + digit("rt_r"), 1);
    EXPECT_EQ(digit("ro_l") * 10 + digit("ro_r"), 77);

    zen::RadarWorld world = zen::radarWorld();
    world.figures = [](zen::RadarFigures& f) {
        f.squad[1] = 12;       // red
        f.withOnion[0] = 345;  // blue
        f.field = 1234;
        f.shipParts = 7;
    };
    zen::setRadarWorld(world);
    const int savedPrint = gsys->debugPrint;
    gsys->debugPrint = 1;
    std::string printed;
    {
        StdoutCapture log;
        // The figures are read while the menu is constructed, with no open() or update, so the
        // hook has to be installed before this line.
        menu_.emplace(0, 3);
        printed = log.take();
    }
    gsys->debugPrint = savedPrint;
    // Short numbers are padded with zeros, 12 to 0 1 2, and a number too large for its three
    // digits is limited: 1234 shows as 999 and not as its last digits 234.
    EXPECT_EQ(std::vector<int>({digit("rp_l"), digit("rp_c"), digit("rp_r")}), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(std::vector<int>({digit("bc_l"), digit("bc_c"), digit("bc_r")}), std::vector<int>({3, 4, 5}));
    EXPECT_EQ(std::vector<int>({digit("fp_l"), digit("fp_c"), digit("fp_r")}), std::vector<int>({9, 9, 9}));
    EXPECT_EQ(digit("rt_l") * 10 + digit("rt_r"), 7);
    EXPECT_FALSE(menu_->faces[0].screen->screen.search(Q2DPane::tagOf("ti03"), true)->isVisible());
    const std::size_t start = printed.find("ScrInfo start!\n");
    const std::size_t end = printed.find("ScrInfo end STAGE(3)\n");
    // npos is the largest size_t, so without these checks a missing end line would still satisfy
    // the order test below.
    ASSERT_NE(start, std::string::npos) << printed;
    ASSERT_NE(end, std::string::npos) << printed;
    EXPECT_LT(start, end);
}

TEST_F(RadarMenuTest, TheBackdropDimsToTheFramesShadeOverTheFades) {
    {
        StdoutCapture quiet;
        menu_.emplace(0, 0);
        // Opened by hand because the open() helper would already have run through the fade-in that
        // is measured here.
        menu_->open();
    }
    ASSERT_NE(menu_->black, nullptr);
    EXPECT_EQ(menu_->black->alpha, 0);
    // Nine updates are half of an 18-frame fade: 128 * 9 / 18 = 64. The ten that follow make 19,
    // one more than the fade needs, so rounding in the summed frame times cannot leave it short.
    for (int f = 0; f < 9; ++f) frame();
    EXPECT_NEAR(menu_->black->alpha, 64, 1) << "half of the shade half way through the fade-in";
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_EQ(menu_->state, zen::RadarMenu::kStateOpen);
    EXPECT_EQ(menu_->black->alpha, 128) << "the alpha of the frame's \"se_c\"";
    // Closing runs the shade back: nine updates after the one that took B it is near half of 128
    // again.
    frame(Controller::kB);
    for (int f = 0; f < 9; ++f) frame();
    EXPECT_NEAR(menu_->black->alpha, 64, 2);
}

TEST_F(RadarMenuTest, TheZoomStopsExactlyAtItsLimits) {
    open(0);
    const Q2DPane* picture = menu_->map.stageMap->screen.search(Q2DPane::tagOf("map0"), true);
    EXPECT_FLOAT_EQ(menu_->map.zoom, 2.0f);
    EXPECT_FLOAT_EQ(picture->scale[0], 2.0f) << "the stage picture is drawn at the zoom";
    frame(0, 0, 74);
    EXPECT_FLOAT_EQ(menu_->map.zoom, 2.2f) << "1.1 times per update";
    EXPECT_FLOAT_EQ(picture->scale[1], 2.2f);
    // From 2.2 at 1.1 times per update the limit of 10 is reached after 16 updates, so the rest
    // push against it. The comparison is exact because the zoom takes the limit's own value there
    // and does not merely come close.
    for (int f = 0; f < 60; ++f) frame(0, 0, 74);
    EXPECT_EQ(menu_->map.zoom, 10.0f);
    EXPECT_EQ(picture->scale[0], 10.0f);
    for (int f = 0; f < 60; ++f) frame(0, 0, -74);
    EXPECT_EQ(menu_->map.zoom, 1.0f);
    EXPECT_EQ(picture->scale[1], 1.0f);
}

TEST_F(RadarMenuTest, ScrollingStopsAtTheEdgeOfTheStagesCircle) {
    open(3);  // centre (-480, 160), radius 3950
    zen::RadarMap& map = menu_->map;
    int refused = 0;
    for (int f = 0; f < 400; ++f) {
        // A refused step leaves the offset exactly as it was, so plain equality is enough to count
        // refusals.
        const float before = map.offsetZ;
        frame(0, Controller::kStickDown);
        if (map.offsetZ == before) ++refused;
    }
    EXPECT_GT(refused, 0);
    EXPECT_FALSE(map.scrolling) << "the refused step stops the scroll sound";
    const float dx = map.offsetX - map.areaX, dz = map.offsetZ - map.areaZ;
    // The offset is measured from the centre of the stage's circle, not from the world origin. It
    // has to end between 3930 and 3950 units away, so refusing the step that would cross the edge
    // costs less than 20 units of reach.
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), map.areaRadius);
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), map.areaRadius - 20.0f) << "it went as far as the circle allows";
}

TEST_F(RadarMenuTest, TheControlsPageAndBackSwitchTheMapOnAtOnce) {
    open(0);
    frame(Controller::kR);
    EXPECT_EQ(menu_->page, zen::RadarMenu::kControlsPage);
    EXPECT_EQ(menu_->map.mode, zen::RadarMap::kOff);
    int row = menu_->highlightRow;
    int frames = 0;
    // Counts the updates until the highlight moves; the limit of 120, two seconds, ends the loop
    // if it does not move at all.
    while (menu_->highlightRow == row && frames < 120) {
        frame();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 1.0f, 2 * kFrame) << "one second a row";
    row = menu_->highlightRow;
    // The highlight has just moved to row 1. Eight more seconds take it through row 8 and round to
    // row 0, and the extra 30 frames put the check in the middle of that row's second, away from a
    // change.
    for (int f = 0; f < 8 * 60 + 30; ++f) frame();
    EXPECT_EQ(menu_->highlightRow, 0) << "after row 8 comes row 0";
    frame(Controller::kL);
    EXPECT_EQ(menu_->page, zen::RadarMenu::kMapPage);
    // No update has run since the one that took L, so the map must be fully on within that same
    // update, unlike on opening, where it fades in.
    EXPECT_EQ(menu_->map.mode, zen::RadarMap::kShown) << "no fade-in";
    EXPECT_EQ(menu_->unfold, 0.0f);
    EXPECT_EQ(frame(Controller::kB), zen::RadarMenu::kStateFadingOut);
    int closed = 0;
    // kStateEnded must be answered on exactly one of the 30 updates, so a caller that acts on it
    // does so once; afterwards the menu rests in kStateClosed.
    for (int f = 0; f < 30; ++f) closed += frame() == zen::RadarMenu::kStateEnded ? 1 : 0;
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(menu_->state, zen::RadarMenu::kStateClosed);
}

}  // namespace
}  // namespace ambrel::test
