// The world map between days: stick moves between neighbouring open places, the yes/no window and
// the ship's departure giving the course (never the place), the back and quit results, the
// course-open animation of a newly opened place, and the diary it opens with Y.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/screens/draw_world_map.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/screen_game_queries.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/effect_files.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

// Plays the world map through its own update, one pad state per frame, and checks the map's state,
// the ship, the pictures and the recorded sounds. The fixture writes the layouts first, then a
// test calls build, start and runUntil before it sends keys. Sounds arrive through global hooks in
// two lists, one by row and one by id. The neighbour table is tested apart, without a map. Frame
// counts stand for time at 60 frames a second.
constexpr float kFrame = 1.0f / 60.0f;
std::vector<int> gRows;
std::vector<int> gIds;

class WorldMapTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        writeDigitTextures();
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        writeScreenEffectFiles();
        for (const char* name :
             {"w_wipe.blo", "w_icon.blo", "w_title.blo", "w_moni.blo", "w_data1.blo", "w_data2.blo", "w_point.blo",
              "w_line.blo", "w_back.blo", "w_ok.blo", "pause_w.blo", "m_menu_r.blo", "m_menu_b.blo", "black.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        writeDiaryPageLayouts();
        gRows.clear();
        gIds.clear();
        vaudio::setSystemSoundHooks({[](int id) { gIds.push_back(id); }, [](int row) { gRows.push_back(row); }});
        gsys->frameDt = kFrame;
    }
    void TearDown() override {
        // The map is destroyed first, while the system prepared by the base fixture still stands.
        // The hooks and queries are global, so they are cleared as well; otherwise the day number
        // set by one test would reach the next.
        map_.reset();
        vaudio::setSystemSoundHooks({});
        zen::setScreenGameQueries({});
        ScreenTest::TearDown();
    }
    void build(zen::WorldMapProgress* progress) {
        StdoutCapture quiet;
        // The map is built here and not with the fixture because its layout files must exist
        // first. Its pictures can be checked right after this call, before start.
        map_.emplace(progress);
    }
    // One frame with these keys newly pressed; true when the visit ended.
    bool frame(std::uint32_t pressed = 0) {
        // The keys are replaced in every frame, so a key given once is gone in the next.
        pad_.pressed = pressed;
        StdoutCapture quiet;
        return map_->update(&pad_);
    }
    // Frames until the map is running (the opening lasts a second).
    void runUntil(int state, int limit = 600) {
        for (int f = 0; f < limit && map_->state != state; ++f) frame();
        // A failed assertion leaves only this helper, and the calling test goes on. The default
        // limit of 600 frames is 10 s.
        ASSERT_EQ(map_->state, state);
    }
    int currentCourse() const { return map_->places.current->course; }
    int count(int row) const { return int(std::count(gRows.begin(), gRows.end(), row)); }

    std::optional<zen::DrawWorldMap> map_;
    Controller pad_;
};

TEST(WorldMapPlaces, NeighboursFollowTheTableAndTheGatedCourse) {
    using P = zen::WorldMapPlaces;
    struct Case {
        int place, direction;
        bool gate;
        int expected;
    };
    // An expected 0 means no neighbour in that direction. The gate decides whether place 1 can be
    // reached: up from place 2 gives 1 with it and 4 without, and left from place 4 gives 1 with
    // it and 2 without.
    const Case cases[] = {
        {1, P::kUp, true, 5},   {1, P::kDown, true, 2}, {1, P::kLeft, true, 0},  {1, P::kRight, true, 4},
        {2, P::kUp, true, 1},   {2, P::kUp, false, 4},  {2, P::kDown, true, 0},  {2, P::kRight, true, 3},
        {3, P::kUp, true, 4},   {3, P::kLeft, true, 2}, {3, P::kRight, true, 0}, {4, P::kUp, true, 5},
        {4, P::kDown, true, 3}, {4, P::kLeft, true, 1}, {4, P::kLeft, false, 2}, {4, P::kRight, true, 0},
        {5, P::kUp, true, 0},   {5, P::kDown, true, 4}, {5, P::kLeft, true, 1},  {5, P::kRight, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(P::neighbourPlace(c.place, c.direction, c.gate), c.expected)
            << "place " << c.place << " direction " << c.direction << " gate " << c.gate;
    }
    // Place p shows course C[p]; course c lies at place P[c] + 1.
    for (int p = 1; p <= P::kPlaces; ++p) EXPECT_EQ(P::placeOfCourse(P::courseOfPlace(p)), p);
    EXPECT_EQ(P::courseOfPlace(1), 3);
    EXPECT_EQ(P::placeOfCourse(0), 3);
}

TEST_F(WorldMapTest, TheStickMovesOnlyToOpenNeighboursAndBackLeavesAtOnce) {
    // Bit c of the mask stands for course c. Courses 0 and 1 lie at places 3 and 2, so the ship
    // can only travel between those two.
    std::int32_t courses = 0b00011;  // courses 0 and 1
    // The value 2 sets bit 1 alone, so onions[1] is shown and onions[0] is hidden.
    std::uint8_t onions = 2, shown = 0;
    zen::WorldMapProgress progress;
    progress.courseMask = &courses;
    progress.onionMask = &onions;
    progress.onionShown = &shown;
    build(&progress);
    EXPECT_FALSE(map_->places.placeOfCourseIndex(3)->open);
    EXPECT_FALSE(map_->places.placeOfCourseIndex(3)->dot->isVisible()) << "a closed place hides its pictures";
    map_->start(0, 1);
    EXPECT_FALSE(map_->ship.onions[0].picture->isVisible()) << "only the red Onion is found";
    EXPECT_TRUE(map_->ship.onions[1].picture->isVisible());
    runUntil(zen::DrawWorldMap::kRunning);
    EXPECT_EQ(currentCourse(), 1);
    // Sounds from the opening are dropped, so the counts below belong to the stick alone.
    gRows.clear();
    frame(Controller::kStickUp);    // course 3 closed: up from place 2 leads to place 4 (course 2), closed too
    frame(Controller::kStickLeft);  // no neighbour
    EXPECT_EQ(currentCourse(), 1);
    EXPECT_EQ(count(kSeRowMove1), 0) << "no sound toward a closed place or none";
    frame(Controller::kStickRight);
    EXPECT_EQ(currentCourse(), 0);
    EXPECT_EQ(count(kSeRowMove1), 1);
    EXPECT_EQ(count(kSeRowSelectMove), 1) << "the ship flies to the new place";
    // With no departure under way, B ends the visit in the same frame: update returns true, and
    // the state falls back to not started.
    EXPECT_TRUE(frame(Controller::kB));
    EXPECT_EQ(map_->result, zen::DrawWorldMap::kResultBack);
    EXPECT_EQ(map_->state, zen::DrawWorldMap::kNotStarted);
    EXPECT_FALSE(frame()) << "further updates do nothing";
}

// At its start the wipe's pictures stand at the screen centre and the course's ship-part icons are
// set, while the ship still flies; the exhausts then emit backwards from emitters of half and 0.7
// of the ship's scale.
TEST_F(WorldMapTest, TheStartSetsTheWipeAndThePartIconsAndTheExhaustsBlowBackwards) {
    build(nullptr);  // no player state: course 2 has 3 of its 9 parts
    map_->start(0, 2);
    for (const zen::WorldMapSlide& w : map_->wipe) {
        // A picture 32 wide gets its left edge at 320 - 16 = 304. An odd width gives a half, which
        // lround takes away from zero: for 33, 303.5 becomes 304.
        EXPECT_EQ(w.picture->rect.x0, int(std::lround(320.0f - float(w.picture->width()) / 2.0f)));
        EXPECT_EQ(w.picture->rect.y0, int(std::lround(240.0f - float(w.picture->height()) / 2.0f)));
    }
    // Asserted before the loop, so that all nine parts of the course are known to have an icon.
    ASSERT_GE(map_->partIconCount, 9);
    for (int i = 0; i < map_->partIconCount; ++i) {
        // Icons 0 to 2 show as found and 3 to 8 as missing; from 9 on both pictures are hidden,
        // because the course has no such part.
        EXPECT_EQ(map_->partFound[i]->isVisible(), i < 3) << i;
        EXPECT_EQ(map_->partMissing[i]->isVisible(), i >= 3 && i < 9) << i;
    }
    for (int f = 0; f < 90; ++f) frame();
    // The heading is the rotation less a quarter turn. For a rotation of 0 it is -90 degrees, and
    // the expected direction is (-cos, sin) = (0, -1).
    const float heading = map_->ship.rotation - 1.5707964f;
    for (int k = 0; k < 2; ++k) {
        const zen::particleGenerator* g = map_->ship.exhaust[k];
        ASSERT_NE(g, nullptr) << k;
        EXPECT_NEAR(g->emitDirection.x, -std::cos(heading), 1e-5f) << k;
        EXPECT_NEAR(g->emitDirection.y, std::sin(heading), 1e-5f) << k;
        // With a base radius of 10 and a ship scale of 0.8, the two emitters get 4 and 5.6.
        EXPECT_FLOAT_EQ(g->radius, map_->ship.baseRadius[k] * (k == 0 ? 0.5f : 0.7f) * map_->ship.scale) << k;
    }
}

TEST_F(WorldMapTest, ConfirmingWhileTheShipFliesDepartsAfterArrivingAndGivesTheCourse) {
    build(nullptr);  // no player state: every place open
    map_->start(0, 2);
    runUntil(zen::DrawWorldMap::kRunning);
    // The course and place numbers differ at both ends of this flight, so a result that gave the
    // place would be noticed.
    frame(Controller::kStickUp);  // place 4 (course 2) to place 5 (course 4)
    ASSERT_EQ(currentCourse(), 4);
    ASSERT_EQ(map_->ship.mode, zen::WorldMapShip::kFlying);
    frame(Controller::kA);
    ASSERT_EQ(map_->state, zen::DrawWorldMap::kConfirming);
    runUntil(zen::DrawWorldMap::kConfirming);
    for (int f = 0; f < 20; ++f) frame();  // the window opens
    frame(Controller::kA);                 // yes
    bool ended = false;
    // Up to 20 s are allowed, since the ship must finish its present flight before it can depart.
    for (int f = 0; f < 1200 && !ended; ++f) ended = frame();
    ASSERT_TRUE(ended);
    EXPECT_EQ(map_->result, 4) << "the result is the course of the place (place 5)";
    EXPECT_GE(std::count(gIds.begin(), gIds.end(), vaudio::SYSSE_SELECT_DECIDE), 1)
        << "the second leg departs without a second confirmation";
}

TEST_F(WorldMapTest, NoInTheWindowKeepsTheMapAndBDuringTheDepartureCancelsIt) {
    build(nullptr);
    map_->start(0, 0);
    runUntil(zen::DrawWorldMap::kRunning);
    // Unlike the test above, the ship has to be at rest here, so that a "yes" starts the departure
    // without a flight to finish first.
    for (int f = 0; f < 240 && map_->ship.mode != zen::WorldMapShip::kHovering; ++f) frame();
    ASSERT_EQ(map_->ship.mode, zen::WorldMapShip::kHovering);
    frame(Controller::kA);
    for (int f = 0; f < 20; ++f) frame();
    // The window opens with the cursor on "yes", so one step down reaches "no".
    frame(Controller::kStickDown);  // cursor to "no"
    frame(Controller::kA);
    for (int f = 0; f < 30 && map_->state != zen::DrawWorldMap::kRunning; ++f) frame();
    EXPECT_EQ(map_->state, zen::DrawWorldMap::kRunning);
    EXPECT_FALSE(map_->ship.departing);

    // No stick move this time: the window must open on "yes" again and not remember the earlier
    // "no".
    frame(Controller::kA);
    for (int f = 0; f < 20; ++f) frame();
    frame(Controller::kA);  // yes: the ship departs
    for (int f = 0; f < 30 && map_->state != zen::DrawWorldMap::kRunning; ++f) frame();
    ASSERT_TRUE(map_->ship.departing);
    // The same key ends the visit when no departure is under way, so the return value is checked
    // as well as the flag.
    EXPECT_FALSE(frame(Controller::kB)) << "B while departing cancels, it does not leave";
    EXPECT_FALSE(map_->ship.departing);
    EXPECT_EQ(map_->state, zen::DrawWorldMap::kRunning);
}

TEST_F(WorldMapTest, ANewlyOpenedCourseAppearsAndTheCursorJumpsToIt) {
    build(nullptr);
    map_->start(2, 0);
    zen::WorldMapPlace* opened = map_->places.placeOfCourseIndex(2);
    // Every place is open without player state, yet the newly opened one stays hidden until its
    // animation shows it.
    EXPECT_FALSE(opened->dot->isVisible());
    runUntil(zen::DrawWorldMap::kCourseOpening);
    // One counter runs through both loops, so both times are measured from the start of the
    // animation: 90 frames to the dot, 150 to the end. The tolerance of 0.05 s is 3 frames.
    int frames = 0;
    while (!opened->dot->isVisible() && frames < 600) {
        frame();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 1.5f, 0.05f) << "the dot shows 1.5 s after the opening";
    EXPECT_EQ(std::count(gIds.begin(), gIds.end(), vaudio::SYSSE_SELECT_COURSEOPEN), 1);
    // The dot is already visible, but the cursor must stay on the old course until the animation
    // ends.
    EXPECT_EQ(currentCourse(), 0);
    while (map_->state == zen::DrawWorldMap::kCourseOpening && frames < 600) {
        frame();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 2.5f, 0.05f);
    EXPECT_EQ(currentCourse(), 2);
}

TEST_F(WorldMapTest, TheOnionIconsHangBelowTheirLookAtPointsWhileTheShipFlies) {
    build(nullptr);
    map_->start(0, 2);
    runUntil(zen::DrawWorldMap::kRunning);
    frame(Controller::kStickLeft);  // place 4 (course 2) to place 1 (course 3): a long sideways flight
    ASSERT_EQ(currentCourse(), 3);
    for (int f = 0; f < 240; ++f) {
        frame();
        for (const zen::WorldMapOnion& onion : map_->ship.onions) {
            // Pulled down on the screen, the look-at point stays below the icon, which never turns over.
            ASSERT_GT(onion.look.y - onion.position.y, 0.0f) << "frame " << f;
            // The remainder brings the angle into the range from -pi to pi, so whole turns do not
            // count: 6.2 becomes about -0.083. The limit is a quarter turn to either side.
            ASSERT_LT(std::fabs(std::remainder(onion.picture->angle, 6.2831853f)), 1.5707964f) << "frame " << f;
        }
    }
}

TEST_F(WorldMapTest, StartModeFourBurstsShootingStarsThenFallsBack) {
    build(nullptr);
    map_->start(4, 2);
    EXPECT_FLOAT_EQ(map_->starRate, 200.0f);
    runUntil(zen::DrawWorldMap::kRunning);
    // A steady fall from 200 to 0 in 800 frames is 0.25 a frame. The burst flag is still set at
    // the end of it and drops in the frame after, when the rate returns to 0.2.
    for (int f = 0; f < 800; ++f) frame();
    EXPECT_TRUE(map_->starBurst) << "800 frames bring the rate down to 0";
    frame();
    EXPECT_FALSE(map_->starBurst);
    EXPECT_FLOAT_EQ(map_->starRate, 0.2f);
}

TEST_F(WorldMapTest, YOpensTheDiaryWhichLeavesBackToTheMap) {
    zen::ScreenGameQueries queries;
    // The query has to be installed before the map is built, because the day is already checked
    // right after building.
    queries.dayNumber = [] { return 12; };
    zen::setScreenGameQueries(queries);
    build(nullptr);
    EXPECT_EQ(map_->day, 12);
    map_->start(0, 0);
    runUntil(zen::DrawWorldMap::kRunning);
    frame(Controller::kY);
    runUntil(zen::DrawWorldMap::kDiary);
    EXPECT_EQ(map_->diary.lastDay, 15) << "no player state: days up to 16 readable";
    for (int f = 0; f < 40; ++f) frame();
    frame(Controller::kB);
    runUntil(zen::DrawWorldMap::kRunning);
    EXPECT_GE(count(kSeRowYMenuSelect), 2);
}

TEST_F(WorldMapTest, StartInThePauseMenuQuitsWithItsSecondItem) {
    build(nullptr);
    map_->start(0, 0);
    runUntil(zen::DrawWorldMap::kRunning);
    frame(Controller::kStart);
    ASSERT_EQ(map_->state, zen::DrawWorldMap::kPaused);
    // One second lets the pause menu open before the stick is used.
    for (int f = 0; f < 60; ++f) frame();
    frame(Controller::kStickDown);
    bool ended = false;
    // The result of this frame is not looked at; the end of the visit is awaited in the next 120
    // frames, which are 2 s.
    frame(Controller::kA);
    for (int f = 0; f < 120 && !ended; ++f) ended = frame();
    ASSERT_TRUE(ended);
    EXPECT_EQ(map_->result, zen::DrawWorldMap::kResultQuit);
}

}  // namespace
}  // namespace ambrel::test
