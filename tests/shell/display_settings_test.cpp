// Display modes, the overlay's editing with the keep-or-revert of a display change, the graphics
// parameters, and the port's language.
#include "game/shell/settings/display_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "game/gx/state/gx_state.h"
#include "game/shell/window.h"
#include "platform/system_info.h"
#include "tests/shell/settings_test_support.h"
#include "tests/support/environment_skip.h"

namespace {

namespace s = ambrel::settings;
using ambrel::test::SettingsTest;
using Size = std::pair<std::int32_t, std::int32_t>;

// A plain copy of a display mode. The defaulted comparison and the print operator let a whole list
// be compared in one check and shown readably when it fails.
struct Listed {
    std::int32_t w, h;
    bool desktop, scaled;
    bool operator==(const Listed&) const = default;
};

std::vector<Listed> listed() {
    std::vector<Listed> out;
    for (const auto& m : s::displayModes) out.push_back({m.width, m.height, m.desktop, m.scaled});
    return out;
}

std::ostream& operator<<(std::ostream& os, const Listed& m) {
    return os << m.w << "x" << m.h << (m.desktop ? " desktop" : "") << (m.scaled ? " scaled" : "");
}

class DisplaySettingsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // No window here: the window calls do nothing, so only the records are looked at. VSync
        // off, so that no swap interval is asked of a driver that is not there.
        s::current.vsync = false;
        s::edited.vsync = false;
    }
    // Runs an editing operation quietly (the render-scale line, the save line).
    template <typename F>
    static std::string quietly(F&& f) {
        ambrel::test::StdoutCapture out;
        f();
        return out.take();
    }
};

// The desktop of 1920x1080 adds itself and its 3/4, 2/3 and 1/2 sizes: 1440x810, 1280x720 and
// 960x540. The reported copies of the desktop size merge into one entry, and 320x200 is dropped as
// too small.
TEST_F(DisplaySettingsTest, DesktopFractionsJoinTheReportedModesLargestFirst) {
    const std::vector<Size> reported = {{640, 480}, {1920, 1080}, {1920, 1080}, {320, 200}};
    s::buildDisplayModes(1920, 1080, reported);
    const std::vector<Listed> expected = {{1920, 1080, true, false},
                                          {1440, 810, false, true},
                                          {1280, 720, false, true},
                                          {960, 540, false, true},
                                          {640, 480, false, false}};
    EXPECT_EQ(listed(), expected);
}

// 1366 x 3/4 is 1024.5 and gives 1024; 1366 x 2/3 is 910.67 and gives 910; the half, 683, is odd
// and goes down to 682.
TEST_F(DisplaySettingsTest, FractionsAreTruncatedAndMadeEven) {
    s::buildDisplayModes(1366, 768, std::vector<Size>{});
    const std::vector<Listed> expected = {
        {1366, 768, true, false}, {1024, 576, false, true}, {910, 512, false, true}, {682, 384, false, true}};
    EXPECT_EQ(listed(), expected);
}

// Without a desktop and with only a too small mode, the list still gets one entry, flagged neither
// desktop nor scaled. 320x240 gets in as the half of a 640x480 desktop.
TEST_F(DisplaySettingsTest, SmallDesktopAndNoModesGiveTheFallback) {
    s::buildDisplayModes(0, 0, std::vector<Size>{{300, 200}});
    EXPECT_EQ(listed(), (std::vector<Listed>{{1280, 720, false, false}}));
    s::buildDisplayModes(640, 480, std::vector<Size>{});
    EXPECT_EQ(listed(),
              (std::vector<Listed>{
                  {640, 480, true, false}, {480, 360, false, true}, {426, 320, false, true}, {320, 240, false, true}}));
}

TEST_F(DisplaySettingsTest, ModeOfASizeFallsBackToTheDesktop) {
    s::buildDisplayModes(1920, 1080, std::vector<Size>{{2560, 1440}, {640, 480}});
    // The list runs 2560x1440, 1920x1080, 1440x810, 1280x720, 960x540, 640x480, so 640x480 is
    // index 5 and the desktop, used for an unknown size, is index 1.
    EXPECT_EQ(s::modeOfSize(640, 480), 5);
    EXPECT_EQ(s::modeOfSize(1000, 1000), 1);
    // With the recorded desktop size cleared and no desktop entry in the list, an unknown size
    // ends at index 0.
    s::desktopWidth = s::desktopHeight = 0;
    s::buildDisplayModes(0, 0, std::vector<Size>{{800, 600}});
    EXPECT_EQ(s::modeOfSize(1000, 1000), 0);
}

TEST_F(DisplaySettingsTest, PickerOffersNoScaledSizeInFullscreenAndNothingLargerThanTheDesktopWindowed) {
    s::buildDisplayModes(1920, 1080, std::vector<Size>{{2560, 1440}, {1920, 1080}, {640, 480}});
    // resolutionChoices holds indexes into displayModes, while resolutionChoice is a position in
    // resolutionChoices. In the first part 640x480 is mode 5 but choice 2, since the three scaled
    // sizes are left out.
    auto offered = [] {
        std::vector<Size> sizes;
        for (const int i : s::resolutionChoices)
            sizes.emplace_back(s::displayModes[i].width, s::displayModes[i].height);
        return sizes;
    };
    s::edited.displayMode = 1;
    s::edited.windowWidth = 640;
    s::edited.windowHeight = 480;
    s::openResolutionList();
    EXPECT_EQ(offered(), (std::vector<Size>{{2560, 1440}, {1920, 1080}, {640, 480}}));
    EXPECT_EQ(s::resolutionChoice, 2);
    EXPECT_TRUE(s::resolutionPickerOpen);
    s::edited.displayMode = 0;
    s::edited.windowWidth = 1280;
    s::edited.windowHeight = 720;
    s::openResolutionList();
    EXPECT_EQ(offered(), (std::vector<Size>{{1920, 1080}, {1440, 810}, {1280, 720}, {960, 540}, {640, 480}}));
    EXPECT_EQ(s::resolutionChoice, 2);
}

// A display change: the overlay writes the new size into `edited`, shows it and starts the countdown.
void changeDisplay(std::uint32_t now) {
    s::edited.windowWidth = 1024;
    s::edited.windowHeight = 576;
    s::noteDisplayChange(now);
}

TEST_F(DisplaySettingsTest, ConfirmationBeforeTheCountdownEndsKeepsTheChange) {
    quietly(s::beginEdits);
    changeDisplay(1000);
    EXPECT_TRUE(s::displayChangePending);
    // The change was shown at 1000, so 8998 and 8999 are 7998 and 7999 ms later, still inside the
    // 8000 ms countdown.
    EXPECT_EQ(s::decideDisplayChange(8998, false, false), s::DisplayChangeOutcome::Waiting);
    // The outcome is checked inside the lambda because quietly returns only the printed text.
    // Keeping the change both applies and saves it; the stored render scale of 0 is printed as
    // 1.00.
    EXPECT_EQ(quietly([] { EXPECT_EQ(s::decideDisplayChange(8999, true, false), s::DisplayChangeOutcome::Kept); }),
              "[PC Port] Internal render scale set to 1.00\n[PC Settings] Saved budlet_settings.conf\n");
    EXPECT_FALSE(s::displayChangePending);
    EXPECT_EQ(s::current.windowWidth, 1024);
    EXPECT_NE(settingsFile().find("\nwindowWidth = 1024\n"), std::string::npos);
    EXPECT_EQ(s::decideDisplayChange(9000, true, false), s::DisplayChangeOutcome::NonePending);
}

TEST_F(DisplaySettingsTest, NoConfirmationWithinTheCountdownRevertsTheChange) {
    quietly(s::beginEdits);
    changeDisplay(0xFFFFF000u);  // the tick counter wraps during the countdown
    // The start is 4096 ticks before the 32-bit wrap, so these sums come out as 3903 and 3904;
    // only an unsigned difference gives 7999 and 8000. At exactly 8000 the confirmation comes too
    // late, though its flag is true.
    EXPECT_EQ(s::decideDisplayChange(0xFFFFF000u + 7999u, false, false), s::DisplayChangeOutcome::Waiting);
    quietly(
        [] { EXPECT_EQ(s::decideDisplayChange(0xFFFFF000u + 8000u, true, false), s::DisplayChangeOutcome::Reverted); });
    EXPECT_FALSE(s::displayChangePending);
    EXPECT_EQ(s::edited.windowWidth, 1280);
    EXPECT_EQ(s::current.windowWidth, 1280);
    EXPECT_EQ(settingsFile(), "<none>");
}

TEST_F(DisplaySettingsTest, CancelRevertsAtOnce) {
    quietly(s::beginEdits);
    changeDisplay(500);
    quietly([] { EXPECT_EQ(s::decideDisplayChange(600, false, true), s::DisplayChangeOutcome::Reverted); });
    EXPECT_EQ(s::edited.windowHeight, 720);
}

TEST_F(DisplaySettingsTest, SuppressedChangesStartNoCountdown) {
    s::bulkStepping = true;
    changeDisplay(10);
    EXPECT_FALSE(s::displayChangePending);
    s::bulkStepping = false;
    s::headless = true;
    changeDisplay(10);
    EXPECT_FALSE(s::displayChangePending);
}

TEST_F(DisplaySettingsTest, AWaitingChangeTellsWhenItWasShown) {
    std::uint32_t startedAt = 1;
    EXPECT_FALSE(s::displayChangeWaiting(startedAt));
    s::noteDisplayChange(4321);
    EXPECT_TRUE(s::displayChangeWaiting(startedAt));
    EXPECT_EQ(startedAt, 4321u);
}

TEST_F(DisplaySettingsTest, FinishingUndoesAnUnconfirmedDisplayChangeAndKeepsTheRest) {
    quietly(s::beginEdits);
    changeDisplay(100);
    // budlLimit is not part of the display change, so it is kept and saved. renderScale is, even
    // though it was edited after the countdown began, and goes back to 0 with the window size.
    s::edited.budlLimit = 250;
    s::edited.renderScale = 2.0f;
    quietly(s::finishEdits);
    EXPECT_FALSE(s::displayChangePending);
    EXPECT_EQ(s::current.windowWidth, 1280);
    EXPECT_EQ(s::current.renderScale, 0.0f);
    EXPECT_EQ(s::current.budlLimit, 250);
    const std::string file = settingsFile();
    EXPECT_NE(file.find("\nbudlLimit = 250\n"), std::string::npos);
    EXPECT_NE(file.find("\nwindowWidth = 1280\n"), std::string::npos);
}

TEST_F(DisplaySettingsTest, FinishingTreatsCloseRefreshRatesAsEqual) {
    s::current.refreshRate = 60.0;
    quietly(s::beginEdits);
    // 60.4 is within the tolerance of 60.0, so it counts as no display change and is taken over.
    // 61.0 is then 0.6 away from 60.4, counts as an unconfirmed change and is undone, even though
    // noteDisplayChange was not called.
    s::edited.refreshRate = 60.4;
    quietly(s::finishEdits);
    EXPECT_EQ(s::current.refreshRate, 60.4);
    quietly(s::beginEdits);
    s::edited.refreshRate = 61.0;
    quietly(s::finishEdits);
    EXPECT_EQ(s::current.refreshRate, 60.4);
}

TEST_F(DisplaySettingsTest, BeginningAnEditTakesTheControlModeInUse) {
    s::current.controlMode = 1;
    // Static, so that the lambdas can read them without a capture. inUse stays 1 all through: an
    // open controller or an active speedrun is what turns the edited mode to 0.
    static int inUse = 1;
    static bool controllers = false;
    s::Host h;
    h.controlModeInUse = [] { return inUse; };
    h.anyControllerOpen = [] { return controllers; };
    s::setHost(h);
    s::beginEdits();
    EXPECT_EQ(s::edited.controlMode, 1);
    controllers = true;
    s::beginEdits();
    EXPECT_EQ(s::edited.controlMode, 0);
    controllers = false;
    ambrel::speedrun::setActive(true);
    s::beginEdits();
    EXPECT_EQ(s::edited.controlMode, 0);
}

TEST_F(DisplaySettingsTest, RenderScaleAndAspectAreApplied) {
    // A setting of 0 stands for scale 1 and is the one value here that also turns on
    // consoleResolution. Other values are held to 0.25 to 4, so 0.1 becomes 0.25 and 9 becomes 4.
    // The aspect mode 7 is likewise brought down to 4.
    const std::pair<float, float> scales[] = {{0.0f, 1.0f}, {0.3f, 0.3f}, {0.1f, 0.25f}, {9.0f, 4.0f}};
    for (const auto& [setting, applied] : scales) {
        s::edited.renderScale = setting;
        s::edited.aspectRatioMode = 7;
        s::edited.vsync = false;
        char line[64];
        std::snprintf(line, sizeof line, "[PC Port] Internal render scale set to %.2f\n", applied);
        EXPECT_EQ(quietly(s::applyDisplay), line);
        EXPECT_FLOAT_EQ(ambrel::gl::renderScale(), applied);
        EXPECT_EQ(ambrel::gl::settingsState().consoleResolution, setting == 0.0f);
        EXPECT_EQ(ambrel::gx::aspectMode(), 4);
    }
}

TEST_F(DisplaySettingsTest, GraphicsParametersByLevel) {
    s::Settings r = s::current;
    r.ssao = 2, r.bloom = 3, r.dof = 3, r.shadows = 1, r.antialiasing = 1, r.colourGrading = 1, r.gamma = 1.2f;
    r.brightness = 0.1f, r.saturation = 0.8f, r.fog = 0;
    const s::GraphicsParams p = s::applyGraphics(r);
    EXPECT_TRUE(p.antialiasing && p.ambientOcclusion && p.bloom && p.depthOfField && p.shadows && p.colourAdjust);
    EXPECT_FLOAT_EQ(p.ambientOcclusionParams[0], 40.0f);
    EXPECT_FLOAT_EQ(p.ambientOcclusionParams[1], 0.8f);
    EXPECT_FLOAT_EQ(p.bloomParams[0], 0.62f);
    EXPECT_FLOAT_EQ(p.bloomParams[1], 1.0f);
    EXPECT_FLOAT_EQ(p.depthOfFieldParams[0], 0.92f);
    EXPECT_FLOAT_EQ(p.depthOfFieldFactor, 0.55f);
    EXPECT_EQ(p.depthOfFieldPasses, 3);
    EXPECT_FLOAT_EQ(p.shadowStrength, 0.25f);
    EXPECT_EQ(p.shadowMapSize, 2048);
    EXPECT_FLOAT_EQ(p.shadowRange, 1400.0f);
    EXPECT_FLOAT_EQ(p.gamma, 1.2f);
    EXPECT_FALSE(ambrel::gl::fogAllowed());

    r.ssao = 5, r.bloom = -1, r.dof = 0, r.shadows = 7;  // outside 0..3: the level-0 values
    const s::GraphicsParams q = s::applyGraphics(r);
    EXPECT_FALSE(q.ambientOcclusion || q.bloom || q.depthOfField);
    // Shadows stay switched on at level 7 but get the level-0 strength of 0, whereas occlusion and
    // bloom are switched off by a level out of range.
    EXPECT_TRUE(q.shadows);
    EXPECT_FLOAT_EQ(q.ambientOcclusionParams[0], 40.0f);
    EXPECT_FLOAT_EQ(q.bloomParams[0], 0.75f);
    EXPECT_FLOAT_EQ(q.depthOfFieldParams[1], 0.3f);
    EXPECT_EQ(q.depthOfFieldPasses, 1);
    EXPECT_FLOAT_EQ(q.shadowStrength, 0.0f);
}

TEST_F(DisplaySettingsTest, LightingAndAnisotropyChangeOnlyWhenTheyDiffer) {
    s::Settings r = s::current;
    r.perPixelLighting = 1;
    r.anisotropy = 4;
    // Only the difference from this starting value matters. The repeated call adds nothing, and
    // changing lighting and anisotropy together adds one, not two.
    const std::uint32_t epoch = ambrel::gl::stateEpoch();
    s::applyGraphics(r);
    s::applyGraphics(r);
    EXPECT_TRUE(ambrel::gl::perPixelLighting());
    EXPECT_EQ(ambrel::gl::stateEpoch(), epoch + 1);
    EXPECT_EQ(ambrel::gl::settingsState().anisotropy, 4);
    r.perPixelLighting = 0;
    r.anisotropy = 8;
    s::applyGraphics(r);
    EXPECT_FALSE(ambrel::gl::perPixelLighting());
    EXPECT_EQ(ambrel::gl::stateEpoch(), epoch + 2);
    EXPECT_EQ(ambrel::gl::settingsState().anisotropy, 8);
}

TEST_F(DisplaySettingsTest, CommitAppliesSavesAndTakesTheControlMode) {
    static int applied = 0;
    s::Host h;
    h.applyControlMode = [] { ++applied; };
    s::setHost(h);
    quietly(s::beginEdits);
    s::edited.anisotropy = 16;
    s::edited.mouseSensitivity = 2.0f;
    quietly(s::commitEdits);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(ambrel::gl::settingsState().anisotropy, 16);
    EXPECT_EQ(s::current.mouseSensitivity, 2.0f);
    EXPECT_NE(settingsFile().find("\nmouseSensitivity = 2\n"), std::string::npos);
}

// A made-up row of five options for setRowChoice to work on. The members are static so that the
// host's lambdas need no capture, and they keep their values between tests, so each test resets
// those it checks.
struct RowModel {
    static inline int value = 0;
    static inline std::vector<std::pair<int, bool>> steps;  // direction, bulk stepping during the step
    static inline std::vector<int> picked;
    static s::Host host(bool resolutionRow) {
        s::Host h;
        h.rowOptions = [](int, int, int& at) {
            at = value;
            return std::vector<std::string>{"a", "b", "c", "d", "e"};
        };
        h.stepRow = [](int page, int row, int direction, int choose) {
            // A non-zero choose picks a list entry and must not move the value. Page and row are
            // packed into one number: page 100, row 2 is logged as 100002.
            if (choose) {
                picked.push_back(page * 1000 + row);
                return;
            }
            value += direction;
            steps.emplace_back(direction, s::bulkStepping);
        };
        // The id is what marks the resolution row: 1 sends setRowChoice to the picker, 2 leaves it
        // stepping.
        if (resolutionRow) {
            h.rowKindAndId = [](int, int, std::int32_t& kind, std::int32_t& id) { return kind = 0, id = 1, true; };
        } else {
            h.rowKindAndId = [](int, int, std::int32_t& kind, std::int32_t& id) { return kind = 0, id = 2, true; };
        }
        return h;
    }
};

TEST_F(DisplaySettingsTest, RowChoiceStepsWithOnlyTheLastStepCounting) {
    RowModel::value = 1;
    RowModel::steps.clear();
    s::setHost(RowModel::host(false));
    // From 1 to 4 takes three steps. The first two run with bulkStepping set, which keeps
    // noteDisplayChange from starting a countdown; only the last counts.
    s::setRowChoice(0, 3, 4);
    EXPECT_EQ(RowModel::value, 4);
    EXPECT_EQ(RowModel::steps, (std::vector<std::pair<int, bool>>{{1, true}, {1, true}, {1, false}}));
    RowModel::steps.clear();
    s::setRowChoice(0, 3, 3);
    EXPECT_EQ(RowModel::steps, (std::vector<std::pair<int, bool>>{{-1, false}}));
    RowModel::steps.clear();
    // The value is 3 by now, so 3 asks for no move, and -1 and 5 lie outside the five options.
    for (const int choice : {3, -1, 5}) s::setRowChoice(0, 3, choice);
    EXPECT_TRUE(RowModel::steps.empty());
    EXPECT_FALSE(s::bulkStepping);
}

TEST_F(DisplaySettingsTest, ResolutionRowChoosesFromThePicker) {
    RowModel::value = 0;
    RowModel::steps.clear();
    RowModel::picked.clear();
    s::setHost(RowModel::host(true));
    s::setRowChoice(0, 1, 2);
    EXPECT_TRUE(RowModel::steps.empty());
    EXPECT_EQ(RowModel::picked, std::vector<int>{100 * 1000 + 2});
}

TEST_F(SettingsTest, LanguageComesFromTheEnvironmentThenTheFile) {
    // A code may be followed by a region, as in "es_ES.UTF-8"; a single letter, a full name and
    // capitals all give 0.
    const std::pair<const char*, int> cases[] = {{"de", 1}, {"es_ES.UTF-8", 3}, {"nl", 5},
                                                 {"d", 0},  {"german", 0},      {"DE", 0}};
    for (const auto& [value, code] : cases) {
        env_.set("AMBREL_LANGUAGE", value);
        // The language is cached, so each change of its source needs this call before the next
        // read.
        s::forgetLanguage();
        EXPECT_EQ(s::cachedLanguage(), code) << value;
    }
    env_.set("AMBREL_LANGUAGE", std::nullopt);
    // languageX must not match as a key. Blanks and the CR around the second entry are trimmed,
    // and as the first real match it wins over the later "it": fr is 2.
    writeSettingsFile("# header\nlanguageX = de\n  language\t=  fr \r\nlanguage = it\n");
    s::forgetLanguage();
    EXPECT_EQ(s::cachedLanguage(), 2);
    ASSERT_TRUE(save());
    EXPECT_NE(settingsFile().find("\nlanguage = fr\n"), std::string::npos);
    ambrel::platform::removeFile(s::kFileName);
    s::forgetLanguage();
    EXPECT_EQ(s::cachedLanguage(), 0);
}

// SDL unloads the GL driver when it quits; the driver's lasting allocations would then look like
// leaks to the leak checker. Keeping every loaded library mapped keeps them reachable.
void keepGlDriverLoaded() {
#if defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The main program is listed with an empty name and skipped. RTLD_NOLOAD loads nothing
            // new; with RTLD_NODELETE it only marks a library already in memory as permanent, so
            // the returned handle is not needed.
            if (info->dlpi_name && info->dlpi_name[0] != '\0') {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

// With a real window: Linux renders without a display through SDL's offscreen driver; the
// Windows build under wine needs an X server and skips without one.
class DisplayWithWindowTest : public DisplaySettingsTest {
protected:
    void SetUp() override {
        DisplaySettingsTest::SetUp();
#if !defined(_WIN32)
        // Set before the window is made, since SDL reads it when it starts its video part; a
        // driver chosen outside wins.
        if (!ambrel::platform::getEnv("SDL_VIDEODRIVER")) env_.set("SDL_VIDEODRIVER", "offscreen");
#endif
        if (!ambrel::platform::getEnv("SDL_AUDIODRIVER")) env_.set("SDL_AUDIODRIVER", "dummy");
        quietly([] { ambrel::window::create(); });
        made_ = ambrel::window::handle() != nullptr;
        if (made_) keepGlDriverLoaded();
    }
    void TearDown() override {
        if (ambrel::window::handle()) quietly(ambrel::window::shutdown);
        DisplaySettingsTest::TearDown();
    }
    bool made_ = false;
};

struct TextureLog {
    static inline std::vector<unsigned> filtered;
    static inline int flushes = 0;
};

TEST_F(DisplayWithWindowTest, TexturesAreRefilteredOnlyWhenTheLevelChanges) {
    if (!made_) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no window could be made here";
    TextureLog::filtered.clear();
    TextureLog::flushes = 0;
    // The names are all 0 because only their number matters here. The hooks take the place of the
    // real texture calls and just log.
    ambrel::gl::textureFiltering().textureNames = [] { return std::vector<unsigned>{0, 0, 0}; };
    ambrel::gl::textureFiltering().flushBatch = [] { ++TextureLog::flushes; };
    ambrel::gl::textureFiltering().applyTextureFilter = [](unsigned name, int) {
        TextureLog::filtered.push_back(name);
    };
    s::Settings r = s::current;
    r.anisotropy = 4;
    EXPECT_EQ(quietly([&] { s::applyGraphics(r); }), "[PC Port] Texture filtering changed to 4x, 3 textures updated\n");
    EXPECT_EQ(quietly([&] { s::applyGraphics(r); }), "");
    EXPECT_EQ(TextureLog::filtered.size(), 3u);
    r.anisotropy = 8;
    quietly([&] { s::applyGraphics(r); });
    EXPECT_EQ(TextureLog::filtered.size(), 6u);
    // The batch is flushed once for each change of level, not once for each texture: levels 4 and
    // 8 make 2 flushes and 6 filter calls, and the repeated call adds none.
    EXPECT_EQ(TextureLog::flushes, 2);
}

TEST_F(DisplayWithWindowTest, RevertedChangePutsTheWindowBack) {
    if (!made_) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no window could be made here";
    quietly(s::beginEdits);
    s::edited.windowWidth = 800;
    s::edited.windowHeight = 600;
    quietly(s::applyDisplay);
    s::noteDisplayChange(0);
    EXPECT_EQ(ambrel::window::width(), 800);
    // The change was noted at 0, so the limit itself is the first moment that reverts. The window
    // must really go back to its size, not just the records.
    quietly([] { s::decideDisplayChange(s::kDisplayConfirmMs, false, false); });
    EXPECT_EQ(ambrel::window::width(), 1280);
    EXPECT_EQ(ambrel::window::height(), 720);
    EXPECT_FALSE(ambrel::window::isFullscreen());
}

TEST(SettingsTrimBlanks, RemovesSpacesTabsAndLineEndsAtBothEnds) {
    std::string text = " \t\r\n fr \t\r\n";
    s::trimBlanks(text);
    EXPECT_EQ(text, "fr");
    // Text made of blanks alone must end up empty.
    text = " \r\n";
    s::trimBlanks(text);
    EXPECT_EQ(text, "");
}

}  // namespace
