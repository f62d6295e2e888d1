// The course-clear test bench entered as the one-player section's sub-section 8 over the day data
// with every screen's generated layout: each of its fifteen modes is entered with A and left with
// Z, keys acting on release, the list wrapping both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/audio/se_system.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/bani_test_section.h"
#include "game/enemies/teki_mgr.h"
#include "game/screens/draw_cm_course_select.h"
#include "game/screens/draw_game_info.h"
#include "game/screens/draw_hurry_up.h"
#include "game/screens/draw_world_map.h"
#include "game/screens/ux_scr_mem_chk_mgr.h"
#include "game/world/budlet/budl.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/course_clear_modes.h"
#include "game/world/flow/course_clear_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/map_select_section.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/flow/title_menu_screen.h"
#include "game/world/flow/ux_test_section.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

constexpr std::size_t kHeapBytes = std::size_t(64) << 20;
constexpr std::uint16_t kPadA = 0x0100;
constexpr std::uint16_t kPadB = 0x0200;
constexpr std::uint16_t kPadX = 0x0400;
constexpr std::uint16_t kPadY = 0x0800;
constexpr std::uint16_t kPadZ = 0x0010;
constexpr std::uint16_t kPadL = 0x0040;
constexpr std::uint16_t kPadStart = 0x1000;
constexpr std::int8_t kStickFull = 100;

pad::Status gPad;

class ScreenTestSections : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(writeAssetProfile(AssetProfile::Day, path("assets")));
        ASSERT_TRUE(writeAllScreenLayouts(path("assets") + "/dataDir"));
        ASSERT_TRUE(writeBigFont(path("assets") + "/dataDir"));
        system_.emplace(kHeapBytes, flow::kAppHeap);
        gsys->debugPrint = 0;
        gsys->textureFolder = "screen/eng_tex/";  // the English folder, as the program reads it
        gsys->frameDt = 1.0f / 60.0f;
        gPad = pad::Status{};
        pad::setStatusReader([](int port) { return port == 0 ? gPad : pad::Status{}; });
    }
    void TearDown() override {
        pad::setStatusReader(nullptr);
        section_.reset();
        gsys->resetHeapSide(gsys->currentHeap, StdSystem::kBottomUpSide);
        gsys->resetHeapSide(gsys->currentHeap, StdSystem::kTopDownSide);
        gameflow().nextSubSection = 0;
        gsys->sectionChangeRequested = 0;
        system_.reset();
        TempDirTest::TearDown();
    }
    // One frame with these keys held, updated and drawn.
    void frame(std::uint16_t buttons = 0, std::int8_t stickY = 0) {
        gPad.buttons = buttons;
        gPad.stickY = stickY;
        screen_->update();
        if (drawing_) screen_->draw(gfx_);
    }
    // Pressed in one frame, released in the next: the list and the modes act on the release.
    void tap(std::uint16_t buttons, std::int8_t stickY = 0) {
        frame(buttons, stickY);
        frame();
    }

    std::optional<ScopedTestSystem> system_;
    std::optional<OnePlayerSection> section_;
    GameCourseClearScreen* screen_ = nullptr;
    HeadlessGraphics gfx_;
    bool drawing_ = false;  // the screens' drawing is tested with a GL context in the screen tests
};

TEST_F(ScreenTestSections, EveryCourseClearModeIsEnteredAndLeft) {
    StdoutCapture quiet;
    gameflow().nextSubSection = kCourseClear;
    section_.emplace();
    section_->init();
    ASSERT_NE(section_->child, nullptr);
    auto* node = static_cast<Node*>(section_->child);
    screen_ = static_cast<GameCourseClearScreen*>(static_cast<Node*>(node->child));
    ASSERT_NE(screen_, nullptr);
    ASSERT_STREQ(screen_->name, "GameCourseClearScreen");

    frame(0, -kStickFull);
    EXPECT_EQ(screen_->selected, 0) << "holding the stick does not scroll";
    frame();
    EXPECT_EQ(screen_->selected, 1) << "its release moves one row";
    tap(0, kStickFull);
    tap(0, kStickFull);
    EXPECT_EQ(screen_->selected, GameCourseClearScreen::kModeCount - 1) << "up from 0 wraps to 14";
    tap(0, -kStickFull);
    ASSERT_EQ(screen_->selected, 0);

    for (int mode = 0; mode < GameCourseClearScreen::kModeCount; ++mode) {
        SCOPED_TRACE(mode);
        tap(kPadA);
        ASSERT_EQ(screen_->flag, GameCourseClearScreen::kModeRunning);
        for (int f = 0; f < 90; ++f) frame();
        tap(kPadY);  // the modes' restart key
        tap(kPadX);
        for (int f = 0; f < 90; ++f) frame(f % 20 == 0 ? kPadA : 0);
        tap(kPadZ);
        ASSERT_EQ(screen_->flag, GameCourseClearScreen::kListShown);
        EXPECT_EQ(screen_->selected, mode) << "back on the same row";
        tap(0, -kStickFull);
    }
    EXPECT_EQ(screen_->selected, 0) << "down from 14 wraps to 0";
}

// The two game-over screens are read once, by the game-over mode as the mode table is built (after
// the final result's "ufo_p.blo" of slot 0), "gameover.blo" before "gameove2.blo".
TEST_F(ScreenTestSections, TheCourseClearBenchReadsTheGameOverScreensOnceInTheModeTable) {
    StdoutCapture opened;
    gameflow().nextSubSection = kCourseClear;
    section_.emplace();
    section_->init();
    // The files opened, by their names without the folder.
    std::vector<std::string> files;
    std::istringstream lines(opened.take());
    const std::string said = "System: Opened file ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(said, 0) == 0) files.push_back(line.substr(line.find_last_of('/') + 1));
    }
    const auto at = [&](const char* name) { return std::find(files.begin(), files.end(), name) - files.begin(); };
    EXPECT_EQ(std::count(files.begin(), files.end(), "gameover.blo"), 1);
    EXPECT_EQ(std::count(files.begin(), files.end(), "gameove2.blo"), 1);
    EXPECT_LT(at("ufo_p.blo"), at("gameover.blo"));
    EXPECT_LT(at("gameover.blo"), at("gameove2.blo"));
}

TEST_F(ScreenTestSections, TheCountDownModesValueWrapsWhileYOrXIsHeld) {
    StdoutCapture quiet;
    gameflow().nextSubSection = kCourseClear;
    section_.emplace();
    section_->init();
    screen_ = static_cast<GameCourseClearScreen*>(static_cast<Node*>(static_cast<Node*>(section_->child)->child));
    ASSERT_NE(screen_, nullptr);
    constexpr int kCountDownSlot = 11;
    while (screen_->selected != kCountDownSlot) tap(0, -kStickFull);
    tap(kPadA);
    auto* mode = static_cast<CountDownMode*>(screen_->modes[kCountDownSlot].mode);
    frame(kPadX);
    EXPECT_FLOAT_EQ(mode->value, 1.0f) << "below 0 wraps to 1";
    frame(kPadY);
    EXPECT_FLOAT_EQ(mode->value, 0.0f) << "above 1 wraps to 0";
    frame(kPadY);
    EXPECT_NEAR(mode->value, 0.001f, 1e-6f);
    tap(kPadA);
    EXPECT_FLOAT_EQ(mode->value, 0.0f) << "A resets it";
    tap(kPadZ);
    EXPECT_EQ(screen_->flag, GameCourseClearScreen::kListShown);
}

// The bench's soul particles and particle slots, and the HUD and hurry-up modes' keys.
TEST_F(ScreenTestSections, TheCourseClearBenchHasItsParticlesAndItsHudAndHurryUpModes) {
    StdoutCapture quiet;
    gameflow().nextSubSection = kCourseClear;
    section_.emplace();
    section_->init();
    screen_ = static_cast<GameCourseClearScreen*>(static_cast<Node*>(static_cast<Node*>(section_->child)->child));
    ASSERT_NE(screen_, nullptr);
    ASSERT_NE(screen_->pack, nullptr);
    for (zen::particleGenerator* slot : screen_->pack->slots) {
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->state & zen::GeneratorParams::kPaused, 0u) << "no slot starts stopped";
    }
    // A slot past the pack stops the program, told in the pack's own module first.
    quiet.take();
    {
        gsys->debugPrint = 1;
        StdoutCapture told;
        EXPECT_NE(
            panicMessageOf([&] { screen_->pack->set(ParticlePack::kSize, nullptr); }).find("ptcl index 3 is over 3. "),
            std::string::npos);
        EXPECT_NE(told.take().find("ptclGenPack: ptcl index 3 is over 3. "), std::string::npos);
        gsys->debugPrint = 0;
    }
    StdoutCapture quietAgain;
    ASSERT_NE(screen_->particles, nullptr);
    EXPECT_EQ(screen_->particles->generatorCount, 10u);
    EXPECT_EQ(screen_->particles->particleCount, 4081u);
    ASSERT_NE(screen_->soul, nullptr) << "the soul generator is set up from pk_dead";
    EXPECT_EQ(screen_->particles->activeGenerators(), 1);
    EXPECT_NE(screen_->soulTextures[0], nullptr);

    constexpr int kGameInfoSlot = 13;
    while (screen_->selected != kGameInfoSlot) tap(0, -kStickFull);
    tap(kPadA);
    auto* info = static_cast<GameInfoMode*>(screen_->modes[kGameInfoSlot].mode)->info;
    tap(kPadY);
    for (const zen::HudScreen* s : {info->timeScreen.get(), info->captainScreen.get(), info->countsScreen.get()}) {
        EXPECT_EQ(s->state, zen::HudScreen::kZoomingIn);
    }
    tap(kPadX | kPadY);
    EXPECT_EQ(info->countsScreen->state, zen::HudScreen::kZoomingOut) << "X wins over Y";
    tap(kPadZ);
    tap(0, -kStickFull);

    auto* hurry = static_cast<HurryUpMode*>(screen_->modes[kGameInfoSlot + 1].mode)->hurryUp;
    EXPECT_EQ(hurry->running, 1) << "it runs from its build";
    tap(kPadA);
    for (int f = 0; f < 40; ++f) frame();
    EXPECT_GE(hurry->mode, 1) << "the words have arrived";
    tap(kPadY);
    EXPECT_EQ(hurry->mode, 0) << "Y starts it again";
    EXPECT_EQ(hurry->running, 1);
}

// The screen test section as the game flow builds it: the selector's cursor and values stay in
// their ranges, and the diary, pause, press-start, result, final-result, title, typing and tutorial
// items run and come back to the selector.
TEST_F(ScreenTestSections, TheScreenSelectorRunsItsItemsAndComesBack) {
    StdoutCapture quiet;
    gsys->screenLayoutFolder = "screen/eng_blo/";  // the language's folder, where the message pages are
    GameFlow::registerSection(kScreenTestSection, "zen::UxTestSection", zen::UxTestSection::build);
    Section* section = GameFlow::sectionKind(kScreenTestSection).build();
    section->init();
    auto* test = static_cast<zen::UxTestScreen*>(static_cast<Node*>(section->child));
    ASSERT_NE(test, nullptr);
    ASSERT_STREQ(test->name, "UxTestScreen");
    const auto tapKey = [&](std::uint16_t buttons, std::int8_t stickX = 0, std::int8_t stickY = 0) {
        gPad.buttons = buttons, gPad.stickX = stickX, gPad.stickY = stickY;
        test->update();
        gPad = pad::Status{};
        test->update();
    };
    tapKey(0, 0, kStickFull);
    EXPECT_EQ(test->cursor, 0) << "up from the first item stays";
    tapKey(0, -kStickFull);
    EXPECT_EQ(test->values[0], 0);
    tapKey(0, kStickFull);
    tapKey(0, kStickFull);
    EXPECT_EQ(test->values[0], 1) << "the title flag is 0 or 1";
    const struct {
        int item;
        std::uint16_t leaveKey;
    } items[] = {{zen::UxTestScreen::kDiary, kPadB},       {zen::UxTestScreen::kPause, kPadA},
                 {zen::UxTestScreen::kPressStart, 0x1000}, {zen::UxTestScreen::kResult, 0},
                 {zen::UxTestScreen::kFinalResult, kPadA}, {zen::UxTestScreen::kTitle, kPadB},
                 {zen::UxTestScreen::kTyping, kPadB},      {zen::UxTestScreen::kTutorial, kPadA}};
    for (const auto& it : items) {
        SCOPED_TRACE(it.item);
        while (test->cursor < it.item) tapKey(0, 0, -kStickFull);
        while (test->cursor > it.item) tapKey(0, 0, kStickFull);
        tapKey(kPadA);
        for (int f = 0; f < 300 && test->mode != zen::UxTestScreen::kMenuMode; ++f) {
            tapKey(f % 30 == 29 ? it.leaveKey : 0);
        }
        EXPECT_EQ(test->mode, zen::UxTestScreen::kMenuMode);
    }
    // Left with A on the title item starts the title in its first variant.
    while (test->cursor > zen::UxTestScreen::kTitle) tapKey(0, 0, kStickFull);
    ASSERT_EQ(test->values[0], 1);
    gameflow().gamePrefs.coursesReached = 1;  // the preferences alone would pick the other variant
    tapKey(kPadA, -kStickFull);
    EXPECT_EQ(test->values[0], 0);
    EXPECT_EQ(test->title->challengeOpen, 0);
    gameflow().gamePrefs.coursesReached = 0;
    // The section made its message heap.
    EXPECT_EQ(gsys->heaps[flow::kMessageHeap].size, flow::kMessageHeapBytes);
    EXPECT_STREQ(gsys->heaps[flow::kMessageHeap].name, "message");
    EXPECT_EQ(gsys->heaps[flow::kMessageHeap].type, Heap::Stack);
}

// The two file-select items start their screen, whose start line is printed once.
TEST_F(ScreenTestSections, TheFileSelectItemsPrintTheirStartLineOnce) {
    gsys->screenLayoutFolder = "screen/eng_blo/";
    GameFlow::registerSection(kScreenTestSection, "zen::UxTestSection", zen::UxTestSection::build);
    Section* section = nullptr;
    {
        StdoutCapture quiet;
        section = GameFlow::sectionKind(kScreenTestSection).build();
        section->init();
    }
    auto* test = static_cast<zen::UxTestScreen*>(static_cast<Node*>(section->child));
    ASSERT_NE(test, nullptr);
    const struct {
        int item;
        const char* line;
    } items[] = {{zen::UxTestScreen::kSaveSelect, "********** uxScrFileChkSelMgr for <<SAVE>> ***************"},
                 {zen::UxTestScreen::kCheckSelect, "********** uxScrFileChkSelMgr 0 ***************"}};
    for (const auto& it : items) {
        SCOPED_TRACE(it.item);
        test->mode = zen::UxTestScreen::kMenuMode;
        test->cursor = static_cast<std::int16_t>(it.item);
        gPad = pad::Status{};
        test->update();
        const auto printing = gsys->debugPrint;
        gsys->debugPrint = 1;
        StdoutCapture log;
        gPad.buttons = kPadA;
        test->update();
        gPad = pad::Status{};
        const std::string printed = log.take();
        gsys->debugPrint = printing;
        EXPECT_EQ(test->mode, it.item);
        std::size_t count = 0;
        for (std::size_t at = printed.find(it.line); at != std::string::npos; at = printed.find(it.line, at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, 1u) << printed;
    }
}

// The card-check item's start value 8 opens the check screen straight in its new-file dialog.
TEST_F(ScreenTestSections, TheCardCheckItemOpensTheNewFileDialog) {
    gsys->screenLayoutFolder = "screen/eng_blo/";
    GameFlow::registerSection(kScreenTestSection, "zen::UxTestSection", zen::UxTestSection::build);
    StdoutCapture quiet;
    Section* section = GameFlow::sectionKind(kScreenTestSection).build();
    section->init();
    auto* test = static_cast<zen::UxTestScreen*>(static_cast<Node*>(section->child));
    ASSERT_NE(test, nullptr);
    test->values[zen::UxTestScreen::kCardCheck] = 8;
    test->startItem(zen::UxTestScreen::kCardCheck);
    EXPECT_EQ(test->cardCheck->state, zen::uxScrMemChkMgr::kNewFile);
    EXPECT_EQ(test->cardCheck->dialog, zen::uxScrMemChkMgr::kDialogFadeIn) << "the dialog runs and fades in";
}

// The map select as the one-player section builds it: the story's world map, left with B to the
// file select, and in challenge mode the course select.
TEST_F(ScreenTestSections, TheMapSelectShowsTheWorldMapOrTheCourseSelect) {
    StdoutCapture quiet;
    GameFlow& flow = gameflow();
    flow.challengeMode = 0;
    flow.mainGameStage[0] = flow.mainGameStage[1] = -1;  // no course newly opened: no opening to watch
    Node* section = MapSelectSection::create();
    auto* setup = static_cast<MapSelectSetupSection*>(static_cast<Node*>(section->child));
    ASSERT_NE(setup, nullptr);
    const auto step = [&](std::uint16_t buttons) {
        gPad.buttons = buttons;
        setup->update();
    };
    step(0);
    ASSERT_NE(setup->worldMap, nullptr);
    EXPECT_EQ(setup->worldMap->state, zen::DrawWorldMap::kOpening);
    for (int f = 0; f < 90; ++f) step(0);
    EXPECT_EQ(setup->worldMap->state, zen::DrawWorldMap::kRunning);
    step(kPadB);
    EXPECT_EQ(setup->worldMap->result, zen::DrawWorldMap::kResultBack);
    EXPECT_EQ(setup->state, MapSelectSetupSection::kLeaving);
    EXPECT_EQ(setup->next >> 16, std::uint32_t(kCardSelect));

    flow.challengeMode = 1;
    MapSelectSetupSection challenge;
    gPad.buttons = 0;
    challenge.update();
    ASSERT_NE(challenge.courseSelect, nullptr);
    EXPECT_EQ(challenge.courseSelect->state, zen::DrawCMcourseSelect::kTitleEntering);
    flow.challengeMode = 0;
}

// The world map's start line prints even while log output is off, which stays off; the challenge
// mode's course select prints none.
TEST_F(ScreenTestSections, TheMapSelectPrintsTheWorldMapsStartWithLogOutputOff) {
    GameFlow& flow = gameflow();
    flow.mainGameStage[0] = 2;
    flow.mainGameStage[1] = 1;
    for (const int challenge : {0, 1}) {
        SCOPED_TRACE(challenge);
        flow.challengeMode = challenge;
        gsys->debugPrint = 0;
        StdoutCapture out;
        MapSelectSection::create();
        const std::string text = out.take();
        EXPECT_EQ(text.find("MapSelect: opening map window with 1 : 2") != std::string::npos, challenge == 0) << text;
        EXPECT_EQ(gsys->debugPrint, 0);
    }
    flow.challengeMode = 0;
    flow.mainGameStage[0] = flow.mainGameStage[1] = -1;
}

// The animation viewer as the section flow builds it over the day data: it holds the Budl and an
// enemy of every kind with a parameter set, draws the one it shows in either mode, keeps its speed
// within 0..60, wraps the kinds and fades out to the titles.
TEST_F(ScreenTestSections, TheAnimationViewerShowsTheDaysCreaturesAndLeavesForTheTitles) {
    StdoutCapture quiet;
    GameFlow::registerSection(kAnimationTestSection, "BaniTestSection", BaniTestSection::build);
    Section* section = GameFlow::sectionKind(kAnimationTestSection).build();
    section->init();
    ASSERT_STREQ(section->name, "<BaniTestSection>");
    auto* viewer = static_cast<BaniTestNode*>(static_cast<Node*>(section->child));
    ASSERT_NE(viewer, nullptr);
    ASSERT_STREQ(viewer->name, "BaniTestNode");
    ASSERT_NE(viewer->budl, nullptr);
    int kinds = 0;
    for (BTeki* teki : viewer->enemies) kinds += teki != nullptr ? 1 : 0;
    ASSERT_GT(kinds, 1);
    ASSERT_NE(viewer->shownEnemy(), nullptr);
    gfx_.setMaterialHandler(nullptr);  // the default material handler, as the renderer starts
    const auto step = [&](std::uint16_t buttons, std::int8_t cStickY = 0) {
        gPad.buttons = buttons;
        gPad.cStickY = cStickY;
        viewer->update();
        viewer->draw(gfx_);
    };
    const auto tapKey = [&](std::uint16_t buttons) {
        step(buttons);
        step(0);
    };
    step(0);
    EXPECT_EQ(viewer->drawnFrames, 1u) << "the enemy of the first kind shown";
    const auto heard = seSystem->clock;
    step(0);  // drawn twice without a frame start: the light is in the list once
    EXPECT_EQ(seSystem->clock, heard + 1) << "the sound system follows each drawn frame";
    EXPECT_EQ(gfx_.rootLight.child, &viewer->light);
    EXPECT_EQ(viewer->light.next, nullptr);
    EXPECT_FLOAT_EQ(gfx_.fogStart, 750.0f);
    EXPECT_FLOAT_EQ(gfx_.fogEnd, 1000.0f);

    // The kinds wrap both ways, visiting only kinds with an enemy.
    const int first = viewer->kind;
    std::vector<int> seen;
    do {
        step(kPadL);
        gPad.cStickX = kStickFull;
        step(kPadL);
        gPad.cStickX = 0;
        step(kPadL);
        seen.push_back(viewer->kind);
        ASSERT_NE(viewer->enemies[viewer->kind], nullptr);
    } while (viewer->kind != first && seen.size() < 40u);
    EXPECT_EQ(int(seen.size()), kinds);
    step(0);

    // Speed: up to 60 and no further, down to 0 and no further.
    for (int i = 0; i < 200; ++i) step(0, kStickFull);
    EXPECT_FLOAT_EQ(viewer->speed, 60.0f);
    for (int i = 0; i < 400; ++i) step(0, -kStickFull);
    EXPECT_FLOAT_EQ(viewer->speed, 0.0f);
    for (int i = 0; i < 150; ++i) step(0, kStickFull);
    EXPECT_NEAR(viewer->speed, 30.0f, 1e-3f);
    step(0);

    // The shown enemy's motion plays at the viewer's speed, whatever its own speed, and the counter
    // line counts the frames of its animation.
    {
        BTeki& shown = *viewer->shownEnemy();
        ASSERT_NE(shown.kindModel, nullptr);
        AnimMgr& anims = *shown.kindModel->animMgr;
        for (int i = 0; i < anims.animCount(); ++i) anims.anim(i)->spd.value = 45.0f;
        tapKey(kPadA);  // its first motion, then one step at speed 30
        ASSERT_TRUE(shown.motionAnimated());
        const float before = shown.animator.counter;
        step(0);
        EXPECT_NEAR(shown.animator.counter - before, viewer->speed * gsys->frameDt, 1e-3f);
        EXPECT_EQ(shown.motionFrame, shown.animator.counter);
        ASSERT_NE(shown.animator.current->data, nullptr);
        EXPECT_EQ(viewer->shownFrameCount(), shown.animator.current->data->numFrames);
        EXPECT_NE(viewer->shownFrameCount(), int(BTeki::kStandInMotionFrames));
    }

    // The Budl mode draws the Budl's model.
    step(kPadL | kPadA);
    step(kPadL);
    EXPECT_EQ(viewer->mode, BaniTestNode::kBudlMode);
    const std::uint32_t before = viewer->budl->drawCount;
    tapKey(kPadA);  // its first motion
    for (int i = 0; i < 5; ++i) step(0);
    EXPECT_GT(viewer->budl->drawCount, before);
    // The motion's keys come to the viewer, which remembers the last one.
    EXPECT_EQ(viewer->budl->lowerAnimator.listener, viewer);
    BaniKeyEvent key;
    key.type = 6;
    viewer->onKeyEvent(key);
    EXPECT_EQ(viewer->lastKey, 6);

    tapKey(kPadStart);
    EXPECT_TRUE(viewer->leaving);
    gsys->fadeLevel = 0.0f;
    step(0);
    EXPECT_EQ(gameflow().nextSectionType, kTitlesSection);
    EXPECT_EQ(gsys->sectionChangeRequested, 1);
}

}  // namespace
}  // namespace ambrel::test
