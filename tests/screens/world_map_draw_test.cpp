// The world map, its diary, the container screen, the ship-parts screen and the end-of-game and
// challenge result screens draw for real in every state their owners draw them in, and the world
// map's draw covers the frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/scene_target.h"
#include "game/screens/draw_cm_result.h"
#include "game/screens/draw_container.h"
#include "game/screens/draw_progressive.h"
#include "game/screens/draw_ufo_parts.h"
#include "game/screens/draw_world_map.h"
#include "game/screens/final_result_sequence.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_font.h"
#include "game/screens/q2d_print.h"
#include "platform/files.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/screens/effect_files.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

// Runs the map, container, ship-parts and result screens through their states and issues their
// drawing for real, checking the state reached rather than the pixels. Each test works in a
// temporary data folder that the fixture fills with font, effect, digit and layout files before
// any screen is built. Frames follow one pattern: set the pad, update, draw, flush the batch. A
// key is given for a single frame, and the idle frames after it let animations finish.
constexpr float kFrame = 1.0f / 60.0f;

class WorldMapDrawTest : public ambrel::gx::test::GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before anything else is prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        sharedDrawingSystem();
        dir_ = freshTempFolder("ambrel-world-map-draw-");
        ASSERT_TRUE(platform::createDirectories(dir_));
        previous_ = platform::currentDirectory();
        // The data paths are relative ("assets/dataDir"), so the working directory moves to the
        // temporary folder before any file is written.
        ASSERT_TRUE(platform::setCurrentDirectory(dir_));
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        writeScreenEffectFiles();
        writeDigitTextures();
        for (const char* name :
             {"w_wipe.blo",   "w_icon.blo",   "w_title.blo", "w_moni.blo",  "w_data1.blo",  "w_data2.blo",
              "w_point.blo",  "w_line.blo",   "w_back.blo",  "w_ok.blo",    "pause_w.blo",  "m_menu_r.blo",
              "m_menu_b.blo", "black.blo",    "con01.blo",   "ufo_p.blo",   "f_result.blo", "cha_sav2.blo",
              "ac_chui.blo",  "save_x.blo",   "data_m.blo",  "data_pf.blo", "progre.blo",   "progre2.blo",
              "cha_re.blo",   "cha_rank.blo", "cha_best.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        writeDiaryPageLayouts();
        // The frame time sits in the shared system object, so the old value is kept for TearDown
        // to put back.
        savedFrameDt_ = gsys->frameDt;
        gsys->frameDt = kFrame;
    }
    void TearDown() override {
        GxGlTest::TearDown();
        gsys->frameDt = savedFrameDt_;
        // The working directory is restored before the folder is removed, since some platforms
        // refuse to delete a current directory. Both names stay empty when SetUp returned early,
        // and then there is nothing to undo.
        if (!previous_.empty()) platform::setCurrentDirectory(previous_);
        if (!dir_.empty()) platform::removeTree(dir_);
    }
    template <typename Screen>
    void run(Screen& screen, std::uint32_t pressed, int frames = 1) {
        for (int f = 0; f < frames; ++f) {
            // Only the first frame carries the key. Holding it through all the frames would count
            // as a new press in each of them.
            pad_.pressed = f == 0 ? pressed : 0;
            screen.update(&pad_);
            screen.draw(gfx_);
            ambrel::gl::flushBatch();
        }
    }

    // The key tapped every other frame until the map is in `state`.
    void tapUntil(zen::DrawWorldMap& map, std::uint32_t key, int state, int limit = 300) {
        // Even frames press the key and odd ones release it, so a tap that falls into an animation
        // is repeated later. A key of 0 simply waits; the default limit of 300 frames is 5 s.
        for (int f = 0; f < limit && map.state != state; ++f) run(map, f % 2 == 0 ? key : 0);
        EXPECT_EQ(map.state, state);
    }

    std::string dir_, previous_;
    float savedFrameDt_ = 0.0f;
    Controller pad_;
    HeadlessGraphics gfx_;
};

TEST_F(WorldMapDrawTest, EveryStateOfTheMapAndItsDiaryDraws) {
    zen::DrawWorldMap map(nullptr);
    map.start(1, 0);
    // 240 frames are 4 s, enough for about a second of opening and 2.5 s of course-open animation.
    run(map, 0, 240);  // opening and the course-open animation
    EXPECT_EQ(map.state, zen::DrawWorldMap::kRunning);
    run(map, Controller::kA);
    EXPECT_EQ(map.state, zen::DrawWorldMap::kConfirming);
    tapUntil(map, Controller::kB, zen::DrawWorldMap::kRunning);
    run(map, Controller::kStart);
    EXPECT_EQ(map.state, zen::DrawWorldMap::kPaused);
    tapUntil(map, Controller::kB, zen::DrawWorldMap::kRunning);
    run(map, Controller::kY);
    tapUntil(map, 0, zen::DrawWorldMap::kDiary);
    run(map, 0, 40);
    run(map, Controller::kA, 30);  // a day's page over the grid
    run(map, Controller::kB, 30);
    tapUntil(map, Controller::kB, zen::DrawWorldMap::kRunning);
}

TEST_F(WorldMapDrawTest, TheContainerAndShipPartsScreensDraw) {
    zen::DrawContainer container;
    container.start(2, 5, 100, 5, 100, 0, 100);
    int moved = 0;
    // This screen is updated with a number instead of the pad and is drawn through its own
    // members, so the shared run helper does not fit it.
    for (int f = 0; f < 60; ++f) {
        container.update(moved);
        container.screen.draw(0, 0, &container.graph);
        ambrel::gl::flushBatch();
    }
    zen::DrawUfoParts parts;
    parts.start();
    run(parts, 0, 180);
    EXPECT_EQ(parts.state, zen::DrawUfoParts::kShown);
    // B is pressed in the first of these frames; the other 179, nearly 3 s, let the screen close
    // before it is checked as hidden.
    run(parts, Controller::kB, 180);
    EXPECT_EQ(parts.state, zen::DrawUfoParts::kHidden);
    EXPECT_EQ(parts.result, zen::DrawUfoParts::kBack);
}

TEST_F(WorldMapDrawTest, TheEndOfGameAndChallengeResultScreensDraw) {
    StdoutCapture quiet;
    const auto step = [this](auto& screen, std::uint32_t pressed, int frames) {
        for (int f = 0; f < frames; ++f) {
            pad_.pressed = f == 0 ? pressed : 0;
            screen.update(&pad_);
            screen.draw(gfx_);
            ambrel::gl::flushBatch();
        }
    };
    zen::FinalResultSequence sequence(nullptr);
    sequence.start();
    step(sequence, 0, 270);
    EXPECT_EQ(sequence.step, zen::FinalResultSequence::kResultShown);
    step(sequence, Controller::kA, 120);
    // These steps are asserted, not just expected, because the next key press only has its
    // intended meaning from this step.
    ASSERT_EQ(sequence.step, zen::FinalResultSequence::kShipParts);
    step(sequence, Controller::kA, 60);
    ASSERT_EQ(sequence.step, zen::FinalResultSequence::kSaving);
    step(sequence, Controller::kB, 60);
    EXPECT_EQ(sequence.step, zen::FinalResultSequence::kShipParts) << "declined: the ship parts again";

    zen::DrawProgressive choice;
    choice.start();
    for (int f = 0; f < 240; ++f) {
        // The condition groups as (f == 40 || f == 160), so A is pressed in exactly two of the 240
        // frames. The 120 frames between them, 2 s, let the screen move on before the second
        // press.
        pad_.pressed = f == 40 || f == 160 ? Controller::kA : 0;
        choice.update(&pad_);
        choice.draw();
        ambrel::gl::flushBatch();
    }
    EXPECT_EQ(choice.result, 1);

    zen::DrawCMresult result;
    zen::CMresultInfo info;
    info.score = 3;
    info.rank = 0;
    result.start(info);
    for (int f = 0; f < 400 && result.state != zen::DrawCMresult::kSaving; ++f) {
        // No key is given for the first 5 s, so the result can play out. From frame 302 on, A is
        // tapped every second frame until saving begins.
        pad_.pressed = f > 300 && f % 2 == 0 ? Controller::kA : 0;
        result.step(&pad_);
        // While the result is shown, a frame takes both step and update. Once step has entered
        // saving, update is left out, but the screen is still drawn.
        if (result.state != zen::DrawCMresult::kSaving) result.update();
        result.draw(gfx_);
        ambrel::gl::flushBatch();
    }
    EXPECT_EQ(result.state, zen::DrawCMresult::kSaving);
    // The debug screens' list lines.
    Q2DFont font("bigFont.bti");
    EXPECT_GT(zen::fontLineHeight(&font), 0);
    Q2DOrthoGraph ortho(Q2DScreen::kWidth, Q2DScreen::kHeight);
    // The port is set before printing because the line is placed in screen coordinates.
    ortho.setPort();
    zen::printLine(&font, "ＵＦＯパーツ", 0, 70, Q2DScreen::kWidth, 0, q2d::kWhite, q2d::kWhite);
    ambrel::gl::flushBatch();
    EXPECT_GT(result.graphAlpha, 0) << "the graph faded in with the best label";
    // Forty more frames cover drawing in the saving state, again with step but without update.
    for (int f = 0; f < 40; ++f) {
        pad_.pressed = 0;
        result.step(&pad_);
        result.draw(gfx_);
        ambrel::gl::flushBatch();
    }
}

}  // namespace
}  // namespace ambrel::test
