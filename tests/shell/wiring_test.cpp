// The program's wiring as the input layer, the view mapping and the log stream see it: a click is
// mapped through the drawable size into the scene target, and the graphics layer's log lines reach
// the game's log stream.
#include "game/shell/wiring/wiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_play.h"
#include "game/custom/vs_map_selection.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/log_hooks.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "game/port/achievements.h"
#include "game/port/coop_state.h"
#include "game/port/input_hook.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/quicksave/save_record.h"
#include "game/port/speedrun_mode.h"
#include "game/screens/draw_container.h"
#include "game/screens/radar_menu.h"
#include "game/screens/screen_prompt_hooks.h"
#include "game/shell/input/button_prompts.h"
#include "game/shell/settings/settings.h"
#include "game/shell/wiring/member_count.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/captains/colour_wheel.h"
#include "game/world/captains/navi.h"
#include "game/world/core/day_end.h"
#include "game/world/core/game_stat.h"
#include "game/world/player_state.h"
#include "platform/files.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/world_hooks.h"
#include "tests/shell/input_fixture.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

class WiringTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        savedActive_ = gl::capabilities().sceneTargetActive;
        savedTarget_ = gl::sceneTarget();
        savedDrawable_[0] = gl::drawableWidth();
        savedDrawable_[1] = gl::drawableHeight();
        shell::wireInput(pads_.data());
        shell::wireGraphics(pads_.data());
    }
    void TearDown() override {
        gl::setLogHooks({});
        gl::capabilities().sceneTargetActive = savedActive_;
        gl::sceneTarget() = savedTarget_;
        gl::drawableWidth() = savedDrawable_[0];
        gl::drawableHeight() = savedDrawable_[1];
        input::installPadStatus(nullptr);
        InputTest::TearDown();
    }

    ambrel::gx::ScopedContext context_;
    bool savedActive_ = false;
    gl::SceneTarget savedTarget_;
    int savedDrawable_[2] = {};
};

TEST_F(WiringTest, AClickAtTheWindowCentreMapsToTheSceneTargetCentre) {
    window::noteWindowSize(kWindowWidth, kWindowHeight);
    gl::drawableWidth() = kWindowWidth;
    gl::drawableHeight() = kWindowHeight;
    gl::capabilities().sceneTargetActive = true;

    int width = 0, height = 0;
    input::drawableSize(width, height);  // the prompts' hit tests use the GL drawable, not 640 x 480
    EXPECT_EQ(width, kWindowWidth);
    EXPECT_EQ(height, kWindowHeight);

    struct Case {
        int targetWidth, targetHeight;  // the render scale's target size
    };
    for (const Case c : {Case{kWindowWidth, kWindowHeight}, Case{640, 360}, Case{1920, 1080}}) {
        SCOPED_TRACE(c.targetWidth);
        gl::sceneTarget().width = c.targetWidth;
        gl::sceneTarget().height = c.targetHeight;
        ambrel::gx::context().viewState = {};
        ASSERT_TRUE(view::beginVirtualScreen(view::kVirtualWidth, view::kVirtualHeight));

        pushMouseButton(SDL_BUTTON_LEFT, true, kWindowWidth / 2, kWindowHeight / 2);
        pushMouseButton(SDL_BUTTON_LEFT, false, kWindowWidth / 2, kWindowHeight / 2);
        poll();
        float x = 0, y = 0;
        ASSERT_TRUE(view::pointerToVirtual(true, x, y));
        EXPECT_FLOAT_EQ(x, view::kVirtualWidth / 2.0f);
        EXPECT_FLOAT_EQ(y, view::kVirtualHeight / 2.0f);
        const view::Scale scale = view::targetScale();
        EXPECT_FLOAT_EQ(x * scale.x + scale.offsetX, c.targetWidth / 2.0f);
        EXPECT_FLOAT_EQ((view::kVirtualHeight - y) * scale.y + scale.offsetY, c.targetHeight / 2.0f);
        EXPECT_FALSE(view::pointerToVirtual(true, x, y)) << "a mapped click is taken";
    }
}

TEST_F(WiringTest, TheGraphicsLayersLogLinesGoToTheGameLogStream) {
    LogStream stream;
    LogStream* const saved = gLogStream;
    const int savedPrint = gsys->debugPrint;
    gLogStream = &stream;
    gsys->debugPrint = 1;
    StdoutCapture out;
    gl::logLine("[PC GX Warning] %s\n", "a line");
    const std::string text = out.take();
    gLogStream = saved;
    gsys->debugPrint = savedPrint;
    EXPECT_EQ(text, "[PC GX Warning] a line\n");
}

// The check names a seam left empty although its owner exists, and stops naming it once filled.
TEST_F(WiringTest, TheCheckNamesAnEmptySeamWhoseOwnerExists) {
    const window::Hooks saved = window::hooks();
    window::setHooks({});
    const std::string missing =
        "[PC Wiring]   window::Hooks.installCursorHook: empty, filled by program shell (1) - MISSING, its owner "
        "exists\n";
    EXPECT_NE(shell::wiringReport().find(missing), std::string::npos) << shell::wiringReport();
    shell::wireWindow();
    const std::string report = shell::wiringReport();
    EXPECT_EQ(report.find("window::Hooks.installCursorHook"), std::string::npos) << report;
    EXPECT_EQ(report.find("window::Hooks.stopAudio"), std::string::npos) << report;
    EXPECT_EQ(report.find("view::PointerInput"), std::string::npos) << "filled by the fixture's wiring";
    window::setHooks(saved);
}

// The check counts a hooks struct's members, so that a member added without its entry is noticed:
// function pointers, std::function, values and pointers count once, an array once per element.
struct OnePointer {
    void (*a)() = nullptr;
};
struct MixedHooks {
    void (*a)() = nullptr;
    std::function<int(int)> b;
    bool flag = false;
    const char* text = nullptr;
    OnePointer nested;
};
struct WithArray {
    int (*a)() = nullptr;
    OnePointer rows[3] = {};
};
static_assert(shell::memberCount<OnePointer>() == 1);
static_assert(shell::memberCount<MixedHooks>() == 5);
static_assert(shell::memberCount<WithArray>() == 4);

const shell::Seam* findSeam(const std::vector<shell::Seam>& seams, const std::string& name) {
    for (const shell::Seam& seam : seams) {
        if (seam.name == name) return &seam;
    }
    return nullptr;
}

// Every member of every hooks struct the check lists has its own entry (a struct whose count of
// entries falls short is listed as an empty seam of its own), and no hook is listed twice.
TEST(SeamCheckTest, EveryMemberOfAListedHooksStructIsListed) {
    const std::vector<shell::Seam> seams = shell::wiringSeams();
    std::vector<std::string> names;
    for (const shell::Seam& seam : seams) {
        EXPECT_EQ(seam.name.find(" listed)"), std::string::npos) << seam.name;
        names.push_back(seam.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a hook listed twice";
}

// A hook whose owner does the work while it is empty (here the system sound played for real)
// counts as filled by its owner's default; once something is installed it is filled and no longer
// by default. The report's second line counts such hooks.
TEST(SeamCheckTest, AnEmptyHookWithAWorkingDefaultIsFilledByTheDefault) {
    const vaudio::SystemSoundHooks saved = vaudio::systemSoundHooks();
    const std::string name = "vaudio::SystemSoundHooks.playSystemSe";
    vaudio::setSystemSoundHooks({});
    std::vector<shell::Seam> seams = shell::wiringSeams();
    const shell::Seam* seam = findSeam(seams, name);
    ASSERT_NE(seam, nullptr);
    EXPECT_TRUE(seam->filled);
    EXPECT_TRUE(seam->byDefault);
    EXPECT_NE(shell::wiringReport().find(" filled by their owner's default\n"), std::string::npos);

    vaudio::SystemSoundHooks installed;
    installed.playSystemSe = [](int) {};
    vaudio::setSystemSoundHooks(installed);
    seams = shell::wiringSeams();
    seam = findSeam(seams, name);
    ASSERT_NE(seam, nullptr);
    EXPECT_TRUE(seam->filled);
    EXPECT_FALSE(seam->byDefault);
    vaudio::setSystemSoundHooks(saved);
}

// The mission list's record of a map is its records file's: how often it was won, not only whether.
TEST(MissionsWiringTest, TheMissionListsRecordIsTheMapsBestResults) {
    TempFolder folder;  // the user folder below it
    ASSERT_TRUE(platform::createDirectories("user/saves/maps/trial"));
    ASSERT_TRUE(
        platform::replaceFile("user/saves/maps/trial/solo-records.txt", "wins=3\nmedal=1\nbudlet=40\ndays=2\n"));
    shell::wireMissions();
    MissionEntry trial;
    trial.id = "trial";
    const MissionRecord r = missionRecord(trial, 1);
    EXPECT_EQ(r.wins, 3);
    EXPECT_EQ(r.medal, 1);
    EXPECT_EQ(r.budlet, 40);
    EXPECT_EQ(r.days, 2);
    EXPECT_EQ(missionRecord(trial, 2).wins, 0) << "no co-op records";
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

// A quick save keeps the four players' turn accumulators in its control block without taking them,
// and its load sets them back.
TEST(QuickSaveWiringTest, TheTurnAccumulatorsAreSavedAndRestored) {
    shell::wireQuickSave();
    const float kept[4] = {0.25f, -0.5f, 0.125f, -0.375f};
    for (int player = 0; player < 4; ++player) det::setTurnAccumulator(player, kept[player]);
    std::vector<std::uint8_t> block;
    ASSERT_NE(quicksave::daySources().controlBlock, nullptr);
    quicksave::daySources().controlBlock(block);
    ASSERT_EQ(block.size(), 32u);
    for (int player = 0; player < 4; ++player) {
        float saved = 0.0f;
        std::memcpy(&saved, block.data() + 16 + 4 * player, sizeof saved);  // little-endian floats
        EXPECT_EQ(saved, kept[player]) << player;
        EXPECT_EQ(det::turnAccumulator(player), kept[player]) << "read, not taken";
    }
    for (int player = 0; player < 4; ++player) det::setTurnAccumulator(player, 0.0f);
    ASSERT_NE(quicksave::loadHooks().restoreControl, nullptr);
    quicksave::loadHooks().restoreControl(0, false, false, kept);
    for (int player = 0; player < 4; ++player) EXPECT_EQ(det::turnAccumulator(player), kept[player]) << player;
    for (int player = 0; player < 4; ++player) det::setTurnAccumulator(player, 0.0f);
    det::setTickSink(nullptr);
    quicksave::setDaySources({});
    quicksave::setLoadHooks({});
    quicksave::setQuickSaveHooks({});
}

// A quick save carries both colour-wheel slots over to the load, which sets them back as saved.
TEST(QuickSaveWiringTest, TheColourWheelIsCarriedOverToTheLoad) {
    shell::wireQuickSave();
    const ColourWheelSlot saved[2] = {ColourWheel::slots[0], ColourWheel::slots[1]};
    ColourWheel::slots[0] = {2, 1, 0, true};
    ColourWheel::slots[1] = {-1, 3, -1, false};
    std::uint32_t words[quicksave::kCarriedWords] = {};
    ASSERT_NE(quicksave::daySources().carriedWords, nullptr);
    quicksave::daySources().carriedWords(words);
    const std::uint32_t none = std::uint32_t(-1);
    const std::uint32_t expected[] = {2, none, 1, 3, 1, 0, 0, none};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(words[i], expected[i]) << i;
    ColourWheel::slots[0] = {};
    ColourWheel::slots[1] = {};
    ASSERT_NE(quicksave::loadHooks().applyCarried, nullptr);
    quicksave::loadHooks().applyCarried(words);
    EXPECT_EQ(ColourWheel::slots[0].colour, 2);
    EXPECT_EQ(ColourWheel::slots[0].kind, 1);
    EXPECT_TRUE(ColourWheel::slots[0].saved);
    EXPECT_EQ(ColourWheel::slots[0].savedColour, 0);
    EXPECT_EQ(ColourWheel::slots[1].colour, -1);
    EXPECT_EQ(ColourWheel::slots[1].kind, 3);
    EXPECT_FALSE(ColourWheel::slots[1].saved);
    ColourWheel::slots[0] = saved[0];
    ColourWheel::slots[1] = saved[1];
    det::setTickSink(nullptr);
    quicksave::setDaySources({});
    quicksave::setLoadHooks({});
    quicksave::setQuickSaveHooks({});
}

// A versus day's quick save names its arena by the hash of the map text the day was built from,
// whether the map came by catalogue id or by a document (whose file may have changed since).
TEST(QuickSaveWiringTest, AVersusArenaIsNamedByTheLoadedMapsText) {
    shell::wireQuickSave();
    coop::setTwoPlayers(true);
    coop::setSecondCaptainPending(true);
    vs::VsMapSelection& map = vs::vsMapSelection;
    const vs::VsMapSelection saved = map;
    struct Chosen {
        const char* path;
        const char* id;
    };
    for (const Chosen& chosen : {Chosen{"", "ring"}, Chosen{"no/such/map.json", ""}}) {
        SCOPED_TRACE(chosen.id);
        map.vsMapPath = chosen.path;
        map.vsMapId = chosen.id;
        map.vsMapState = vs::kVsMapLoaded;
        map.vsMapText = "{\"format\": 1, \"mode\": \"vs\"}";
        ASSERT_NE(quicksave::daySources().modeInfo, nullptr);
        const quicksave::ModeInfo mode = quicksave::daySources().modeInfo();
        char expected[17];
        std::snprintf(expected, sizeof expected, "%016llx",
                      static_cast<unsigned long long>(quicksave::textHash(map.vsMapText)));
        EXPECT_EQ(mode.vs, 1);
        EXPECT_EQ(mode.arena, expected);
    }
    map = saved;
    coop::setSecondCaptainPending(false);
    coop::setTwoPlayers(false);
    det::setTickSink(nullptr);
    quicksave::setDaySources({});
    quicksave::setLoadHooks({});
    quicksave::setQuickSaveHooks({});
}

// The 2D screens record their glyphs and key prompts with the input layer through the wiring.
TEST(ScreenWiringTest, ScreenPromptsReachTheInputLayer) {
    shell::wireScreens();
    const q2d::ScreenPromptHooks& hooks = q2d::screenPromptHooks();
    ASSERT_NE(hooks.buttonGlyphOfTexture, nullptr);
    EXPECT_EQ(hooks.buttonGlyphOfTexture("screen/eng_tex/a_btn.bti"), input::promptLetter("screen/eng_tex/a_btn.bti"));
    EXPECT_FALSE(hooks.collectingMenuTargets());

    input::clearLabelPlaces();
    hooks.addPromptTarget('a', 100.0f, 50.0f, 20.0f, 0.0f);  // invisible: no key place
    EXPECT_EQ(input::labelPlaceCount(), 0);
    hooks.addPromptTarget('a', 100.0f, 50.0f, 20.0f, 0.5f);
    ASSERT_EQ(input::labelPlaceCount(), 1);
    EXPECT_FLOAT_EQ(input::labelPlace(0).opacity, 0.5f) << "the key fades with its picture";
    input::clearLabelPlaces();

    const q2d::WindowRect glyph{10, 10, 20, 20};
    const q2d::WindowRect grown = hooks.growPromptRect(glyph, nullptr, 0);
    EXPECT_EQ(grown.x0, 10);
    EXPECT_EQ(grown.y1, 20);
    q2d::setScreenPromptHooks({});
}

// A picture hands over up to 64 panes beside it; a label late among them still joins its prompt.
TEST(ScreenWiringTest, APromptGrowsOverItsLabelAmongSixtyFourSiblings) {
    shell::wireScreens();
    const q2d::ScreenPromptHooks& hooks = q2d::screenPromptHooks();
    ASSERT_NE(hooks.growPromptRect, nullptr);
    const q2d::WindowRect glyph{100, 100, 120, 120};
    std::vector<q2d::PromptSibling> siblings(input::kPromptSiblingCapacity);
    for (int i = 0; i < input::kPromptSiblingCapacity; ++i) {
        siblings[static_cast<std::size_t>(i)] = {{100, 200 + 30 * i, 140, 220 + 30 * i}, false};  // other lines
    }
    siblings.back() = {{125, 102, 200, 118}, false};  // the label right of the glyph
    const q2d::WindowRect grown = hooks.growPromptRect(glyph, siblings.data(), static_cast<int>(siblings.size()));
    EXPECT_EQ(grown.x1, 200);
    EXPECT_EQ(grown.y0, 100);
    EXPECT_EQ(grown.y1, 120);
    q2d::setScreenPromptHooks({});
}

// The radar map shows the day only once the radar part is collected (or before any player state).
TEST(ScreenWiringTest, TheRadarMapWaitsForTheRadarPart) {
    shell::wireScreens();
    const zen::RadarWorld& radar = zen::radarWorld();
    ASSERT_NE(radar.radarAvailable, nullptr);
    PlayerState* saved = playerState;
    playerState = nullptr;
    EXPECT_TRUE(radar.radarAvailable());
    PlayerState player;
    playerState = &player;
    player.shipEffectBits = 0x8;  // a new game's bits, no radar
    EXPECT_FALSE(radar.radarAvailable());
    player.shipEffectBits |= 0x1;
    EXPECT_TRUE(radar.radarAvailable());
    playerState = saved;
}

// The Onion window steps by ten while the setting is on, and never in speedrun mode.
TEST(ScreenWiringTest, TheOnionWindowStepsByTenOnlyWithTheSetting) {
    shell::wireScreens();
    ASSERT_NE(zen::DrawContainer::stepTen, nullptr);
    const settings::Settings saved = settings::current;
    struct Case {
        int setting;
        bool speedrun;
        bool stepsTen;
    };
    for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{1, true, false}}) {
        settings::current.onionStep10 = c.setting;
        speedrun::setActive(c.speedrun);
        EXPECT_EQ(zen::DrawContainer::stepTen(), c.stepsTen) << c.setting << " " << c.speedrun;
    }
    speedrun::setActive(false);
    settings::current = saved;
    zen::DrawContainer::stepTen = nullptr;
}

// The Budlets read a versus match from the game's second-captain flag.
TEST(CreatureWiringTest, TheVersusRuleFollowsTheSecondCaptainFlag) {
    const BudlRules saved = Budl::rules;
    const int flag = Navi::twoCaptains;
    shell::wireCreatures();
    for (int twoCaptains : {0, 1}) {
        Navi::twoCaptains = twoCaptains;
        EXPECT_EQ(Budl::rule(Budl::rules.versusMatch), twoCaptains == 1) << twoCaptains;
    }
    Navi::twoCaptains = flag;
    Budl::rules = saved;
}

// The Budlets see the day's end from the moment the day is ended until the next stage is set up.
TEST(CreatureWiringTest, TheDayEndRuleFollowsTheEndedDay) {
    const BudlRules saved = Budl::rules;
    PlayerState* const savedPlayer = playerState;
    shell::wireCreatures();
    PlayerState player;
    playerState = &player;
    EXPECT_EQ(Budl::rule(Budl::rules.dayEnding), 0);
    forceDayEnd();
    EXPECT_EQ(Budl::rule(Budl::rules.dayEnding), 1);
    player.dayEnded = 0;  // as the next stage's set-up clears it
    EXPECT_EQ(Budl::rule(Budl::rules.dayEnding), 0);
    playerState = savedPlayer;
    Budl::rules = saved;
}

// A Budlet that falls out of the world is counted under its own colour, and a pellet's fall line
// names its configuration.
TEST(CreatureWiringTest, AFallOutOfTheWorldIsCountedByColourAndNamesThePellet) {
    ScopedTestSystem system;
    const WorldHooks saved = worldHooks();
    shell::wireCreatures();
    GameStat::clearDay();
    BudlMgr budls(nullptr, 2);
    auto* budl = static_cast<Budl*>(budls.birth());
    ASSERT_NE(budl, nullptr);
    budl->colour = 2;
    worldHooks().countBudlFall(*budl);
    EXPECT_EQ(GameStat::fall.values[0] + GameStat::fall.values[1], 0);
    EXPECT_EQ(GameStat::fall.values[2], 1);
    PelletConfig config;
    config.name.value.text = const_cast<char*>("kinoko");
    Pellet pellet(nullptr);
    EXPECT_STREQ(worldHooks().pelletName(pellet), "?");
    pellet.config = &config;
    EXPECT_STREQ(worldHooks().pelletName(pellet), "kinoko");
    GameStat::clearDay();
    worldHooks() = saved;
}

// The tint a Budlet's or captain's drawing asks for reaches the graphics layer channel by channel
// (its colours are packed red in the lowest byte).
TEST(CreatureWiringTest, TheVertexTintKeepsItsChannels) {
    const BudlModelHooks saved = Budl::modelHooks;
    shell::wireCreatures();
    const Colour purple{190, 70, 255, 200};
    Budl::modelHooks.setVertexTint(&purple);
    const gx::VertexTint& tint = gx::context().state.vertexTint;
    EXPECT_TRUE(tint.active);
    EXPECT_EQ(tint.r, 190);
    EXPECT_EQ(tint.g, 70);
    EXPECT_EQ(tint.b, 255);
    EXPECT_EQ(tint.a, 200);
    Budl::modelHooks.setVertexTint(nullptr);
    EXPECT_FALSE(gx::context().state.vertexTint.active);
    Budl::modelHooks = saved;
}

// The achievements ask the custom maps whether one is played: a mission refuses them, and the
// refused unlock can come later in an eligible run.
TEST(RunModesWiringTest, AchievementsAreOffInCustomMaps) {
    TempFolder folder;  // the achievements' file
    achievements::resetForTests();
    shell::wireRunModes();
    setMissionActive(true);
    EXPECT_STREQ(achievements::refusalReason(), "Achievements are off in custom maps.");
    achievements::unlock(34);
    EXPECT_FALSE(achievements::isUnlocked(34));
    setMissionActive(false);
    EXPECT_EQ(achievements::refusalReason(), nullptr);
    StdoutCapture out;
    achievements::unlock(34);
    EXPECT_TRUE(achievements::isUnlocked(34));
    EXPECT_NE(out.take().find("[Achievements] Unlocked: "), std::string::npos);
    achievements::resetForTests();
}

}  // namespace
}  // namespace ambrel::test
